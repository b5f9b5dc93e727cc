// Settings readers of the start-up and the fixed list items.
#include "shell/SettingsReaders.h"

#include "shell/ErrorNumberText.h"

#include <exception>

#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {
namespace {

const std::string& settingsFile() { return shellState().settingsFilePath; }

// Codes follow the position in the list, so moving or inserting a text changes the codes after it.
// The positions agree with the codes in codeListSets(): "CIC" stands fourth in aType and has the
// default "4".
std::vector<ListItem> numbered(std::initializer_list<const char*> texts) {
  std::vector<ListItem> items;
  std::int32_t code = 1;
  for (const char* text : texts) items.push_back(ListItem{text, code++});
  return items;
}

}  // namespace

void GetBaudRates() {
  ShellTables& t = shellTables();
  t.baudTable = kBaudTable;
  try {
    for (int n = 0; n <= 8; ++n) {
      std::string value = ReadIniValue(settingsFile(), sections::kBaudRates, baudRateKey(n),
                                       IniValue(kDefaultBaudCode));
      // Codes are stored one by one, so a bad text for n = 3 leaves entries 0 to 2 newly read and
      // 3 to 8 as they were.
      t.baudCodePerPort[static_cast<std::size_t>(n)] = settingAsInt32(value);
    }
  } catch (const SettingsValueError& e) {
    // The number tells the causes apart: 13 for a text that is no number, 6 for one that does not
    // fit 32 bits.
    messageBox(followedByNumber("GetBaudRates_Error: Problem occured while retriving Baud Rate List", e.number()) +
                    ". " + e.what(),
                BoxIcon::Exclamation);
  }
}

std::string q9kCurveKey(int curveNumber) {
  // Curve numbers count from 0 and both key families from 1, hence the + 1 here and the - 3 below:
  // 3 gives "Curve4", 4 gives "ReferenceCurve1".
  if (curveNumber < 4) return "Curve" + std::to_string(curveNumber + 1);
  return "ReferenceCurve" + std::to_string(curveNumber - 3);
}

// Nothing is caught here; in the start-up pass InitIniDefaults turns the throw into its warning.
bool readAutoBaudSearch() {
  return settingAsBoolean(
      ReadIniValue(settingsFile(), sections::kYarvixCommunication, "AutoBaudSearch", IniValue(true)));
}

void getQ9KMultiCrvSelections() {
  Q9KMultiCurveSelections& s = shellTables().q9kMultiCurveSelections;
  // The fallback stands in for an absent key; a key with unusable text throws, which the catch
  // below turns into the box.
  auto read = [](std::string_view key, bool fallback) {
    return settingAsBoolean(ReadIniValue(settingsFile(), sections::kQ9kMultiCurveSelection, key, IniValue(fallback)));
  };
  try {
    s.autoSelect = read(kQ9KAutoSelectKey, true);
    for (int n = 0; n < Q9KMultiCurveSelections::kCurveCount; ++n)
      s.curves[static_cast<std::size_t>(n)] = read(q9kCurveKey(n), false);
  } catch (const SettingsValueError& e) {
    messageBox(std::string("getQ9KMultiCrvSelections_ERR:") + e.what());
  }
}

std::string responseCurveNameKey(int slot) { return "Response Curve Name " + std::to_string(slot); }

void readResponseCurveNames() {
  ResponseCurveNames& names = shellTables().responseCurveNames;
  names.manual =
      settingAsBoolean(ReadIniValue(settingsFile(), sections::kResponseCurves, kManualCurveNamesKey, IniValue(false)));
  // Keys count from 1 and the array from 0, so names[0] comes from "Response Curve Name 1".
  for (int i = 0; i < 12; ++i)
    names.names[static_cast<std::size_t>(i)] = ReadIniValue(
        settingsFile(), sections::kResponseCurves, responseCurveNameKey(i + 1), ResponseCurveNames::defaultName(i));
}

