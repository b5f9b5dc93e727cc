/*
 * Moves session settings between three places, the settings file, the two in-memory default
 * records and the one program-wide session, and clears or inspects what the session has measured.
 * Loading runs from file to records to session, with range corrections on the last leg; saving
 * runs back from session to records and then to the file in one write. Each leg is a separate
 * function working on the shared statics, so a caller must run them in that order, or the later
 * step passes on stale values. Clearing writes the -999 marker into the measured fields, and the
 * test for held measurements looks for anything that differs from it.
 */
#include "ansisession/AnsiSession.h"

#include <functional>
#include <limits>
#include <optional>

#include "profile/ProfileFile.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/TextConversion.h"
#include "shell/ShellState.h"
#include "shell/graph/GraphModels.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::ansi {

std::int16_t testSequenceState(std::int32_t ansiType) {
  if (ansiType == ansi1987) return 2;
  if (ansiType == ansi1996) return 18;
  return 33;
}

// The record is built on the first call and lives until the program ends, so it does not depend on
// the initialization order of other globals. Callers get a reference to the same object, and
// changes through it are seen everywhere at once.
AnsiSession& ansiSession() {
  static AnsiSession session;
  return session;
}

AnsiDefaultRecords& ansiDefaultRecords() {
  static AnsiDefaultRecords records;
  return records;
}

namespace {

// Sets the "controls are being filled" flag for a scope; it ends false, also
// after a failure, so that no handler stays blocked.
class FillingControls {
 public:
  // The flag is a plain bool and not a counter, so these scopes must not nest: the end of an inner
  // one would let the handlers run while the outer one is still filling.
  FillingControls() { graphEventFlags().suppressControlEvents = true; }
  ~FillingControls() { graphEventFlags().suppressControlEvents = false; }
};

const std::string& settingsFile() { return shellState().settingsFilePath; }

// Reads the keys of one section in order. A key whose text does not convert
// keeps the record's value and is reported; the keys after it are still read,
// so one damaged key does not cost the operator every later setting.
class SectionReader {
 public:
  explicit SectionReader(std::string_view section) : section_(section) {}

  // Only an absent or unreadable key keeps the field. A key that is present but empty overwrites
  // it with an empty string, which is how the blanks written on saving come back.
  void text(std::string_view key, std::string& field) {
    if (auto v = value(key)) field = *v;
  }
  // The conversion finishes before the assignment, so when it throws the field still has its
  // former value. The two integer readers below rely on the same order.
  void flag(std::string_view key, bool& field) {
    convert(key, [&](const std::string& t) { field = settingAsBoolean(t); });
  }
  void int16(std::string_view key, std::int16_t& field) {
    convert(key, [&](const std::string& t) { field = settingAsInt16(t); });
  }
  void int32(std::string_view key, std::int32_t& field) {
    convert(key, [&](const std::string& t) { field = settingAsInt32(t); });
  }

 private:
  // The key's text as the file holds it (an empty value included), or
  // nothing when the key is absent and the record's value stands.
  std::optional<std::string> value(std::string_view key) {
    try {
      const auto raw = profile::readRawValue(settingsFile(), section_, key);
      if (!raw) return std::nullopt;
      // The cut comes before the trim, so leading blanks count toward the limit and blanks left at
      // the cut end are removed as well.
      return profile::trimBlanks(profile::cutToChars(*raw, profile::kMaxValueChars));
    } catch (...) {
      // A failed read is treated like an absent key: the record's value stands and no message is
      // shown. Only conversion errors are reported.
      return std::nullopt;
    }
  }
  // Catches only the settings conversion error; any other exception from the setter leaves the
  // reader and ends the whole load.
  void convert(std::string_view key, const std::function<void(const std::string&)>& set) {
    const auto t = value(key);
    if (!t) return;
    try {
      set(*t);
    } catch (const SettingsValueError& e) {
      showErrorMessage("getNewAnsiTestSessionDEFAULTS_ERR: ", ErrorInfo{e.number(), e.what()}, false);
    }
  }
  std::string section_;
};

}  // namespace

