// The coupler directional window's controls as plain data (by their given
// names), the routines that lay the session into them, and the window's
// commands that need no widget: New, the save questions, Save, Get Polar Test,
// the current curve, the curve colours and what Copy takes.
//
// The window, its test and the client and aid it was opened for are one
// program-wide object, as the window is one program-wide instance.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "coupler/directional/PolarTestOwner.h"
#include "coupler/directional/PolarTestSession.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::directional {

using WindowsColour = std::int32_t;  // red in the low byte, as the settings file keeps it

inline constexpr const char* kColourSection = "Yarvix Polar Test Curve Colors";
inline constexpr std::array<WindowsColour, kPolarCurves> kDefaultCurveColours = {16711680, 4194304, 192, 12583104,
                                                                                 4194368};
inline constexpr int kDifferenceGridIndex = 10;

struct PolarWindowModel {
  std::string PolarTestLabel = "Coupler Directional Test";
  std::string statusClient;  // StatusBar1 panel 1
  std::string statusAid;     // StatusBar1 panel 2
  std::string crvPolarTestMode, crvPolarTestType, crvPolarPlotSignal;
  std::array<std::string, kPolarCurves> crvNoiseReduction, crvAmplitude, srcType, srcFilter, crvFrequency, fwdAngle,
      revAngle;
  std::array<std::string, kPolarCurves> crvGainLabel{"dBSPL", "dBSPL", "dBSPL", "dBSPL", "dBSPL"};
  std::array<std::string, kPolarCurves> CrvLbl4{"CRV 1", "CRV 2", "CRV 3", "CRV 4", "CRV 5"};
  // The fore colour of polarCrvLabel, polarCurveFrame and polarDiffLabel of each curve.
  std::array<WindowsColour, kPolarCurves> curveColour = kDefaultCurveColours;
  // Which polarCrvLabel has the white back colour of the current curve (-1 none).
  int highlightedLabel = -1;
  std::string multicurveCurrentLabel = "Current Curve: CRV -1-";
  WindowsColour multicurveCurrentColour = kDefaultCurveColours[0];
  std::array<GridModel, kPolarCurves> polarCurveGrid{GridModel(kAnglePoints, 2, 0, 0), GridModel(kAnglePoints, 2, 0, 0),
                                                      GridModel(kAnglePoints, 2, 0, 0), GridModel(kAnglePoints, 2, 0, 0),
                                                      GridModel(kAnglePoints, 2, 0, 0)};
  GridModel polarDifferenceGrid{2 * kPolarCurves, kDifferencePoints, 0, 0};

  // The unsaved-changes flag and the grid that Copy works on (0..4, or 10).
  bool sessionChanged = false;
  int activeGrid = 0;
};

struct DirectionalWindowState {
  PolarTestSession session;
  PolarTestOwner owner;
  PolarWindowModel window;
};
DirectionalWindowState& directionalWindowState();

// ---- laying the session into the controls ----
// A new, opened or cleared session shows every table from its first rows;
// a measurement into the session on the screen (`keepCells`) leaves the
// person's cell in each table where it was.
void DisplayPolarTestSession(PolarWindowModel& w, const PolarTestSession& s, bool keepCells = false);
void displayPolarCurveSettings(PolarWindowModel& w, const PolarTestSession& s);
void displayCurrentPolarCurve(PolarWindowModel& w, const PolarTestSession& s);
void displayPolarTestData(PolarWindowModel& w, const PolarTestSession& s);

// ---- the window's steps ----
// Loading: status texts, colours, current curve 0, a new session reset.
void loadPolarWindow(DirectionalWindowState& state);
// Reads the five colours from the settings file.
void setCurvecolor(PolarWindowModel& w);
// Gives the current curve a colour and keeps it in the settings file.
void setCurrentCurveColor(DirectionalWindowState& state, WindowsColour colour);
void DSL_SelectCurve(DirectionalWindowState& state, int index);

// A new test for the aid (and its client) fixed here; the test menu's opener.
void startNewPolarTest(DirectionalWindowState& state, std::int64_t clientCode, std::int64_t aidCode);
// A stored test; false (after "Couldn't open the selected Polar Test") when it cannot be read.
bool openExistingPolarTest(DirectionalWindowState& state, std::int64_t testCode);

// Get Polar Test: a fetch that read data marks the window changed.
void getPolarTestCommand(DirectionalWindowState& state);
// Save: true when stored (the changed flag is then cleared).
bool savePolarTestCommand(DirectionalWindowState& state);
// The question before New; false means stop.
bool promptSaveSession(DirectionalWindowState& state, const std::string& title);
void createNEWPolarTest(DirectionalWindowState& state);
// The question before the window closes; false keeps it open.
bool queryClosePolarWindow(DirectionalWindowState& state);

// The grid Copy All and Copy Selection take.
const GridModel& activeCopyGrid(const PolarWindowModel& w);

}  // namespace orvalis::directional
