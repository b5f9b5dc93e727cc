/*
 * Moves values between the running ANSI session and the controls of its settings window. load
 * fills the controls from the session and the settings file, then keeps a copy in shown_ as the
 * baseline. A control counts as typed when it has moved away from that baseline, and applying
 * writes typed controls back, so session values replaced in the meantime survive. applyAll runs in
 * a fixed order: the question about clearing measurements, the two apply steps, then the new
 * baseline. Curve colours take their own path, through the controls to the session view and the
 * settings file.
 */
#include "ansisession/AnsiSettings.h"

#include <cmath>
#include <exception>

#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSessionStore.h"
#include "coupler/TestHeaderChoices.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/SettingsKept.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/colours/ColourChooser.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::ansi {

namespace {

const std::string& settingsFile() { return shellState().settingsFilePath; }

// Gives -1 when no entry has the code, which callers show as no selection. Code 7 is index 1 in
// the aid list of the older editions, but -1 in the 2003 list.
int indexOf(const ListEntries& entries, std::int32_t code) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].second == code) return static_cast<int>(i);
  return -1;
}

// An index outside the list leaves code as it was. Callers rely on this and ignore the result:
// with no selection (-1) the session keeps its value.
bool codeAt(const ListEntries& entries, int index, std::int32_t& code) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return false;
  code = entries[static_cast<std::size_t>(index)].second;
  return true;
}

