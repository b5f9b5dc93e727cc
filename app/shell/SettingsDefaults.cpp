// The defaults pass: one probe key per section guards its default set, so an
// operator's edits survive and deleting a probe restores the section.
#include "shell/SettingsDefaults.h"

#include <string>
#include <string_view>
#include <vector>

#include "shell/BaudTable.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsReaders.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {
namespace {

// A write that did not reach the file ends the pass like a bad value.
struct WriteFailed {};

// The views own no text, so whatever they point at has to outlive the static tables below; string
// literals do, a temporary std::string would not.
struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// One section's defaults with the key that stands for them. The probe has to be one of `keys` and
// have a non-empty default, or the set would be written again on each start: the report parameters
// use "ShowHeader" (default "0") because "LogoPath" and the header lines default to empty text,
// which counts as missing.
struct DefaultSet {
  std::string_view section;
  std::string_view probe;
  std::vector<KeyValue> keys;
};

// Sets queued before "SaveBackUpOnExit" is converted, so they are still written when that value
// stops the pass; those of laterSets() are then left out until a start on which it converts.
const std::vector<DefaultSet>& codeListSets() {
  static const std::vector<DefaultSet> sets = {
      {sections::kAidType,
       "Linear",
       {{"Linear", "1"}, {"Compression", "2"}, {"Programmable", "3"}, {"Digital", "4"}, {"Other", "5"}}},
      {sections::kAidSubType, "ITE", {{"ITE", "1"}, {"BTE", "2"}, {"Canal", "3"}, {"CIC", "4"}, {"Body", "5"}}},
      // Every manufacturer type keeps its own code; the fifth is "Other".
      {sections::kManufacturerType,
       "Hearing Aid",
       {{"Hearing Aid", "1"},
        {"Analyzer", "2"},
        {"Audiometer", "3"},
        {"Audiometer & Analyzers", "4"},
        {"Other", "5"},
        {"All", "6"}}},
      {sections::kBatteryType,
       "Zinc-Air",
       {{"Zinc-Air", "1"},
        {"High Output Zinc-Air", "2"},
        {"Silver", "3"},
        {"Alkaline", "4"},
        {"Mercury", "5"},
        {"Other", "6"}}},
      {sections::kBatterySize,
       "13",
       {{"13", "1"}, {"312", "2"}, {"10A", "3"}, {"5", "4"}, {"675", "5"}, {"AA", "6"}, {"Other", "7"}}},
      {sections::kInstrumentType,
       "Audiometer",
       {{"Audiometer", "1"}, {"Analyzer", "2"}, {"Aid Programmer", "3"}, {"Audiometer & Analyzer", "4"}}},
      {sections::kComPorts, "Audiometer Port", {{"Analyzer Port", "2"}, {"Audiometer Port", "2"}}},
  };
  return sets;
}

using sections::kAu47AirLimits;
using sections::kAu49AirLimits;
using sections::kBoneLimits;
using sections::kSpeakerLimits;

const std::vector<DefaultSet>& laterSets() {
  static const std::vector<DefaultSet> sets = {
      {sections::kAudiometric, "Audiometer", {{"Audiometer", "1"}, {"Conversion", "0"}}},
      {sections::kAu47Resp, "Air", {{"Air", kAu47AirLimits}, {"Bone", kBoneLimits}, {"Spkr", kSpeakerLimits}}},
      {sections::kAu49Resp, "Air", {{"Air", kAu49AirLimits}, {"Bone", kBoneLimits}, {"Spkr", kSpeakerLimits}}},
      {sections::kAu58Resp, "Air", {{"Air", kAu49AirLimits}, {"Bone", kBoneLimits}, {"Spkr", kSpeakerLimits}}},
      {sections::kYarvixLatestVersion,
       "KL86",
       {{"KL86", "3.4"}, {"Q9K", "4.51"}, {"KL82", "2.0"}, {"AU49", "1"}, {"AU47", "1"}}},
      {sections::kReportParameters,
       "ShowHeader",
       {{"LogoPath", ""},
        {"Header1", ""},
        {"Header2", ""},
        {"header3", ""},
        {"ShowHeader", "0"},
        {"ShowLogo", "0"}}},
      // Colour numbers in blue-green-red order; a trailing blank is part of
      // the written value and is dropped when read.
      // The audiogram's curve boxes 0 to 8 take keys "Curve0" to "Curve8",
      // each ear's curves in its own colours (red right, blue left) as the
      // colour window's Reset gives them. The older program's set stood one
      // key late, leaving each ear's threshold (box 0) in the system's button
      // text colour, black, and every other curve in its neighbour's colour.
      {sections::kAudioColorRight,
       "Curve0",
       {{"Curve0", "&HFF&"},
        {"Curve1", "&HFF&"},
        {"Curve2", "&H80&"},
        {"Curve3", "&HC0&"},
        {"Curve4", "&HC0&"},
        {"Curve5", "&H2136CB&"},
        {"Curve6", "&H2136CB&"},
        {"Curve7", "&H2136CB&"},
        {"Curve8", "&H0"},
        {"Curve9", "&H0"}}},
      {sections::kAudioColorLeft,
       "Curve0",
       {{"Curve0", "&HC00000&"},
        {"Curve1", "&HC00000&"},
        {"Curve2", "&H800080&"},
        {"Curve3", "&HFF0000&"},
        {"Curve4", "&HFF0000&"},
        {"Curve5", "&H800000&"},
        {"Curve6", "&H800000&"},
        {"Curve7", "&H800000&"},
        {"Curve8", "&H0"},
        {"Curve9", "&H0"}}},
      {sections::kGeneralColor,
       "Curve0",
       {{"Curve0", "&H00404040"},
        {"Curve1", "&H00800080"},
        {"Curve2", "&H00C00000 "},
        {"Curve3", "&H000000FF"},
        {"Curve4", "&H00800000"},
        {"Curve5", "&H00FF00FF"},
        {"Curve6", "&H00004080"},
        {"Curve7", "&H000080FF"},
        {"Curve8", "&H00008080"},
        {"Curve9", "&H00FF0000"},
        {"Curve10", "&H00808000"},
        {"Curve11", "&H00C00000"}}},
      {sections::kTestColor,
       "Curve0",
       {{"Curve0", "&H000000FF"},
        {"Curve1", "&H00C000C0"},
        {"Curve2", "&H00C00000 "},
        {"Curve3", "&H00800000"},
        {"Curve4", "&H00000000"}}},
      {sections::kDslTestColor,
       "Curve0",
       {{"Curve0", "&H00404040"},  {"Curve1", "&H00800080"},  {"Curve2", "&H00C00000 "}, {"Curve3", "&H800000"},
        {"Curve4", "&HFF"},        {"Curve5", "&H00A65428"},  {"Curve6", "&H00A65428"},  {"Curve7", "&H00008000"},
        {"Curve8", "&H00008000"},  {"Curve9", "&H00404000"},  {"Curve10", "&H00404000"}, {"Curve11", "&H000000FF"},
        {"Curve12", "&H000000FF"}, {"Curve13", "&HFF0000"},   {"Curve14", "&H800000"},   {"Curve15", "&HFF8080"},
        {"Curve16", "&H404040"},   {"Curve17", "&H9A721F"},   {"Curve18", "&H404040 "},  {"Curve19", "&H9A721F"},
        {"Curve20", "&HFF"},       {"Curve21", "&H800000 "},  {"Curve22", "&HFF0000"},   {"Curve23", "&H800000"},
        {"Curve24", "&HFF8080"}}},
      {sections::kDslTestNalGeneralColor,
       "Curve0",
       {{"Curve0", "&H00A65428"}, {"Curve1", "&H00008000"}, {"Curve2", "&H00404000"}, {"Curve3", "&H000040C0"}}},
  };
  return sets;
}

// Reads from the file, so it does not see defaults still queued in DefaultWrites. The defaults
// pass finds a missing key by calling this without a fallback and looking for an empty result, so
// a key present with no text counts as missing too.
std::string read(std::string_view section, std::string_view key, const IniValue& fallback = IniValue()) {
  return ReadIniValue(shellState().settingsFilePath, section, key, fallback);
}

// The defaults the start writes, all in one replace of the file: a start
// killed meanwhile leaves either all of them or none, and a file missing
// most of them costs one write rather than one for each.
class DefaultWrites {
 public:
  // Section and key are copied into strings of the entry's own, since a key built by baudRateKey()
  // is a local of the caller's loop and is gone before write() runs.
  void add(std::string_view section, std::string_view key, const IniValue& value) {
    writes_.push_back({std::string(section), std::string(key), value});
  }
  void addSet(const DefaultSet& set) {
    // The probe alone decides for the whole set. With "Linear" gone all five codes are queued
    // again, replacing any edited ones; with "Linear" present and "Digital" deleted nothing is
    // queued.
    if (!read(set.section, set.probe).empty()) return;
    for (const KeyValue& kv : set.keys) add(set.section, kv.key, IniValue(kv.value));
  }
  // With nothing queued the file is left alone, so a read-only file that already holds the
  // defaults gets through this step. A refused write becomes WriteFailed, which ends the pass in
  // InitIniDefaults.
  void write() const {
    if (!writes_.empty() && !WriteIniValues(shellState().settingsFilePath, writes_)) throw WriteFailed{};
  }

