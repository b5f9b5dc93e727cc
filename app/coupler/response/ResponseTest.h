// The response curves window (`ujohit2`) as plain state: twelve curve slots
// with their check boxes, the graph's scroll bar and level labels, the
// parameter, value and distortion grids, the curve list, the test fields and
// the window's own flags, test kind and curve tables. The window owns its
// test: opening or filling it never touches the coupler-test window's tables
// or kind, and it saves for the client and aid it was opened for.
//
// The routines here are the window's logic: the load, emptying the window
// for a new test, the grid layouts, the graph handlers (slot boxes, scrolling,
// centring), Delete Curves, the label change, the grid keys and the
// save-first questions of New and Exit. The Qt window only shows the model.
#pragma once

#include <cstdint>
#include <map>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "coupler/CouplerWindowModels.h"
#include "jet/Connection.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveTables.h"
#include "shell/graph/GraphCanvas.h"
#include "shell/LeavingQuestion.h"
#include "shell/TypedNumber.h"
#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis::response {

inline constexpr int kSlots = 12;
inline constexpr const char* kEmptySlot = "<Empty>";
inline constexpr std::int32_t kResponseKind = 3;
inline constexpr std::int32_t kRealEarKind = 10;

// The twelve slots as a window that holds no test yet shows them: each free,
// hidden, "<Empty>", as emptying the window for a new test leaves them.
inline ResponseGraphModel freeResponseSlots() {
  ResponseGraphModel graph;
  for (CurveCheckBox& box : graph.crLbl1) {
    box.caption = kEmptySlot;
    box.visible = false;
  }
  return graph;
}

struct ResponseTest {
  std::string caption = "Orvalis - Hearing Aid Tests";
  // The kind of the window's test, stored as TstTypeNo by a new save.
  std::int32_t testState = kResponseKind;
  CurveTables tables;
  // CrLbl1(0..11), CrvNum, vsbGraph, LblY, connectedLive, usedSlotCount.
  ResponseGraphModel graph = freeResponseSlots();
  // Grid1 (parameters), Grid4 (values), Grid6 (distortion), List2, Cprm1.
  TestDataWindowModel curves;
  bool curvesChangedFlag = false;
  bool testSavedFlag = false;
  // Curves a reading of the analyzer has placed in the window, counted so
  // that a reading that brought none can say so.
  int curvesRead = 0;
  int selectedSlot = 0;
  int activeGrid = 0;  // 1 Grid1, 4 Grid4, 6 Grid6
  int currentTab = 0;
  // HDate, HTime, HComment, DTstType, HName, HLName, HBirthD, HModel, HType, Hserial, CliNo, AidNo.
  std::map<std::string, std::string> boxes;
  std::optional<std::int64_t> perCode, insCode;
  // The client and hearing aid the window was opened for.
  std::optional<std::int64_t> clientCode, aidCode;
  // The Test row the window shows; nullopt while the test is new.
  std::optional<std::int64_t> storedTestCode;
  // The Test row the open read, and what the window showed of it then.
  struct OpenedTest {
    jet::Row row;
    std::string comment;
    std::optional<std::int64_t> perCode, insCode;
  };
  std::optional<OpenedTest> openedTest;
  // Each opened curve's rows as they were read, with what its slot showed of
  // them: another program may have stored a curve its own way (an import's
  // raw flag words, no header words, texts and points as it wrote them), and
  // a save writes back, as read, what the window still shows as it was.
  struct OpenedCurve {
    std::string caption;
    CurveInfoEntry info;
    CurveHeaderWords header{};
    jet::Row curveParam;
    std::vector<jet::Row> hitCurves, inputSource;
    // The stored points shown on a grid row, with the row's two cells then.
    struct ShownPoints {
      std::string frequency, value;
      std::vector<jet::Row> stored;
    };
    std::map<int, ShownPoints> levels, distortion;  // by row of Grid4, Grid6
  };
  std::array<std::optional<OpenedCurve>, kSlots> opened{};
  std::string status1 = "Client: ", status2 = "Hearing Aid: ";

  // Where the graph routines draw: the window's picture, or a recording.
  GraphCanvas& canvas() { return attachedCanvas ? *attachedCanvas : recording; }
  GraphCanvas* attachedCanvas = nullptr;
  RecordingCanvas recording;

  // The window's curves are unsaved: read or added since the last clear or save.
  bool hasUnsavedCurves() const { return curvesChangedFlag && !testSavedFlag; }
  // What the window holds that the office does not: curves read, added or
  // typed since the last save, or a stored test whose comment, operator or
  // instrument the operator changed (what the save of a stored test writes).
  Unsaved unsaved() const;
};

// The one window state of the program.
ResponseTest& responseWindow();
// Whether the window holds a test that is not stored yet (the test menu's flag).
bool& newResponseTestFlag();

// ---- load and layout -----------------------------------------------------------

// The date and time boxes show now, in the general formats: a new test's
// moment, and the moment curves were last read into the window.
void stampNow(ResponseTest& w);