// Reads over what the records hold now, without resetting them first. On the first call an absent
// key therefore leaves the built-in default, on a later call the value from before. The key
// spellings, irregular capitals included, must stay equal to those used when saving, or a saved
// setting is not found again.
void getNewAnsiTestSessionDEFAULTS() {
  AnsiDefaultRecords& d = ansiDefaultRecords();
  GeneralTestDefaults& g = d.general;
  SectionReader general(sections::kGeneralSessionDefaults);
  general.int32("DEFAnalyzerAidType", g.analyzerAidType);
  general.int32("defNoiseReduction", g.noiseReduction);
  general.int32("defCurrentEar", g.currentEar);
  general.text("DEFTestName", g.testName);
  general.text("DEF Yarvix Analyzer Manufacturer", g.analyzerManufacturer);
  general.text("DEF Yarvix Analyzer Model", g.analyzerModel);
  general.text("DEF Yarvix Analyzer Serial No", g.analyzerSerialNo);
  general.flag("DEF Yarvix Analyzer Info Save as Default", g.analyzerInfoSaveAsDefault);
  general.flag("DEF Yarvix Analyzer Info Get On Connection", g.analyzerInfoGetOnConnection);
  general.text("DEF Aid Manufacturer", g.aidManufacturer);
  general.text("DEF Aid Model", g.aidModel);
  general.text("DEF Aid Serial No", g.aidSerialNo);
  general.text("DEF Aid Style", g.aidStyle);
  general.int16("DEF Aid Battery Size", g.aidBatterySize);
  general.int16("DEF Aid Battery Type", g.aidBatteryType);
  general.flag("DEF Aid Info Save as Default", g.aidInfoSaveAsDefault);

  AnsiDefaults& a = d.ansi;
  SectionReader ansi(sections::kAnsiSessionDefaults);
  ansi.text("DEFTestName", a.testName);
  ansi.flag("DEFTelecoil", a.telecoil);
  ansi.flag("DEFAGCSwitching", a.agcSwitching);
  ansi.int32("DEFAnsiType", a.ansiType);
  ansi.flag("DEFBattery", a.battery);
  ansi.int16("DEFBatteryType", a.batteryType);
  ansi.flag("DEFCheck12dB", a.check12dB);
  ansi.int32("DEFHFAFrequencies", a.hfaSelection);
  ansi.flag("DEFIO250", a.io250);
  ansi.flag("DEFIO500", a.io500);
  ansi.flag("DEFIO1K", a.io1k);
  ansi.flag("DEFIO2K", a.io2k);
  ansi.flag("DEFIO4K", a.io4k);
  for (int i = 0; i < 3; ++i) ansi.text("Default Curve Name " + std::to_string(i), a.curveLabel[static_cast<std::size_t>(i)]);
}

// Expects the default records to be loaded already. An aid type or noise reduction out of range is
// corrected in the record as well as in the session, so a later save stores the corrected value;
// the fallbacks for test name and ear reach only the session.
void readnewANSI_DEFAULTSessionSettings() {
  FillingControls filling;
  AnsiSession& s = ansiSession();
  AnsiDefaultRecords& d = ansiDefaultRecords();
  GeneralTestDefaults& g = d.general;
  s.testName = g.testName.empty() ? "General Hearing Aid Measurements" : g.testName;
  // Any value other than 1 becomes 2, so a stored 0 or 7 selects the left ear.
  s.ear = g.currentEar == 1 ? 1 : 2;
  const std::int32_t aid = g.analyzerAidType;
  // Accepts 0 to 7 except 3. A stored 3 or 8 becomes 1, the AGC type, while 4 and 5 pass
  // unchanged.
  if (aid < 0 || aid > 7 || aid == 3) {
    g.analyzerAidType = 1;
    s.aidType = 1;
  } else {
    s.aidType = aid;
  }
  if (g.noiseReduction < 0 || g.noiseReduction > 4) g.noiseReduction = 0;
  s.noiseReduction = g.noiseReduction;
  s.analyzerInfoSaveAsDefault = true;
  // The stored choice counts only while the analyzer details are kept as defaults. With that flag
  // off the file holds blank details, and fetching them on connection is switched on even if it
  // was stored as off.
  s.analyzerInfoGetOnConnection = g.analyzerInfoSaveAsDefault ? g.analyzerInfoGetOnConnection : true;

  const AnsiDefaults& a = d.ansi;
  s.ansiTestName = a.testName;
  s.hfaSelection = a.hfaSelection;
  s.telecoil = a.telecoil;
  s.battery = a.battery;
  s.batteryType = a.batteryType;
  s.check12dB = a.check12dB;
  s.agcSwitching = a.agcSwitching;
  s.io250 = a.io250;
  s.io500 = a.io500;
  s.io1k = a.io1k;
  s.io2k = a.io2k;
  s.io4k = a.io4k;
  for (std::size_t i = 0; i < 3; ++i) {
    s.defaultCurveLabel[i] = a.curveLabel[i];
    // The label also becomes the curve's working name, and it is this name, not the default label,
    // that goes back into the record when the session is saved as defaults. Clearing measurements
    // leaves it alone.
    s.curves[i].name = a.curveLabel[i];
  }
}