 private:
  std::vector<IniWrite> writes_;
};

// Collects every missing default first and writes once at the end, or once from the catch when a
// value does not convert. On the way it also sets backupOnExit, the one setting converted while
// the defaults are gathered.
void writeDefaultSets(const std::string& folder) {
  DefaultWrites defaults;
  try {
    for (const DefaultSet& set : codeListSets()) defaults.addSet(set);

    // The nine baud codes have no common probe: each port is looked at by itself, so a single
    // deleted entry comes back without touching the other eight.
    for (int n = 0; n <= 8; ++n) {
      std::string key = baudRateKey(n);
      if (read(sections::kBaudRates, key).empty()) defaults.add(sections::kBaudRates, key, IniValue(227));
    }

    if (read(sections::kDbFiles, "Default").empty())
      defaults.add(sections::kDbFiles, "Default", IniValue(folder + "/Orvalis0.mdb"));

    std::string backup = read(sections::kDbFiles, "SaveBackUpOnExit");
    if (backup.empty()) {
      defaults.add(sections::kDbFiles, "SaveBackUpOnExit", IniValue(false));
      shellState().backupOnExit = false;
    } else {
      // A text that is no truth value throws here: backupOnExit keeps its former value, and the
      // catch below writes what was queued so far.
      shellState().backupOnExit = settingAsBoolean(backup);
    }

    for (const DefaultSet& set : laterSets()) defaults.addSet(set);
  } catch (const SettingsValueError&) {
    // If this write is refused too, WriteFailed leaves instead of the conversion error;
    // InitIniDefaults answers both with the same box. Without this call the queued sets would be
    // dropped with `defaults`.
    defaults.write();  // the sets before the value that stops the pass
    throw;
  }
  defaults.write();
}

// These fallbacks go to memory only: writeDefaultSets queues none of these keys, so an absent
// order is supplied anew at each start. The texts are taken as they stand, without conversion, so
// no wording of an order raises SettingsValueError here.
void readSortOrders() {
  SortOrderTexts& s = shellTables().sortOrderTexts;
  using sections::kListSortOrders;
  using sections::kOfficeSortOrders;
  using sections::kTestSortOrders;
  s.officeClient = read(kOfficeSortOrders, "Client", " cliLastName, cliName ");
  s.officeAidModel = read(kOfficeSortOrders, "Aid Model", " aidModel ");
  s.officeAid = read(kOfficeSortOrders, "Aid", " aidSerialNo ");
  s.officeManufacturer = read(kOfficeSortOrders, "Manufacturer", " manName ");
  s.officeInstrument = read(kOfficeSortOrders, "Instrument", " insModel ");
  s.officePersonnel = read(kOfficeSortOrders, "Personnel", " perLastName, perName ");
  s.officeAidRepair = read(kOfficeSortOrders, "Aid Repair", " RepSentDate ");
  s.officeAvailableAids = read(kOfficeSortOrders, "Available Aids", " aidModel, aidSerialNo ");
  s.officeClientsAids = read(kOfficeSortOrders, "Client's Aids", "aidModel, aidSerialNo ");
  s.listClient = read(kListSortOrders, "Client", " cliLastName, cliname ");
  s.listAidModel = read(kListSortOrders, "Aid Model", " aidModel ");
  s.listManufacturer = read(kListSortOrders, "Manufacturer", " manName ");
  s.listInstrument = read(kListSortOrders, "Instrument", " insModel ");
  s.listPersonnel = read(kListSortOrders, "Personnel", " perLastName, perName ");
  s.listAidRepair = read(kListSortOrders, "Aid Repair", " aidmodel, aidSerialNo, RepSentDate ");
  s.testClient = read(kTestSortOrders, "Test Client", " cliLastName, cliName ");
  s.testAid = read(kTestSortOrders, "Test Aid", " aidModel, aidSerialNo ");
  s.testClientTests = read(kTestSortOrders, "Test Client Tests", " tstDate, tstTime ");
  s.testAidTests = read(kTestSortOrders, "Test Aid Tests", " tstDate, tstTime ");
}

void readSystemSettings() {
  ShellTables& t = shellTables();
  using sections::kOrvalisSystem;
  shellState().generalDateFormat = read(kOrvalisSystem, "General Date Format", std::string(kDefaultDateFormat));
  t.generalTimeFormat = read(kOrvalisSystem, "General Time Format", std::string(kDefaultTimeFormat));
  std::string curve = read(kOrvalisSystem, "Online Real Ear Curve", 2);
  // Text that is not numeric quietly becomes 2, but a number outside the 16-bit range still
  // throws: "abc" gives 2, while "70000" raises Overflow and ends the pass.
  t.onlineRealEarCurveNumber = isNumeric(curve) ? settingAsInt16(curve) : std::int16_t{2};
  ReportHeaderGlobals& header = reportHeaderGlobals();
  header.paperSizeCode = settingAsInt16(read(kOrvalisSystem, "PRINTING: PaperSize ", 1));
  header.symbolStandard = settingAsInt32(read(kOrvalisSystem, "Audiometry: Standard Symbols ", 1));
  // Called with the value just read, since the symbol paths are chosen from it. When
  // programFolder() throws a std::exception it shows its own box and returns, so that failure does
  // not end this pass.
  changeAudiometricSymbols(header.symbolStandard);
}

// The set in laterSets() probed by "Audiometer" shares this section but holds none of these keys,
// so an absent flag rests on the fallback given here. The first text that does not convert throws,
// and the fields below it keep their values.
void readAudiogramFlags() {
  ShellTables& t = shellTables();
  using sections::kAudiometric;
  t.showGraphLines = settingAsBoolean(read(kAudiometric, "Show Graph Lines", true));
  t.showGraphSymbols = settingAsBoolean(read(kAudiometric, "Show Graph Symbols", true));
  t.patientRspSwitch = settingAsBoolean(read(kAudiometric, "Patient Rsp Switch", false));
  t.noRspOnMaxHL = settingAsBoolean(read(kAudiometric, "No Rsp on Max HL", false));
  t.eraseOnNoRsp = settingAsBoolean(read(kAudiometric, "Erase On No Rsp", false));
  t.targetConversionRule = settingAsInt32(read(kAudiometric, "Target Conversion Rule", 1));
}

}  // namespace