// The grid layouts: Grid1's "Curve Prm." headings, Grid4 and Grid6 with their
// "Curve - n" pairs, Grid4's frequencies 100 to 8000 Hz and Grid6's from 500 Hz.
void makeProbeFrm(ResponseTest& w);
// Frees every slot, blanks the grids and list, re-creates the curve tables
// for twelve slots, then lays the grids out again.
void initializeNewTest(ResponseTest& w);
// The window's load for a new test of `kind` (dated now, all slots free) or
// for the stored test `testCode`, opened into it.
void loadResponseWindow(ResponseTest& w, std::int32_t kind, bool newTest, std::int64_t testCode,
                        std::optional<std::int64_t> clientCode, std::optional<std::int64_t> aidCode);
// The client and aid fields and status panels from the hearing aid a new test is for.
void describeWindowAid(ResponseTest& w);

// ---- graph ------------------------------------------------------------------------

// The slots drawn and ranged: checked and used.
void SetRange3(ResponseTest& w);
void SetRespGraphYLabels(ResponseTest& w);
// The operator ticked or unticked slot box `slot`.
void slotBoxClicked(ResponseTest& w, int slot, bool ticked);
// The operator moved the scroll bar to `value` (the graph top).
void vsbGraphChange(ResponseTest& w, int value);
// Puts the peak of slot `selectedSlot` about 10 dB under the graph top.
void centerOnGraph(ResponseTest& w);
// Show Curve Numbers changed.
void curveNumbersClicked(ResponseTest& w, bool ticked);

// ---- commands ------------------------------------------------------------------------

// Delete Curves: asks, then frees the checked slots and lists the rest again.
void SingleTstClear(ResponseTest& w);
// Change label with the operator's answer; false when nothing changed.
bool changeOneCrvLabel(ResponseTest& w, const std::string& answer);
// A key typed into Grid4 or Grid6: digits, "-" and the decimal mark (the
// point or the workstation's) append through the program's one reader of
// typed numbers, Backspace removes, Enter moves down; anything else is
// refused (Tab is the window's: along the row's cells, then out of the
// grid). `refusingDigits` carries a refused separator on to the digits
// after it until the value ends (Backspace, a move, another cell).
// `afresh` is set while the value in the cell has not been typed into yet
// (the cell was just reached, or the value there ended): the first key
// typed replaces it ("60" typed over a measured 63 is 60), Backspace
// edits it. Returns the words said of a refused key; empty when it was taken.
std::string gridKeyPress(GridModel& grid, int key, bool& refusingDigits, bool& afresh);
// Whether the columns of Grid4 and Grid6 at `column` take typing: those of
// a curve shown on the graph, which the save stores. A column of a slot
// with no curve, or of a curve not shown, would hold points no save keeps.
bool slotColumnTakesTyping(const ResponseTest& w, int column);
// The words said where a key meets a column that takes no typing.
std::string slotColumnRefusal(const ResponseTest& w, int column);
// The words said where a key meets a cell of Grid4 or Grid6 that takes no
// typing: a column of no curve shown (above), or a level in a row with no
// frequency (past a curve's last point, a curve with no distortion), which
// no save stores; a frequency typed there first gives the level its place.
// Empty for a cell that takes typing.
std::string responseCellRefusal(const ResponseTest& w, const GridModel& grid, int row, int col);
// The first point outside its field in the curves the save stores, prints
// and sends (Grid4, then Grid6), whoever put it there (typed, opened with a
// stored test).
std::optional<OutsideValue> firstOutsideResponseValue(const ResponseTest& w);
// True when there is none. Otherwise the point is named with `consequence`
// ("The test is not saved"), the keyboard goes back to it, and false: the
// save, the print and the send go no further (TypedValueRefusal.h).
bool responseValuesStand(const ResponseTest& w, std::string_view consequence);
// A value typed into Grid4 or Grid6 goes to its curve at once: the point in
// the curve buffer (Grid4) or the distortion buffer (Grid6) takes the
// cell's number (none for a cell without one, and for a value outside the
// cell's field, which is marked and never drawn), the graph is drawn again,
// and the window's curves are unsaved.
void typedPointTaken(ResponseTest& w, const GridModel& grid, int row, int col);
// A value of Grid4 or Grid6 ends (its cell or the grid left): a text that
// is no number ("-", "."), which no save stores, is emptied. The words said
// of it; empty when the cell keeps its text.
std::string endTypedPoint(ResponseTest& w, GridModel& grid, int row, int col);
// What a cell of Grid4 or Grid6 takes: a frequency column 0 to 20000 Hz, a
// value column -200 to 200; two decimals, as the points are stored.
NumberField responseCellField(int column);
// What New, and another test opened over the window's, ask of what it
// holds unsaved (ResponseTest::unsaved).
const LeavingQuestion& newSessionQuestion();
// New: asks to save what the window holds unsaved first; false when the
// window stays as it was.
bool startNewTest(ResponseTest& w);
// Exit and closing: asks to save what the window holds unsaved first; false
// when the window stays open.
bool confirmExit(ResponseTest& w);
// What Exit does after the question: flags cleared, counter 0.
void closeTestRecordsets(ResponseTest& w);
// Writes the parameter grid and boxes after curves came in (Get Curves, Add Curves).
void writeParametersOfList(ResponseTest& w);

// The column pair of slot i (0 to 11) in Grid4 and Grid6.
inline int frequencyColumn(int slot) { return 2 * slot; }
inline int valueColumn(int slot) { return 2 * slot + 1; }

}  // namespace orvalis::response