// Changes the records in memory only; the file stays as it was until the records are written out.
void writeToNewAnsiDEFAULTSessionSettings() {
  FillingControls filling;
  const AnsiSession& s = ansiSession();
  AnsiDefaultRecords& d = ansiDefaultRecords();
  GeneralTestDefaults& g = d.general;
  g.testName = s.testName;
  g.currentEar = s.ear;
  g.analyzerAidType = s.aidType;
  g.noiseReduction = s.noiseReduction;
  g.analyzerManufacturer = s.analyzerManufacturer;
  g.analyzerModel = s.analyzerModel;
  g.analyzerSerialNo = s.analyzerSerialNo;
  g.analyzerInfoSaveAsDefault = s.analyzerInfoSaveAsDefault;
  g.analyzerInfoGetOnConnection = s.analyzerInfoGetOnConnection;
  g.aidManufacturer = s.aidManufacturer;
  g.aidModel = s.aidModel;
  g.aidSerialNo = s.aidSerialNo;
  g.aidStyle = s.aidStyle;
  g.aidInfoSaveAsDefault = s.aidInfoSaveAsDefault;
  // The aid's battery type and size from the file are dropped here, so a save that follows
  // directly stores 0 for both. The session's own battery type goes into the ANSI record below.
  g.aidBatteryType = 0;
  g.aidBatterySize = 0;

  AnsiDefaults& a = d.ansi;
  a.testName = s.ansiTestName;
  a.ansiType = s.ansiType;
  a.hfaSelection = s.hfaSelection;
  a.telecoil = s.telecoil;
  a.battery = s.battery;
  // The session keeps 32 bits and the record 16, so 32768 is reported as an overflow instead of
  // wrapping to -32768. The early return leaves the record partly updated: the fields above are
  // already copied, while the battery type and those below keep their former values.
  if (s.batteryType < std::numeric_limits<std::int16_t>::min() ||
      s.batteryType > std::numeric_limits<std::int16_t>::max()) {
    showErrorMessage("writeToNewAnsiDEFAULTSessionSettings_ERR: ", ErrorInfo{kOverflow, "Overflow"}, false);
    return;
  }
  a.batteryType = static_cast<std::int16_t>(s.batteryType);
  a.check12dB = s.check12dB;
  a.agcSwitching = s.agcSwitching;
  a.io250 = s.io250;
  a.io500 = s.io500;
  a.io1k = s.io1k;
  a.io2k = s.io2k;
  a.io4k = s.io4k;
  for (std::size_t i = 0; i < 3; ++i) a.curveLabel[i] = s.curves[i].name;
}

