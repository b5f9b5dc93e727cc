// The settings window of the ANSI session, without its widgets: the controls
// of its two pages ("Current Session" and "ANSI") by their given names, filled
// from the session record, and what its buttons and its closing do: the
// guarded apply back into the session, the curve colours of the settings
// file, the session defaults (Save Settings, Restore Defaults), the analyzer's
// identification (Get Info).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ansisession/AnsiSessionScreen.h"

namespace orvalis::ansi {

using ListEntries = std::vector<std::pair<std::string, std::int32_t>>;

// The fixed lists, each entry's text with its code.
ListEntries aidTypeEntries(std::int32_t ansiType);
const ListEntries& noiseReductionEntries();
const ListEntries& aidStyleEntries();
const ListEntries& batteryTypeEntries();

inline constexpr std::array<GraphColour, 3> kDefaultAnsiCurveColours{10900520, 32768, 4210688};

// The controls; a list's selection is an index into its entries (-1: none).
struct AnsiSettingsControls {
  // "Current Session"
  std::string generalTestName;
  std::string operatorText;             // HOpr's text
  std::vector<std::string> operators;   // HOpr's list
  bool earRight = false;                // DefEar(1) "Right"; else DefEar(0) "Left"
  ListEntries aidTypes;
  int aidTypeIndex = -1;
  int noiseReductionIndex = -1;
  bool showSymbols = true, showLines = false;
  std::string notes;
  std::string aidManufacturer, aidModel, aidSerialNo;
  std::string aidStyleText, aidStyleBox;
  int batteryIndex = -1;
  std::string batteryText, batteryBox;
  bool makeAidDefault = false;
  std::string analyzerManufacturer, analyzerModel, analyzerSerialNo;
  bool makeAnalyzerDefault = true, analyzerInfoOnConnection = true;
  // "ANSI"
  int ansiTypeOption = 2;  // ANSITypeOpt(0..2); -1 none
  std::string ansiTestName;
  std::array<std::string, 3> curveLabels;
  std::array<GraphColour, 3> curveColours = kDefaultAnsiCurveColours;
  bool thirdCurveVisible = true, attackReleaseFrameVisible = true, agcSwitchingFrameVisible = true;
  int hfaIndex = -1;
  std::string hfaLabelCaption;
  bool telecoil = false, battery = false;
  std::array<bool, 5> attackRelease{};
  bool check12dB = false, agcSwitching = false;
};

// Calls `f` with a pointer to each control that shows a value of the session
// (or a setting of the person's, such as the graph lines): what the person can
// change and the window applies. Lists, captions and frames are left out.
template <class F>
void forEachSessionControl(F&& f) {
  using C = AnsiSettingsControls;
  f(&C::generalTestName), f(&C::operatorText), f(&C::earRight), f(&C::aidTypeIndex), f(&C::noiseReductionIndex);
  f(&C::showSymbols), f(&C::showLines), f(&C::notes), f(&C::aidManufacturer), f(&C::aidModel), f(&C::aidSerialNo);
  f(&C::aidStyleText), f(&C::aidStyleBox), f(&C::batteryIndex), f(&C::batteryText), f(&C::batteryBox);
  f(&C::makeAidDefault), f(&C::analyzerManufacturer), f(&C::analyzerModel), f(&C::analyzerSerialNo);
  f(&C::makeAnalyzerDefault), f(&C::analyzerInfoOnConnection), f(&C::ansiTypeOption), f(&C::ansiTestName);
  f(&C::curveLabels), f(&C::hfaIndex), f(&C::telecoil), f(&C::battery), f(&C::attackRelease), f(&C::check12dB);
  f(&C::agcSwitching);
}

class AnsiSettingsModel {
 public:
  // `session` is the session window's model, recoloured and redrawn on closing.
  explicit AnsiSettingsModel(AnsiSessionScreen& session) : session_(session) {}

  AnsiSettingsControls controls;
  bool settingsChanged = false;
  // True while the model fills the controls: the change handlers do nothing.
  bool screenUpdating = false;

  // Form load: the operator list, the colours and both pages.
  void load();
  void initListDatabases();
  void displaySessionSettings();
  void displayGeneralTestDefaults();
  void displayAnsiDefaults();
  // The session's values changed under the window (a Get or Run read the
  // analyzer's settings, a save stored the operator as the personnel spells
  // it): every control the person has not changed since shows them again;
  // what the person changed stays, to be applied.
  void showSessionAgain();
  void getCurveColorsFromRegistry();
  void saveCurveColorsToRegistry();
  void getDefaultCurveColors();

  // A control that shapes the measurement was changed by the operator.
  void settingChanged();
  // The HFA list was clicked.
  void hfaSelectionClicked();

  void applyGeneralTestDefaultsChanges();
  void applyANSIChanges();
  // True when the changes are to be abandoned.
  bool confirmClearTestScreen();

  // The colour buttons; a label click also recolours the session's curve box.
  void cmdANSIColorClick(int i);
  void curveLabelClick(int i);

  void SaveAsDefault();       // "Save Settings"
  void restoreDefaults();     // "Restore Defaults"
  void getAnalyzerInfo();     // "Get Info"
  // What closing does, the window staying open: the guarded apply, the
  // session's curve colours, its redraw. False when nothing was applied:
  // the person answered Cancel at the clear question, or the save Yes asked
  // for there did not write.
  bool applyToSession();
  // The window closes: apply, recolour the session's curves, redraw it
  // (after a Cancel at the clear question too).
  void unload();

 private:
  bool changeCurveColor(GraphColour& colour);
  void displayAnalyzerInfo();
  // The guarded apply; false when nothing was applied.
  bool applyAll();
  // Yes at the clear question: the measurements stored before they are
  // cleared. False when nothing was written; the session is then as it was.
  bool saveMeasurementsWithWhatWasTyped();

  // True when the person changed the control since the window last showed
  // or applied the session.
  template <class M>
  bool typed(M member) const { return controls.*member != shown_.*member; }
  bool anythingTyped() const;

  AnsiSessionScreen& session_;
  bool showGraphLines_ = true;
  // The controls as they last showed the session: only what differs from
  // them is the person's, and only that is applied, so an untouched window
  // never puts back values the session has since replaced.
  AnsiSettingsControls shown_;
};

}  // namespace orvalis::ansi