void changeAudiometricSymbols(std::int32_t standard) {
  ShellTables& t = shellTables();
  std::string folder;
  try {
    // Asked for before the first path is assigned, so a failure leaves the whole earlier set in
    // place rather than a mixture.
    folder = programFolder().string() + "/pictures/";
  } catch (const std::exception& e) {
    messageBox(std::string("changeAudiometricSymbols_ERR: ") + e.what());
    return;
  }
  bool usa = standard == 1;
  auto pick = [&](const std::string& usaFile, const std::string& ukFile) { return folder + (usa ? usaFile : ukFile); };
  t.picRightAir = pick("OSymbol.bmp", "British_AC_R.bmp");
  t.picRightAirRed = pick("OSymbolRED.gif", "British_AC_R_RED.gif");
  t.picLeftAir = pick("XSymbol.bmp", "British_AC_L.bmp");
  t.picLeftAirBlue = pick("XSymbolBLUE.gif", "British_AC_L_BLUE.gif");
  // The USA set draws both ears from one U.gif; the UK set has a file for each ear.
  t.picAudiogramUclRight = pick("U.gif", "British_UL_R.bmp");
  t.picRightUclRed = pick("URED.gif", "British_UL_R_RED.gif");
  t.picAudiogramUclLeft = pick("U.gif", "British_UL_L.bmp");
  t.picLeftUclBlue = pick("UBLUE.gif", "British_UL_L_BLUE.gif");
  t.picAudiogramRightAir = pick("OSymbol.bmp", "British_AC_R.bmp");
  t.picAudiogramLeftAir = pick("XSymbol.bmp", "British_AC_L.bmp");
  // The masked symbols of the USA set are the start-up paths themselves.
  t.picAudiogramMaskedAirRight = usa ? t.picMaskedAirRight : folder + "British_AC_R.bmp";
  // Masked paths of the USA set are copied from picMaskedAirLeft and its fellows, which have to be
  // filled before this call. The UK set points masked and unmasked at the same file,
  // British_AC_L.bmp here and in picAudiogramLeftAir.
  t.picAudiogramMaskedAirLeft = usa ? t.picMaskedAirLeft : folder + "British_AC_L.bmp";
  t.picRightBone = pick("kucuktur.bmp", "British_BC_R.bmp");
  t.picLeftBone = pick("buyuktur.bmp", "British_BC_L.bmp");
  t.picAudiogramMaskedBoneRight = usa ? t.picMaskedBoneRight : folder + "British_BC_R.bmp";
  t.picAudiogramMaskedBoneLeft = usa ? t.picMaskedBoneLeft : folder + "British_BC_L.bmp";
}

void ReadReportParameters() {
  ReportHeaderGlobals& g = reportHeaderGlobals();
  const std::string& file = settingsFile();
  auto flag = [&](std::string_view key) {
    // toUInt8 gives no value for text such as "300" or "abc", and value_or makes that 0, so a bad
    // flag does not keep the later settings from being read.
    return toUInt8(ReadIniValue(file, sections::kReportParameters, key, IniValue(0))).value_or(0);
  };
  g.showLogo = flag("ShowLogo");
  g.showHeader = flag("ShowHeader");
  // Header keys count from 1 and logo keys from 0: headerLines[0] is "Header1", logoPaths[0] is
  // "LogoPath0".
  for (int i = 0; i < 3; ++i)
    g.headerLines[static_cast<std::size_t>(i)] =
        ReadIniValue(file, sections::kReportParameters, "Header" + std::to_string(i + 1), IniValue());
  for (int i = 0; i < 3; ++i) {
    g.logoPaths[static_cast<std::size_t>(i)] =
        ReadIniValue(file, sections::kReportParameters, "LogoPath" + std::to_string(i), IniValue());
    g.logoLayoutChosen[static_cast<std::size_t>(i)] =
        parseBoolean(ReadIniValue(file, sections::kReportParameters, "ShowLogoV" + std::to_string(i), IniValue(false)))
            .value_or(false);
  }
}

QuickEntryLists FillQuickEntryLists() {
  QuickEntryLists lists;
  lists.aClass = numbered({"Linear", "Compression", "Programmable", "Digital", "Other"});
  lists.aType = numbered({"ITE", "BTE", "Canal", "CIC", "Body"});
  lists.aBattType = numbered({"Zinc-Air", "High Output Zinc-Air", "Silver", "Alkaline", "Mercury", "Other"});
  lists.aBattSize = numbered({"13", "312", "10A", "5", "675", "AA", "Other"});
  return lists;
}

// Item order fixes the codes here as well: "Aid Programmer" stands third in IType1 and has the
// default "3" in codeListSets().
OfficeLists FillOfficeLists() {
  OfficeLists lists;
  lists.AType = numbered({"Linear", "Compression", "Programmable", "Digital", "Other"});
  lists.BType1 = numbered({"Zinc-Air", "High Output Zinc-Air", "Silver", "Alkaline", "Mercury", "Other"});
  lists.IType1 = numbered({"Audiometer", "Analyzer", "Aid Programmer", "Audiometer & Analyzer"});
  return lists;
}

}  // namespace orvalis
