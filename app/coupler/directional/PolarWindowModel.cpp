/*
 * Lays the directional test session into the window's plain-data controls and carries out the
 * window's commands on it. One shared state object holds session, owner and window; commands
 * change the session first, then refresh the owner texts and redraw. The changed flag ties
 * measuring, saving and the save questions together: a measurement sets it, and a successful save
 * or opening a stored test clears it. Colours and labels must be in the window before the current
 * curve is shown, because that step copies them from there.
 */
#include "coupler/directional/PolarWindowModel.h"

#include <cmath>
#include <exception>

#include "coupler/CouplerTestState.h"
#include "coupler/directional/PolarMeasurement.h"
#include "coupler/directional/PolarTestStore.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/SettingsKept.h"

namespace orvalis::directional {

// The object is built at the first call and lasts until the program ends, so references to it and
// to its parts may be kept.
DirectionalWindowState& directionalWindowState() {
  static DirectionalWindowState state;
  return state;
}

// Fills the texts that exist once for the whole window from the selected curve, falling back to
// curve 0 if the index is outside 0 to 4. Colour and label are taken from the window, not the
// session, so setCurvecolor and the label copy in displayPolarCurveSettings have to come first.
void displayCurrentPolarCurve(PolarWindowModel& w, const PolarTestSession& s) {
  const int c = s.currentPolarCurve >= 0 && s.currentPolarCurve < kPolarCurves ? s.currentPolarCurve : 0;
  const PolarCurve& curve = s.polarCurves[static_cast<std::size_t>(c)];
  if (curve.isEmpty) {
    w.crvPolarTestMode.clear();
    w.crvPolarTestType.clear();
    w.crvPolarPlotSignal.clear();
  } else {
    w.crvPolarTestMode = stimulusModeText(curve.isInStimulousMode);
    w.crvPolarTestType = plotTypeText(curve.polarPlotType, curve.resolution);
    w.crvPolarPlotSignal = plotSignalText(curve.polarPlotSignal);
  }
  w.multicurveCurrentColour = w.curveColour[static_cast<std::size_t>(c)];
  w.multicurveCurrentLabel = " Current Curve: " + w.CrvLbl4[static_cast<std::size_t>(c)];
}

// Lays out the settings of the five curves. The mode, type and signal texts are single fields that
// each pass of the loop overwrites, so the closing call to displayCurrentPolarCurve is what leaves
// them showing the current curve and not the last one.
void displayPolarCurveSettings(PolarWindowModel& w, const PolarTestSession& s) {
  // Ear code 1 is right and any other code is shown as left. An empty session leaves the caption
  // as it was.
  if (!s.isEmpty)
    w.PolarTestLabel = s.SelectedEar == 1 ? "Coupler Directional Test: Right Ear" : "Coupler Directional Test: Left Ear";
  for (std::size_t i = 0; i < kPolarCurves; ++i) {
    const PolarCurve& c = s.polarCurves[i];
    const PolarDifference& d = s.polarDifferences[i];
    w.CrvLbl4[i] = s.CurveLabel[i];
    if (s.isEmpty || c.isEmpty) {
      w.crvPolarTestMode.clear();
      w.crvPolarTestType.clear();
      w.crvPolarPlotSignal.clear();
      w.crvNoiseReduction[i].clear();
      w.crvAmplitude[i].clear();
      w.srcType[i].clear();
      w.srcFilter[i].clear();
      w.crvFrequency[i].clear();
    } else {
      w.crvPolarTestMode = stimulusModeText(c.isInStimulousMode);
      w.crvPolarTestType = plotTypeText(c.polarPlotType, c.resolution);
      w.crvPolarPlotSignal = plotSignalText(c.polarPlotSignal);
      w.crvNoiseReduction[i] = noiseReductionText(c.noiseReduction);
      if (c.srcLevel != kNoValue) w.crvAmplitude[i] = std::to_string(c.srcLevel);
      if (c.testFrequency != kNoValue) w.crvFrequency[i] = std::to_string(c.testFrequency);
      w.srcType[i] = sourceTypeText(c.srcType);
      w.srcFilter[i] = sourceFilterText(c.srcFilter);
    }
    // The difference has its own empty flag, so a measured curve can show its settings while its
    // two angles are blank.
    if (s.isEmpty || d.isEmptyDifference) {
      w.fwdAngle[i].clear();
      w.revAngle[i].clear();
    } else {
      if (d.ForwardAngle != kNoValue) w.fwdAngle[i] = angleText(d.ForwardAngle);
      if (d.ReverseAngle != kNoValue) w.revAngle[i] = angleText(d.ReverseAngle);
    }
  }
  displayCurrentPolarCurve(w, s);
}

// Rebuilds the five angle tables and the shared difference table from nothing, so no cell of an
// earlier session remains.
void displayPolarTestData(PolarWindowModel& w, const PolarTestSession& s) {
  HourglassScope busy;
  for (std::size_t i = 0; i < kPolarCurves; ++i) {
    const PolarCurve& c = s.polarCurves[i];
    w.crvGainLabel[i] = c.isGain ? "dBGain" : "dBSPL";
    GridModel& grid = w.polarCurveGrid[i];
    // Cleared before the empty test, so that an empty curve ends up with a blank table.
    clearGridCells(grid);
    if (s.isEmpty || c.isEmpty) continue;
    // Counts the rows written, not the array index: absent points leave no blank rows between the
    // others.
    int r = 0;
    for (const PolarPoint& p : c.anglePoints) {
      if (!p.present()) continue;
      grid.setTextMatrix(r, 0, angleText(p.Angle));
      grid.setTextMatrix(r, 1, singleText(p.output));
      ++r;
    }
  }
  clearGridCells(w.polarDifferenceGrid);
  if (s.isEmpty) return;
  for (std::size_t i = 0; i < kPolarCurves; ++i) {
    const PolarDifference& d = s.polarDifferences[i];
    if (d.isEmptyDifference) continue;
    int k = 0;
    for (const DifferencePoint& p : d.frequencyPoints) {
      // Each curve owns two neighbouring rows of the shared grid, frequency above gain: curve 0
      // has rows 0 and 1, curve 3 has rows 6 and 7.
      if (p.Frequency != kNoValue) w.polarDifferenceGrid.setTextMatrix(static_cast<int>(2 * i), k, std::to_string(p.Frequency));
      if (p.differenceGain != kNoValueSingle) {
        w.polarDifferenceGrid.setTextMatrix(static_cast<int>(2 * i + 1), k, singleText(p.differenceGain));
        ++k;
      }
    }
  }
}

// Exceptions end here in a message box, so the commands that call this carry on after a failed
// redraw and learn nothing of it.
void DisplayPolarTestSession(PolarWindowModel& w, const PolarTestSession& s, bool keepCells) {
  try {
    displayPolarCurveSettings(w, s);
    displayPolarTestData(w, s);
    if (keepCells) return;
    // Every table shows its first rows again.
    for (GridModel& g : w.polarCurveGrid) g.setCurrentCell(0, 0);
    w.polarDifferenceGrid.setCurrentCell(0, 0);
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(std::string("DisplayPolarTestSession_Err:") + e.what());
  }
}

// Reads the keys Curve0 to Curve4. The default is used twice: as the answer for a missing key and
// again when the text found is not a number. With red in the low byte, the default 192 of Curve2
// is a pure dark red.
void setCurvecolor(PolarWindowModel& w) {
  const std::string& file = shellState().settingsFilePath;
  for (int n = 0; n < kPolarCurves; ++n) {
    const std::string text = ReadIniValue(file, kColourSection, "Curve" + std::to_string(n),
                                          IniValue(static_cast<long>(kDefaultCurveColours[static_cast<std::size_t>(n)])));
    const auto value = parseNumber(text);
    w.curveColour[static_cast<std::size_t>(n)] =
        value ? static_cast<WindowsColour>(std::lround(*value)) : kDefaultCurveColours[static_cast<std::size_t>(n)];
  }
}

// Expects currentPolarCurve to be within 0 to 4, the range DSL_SelectCurve enforces. The colour is
// held twice in the window, per curve and for the current curve, and both must change together.
void setCurrentCurveColor(DirectionalWindowState& state, WindowsColour colour) {
  const int c = state.session.currentPolarCurve;
  state.window.curveColour[static_cast<std::size_t>(c)] = colour;
  state.window.multicurveCurrentColour = colour;
  SettingsKept kept("The curve colour");
  WriteIniValue(shellState().settingsFilePath, kColourSection, "Curve" + std::to_string(c),
                IniValue(static_cast<long>(colour)));
}

// An index outside 0 to 4 is ignored and the old selection stays. The tables hold the curves side
// by side, so only the current curve's texts need refreshing.
void DSL_SelectCurve(DirectionalWindowState& state, int index) {
  if (index < 0 || index >= kPolarCurves) return;
  state.session.currentPolarCurve = static_cast<std::int16_t>(index);
  state.window.highlightedLabel = index;
  displayCurrentPolarCurve(state.window, state.session);
}

namespace {

// A new test is of the ear its aid is fitted to; an aid without one leaves
// the session's ear.
void takeTheAidsEar(DirectionalWindowState& state) {
  // The returned number is itself the condition: 0 counts as no ear and leaves SelectedEar
  // unchanged.
  if (const std::int32_t ear = earOfAid(state.owner)) state.session.SelectedEar = ear;
}

// The aid text includes the selected ear, so takeTheAidsEar has to run before this wherever the
// ear may change.
void showOwner(DirectionalWindowState& state) {
  state.window.statusClient = clientPanelText(state.owner);
  state.window.statusAid = aidPanelText(state.owner, state.session.SelectedEar);
}

}  // namespace

void loadPolarWindow(DirectionalWindowState& state) {
  setCurvecolor(state.window);
  state.session.currentPolarCurve = 0;
  // Only a session not yet stored is reset. One marked stored (STATE 2) keeps its curves when the
  // window loads.
  if (state.session.STATE == 0 || state.session.STATE == 1) {
    InitializePolarTestSession(state.session);
    takeTheAidsEar(state);
  }
  showOwner(state);
}

void startNewPolarTest(DirectionalWindowState& state, std::int64_t clientCode, std::int64_t aidCode) {
  // The owner comes first, because the aid's ear and both status texts are worked out from it in
  // loadPolarWindow.
  state.owner = readPolarTestOwner(clientCode, aidCode);
  // The reset leaves STATE, date and time alone, so they are set by hand. STATE 0 also makes
  // loadPolarWindow take the aid's ear.
  state.session.STATE = kStateNew;
  InitializePolarTestSession(state.session);
  state.session.polarTestDate.clear();
  state.session.polarTestTime.clear();
  couplerTestState().testState = kDirectionalTestKind;
  loadPolarWindow(state);
  DisplayPolarTestSession(state.window, state.session);
}

bool openExistingPolarTest(DirectionalWindowState& state, std::int64_t testCode) {
  // The read works on copies, so the test on the screen is still complete if the chosen one cannot
  // be opened.
  PolarTestOwner owner = state.owner;
  PolarTestSession session = state.session;
  if (!getExistingPolarTest(testCode, session, owner)) {
    messageBox("Couldn't open the selected Polar Test");
    return false;
  }
  // Reading the owner anew replaces the whole structure; the operator stored with the test is held
  // here and put back, so it is not lost.
  const std::string operatorName = owner.operatorName;
  state.owner = readPolarTestOwner(owner.clientCode, owner.aidCode);
  state.owner.operatorName = operatorName;
  // The row may still hold the 0 from before its first save. Without this, loadPolarWindow would
  // wipe the opened test and Save would store a copy of it.
  session.STATE = kStateStored;
  state.session = session;
  state.window.sessionChanged = false;
  showOwner(state);
  setCurvecolor(state.window);
  state.session.currentPolarCurve = 0;
  DisplayPolarTestSession(state.window, state.session);
  return true;
}

void getPolarTestCommand(DirectionalWindowState& state) {
  if (runPolarTestMeasurement(state.session)) {
    state.window.sessionChanged = true;
    // The analyzer's probe ear is a setting of its own; the test is of the
    // ear the aid it is made for is fitted to, in every place it is named.
    takeTheAidsEar(state);
  }
  // Runs even when no data came, so the window again matches the session. Passing true below keeps
  // the person's place in the tables.
  showOwner(state);
  DisplayPolarTestSession(state.window, state.session, true);
}

// True means that the session is in the database, whether written now or already there. A stored
// test with a new measurement is saved as a further test with its own code.
bool savePolarTestCommand(DirectionalWindowState& state) {
  // A session without a measured curve is no test: nothing is stored for it.
  if (state.session.isEmpty) {
    messageBox("There is no polar curve to save: get the polar test from the analyzer first.", BoxStyle(),
               "Save Test");
    return false;
  }
  // A stored session that nothing has changed since it was opened or saved
  // is in the database as it stands; saving it again would add a copy.
  if (state.session.STATE == kStateStored && !state.window.sessionChanged) return true;
  // On failure the changed flag stays set, so the save question will come up again.
  if (savePolarTestSession(state.session, state.owner) == 0) return false;
  state.window.sessionChanged = false;
  return true;
}

bool promptSaveSession(DirectionalWindowState& state, const std::string& title) {
  if (!state.window.sessionChanged) return true;
  switch (messageBox("Do you want to save the changes to the current session? ", BoxButtons::YesNoCancel,
                     title.empty() ? applicationTitle() : title)) {
    // The answer is the result of the save itself: if saving fails or there is no curve, the
    // caller stops and the session is not thrown away.
    case BoxAnswer::Yes: return savePolarTestCommand(state);
    case BoxAnswer::No: return true;
    default: return false;
  }
}

// Starts an empty test for the same client and aid; the owner is not read again. Anything but a
// clear yes or no, or a failed save, leaves the session untouched.
void createNEWPolarTest(DirectionalWindowState& state) {
  if (!promptSaveSession(state, std::string())) return;
  state.session.isEmpty = true;
  state.session.STATE = kStateNew;
  InitializePolarTestSession(state.session);
  state.session.polarTestDate.clear();
  state.session.polarTestTime.clear();
  takeTheAidsEar(state);
  showOwner(state);
  DisplayPolarTestSession(state.window, state.session);
}

bool queryClosePolarWindow(DirectionalWindowState& state) {
  // Asks only about a changed session that is not yet stored (STATE 0 or 1), whereas
  // promptSaveSession goes by the changed flag alone.
  if (!state.window.sessionChanged || (state.session.STATE != 0 && state.session.STATE != 1)) return true;
  switch (messageBox("Do you want to save the new test?", BoxButtons::YesNoCancel, "Save Session")) {
    case BoxAnswer::Yes: return savePolarTestCommand(state);
    case BoxAnswer::No: return true;
    default: return false;
  }
}

// Indexes 0 to 4 give the curve tables; any other value, including kDifferenceGridIndex (10),
// gives the difference table. The reference points into w and is valid only as long as w is.
const GridModel& activeCopyGrid(const PolarWindowModel& w) {
  if (w.activeGrid >= 0 && w.activeGrid < kPolarCurves) return w.polarCurveGrid[static_cast<std::size_t>(w.activeGrid)];
  return w.polarDifferenceGrid;
}

}  // namespace orvalis::directional