bool InitIniDefaults() {
  ShellState& state = shellState();
  const std::string folder = programFolder().string();

  state.templateDatabasePath = folder + "/Templates/OrvalisTemp0.mdb";

  // The key read and the key written differ: unless an operator names a help
  // file by hand, the computed path is used and written on every start.
  std::string help = read(sections::kHelpFileSettings, "Main Orvalis Help File Location and Name");
  if (help.empty()) {
    help = folder + "/Help/Orvalis.chm";
    WriteIniValue(state.settingsFilePath, sections::kHelpFileSettings, "Main Help File Location", IniValue(help));
  }
  // Set before the try, like the template path, so both hold even when a bad setting ends the
  // pass.
  state.helpFilePath = help;

  // Defaults come first; the reads after them stop at the first bad value, so a wrong "Show Graph
  // Lines" leaves the curve names and the automatic baud search unread.
  try {
    writeDefaultSets(folder);
    readSortOrders();
    readSystemSettings();
    readAudiogramFlags();
    readResponseCurveNames();
    shellTables().autoBaudSearch = readAutoBaudSearch();
    return true;
  } catch (const SettingsValueError&) {
  } catch (const WriteFailed&) {
  } catch (const std::exception&) {
  }
  // All three handlers are empty and run on to this box. WriteFailed needs its own because it does
  // not derive from std::exception.
  messageBox(kSettingsProblemMessage, BoxIcon::Exclamation);
  return false;
}

}  // namespace orvalis
