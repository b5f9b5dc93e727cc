// The analyzer's remote front panel (KL82 and Q3K) as plain state: the
// panel's own four curves and their grids, the current curve and the
// measuring flag, the text boxes, the graph's check boxes and scroll bar.
// The windows show this state and call the routines below; tests call them
// directly against a simulated analyzer.
//
// The panel keeps its curves and its test kind to itself: opening it changes
// no other test window's curves or flags.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "coupler/CouplerTestState.h"
#include "link/CommandLayer.h"
#include "shell/graph/GraphCanvas.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::controlpanel {

inline constexpr int kCurves = 4;
inline constexpr const char* kEmptyCurve = "<Empty>";
inline constexpr std::int32_t kControlPanelTestKind = 3;

struct PanelCheckBox {
  std::string caption = kEmptyCurve;
  bool ticked = false;
  GraphColour colour = 0;
};

// The graph's vertical scroll bar: `min` the highest top, `max` the lowest,
// `value` the level at the top of the graph.
struct PanelScrollBar {
  int min = 40;
  int max = -30;
  int value = 40;
  bool enabled = true;
};

struct ControlPanel {
  ControlPanel();

  // The client and aid the panel was opened for; the test is stored for them.
  std::optional<std::int64_t> clientCode;
  std::optional<std::int64_t> aidCode;
  std::int32_t testState = kControlPanelTestKind;

  // The analyzer's current curve (1 to 4 once read; 0 before) and whether a
  // continuous measurement runs.
  std::uint8_t cpCurrentCurve = 0;
  bool cpMeasuring = false;
  // The curve the next fetch fills and whose value columns it writes.
  int currentCurveSlot = 0;
  // The measuring loop has a pass to run (the window's timer runs it).
  bool loopActive = false;
  // The measured curve's box as it was when the loop started: a closing
  // fetch that fails puts it back, so a curve whose header and grid column
  // were not brought up to date is saved as it was before, or not at all.
  std::optional<PanelCheckBox> boxBeforeLoop;
  int boxBeforeLoopCurve = 0;
  // The loop was ended by the operator's Cancel while the analyzer measured
  // continuously: the analyzer, which never got the STOP, may measure still.
  bool analyzerLeftMeasuring = false;
  // The set-up reached remote control; false after an early end.
  bool setUpComplete = false;
  // The analyzer last failed to answer (a cancelled read, a failed
  // instrument check): the timer's instrument check then runs only every
  // few seconds, so the window is not held by identifications that wait out
  // their time-outs. When (program clock) that check last ran.
  bool instrumentLost = false;
  std::int64_t lastInstrumentCheckMs = 0;

  CurveTables tables;  // four curves, entries 1 to 4

  GridModel flex1;  // settings grid, curve n in column n
  GridModel grid4;  // value grid, curve n in columns 2n-2 and 2n-1
  std::array<PanelCheckBox, kCurves> crLbl1;
  bool crvNum = true;
  PanelScrollBar vsbGraph;

  // The text boxes and captions the windows show.
  std::string hName, hLName, hModel, hSerial;
  std::string freqTx, srcAmpTx;
  std::string cmdStartCaption = "START";
  std::string sbarDate, sbarTime, sbarEar = "EAR: ", sbar2;
  std::string earText;
  bool timer2Enabled = true;
  // Cleared by F3 answered Yes: the graph picture is blank until the next redraw.
  bool graphCleared = false;
  // Where the graph draws; none while no graph window is shown.
  GraphCanvas* canvas = nullptr;
};

// ---- the front panel -------------------------------------------------------

// Opens a panel for the test menu's current client and aid: fresh curves.
void openPanelFor(ControlPanel& panel, std::optional<std::int64_t> clientCode, std::optional<std::int64_t> aidCode);

// A new panel for the test menu's current hearing aid: its client and aid
// codes and the name, model and serial boxes (each only when the record has it).
void openPanelForTestMenuAid(ControlPanel& panel);

// The set-up of the front panel window; false when it ended early.
bool setUpPanel(ControlPanel& panel);

// A toolbar button or function key (1 to 12); other indexes do nothing.
void doPanelCommand(ControlPanel& panel, int index);

