// The session window's plain model: every control the display writes, by its
// name ("Name(i)" for arrays), the response graph's scroll value, the DATA
// grid, and the window's commands and option handlers. The Qt window only
// shows this model and passes clicks in; tests drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ansisession/AnsiSession.h"
#include "shell/LeavingQuestion.h"
#include "shell/helpers/HookList.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis::ansi {

struct ScreenControl {
  std::string caption;
  bool visible = true;
  bool checked = false;
};

struct AnsiSessionScreen {
  AnsiSessionScreen();

  std::map<std::string, ScreenControl> controls;
  ScreenControl& operator[](const std::string& name) { return controls[name]; }
  const ScreenControl& at(const std::string& name) const { return controls.at(name); }

  // Code of the selected HFA/SPA entry (0: none selected).
  std::int32_t hfaSelectionCode = 0;
  std::array<GraphColour, 3> curveColours{10900520, 32768, 4210688};
  // The input/output curves' colours (250 to 4000 Hz): five hues a person
  // tells apart at a glance, where a teal beside a green and a purple beside
  // a blue read as one.
  std::array<GraphColour, 5> ioColours{graphRgb(0, 0, 230), graphRgb(0, 150, 0), graphRgb(220, 0, 0),
                                       graphRgb(200, 0, 200), graphRgb(240, 150, 0)};
  bool showGraphSymbols = true;

  // `vsbGraphANSI`: value, range and arrows (0 both, 1 only up, 2 only down).
  int graphScroll = 0;
  int scrollMin = 0;
  int scrollMax = 120;
  int scrollArrows = 0;
  // The top output level of the input/output graph.
  int ioTop = 100;

  // The DATA tab: header captions of the curve columns and 80 rows of
  // 13 cells (column 0 the frequency).
  int gridColumns = 3;
  std::vector<std::string> gridHeader;
  std::vector<std::vector<std::string>> grid;

  bool sessionChanged = false;

  // How the window redraws itself from the session (graphs included); without
  // one the model alone is brought up to date.
  std::function<void()> redraw;
  // The window's Print (the session report on the report printer) and its
  // Settings (the settings window over the session window).
  std::function<void()> print;
  std::function<void()> openSettings;
  // The settings window, while it is open over the session: `settleSettings`
  // gives the session what was typed there, as closing the window would,
  // and leaves it open; false when nothing was applied (Cancel at its clear
  // question). `closeSettings` closes it, what it holds already applied.
  std::function<bool()> settleSettings;
  std::function<void()> closeSettings;
};

// The session window binds these to itself when it opens; a new one joins
// this list, so a window that leaves one unset is named by its test.
inline HookList windowHookList(const AnsiSessionScreen& s) {
  return HookList("NewANSIForm screen")
      .add("redraw", s.redraw, HookSetBy::ItsWindow)
      .add("print", s.print, HookSetBy::ItsWindow)
      .add("openSettings", s.openSettings, HookSetBy::ItsWindow)
      .add("settleSettings", s.settleSettings, HookSetBy::ItsWindow)
      .add("closeSettings", s.closeSettings, HookSetBy::ItsWindow);
}

// The six HFA/SPA entries, each text with its code.
const std::vector<std::pair<std::string, std::int32_t>>& hfaSelectionEntries();

void modifyANSIScreen(AnsiSessionScreen& screen);
void displayANSIParameters(AnsiSessionScreen& screen);
void centerANSICurves(AnsiSessionScreen& screen);
void prepareANSICurveTable(AnsiSessionScreen& screen);
// Everything the display redraws, graphs included.
void displayANSITest(AnsiSessionScreen& screen, GraphCanvas* responseGraph, GraphCanvas* ioGraph);

// The level labels of the response graph, bottom up, and of the I/O graph.
std::array<int, 9> responseLevelLabels(int scroll);
std::array<int, 5> ioLevelLabels(int top);
// Where the graphs draw a value, in their own scale units: a level of the
// response graph scrolled to `scroll`, a frequency along it, an output level
// of the input/output graph whose top is `top`, and an input level along it.
// The axis captions are placed from these, so they sit on the lines drawn.
double responseLevelY(int level, int scroll);
double responseFrequencyX(int frequency);
double ioOutputY(int level, int top);
double ioInputX(int level);
// The widths of the two graphs' scales, where the captions stand before the
// graphs are first drawn.
inline constexpr double responseScaleWidth = 1000;
inline constexpr double ioScaleWidth = 40;
// The input/output graph's top level, for the screen and the page alike:
// ten above the highest output, rounded to ten; lowered (never under the
// highest output) where that would leave a drawn point under the graph's
// floor, 50 dB down, that a lower top holds.
int ioTopLevel(const AnsiMeasuredValues& values);

void drawANSIMeasurementCurves(const AnsiSessionScreen& screen, GraphCanvas& canvas);
void drawANSIMeasurementIOCurves(AnsiSessionScreen& screen, GraphCanvas& canvas);

// The value grid as text: cells joined by a tab, rows by a carriage return.
std::string curveGridText(const AnsiSessionScreen& screen);

// ---- commands and option handlers ----

// The session setting a control stands for.
enum class SessionOption { AnsiType, AidType, HfaSelection, Telecoil, Battery };
// Asks before a held measurement is cleared; then sets the field of the
// control and shows the session's settings again (so a refused change puts
// the control back). False when the change was refused.
bool changeSessionOption(AnsiSessionScreen& screen, SessionOption option, int value);

void getANSIMeasurement(AnsiSessionScreen& screen);
void runANSIMeasurement(AnsiSessionScreen& screen);
// What leaving the session would drop: a result read and never stored (a
// new test), or a change to a stored test of anything its save writes.
Unsaved unsavedSession(const AnsiSessionScreen& screen);
// New and closing take in what the settings window holds first, so that
// their question asks about it and Yes stores it; the settings window
// closes only when the session is left. New: false when the operator
// cancelled (at the clear question or the save question).
bool createNEWANSITest(AnsiSessionScreen& screen);
// True when the window may close.
bool queryCloseSession(AnsiSessionScreen& screen);
// Stores the session as a test; a stored session holds nothing unsaved, so
// the screen's changed flag clears. False when nothing was written.
bool saveScreenSession(AnsiSessionScreen& screen);
// Runs a command key of the menus and the toolbar; false for an unknown key.
bool runSessionCommand(AnsiSessionScreen& screen, const std::string& key);

}  // namespace orvalis::ansi