void SetNewAnsiTestSessionDEFAULTS() {
  const AnsiDefaultRecords& d = ansiDefaultRecords();
  const GeneralTestDefaults& g = d.general;
  // Every key in one replace of the file: a crash in the middle leaves the
  // old defaults or all the new ones.
  std::vector<IniWrite> writes;
  // Only queues the write; nothing reaches the file before the single call at the end.
  const auto general = [&](std::string_view key, const IniValue& v) {
    writes.push_back({std::string(sections::kGeneralSessionDefaults), std::string(key), v});
  };
  general("DEFAnalyzerAidType", g.analyzerAidType);
  general("defNoiseReduction", g.noiseReduction);
  general("defCurrentEar", g.currentEar);
  general("DEFTestName", g.testName);
  general("DEF Yarvix Analyzer Info Save as Default", g.analyzerInfoSaveAsDefault);
  general("DEF Yarvix Analyzer Info Get On Connection", g.analyzerInfoGetOnConnection);
  // With the flag off the keys are written blank and not skipped, because a skipped key would
  // leave the earlier analyzer's details in the file. The aid details below follow the same rule,
  // with 0 for the battery numbers.
  const bool analyzer = g.analyzerInfoSaveAsDefault;
  general("DEF Yarvix Analyzer Manufacturer", analyzer ? g.analyzerManufacturer : std::string());
  general("DEF Yarvix Analyzer Model", analyzer ? g.analyzerModel : std::string());
  general("DEF Yarvix Analyzer Serial No", analyzer ? g.analyzerSerialNo : std::string());
  general("DEF Aid Info Save as Default", g.aidInfoSaveAsDefault);
  const bool aid = g.aidInfoSaveAsDefault;
  general("DEF Aid Manufacturer", aid ? g.aidManufacturer : std::string());
  general("DEF Aid Model", aid ? g.aidModel : std::string());
  general("DEF Aid Serial No", aid ? g.aidSerialNo : std::string());
  general("DEF Aid Style", aid ? g.aidStyle : std::string());
  general("DEF Aid Battery Size", aid ? static_cast<int>(g.aidBatterySize) : 0);
  general("DEF Aid Battery Type", aid ? static_cast<int>(g.aidBatteryType) : 0);

  const AnsiDefaults& a = d.ansi;
  const auto ansi = [&](std::string_view key, const IniValue& v) {
    writes.push_back({std::string(sections::kAnsiSessionDefaults), std::string(key), v});
  };
  ansi("DEFAGCSwitching", a.agcSwitching);
  ansi("DEFAnsiType", a.ansiType);
  ansi("DEFBattery", a.battery);
  ansi("DEFBatteryType", static_cast<int>(a.batteryType));
  ansi("DEFCheck12dB", a.check12dB);
  ansi("DEFHFAFrequencies", a.hfaSelection);
  ansi("DEFIO250", a.io250);
  ansi("DEFIO500", a.io500);
  ansi("DEFIO1K", a.io1k);
  ansi("DEFIO2K", a.io2k);
  ansi("DEFIO4K", a.io4k);
  ansi("DEFTelecoil", a.telecoil);
  ansi("DEFTestName", a.testName);
  for (int i = 0; i < 3; ++i) ansi("Default Curve Name " + std::to_string(i), a.curveLabel[static_cast<std::size_t>(i)]);
  WriteIniValues(settingsFile(), writes);
}

// Resets the records in memory; file and session keep their values until the other steps run.
// Three fields deliberately end up different from the struct initializers: the aid style is blank
// instead of "BTE", the HFA selection is 1 instead of 3, and the 12 dB check is on.
void getNewAnsiTestSessionFACTORY_DEFAULTS() {
  AnsiDefaultRecords& d = ansiDefaultRecords();
  d.general = GeneralTestDefaults{};
  d.general.aidStyle.clear();
  d.ansi = AnsiDefaults{};
  d.ansi.hfaSelection = 1;
  d.ansi.check12dB = true;
}

void loadANSIPictures() {
  AnsiSession& s = ansiSession();
  const std::string pictures = (programFolder() / "pictures").string() + "/";
  // The first curve number is a GIF while the rest are bitmaps, so it stays outside the loop.
  // There, number 2 goes to slot 1 as Num2.bmp and number 12 to slot 11.
  s.curveNumberPicture[0] = pictures + "Num1.gif";
  for (int i = 2; i <= 12; ++i) s.curveNumberPicture[static_cast<std::size_t>(i - 1)] = pictures + "Num" + std::to_string(i) + ".bmp";
  s.curveSymbolPicture = {pictures + "ANSI_OSPL90Crv.bmp", pictures + "ANSI_RESPCrv.bmp", pictures + "ANSI_SPLITSCrv.bmp"};
  for (int i = 1; i <= 5; ++i) {
    s.ioNumberBoldPicture[static_cast<std::size_t>(i - 1)] = pictures + "Num" + std::to_string(i) + "Bold.bmp";
    s.ioNumberPicture[static_cast<std::size_t>(i - 1)] = pictures + "Num" + std::to_string(i) + ".bmp";
  }
}