// START/STOP: reads the current curve's state, presses START and asks for
// the measuring loop (loopActive). False when nothing was started.
bool startPanelMeasurement(ControlPanel& panel);

// The spin buttons: source level (1) or frequency (2), up or down.
void spinPanel(ControlPanel& panel, int spinButton, bool up);

// What a released key does.
enum class PanelKeyAction { None, Exit, Start, Command, Spin };
struct PanelKey {
  PanelKeyAction action = PanelKeyAction::None;
  int command = 0;     // doPanelCommand index
  int spinButton = 0;  // 1 level, 2 frequency
  bool up = false;
};
PanelKey panelKeyFor(int virtualKeyCode);
// Runs a released key; true when the key asks to exit the panel.
bool panelKeyReleased(ControlPanel& panel, int virtualKeyCode);

// The 400 ms tick: date, time, ear text and the instrument check (every
// few seconds only while the analyzer is not answering).
void panelTimerTick(ControlPanel& panel);
inline constexpr std::int64_t kLostInstrumentCheckMs = 5000;

// Remote control off, errors ignored.
void sendRemoteOff();

// ---- the measuring loop ------------------------------------------------------

// One pass: fetch the current curve, range and redraw, caption "STOP".
// True while another pass is to follow. A fetch the operator cancels (the
// analyzer does not answer) ends the loop there, stopped: no closing fetch
// asks the silent analyzer again.
bool measuringPass(ControlPanel& panel);
// The closing pass: fetch with the header and grids, full range, "START".
void closingPass(ControlPanel& panel);
// Runs whatever the loop has left: passes while measuring, then the closing pass.
void runLoopStep(ControlPanel& panel);

// ---- curve fetch and grids -----------------------------------------------------

// Reads curve cpCurrentCurve; false when cancelled or not taken.
bool fetchCPCurve(ControlPanel& panel, bool running);
// Whether the reply to a panel curve read came whole: it went through and
// brought the header and every level its point layout places (80 or 64).
bool wholePanelCurveReply(const ReplyRead& read);
void FillCPDataCurve(ControlPanel& panel);
void SetFlex1CurveCol(ControlPanel& panel);
void FillCPDataGrid(ControlPanel& panel);
void buildFlex1(ControlPanel& panel);
void applyCurrentCurveHighlight(ControlPanel& panel);
// The "##.##" text of a level word: 6540 "65.4", 10000 "100.", 50 ".5".
std::string panelLevelText(std::int16_t word);

// ---- the graph ------------------------------------------------------------------

void SetCPGraphRange(ControlPanel& panel);
void SetCPGraphYLabels(ControlPanel& panel);
void drawCPGraph(ControlPanel& panel);
void drawCPCurves(ControlPanel& panel, int n);
// A scroll position held to tens, halves to the even ten.
int snapScrollValue(int value);
// The seven level captions, bottom (0) to top (6).
std::array<int, 7> levelCaptions(const ControlPanel& panel);
// The graph's vertical line (every 50 units) that a frequency caption names:
// the one nearest the frequency on the graph's axis.
double frequencyGridX(double frequency);

// The tick marks along the graph, in twips of the graph window: `Line1`(k)
// stand over graph x = 50, 200, 350, 500, 650 and 800 (0.25 to 8 kHz), `Line2`(k)
// 10 dB apart from the top (0) to the bottom (6) of the graph.
struct CursorLines {
  std::array<double, 6> line1X{};
  std::array<double, 7> line2Y{};
};
// From the graph picture's left, top, width and height in twips.
CursorLines PlaceCPCursorLines(double left, double top, double width, double height);

// ---- saving ---------------------------------------------------------------------

// F9: stores the ticked curves as one new test; true when it wrote. Nothing
// ticked, or ticked curves without a point, store nothing and say so.
bool SaveCPTest(ControlPanel& panel);
// The rows of one save in one transaction; returns the new TstCode, or
// nothing when another user deleted the panel's client or aid or gave the
// aid to another client meanwhile (the box says so).
std::optional<std::int64_t> saveCPCurves(ControlPanel& panel);

}  // namespace orvalis::controlpanel