// Sets the "filling controls" flag for a scope, also when a step fails.
class Updating {
 public:
  explicit Updating(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag is cleared, not put back to its earlier value, so two scopes on the same flag must
  // not be nested: the inner one would end the outer one early.
  ~Updating() { flag_ = false; }

 private:
  bool& flag_;
};

// The fallback serves twice: as the default handed to the read, and as the answer when the read or
// the conversion throws.
bool readFlag(std::string_view section, const std::string& key, bool fallback) {
  try {
    return settingAsBoolean(ReadIniValue(settingsFile(), section, key, IniValue(fallback)));
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

// The same index means different codes in the two lists: index 1 is AGC (1) for 2003 but Linear 60
// (7) for the other editions. A selection must therefore be decoded with the list it was shown
// from, which the controls keep in aidTypes.
ListEntries aidTypeEntries(std::int32_t ansiType) {
  if (ansiType == ansi2003) return {{"Linear", 0}, {"AGC", 1}, {"Adaptive AGC", 2}};
  return {{"Linear 50", 6}, {"Linear 60", 7}, {"AGC", 1}, {"Adaptive AGC", 2}};
}

// Codes and indexes agree here, 0 to 4, the same range displayGeneralTestDefaults enforces on the
// session's value.
const ListEntries& noiseReductionEntries() {
  static const ListEntries entries{{"OFF", 0}, {"2 X", 1}, {"4 X", 2}, {"8 X", 3}, {"16 X", 4}};
  return entries;
}

const ListEntries& aidStyleEntries() {
  static const ListEntries entries{{"Open Fit", 1}, {"BTE", 2}, {"ITE", 3}, {"CIC", 4}, {"ITC", 5}};
  return entries;
}

// "None" must stay first: callers test for an index <= 0 to treat "None" and a code not in the
// list (-1) alike, as no battery chosen from the list.
const ListEntries& batteryTypeEntries() {
  static const ListEntries entries{
      {"None", 0},          {"10A/230 Zinc", 9},  {"312 Silver", 10},  {"312 Mercury", 11}, {"312 Zinc-Air", 12},
      {"13 Silver", 13},    {"13 Mercury", 14},   {"13 Zinc-Air", 15}, {"76 Silver", 16},   {"675 Mercury", 17},
      {"675 Zinc-Air", 18}, {"41 Mercury", 19},   {"AA", 20},          {"Unknown", 99}};
  return entries;
}

void AnsiSettingsModel::load() {
  try {
    settingsChanged = false;
    initListDatabases();
    displaySessionSettings();
    // The baseline is taken last, once the controls are filled. Taken earlier, the session's own
    // values would look like typing. The fill steps catch their own errors, so this line is
    // reached after a partial fill too.
    shown_ = controls;
  } catch (const std::exception& e) {
    showErrorMessage("Form_Load_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::initListDatabases() {
  try {
    // Emptied first so a second load does not double the names. The codes are dropped because the
    // session keeps its operator by name.
    controls.operators.clear();
    for (const auto& [code, name] : coupler::operatorChoices()) controls.operators.push_back(name);
  } catch (const std::exception& e) {
    messageBox(std::string("initListDatabases_ERR: ") + ErrorInfo::from(e).description);
  }
}

void AnsiSettingsModel::displaySessionSettings() {
  try {
    // While this scope lives, settingChanged and hfaSelectionClicked ignore the events that
    // filling the controls can raise, so a mere display never counts as a change.
    Updating updating(screenUpdating);
    getCurveColorsFromRegistry();
    displayGeneralTestDefaults();
    displayAnsiDefaults();
  } catch (const std::exception& e) {
    showErrorMessage("displaySessionSettings_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::getCurveColorsFromRegistry() {
  for (std::size_t i = 0; i < 3; ++i) {
    // The try sits inside the loop so that each key fails alone: an unreadable Curve1 still leaves
    // Curve0 and Curve2 as stored.
    try {
      const std::string text = ReadIniValue(settingsFile(), sections::kAnsiSessionColor, "Curve" + std::to_string(i),
                                            IniValue(static_cast<int>(kDefaultAnsiCurveColours[i])));
      controls.curveColours[i] = static_cast<GraphColour>(settingAsInt32(text));
    } catch (const std::exception&) {
      // A key that does not convert keeps its default colour.
      controls.curveColours[i] = kDefaultAnsiCurveColours[i];
    }
  }
}

void AnsiSettingsModel::saveCurveColorsToRegistry() {
  try {
    // The three colours are gathered and handed over in one call, as the signed integers
    // getCurveColorsFromRegistry converts back.
    std::vector<IniWrite> writes;
    for (std::size_t i = 0; i < 3; ++i)
      writes.push_back({std::string(sections::kAnsiSessionColor), "Curve" + std::to_string(i),
                        IniValue(static_cast<int>(controls.curveColours[i]))});
    WriteIniValues(settingsFile(), writes);
  } catch (const std::exception& e) {
    showErrorMessage("saveCurveColorsToRegistry_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::getDefaultCurveColors() { controls.curveColours = kDefaultAnsiCurveColours; }

void AnsiSettingsModel::displayGeneralTestDefaults() {
  try {
    AnsiSession& s = ansiSession();
    AnsiSettingsControls& c = controls;
    c.generalTestName = s.testName;
    c.operatorText = s.operatorName;
    c.earRight = s.ear == 1;
    c.aidTypes = aidTypeEntries(s.ansiType);
    // Showing also repairs the session: a code below 0, above 7, or equal to 3 becomes AGC. A code
    // that passes but is not in this edition's list, such as 6 under 2003, shows no selection and
    // stays in the session unless another aid type is picked.
    if (s.aidType < 0 || s.aidType > 7 || s.aidType == 3) s.aidType = aidAgc;
    c.aidTypeIndex = indexOf(c.aidTypes, s.aidType);
    if (s.noiseReduction < 0 || s.noiseReduction > 4) s.noiseReduction = 0;
    c.noiseReductionIndex = indexOf(noiseReductionEntries(), s.noiseReduction);
    c.showSymbols = session_.showGraphSymbols;
    // The symbols flag comes from the session view, but this one is read from the settings file at
    // each display.
    c.showLines = readFlag(sections::kDslEnvironment, "Graph Lines", true);
    c.notes = s.notes;
    displayAnalyzerInfo();
    c.aidStyleText = c.aidStyleBox = s.aidStyle;
    c.batteryText = c.batteryBox = s.aidBatteryTypeText;
    c.aidManufacturer = s.aidManufacturer;
    c.aidModel = s.aidModel;
    c.aidSerialNo = s.aidSerialNo;
    c.makeAidDefault = s.aidInfoSaveAsDefault;
  } catch (const std::exception& e) {
    showErrorMessage("displayGeneralTestDefaults_ERR: ", ErrorInfo::from(e), false);
  }
}

// Merges three states: what was last shown, what the person typed since, and what the session
// holds now. Suppose the notes were shown as "a", typed as "b", and the session now holds "c": the
// control keeps "b" and the baseline becomes "c", so "b" is still pending. A control left alone
// takes the session's new value.
void AnsiSettingsModel::showSessionAgain() {
  try {
    const AnsiSettingsControls asTyped = controls;
    {
      Updating updating(screenUpdating);
      displayGeneralTestDefaults();
      displayAnsiDefaults();
    }
    const AnsiSettingsControls fresh = controls;
    forEachSessionControl([&](auto member) {
      if (asTyped.*member != shown_.*member) controls.*member = asTyped.*member;
    });
    // The baseline is the fresh fill, not the merged controls. With the merged ones, the typing
    // just put back would count as already shown and would never be applied.
    shown_ = fresh;
    // A change of a setting that shapes the measurement is pending only
    // while a control still differs from what the session holds.
    if (!anythingTyped()) settingsChanged = false;
  } catch (const std::exception& e) {
    showErrorMessage("showSessionAgain_ERR: ", ErrorInfo::from(e), false);
  }
}

bool AnsiSettingsModel::anythingTyped() const {
  bool any = false;
  forEachSessionControl([&](auto member) { any = any || typed(member); });
  return any;
}

void AnsiSettingsModel::displayAnalyzerInfo() {
  const AnsiSession& s = ansiSession();
  controls.analyzerManufacturer = s.analyzerManufacturer;
  controls.analyzerModel = s.analyzerModel;
  controls.analyzerSerialNo = s.analyzerSerialNo;
  controls.makeAnalyzerDefault = s.analyzerInfoSaveAsDefault;
  controls.analyzerInfoOnConnection = s.analyzerInfoGetOnConnection;
}

// Needs the aid list and battery text that displayGeneralTestDefaults fills, so callers run that
// first.
void AnsiSettingsModel::displayAnsiDefaults() {
  try {
    AnsiSession& s = ansiSession();
    AnsiSettingsControls& c = controls;
    c.ansiTestName = s.ansiTestName;
    for (std::size_t i = 0; i < 3; ++i)
      c.curveLabels[i] = s.curves[i].name.empty() ? ansiDefaultRecords().ansi.curveLabel[i] : s.curves[i].name;
    // The edition is brought into range before the option is derived from it, as the option is the
    // edition less one: edition 3 gives option 2. applyANSIChanges adds the one back.
    if (s.ansiType < ansi1987 || s.ansiType > ansi2003) s.ansiType = ansi2003;
    c.ansiTypeOption = s.ansiType - 1;
    c.attackReleaseFrameVisible = c.thirdCurveVisible = s.ansiType != ansi1987;
    c.agcSwitchingFrameVisible = s.ansiType == ansi2003;
    c.telecoil = s.telecoil;
    c.battery = s.battery;
    c.hfaIndex = indexOf(hfaSelectionEntries(), s.hfaSelection);
    c.hfaLabelCaption = "Avg";
    // The order is shared with applyANSIChanges, which unpacks by position: index 3 is io2k in
    // both places.
    c.attackRelease = {s.io250, s.io500, s.io1k, s.io2k, s.io4k};
    c.check12dB = s.check12dB;
    c.agcSwitching = s.agcSwitching;
    c.batteryIndex = indexOf(batteryTypeEntries(), s.batteryType);
    // With no battery chosen from the list, the box shows the aid's own battery text.
    if (c.batteryIndex <= 0) c.batteryText = c.batteryBox = s.aidBatteryTypeText;
  } catch (const std::exception& e) {
    showErrorMessage("displayAnsiDefaults_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::settingChanged() {
  if (!screenUpdating) settingsChanged = true;
}

void AnsiSettingsModel::hfaSelectionClicked() {
  if (screenUpdating) return;
  settingsChanged = true;
  controls.hfaLabelCaption = "Avg";
}

void AnsiSettingsModel::applyGeneralTestDefaultsChanges() {
  try {
    AnsiSession& s = ansiSession();
    const AnsiSettingsControls& c = controls;
    using C = AnsiSettingsControls;
    // Only what the person changed: the rest may show values the session
    // has replaced since they were shown.
    const auto take = [this](auto& field, auto member) {
      if (typed(member)) field = controls.*member;
    };
    take(session_.showGraphSymbols, &C::showSymbols);
    // Taken even when untouched, because SaveAsDefault writes this member to the settings file and
    // it must hold what the box shows.
    showGraphLines_ = c.showLines;
    if (typed(&C::earRight)) s.ear = c.earRight ? 1 : 2;
    take(s.testName, &C::generalTestName);
    // A typed operator joins the personnel with the session's save, never
    // here: a session left unsaved adds no one.
    take(s.operatorName, &C::operatorText);
    if (typed(&C::aidTypeIndex)) codeAt(c.aidTypes, c.aidTypeIndex, s.aidType);
    if (typed(&C::noiseReductionIndex)) codeAt(noiseReductionEntries(), c.noiseReductionIndex, s.noiseReduction);
    take(s.notes, &C::notes);
    take(s.aidManufacturer, &C::aidManufacturer);
    take(s.aidModel, &C::aidModel);
    take(s.aidSerialNo, &C::aidSerialNo);
    take(s.aidStyle, &C::aidStyleText);
    // A battery typed where the list holds no entry of it is the aid's
    // battery text, as the list shows it when the settings open again.
    if (c.batteryIndex <= 0) take(s.aidBatteryTypeText, &C::batteryText);
    take(s.aidInfoSaveAsDefault, &C::makeAidDefault);
    take(s.analyzerManufacturer, &C::analyzerManufacturer);
    take(s.analyzerModel, &C::analyzerModel);
    take(s.analyzerSerialNo, &C::analyzerSerialNo);
    take(s.analyzerInfoSaveAsDefault, &C::makeAnalyzerDefault);
    take(s.analyzerInfoGetOnConnection, &C::analyzerInfoOnConnection);
  } catch (const std::exception& e) {
    showErrorMessage("applyGeneralTestDefaultsChanges_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::applyANSIChanges() {
  try {
    AnsiSession& s = ansiSession();
    AnsiSettingsControls& c = controls;
    using C = AnsiSettingsControls;
    const auto take = [this](auto& field, auto member) {
      if (typed(member)) field = controls.*member;
    };
    take(s.ansiTestName, &C::ansiTestName);
    // The labels are compared and taken as a set: changing one writes all three, including a
    // default label shown for a curve that had no name.
    if (typed(&C::curveLabels))
      for (std::size_t i = 0; i < 3; ++i) s.curves[i].name = c.curveLabels[i];
    // The noise reduction and aid type are also taken by applyGeneralTestDefaultsChanges. The
    // baseline does not move between the two steps, so this writes the same codes again.
    if (typed(&C::noiseReductionIndex)) codeAt(noiseReductionEntries(), c.noiseReductionIndex, s.noiseReduction);
    if (typed(&C::aidTypeIndex)) codeAt(c.aidTypes, c.aidTypeIndex, s.aidType);
    if (c.ansiTypeOption < 0 || c.ansiTypeOption > 2) c.ansiTypeOption = 2;
    if (typed(&C::ansiTypeOption)) s.ansiType = c.ansiTypeOption + 1;
    take(s.telecoil, &C::telecoil);
    take(s.battery, &C::battery);
    if (typed(&C::hfaIndex)) codeAt(hfaSelectionEntries(), c.hfaIndex, s.hfaSelection);
    if (typed(&C::attackRelease)) {
      s.io250 = c.attackRelease[0];
      s.io500 = c.attackRelease[1];
      s.io1k = c.attackRelease[2];
      s.io2k = c.attackRelease[3];
      s.io4k = c.attackRelease[4];
    }
    take(s.check12dB, &C::check12dB);
    take(s.agcSwitching, &C::agcSwitching);
    if (typed(&C::batteryIndex)) codeAt(batteryTypeEntries(), c.batteryIndex, s.batteryType);
  } catch (const std::exception& e) {
    showErrorMessage("applyANSIChanges_ERR: ", ErrorInfo::from(e), false);
  }
}

bool AnsiSettingsModel::applyAll() {
  try {
    // Asked before anything is applied, while the session still holds the settings its
    // measurements were made with. True from the question means stop: nothing is applied and the
    // typing stays pending.
    if (settingsChanged && anythingTyped() && confirmClearTestScreen()) return false;
    applyGeneralTestDefaultsChanges();
    applyANSIChanges();
    // Applied, the change is the session's: nothing is pending any more, and
    // a later save or way out neither asks about it again nor applies it
    // over what the session holds by then.
    shown_ = controls;
    settingsChanged = false;
    return true;
  } catch (const std::exception& e) {
    showErrorMessage("applyAllChanges_ERR: ", ErrorInfo::from(e), false);
    return false;
  }
}

// True tells the caller to drop the apply, false to go on. Cancel gives true, and so does Yes when
// the save fails. No clears the measurements unsaved and gives false, as does a session that is
// already cleared or holds no measurement.
bool AnsiSettingsModel::confirmClearTestScreen() {
  try {
    if (ansiSession().measurementsCleared) return false;
    // A screen the analyzer gave nothing loses nothing: it is cleared
    // without a question it could not answer with a save.
    if (!holdsMeasurement(ansiSession().measured())) {
      deleteANSITest(true);
      return false;
    }
    const BoxAnswer answer = messageBox(
        "Changing this setting will clear the ANSI test screen. Do you want to save the current measurements? "
        "Click 'Cancel' to abort changes",
        BoxStyle(BoxButtons::YesNoCancel));
    if (answer == BoxAnswer::Cancel) return true;
    // Yes keeps the measurements by storing the session first; a save that
    // did not write clears nothing and the changes wait.
    if (answer == BoxAnswer::Yes && !saveMeasurementsWithWhatWasTyped()) return true;
    deleteANSITest(true);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool AnsiSettingsModel::saveMeasurementsWithWhatWasTyped() {
  AnsiSession& s = ansiSession();
  const AnsiSession before = s;
  // These two flags live outside the session, so the copy above does not cover them and they are
  // kept separately for the way back.
  const bool symbolsBefore = session_.showGraphSymbols, linesBefore = showGraphLines_;
  // The measurements are stored as they were measured, under the settings
  // the analyzer measured them with (the new ones clear them next), and
  // with what was typed to go with them: the note, the operator.
  applyGeneralTestDefaultsChanges();
  applyANSIChanges();
  // Undoes just the settings part of the two applies. The baseline has not moved, so the new
  // settings still count as typed and applyAll applies them after the clearing. With option 2
  // typed over edition 2, the test is stored as edition 2 and the session then becomes edition 3.
  s.settings() = before.settings();
  if (saveScreenSession(session_)) return true;
  // Nothing was stored: the session stays as it was and the typing waits.
  s = before;
  session_.showGraphSymbols = symbolsBefore;
  showGraphLines_ = linesBefore;
  return false;
}

// The colour is written only after a choice is made, so cancelling the chooser leaves it as it was
// and returns false.
bool AnsiSettingsModel::changeCurveColor(GraphColour& colour) {
  try {
    const std::optional<ColourValue> chosen = chooseColour({"Select Curve Color", static_cast<ColourValue>(colour), true, true});
    if (!chosen) return false;
    colour = static_cast<GraphColour>(*chosen);
    return true;
  } catch (const std::exception& e) {
    showErrorMessage("changeCurveColor_ERR: ", ErrorInfo::from(e), true);
    return false;
  }
}

void AnsiSettingsModel::cmdANSIColorClick(int i) {
  if (i < 0 || i > 2) return;
  // Changes the window's copy only. The graph gets the colour when applyToSession runs, whereas
  // curveLabelClick passes it on at once.
  changeCurveColor(controls.curveColours[static_cast<std::size_t>(i)]);
}

void AnsiSettingsModel::curveLabelClick(int i) {
  if (i < 0 || i > 2) return;
  const auto k = static_cast<std::size_t>(i);
  if (!changeCurveColor(controls.curveColours[k])) return;
  session_.curveColours[k] = controls.curveColours[k];
  if (session_.redraw) session_.redraw();
}

void AnsiSettingsModel::SaveAsDefault() {
  HourglassScope busy;
  SettingsKept kept("The default settings of the ANSI test session");
  try {
    // Cancel at the clear question keeps the defaults as they were.
    if (!applyAll()) return;
    writeToNewAnsiDEFAULTSessionSettings();
    SetNewAnsiTestSessionDEFAULTS();
    // Only the two flags this window shows; the rest of the section belongs
    // to the fitting settings.
    WriteIniValue(settingsFile(), sections::kDslEnvironment, "Graph Symbols", IniValue(session_.showGraphSymbols));
    WriteIniValue(settingsFile(), sections::kDslEnvironment, "Graph Lines", IniValue(showGraphLines_));
    // Colours are written from the controls, so one picked here but not yet passed to the graph is
    // stored as well.
    saveCurveColorsToRegistry();
  } catch (const std::exception& e) {
    showErrorMessage("SaveAsDefault_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::restoreDefaults() {
  // Marks the restored values as a pending change. The baseline is left alone, so restored values
  // that differ from those last shown count as typed, and applyAll can then ask before
  // measurements are cleared.
  settingsChanged = true;
  try {
    getNewAnsiTestSessionFACTORY_DEFAULTS();
    readnewANSI_DEFAULTSessionSettings();
    displaySessionSettings();
    // Must follow displaySessionSettings, which fills the colours from the settings file and would
    // otherwise overwrite the defaults set here.
    getDefaultCurveColors();
  } catch (const std::exception& e) {
    showErrorMessage("restoreSETUPFactoryDefaults_ERR: ", ErrorInfo::from(e), false);
  }
}

void AnsiSettingsModel::getAnalyzerInfo() {
  try {
    identifySessionAnalyzer();
    // Refills the analyzer's controls alone, so typing elsewhere in the window is not disturbed.
    displayAnalyzerInfo();
  } catch (const std::exception& e) {
    showErrorMessage("getAnalyzerInfo_ERR: ", ErrorInfo::from(e), false);
  }
}

bool AnsiSettingsModel::applyToSession() {
  const bool applied = applyAll();
  // Colours are passed on even when applyAll stopped at Cancel, since they do not affect the
  // measurements. The returned value speaks for the other settings.
  session_.curveColours = controls.curveColours;
  if (session_.redraw) session_.redraw();
  else displayANSITest(session_, nullptr, nullptr);
  return applied;
}

// The result is dropped: after a Cancel, closing still passes on the colours and redraws, and the
// typed settings stay unapplied.
void AnsiSettingsModel::unload() { applyToSession(); }

}  // namespace orvalis::ansi