// The defaults must be read before they are applied, since applying copies from the records and
// not from the file.
void initializeANSITestSession() {
  pushHourglassPointer();
  getNewAnsiTestSessionDEFAULTS();
  initializeALLANSIMeasurementData();
  readnewANSI_DEFAULTSessionSettings();
  loadANSIPictures();
  popMousePointer();
}

// Curve names are not touched, so the labels taken from the defaults survive a clearing.
void clearMeasurements(AnsiMeasuredValues& v) {
  v.hfaOspl90 = v.fog = v.osplMax = v.rtgTarget = v.rtgMeasured = v.responseLimit = noValue;
  v.ein = v.hfaSplits = v.rsets = v.batteryCurrent = noValue;
  v.f1 = v.f2 = -999;
  v.frequencyLimitsAsBounds = false;
  v.distortionFrequency.fill(-999);
  v.distortionSourceLevel.fill(-999);
  v.thd.fill(noValue);
  for (AnsiCurve& c : v.curves) {
    c.dataState = 0;
    for (int k = 0; k < curvePoints; ++k) {
      // Restores the fixed frequency grid in steps of 100: point 0 is 100 Hz and point 79, the
      // last, is 8000 Hz. The frequencies thus stay usable on an empty curve, while its levels
      // hold the marker.
      c.frequency[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((k + 1) * 100);
    }
    c.inputLevel.fill(noValue);
    c.level.fill(noValue);
  }
  for (AnsiIOCurve& c : v.ioCurves) {
    c.dataState = 0;
    c.inputLevel.fill(noValue);
    c.outputLevel.fill(noValue);
  }
  const std::array<std::int16_t, 5> frequencies{250, 500, 1000, 2000, 4000};
  for (std::size_t i = 0; i < 5; ++i) v.attackRelease[i] = AnsiAttackRelease{frequencies[i], noValue, noValue, 0};
}

bool holdsMeasurement(const AnsiMeasuredValues& v) {
  // Comparing floats exactly works here because -999 has an exact float form and is assigned as a
  // marker, not calculated.
  for (float value : {v.hfaOspl90, v.fog, v.osplMax, v.rtgMeasured, v.responseLimit, v.ein, v.hfaSplits, v.rsets,
                      v.batteryCurrent, v.thd[0], v.thd[1], v.thd[2]})
    if (value != noValue) return true;
  if (v.f1 != -999 || v.f2 != -999) return true;
  // A curve marked empty holds the zeros of its unmeasured points; a stored
  // curve may hold only the no-value marker. The same for input/output curves.
  for (const AnsiCurve& c : v.curves)
    if (c.dataState != 0)
      for (float level : c.level)
        if (level != noValue) return true;
  for (const AnsiIOCurve& c : v.ioCurves)
    if (c.dataState != 0)
      for (float output : c.outputLevel)
        if (output != noValue) return true;
  // The times decide, not the entry's measured flag: one time other than the marker is enough.
  for (const AnsiAttackRelease& ar : v.attackRelease)
    if (ar.attackTime != noValue || ar.releaseTime != noValue) return true;
  return false;
}

// The cleared flag lets a later option change go ahead without asking about saving. Resetting the
// run state along with the values keeps the notice of an earlier failed run from outlasting the
// values it spoke of.
void initializeANSIMeasurementDATA() {
  AnsiSession& s = ansiSession();
  s.measurementsCleared = true;
  clearMeasurements(s.measured());
  s.shownRun.reset();
}

std::string failedRunNoticeOfSession() {
  const AnsiSession& s = ansiSession();
  return failedRunNotice(s.shownRun, holdsMeasurement(s.measured()), storedDateShown(s.testDate),
                         storedTimeShown(s.testTime));
}

void initializeALLANSIMeasurementData() {
  initializeANSIMeasurementDATA();
  AnsiSession& s = ansiSession();
  s.notes.clear();
  s.sessionStatus = 0;
  // The clock is read once for both texts. Two readings around midnight could pair the old day
  // with 00:00:00 and put the test almost a day too early.
  const LocalDateTime now = programClock().now();
  s.testDate = isoDateText(now);
  s.testTime = isoTimeText(now);
}

}  // namespace orvalis::ansi
