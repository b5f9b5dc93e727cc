/*
 * Holds the behaviour of the response window over one ResponseTest: its boxes, grids, point
 * tables, graph settings and flags. loadResponseWindow starts from a blank model and either lays
 * out a new test or hands over to OPENSingleTest. Later events change the model first and then
 * redraw; the slot boxes and the scroll bar hold the drawing back while control events are
 * suppressed or a live reading runs. Points typed in a grid go through typedPointTaken to the
 * point buffers and the change flags. unsaved() decides from the window's state which question is
 * asked before leaving or starting anew.
 */
#include "coupler/response/ResponseTest.h"

#include <tuple>

#include <algorithm>
#include <cctype>
#include <exception>

#include "coupler/TestGrids.h"
#include "coupler/response/ResponseCurveBoxes.h"
#include "coupler/response/ResponseOpener.h"
#include "coupler/response/ResponseSaver.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/colours/CurveColours.h"
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::response {

namespace {

// A failing step ends here, so one grid that cannot be built does not keep makeProbeFrm from the
// others.
template <class F>
void skipping(F f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

std::string testTypeName(std::int32_t kind) {
  try {
    auto db = db::currentDatabase();
    const jet::Value name = db->scalar("SELECT TestType FROM \"Test Type\" WHERE TstTypeNo = ?", {kind});
    return name.isNull() ? std::string() : name.asText();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

ResponseTest& responseWindow() {
  static ResponseTest window;
  return window;
}

// The flag lives in the test menu's state; writing through the reference changes it for the menu
// and the saver too.
bool& newResponseTestFlag() { return navigator::testMenuState().newResponseTestFlag; }

// ---- load and layout -----------------------------------------------------------

void stampNow(ResponseTest& w) {
  const LocalDateTime now = programClock().now();
  w.boxes["HDate"] = generalDateText(now);
  w.boxes["HTime"] = generalTimeText(now);
}

// Each grid is built in its own skipping step. In the two point grids the columns come in pairs by
// slot, frequency first, so slot 0 has columns 0 and 1, and elsewhere col / 2 gives the slot and
// an even column is a frequency.
void makeProbeFrm(ResponseTest& w) {
  TestDataWindowModel& c = w.curves;
  skipping([&] {
    GridModel& g = c.grid1;
    g = GridModel(kSlots + 1, 23, 1, 1);
    c.grid1Layout.columnWidths.assign(23, 1500);
    c.grid1Layout.columnWidths[0] = 1000;
    for (int col = 1; col <= 22; ++col) g.setTextMatrix(0, col, "Curve Prm." + std::to_string(col));
  });
  auto pairs = [](GridModel& g, GridLayout& layout, int dataRows, const char* valueHeading) {
    g.setRows(2 + dataRows);
    g.setCols(2 * kSlots);
    g.setFixedRows(2);
    g.setFixedCols(0);
    layout.columnWidths.assign(2 * kSlots, 850);
    layout.columnAlignment.assign(2 * kSlots, 4);
    layout.mergeHeadingRow = true;
    for (int slot = 0; slot < kSlots; ++slot) {
      g.setTextMatrix(0, frequencyColumn(slot), "Curve - " + std::to_string(slot + 1));
      g.setTextMatrix(0, valueColumn(slot), "Curve - " + std::to_string(slot + 1));
      g.setTextMatrix(1, frequencyColumn(slot), "Freq.(Hz)");
      g.setTextMatrix(1, valueColumn(slot), valueHeading);
    }
  };
  skipping([&] {
    // Frequencies run 100, 200, 300 and on in steps of 100, starting in row 2 below the two
    // heading rows. The distortion grid starts at 500 instead.
    pairs(c.grid4, c.grid4Layout, curvePointSlots, "(dB)");
    for (int slot = 0; slot < kSlots; ++slot)
      for (int k = 0; k < curvePointSlots; ++k)
        c.grid4.setTextMatrix(2 + k, frequencyColumn(slot), std::to_string(100 * (k + 1)));
  });
  skipping([&] {
    pairs(c.grid6, c.grid6Layout, distortionPointSlots, " (%) ");
    for (int slot = 0; slot < kSlots; ++slot)
      for (int k = 0; k < distortionPointSlots; ++k)
        c.grid6.setTextMatrix(2 + k, frequencyColumn(slot), std::to_string(500 + 100 * k));
  });
}

// Empties curves, tables and grids but leaves the client, aid and stored test codes; startNewTest
// resets the stored code itself.
void initializeNewTest(ResponseTest& w) {
  QuietGraphControls quiet;
  try {
    w.graph.connectedLive = false;
    w.curvesChangedFlag = false;
    w.testSavedFlag = false;
    w.graph.usedSlotCount = 0;
    w.curves.list2.clear();
    w.curves.list2Index = -1;
    for (CurveCheckBox& box : w.graph.crLbl1) {
      box.visible = false;
      box.caption = kEmptySlot;
    }
    for (GridModel* g : {&w.curves.grid1, &w.curves.grid4, &w.curves.grid6}) ClearGridRowCol(*g, 0, 0);
    w.curves.cprm1.fill(std::string());
    w.tables.redimCurves(kSlots);
    w.tables.distortionBuffer.assign(kSlots, DistortionPoints{});
    w.tables.curveInfoTable.redim(kSlots);
    w.tables.curveHeaderTable.redim(kSlots);
    w.openedTest.reset();
    w.opened = {};
    // Comes after the grids were cleared, since it writes back their headings and layout
    // frequencies.
    makeProbeFrm(w);
  } catch (const std::exception& e) {
    messageBox("initializeNewTest_ERR: " + ErrorInfo::from(e).description);
  }
}

void describeWindowAid(ResponseTest& w) {
  std::string client = "Client: ";
  std::string aid = "Aid: ";
  try {
    // Without an aid the client is not looked up, and the status lines stay at their bare "Client:
    // " and "Aid: ". The left joins still give a row when the client or the model is missing.
    if (w.aidCode) {
      auto db = db::currentDatabase();
      const auto rows = db->query(
          "SELECT Client.CliName, Client.CliLastName, Client.CliBirthDate, HearingAid.AidModel, HearingAid.AidType, "
          "CliAid.AidSerialNo, CliAid.AidEar FROM CliAid LEFT JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
          "LEFT JOIN Client ON Client.CliCode = CliAid.CliCode WHERE CliAid.CliAidCode = ?",
          {*w.aidCode});
      if (!rows.empty()) {
        const jet::Row& r = rows.front();
        // Null and empty text count alike, so neither leaves a lone separator such as ". Ear: " in
        // the status line.
        auto present = [&](const char* c) { return !r[c].isNull() && !r[c].asText().empty(); };
        if (present("CliName")) {
          w.boxes["HName"] = r["CliName"].asText();
          client += " " + r["CliName"].asText();
        }
        if (present("CliLastName")) {
          w.boxes["HLName"] = r["CliLastName"].asText();
          client += " " + r["CliLastName"].asText();
        }
        if (present("CliBirthDate")) {
          w.boxes["HBirthD"] = storedDateShown(r["CliBirthDate"].asText());
          client += ". D.O.B. : " + w.boxes["HBirthD"];
        }
        if (!r["AidModel"].isNull()) {
          w.boxes["HModel"] = r["AidModel"].asText();
          aid += " Model: " + r["AidModel"].asText();
        }
        if (!r["AidType"].isNull()) w.boxes["HType"] = r["AidType"].asText();
        if (!r["AidSerialNo"].isNull()) {
          w.boxes["Hserial"] = r["AidSerialNo"].asText();
          aid += ". S/N: " + r["AidSerialNo"].asText();
        }
        if (present("AidEar")) aid += ". Ear: " + r["AidEar"].asText();
      }
    }
  } catch (const std::exception&) {
    // The fields keep what they had; the test can still be measured.
  }
  // Set outside the try, so after a failed query the lines still carry what had been gathered.
  w.status1 = client;
  w.status2 = aid;
  if (w.clientCode) w.boxes["CliNo"] = std::to_string(*w.clientCode);
  if (w.aidCode) w.boxes["AidNo"] = std::to_string(*w.aidCode);
}

void loadResponseWindow(ResponseTest& w, std::int32_t kind, bool newTest, std::int64_t testCode,
                        std::optional<std::int64_t> clientCode, std::optional<std::int64_t> aidCode) {
  // Assigning a blank ResponseTest would lose the canvas, so the pointer is carried over the
  // reset.
  GraphCanvas* canvas = w.attachedCanvas;
  w = ResponseTest{};
  w.attachedCanvas = canvas;
  QuietGraphControls quiet;
  try {
    HourglassScope busy;
    const std::vector<ColourValue> colours = GetCurveColors(kSlots, kScreenResponseCurves);
    for (std::size_t i = 0; i < colours.size() && i < w.graph.crLbl1.size(); ++i) w.graph.crLbl1[i].foreColour = colours[i];
    w.graph.crvNum = true;
    w.testState = kind;
    w.boxes["DTstType"] = testTypeName(kind);
    w.clientCode = clientCode;
    w.aidCode = aidCode;
    // Runs before either branch, because OPENSingleTest writes into grids that already have their
    // columns and headings.
    initializeNewTest(w);
    newResponseTestFlag() = newTest;
    if (newTest) {
      SetRespGraphYLabels(w);
      w.boxes["HComment"].clear();
      stampNow(w);
      describeWindowAid(w);
    } else {
      OPENSingleTest(w, testCode);
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("Form_Load_Error: " + ErrorInfo::from(e).description + ". " + std::to_string(ErrorInfo::from(e).number));
  }
}

// ---- graph ------------------------------------------------------------------------

void SetRange3(ResponseTest& w) {
  // A drawing error ends in its own box, so a caller such as the opener goes on and does not
  // report the test as failing to load.
  try {
    orvalis::SetRange3(w.canvas(), w.tables, w.graph);
  } catch (const std::exception& e) {
    messageBox("SetRange3_Error: " + ErrorInfo::from(e).description + ". " + std::to_string(ErrorInfo::from(e).number));
  }
}

void SetRespGraphYLabels(ResponseTest& w) { orvalis::SetRespGraphYLabels(w.canvas(), w.tables, w.graph); }

void slotBoxClicked(ResponseTest& w, int slot, bool ticked) {
  if (slot < 0 || slot >= kSlots) return;
  // The tick is kept even when events are suppressed; the selected slot and the redraw belong to
  // clicks that are not.
  w.graph.crLbl1[static_cast<std::size_t>(slot)].ticked = ticked;
  if (graphEventFlags().suppressControlEvents) return;
  w.selectedSlot = slot;
  // While the live reading runs it draws; the click only records the slot.
  if (w.graph.connectedLive) return;
  HourglassScope busy;
  SetRange3(w);
}

void vsbGraphChange(ResponseTest& w, int value) {
  w.graph.vsbGraph.value = value;
  if (graphEventFlags().suppressControlEvents || w.graph.connectedLive) return;
  try {
    // The position snaps to tens, with halves going to the even ten: 47 gives 50, 45 gives 40. The
    // bar runs upside down, min being its larger end, and a result outside it leaves the value as
    // it came.
    const int v = 10 * static_cast<int>(roundToEvenWhole(value / 10.0));
    if (w.graph.vsbGraph.max <= v && v <= w.graph.vsbGraph.min) w.graph.vsbGraph.value = v;
    SetRespGraphYLabels(w);
  } catch (const std::exception& e) {
    messageBox("vsbGraph_Change_ERR: " + ErrorInfo::from(e).description);
  }
}

void centerOnGraph(ResponseTest& w) {
  if (w.graph.connectedLive) return;
  try {
    const int slot = w.selectedSlot;
    if (slot < 0 || slot >= kSlots || static_cast<std::size_t>(slot) >= w.tables.curveBuffer.size()) return;
    std::optional<double> highest;
    const CurvePoints& points = w.tables.curveBuffer[static_cast<std::size_t>(slot)];
    for (int k = 0; k < curvePointSlots; ++k) {
      const CurvePoint& p = points[static_cast<std::size_t>(k)];
      // -999, 999 and kMissingLevel are passed over, so they cannot become the highest level; 999
      // would win against any real one.
      if (!p.level || *p.level == -999.0 || *p.level == 999.0 || *p.level == kMissingLevel) continue;
      if (!highest || *p.level > *highest) highest = *p.level;
    }
    double h = 0;
    if (highest) {
      h = roundToEvenWhole(*highest);
    } else {
      // With no level to go by, the code in field 18 stands in for the highest level; if it is no
      // number, the graph stays put.
      const jet::Value& code = w.tables.curveInfoTable.entry(slot + 1).field(18).code;
      std::optional<double> n;
      if (code.isInteger() || code.isReal()) n = code.asReal();
      else if (code.isText()) n = parseNumber(code.asText());
      if (!n) return;
      h = *n;
    }
    if (h <= -100 || h >= 300) return;
    // For a highest level of 87, 117 / 10 rounds to 12, so top is 120 and the bar goes to 100. The
    // limit is raised first when top lies beyond it.
    const int top = 10 * static_cast<int>(roundToEvenWhole((h + 30) / 10.0));
    if (w.graph.vsbGraph.min < top) w.graph.vsbGraph.min = top;
    w.graph.vsbGraph.value = top - 20;
    SetRespGraphYLabels(w);
  } catch (const std::exception&) {
    // Centring is a convenience: a curve it cannot read leaves the graph as it was.
  }
}

void curveNumbersClicked(ResponseTest& w, bool ticked) {
  w.graph.crvNum = ticked;
  if (graphEventFlags().suppressControlEvents) return;
  if (!graphEventFlags().curveReadInProgress) SetRange3(w);
}

// ---- commands ------------------------------------------------------------------------

void SingleTstClear(ResponseTest& w) {
  if (messageBox("Do you really want to delete the selected curves? ", BoxButtons::YesNo) != BoxAnswer::Yes) return;
  try {
    HourglassScope busy;
    w.canvas().clear();
    w.curves.list2.clear();
    w.curves.list2Index = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
      CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot)];
      // An unticked slot keeps its curve: the ticks choose what is deleted.
      if (!box.ticked) continue;
      box.ticked = false;
      box.visible = false;
      box.caption = kEmptySlot;
      // Forgets the rows as read, so the saver cannot write the deleted curve back from them.
      w.opened[static_cast<std::size_t>(slot)].reset();
      for (GridModel* g : {&w.curves.grid4, &w.curves.grid6}) {
        ClearGridCol(*g, g->fixedRows(), frequencyColumn(slot));
        ClearGridCol(*g, g->fixedRows(), valueColumn(slot));
      }
      int col = 1, row = slot + 1;
      ClearGridRow(w.curves.grid1, col, row);
    }
    w.curves.cprm1.fill(std::string());
    w.graph.usedSlotCount = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot)];
      if (box.caption == kEmptySlot) continue;
      w.curves.list2.push_back({box.caption, slot + 1});
      box.visible = true;
      box.ticked = true;
      // Ends as the highest slot still filled plus one and not as a count: curves left in slots 0
      // and 4 give 5.
      w.graph.usedSlotCount = slot + 1;
    }
    SetRange3(w);
  } catch (const std::exception& e) {
    clearMousePointers();
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox(followedByNumber("SingleTstClear_Error: " + error.description, error.number));
  }
}

bool changeOneCrvLabel(ResponseTest& w, const std::string& answer) {
  // Lives for this call; it works on the window's own boxes through a reference and is given no
  // callback.
  ResponseCurveBoxes boxes(w);
  return changeOneCurveLabel(boxes, w.selectedSlot, answer);
}

// An even column is a frequency, 0 to 20000 Hz, an odd one a level, -200 to 200 dB. Key input,
// typed points and the check before a save all use these limits.
NumberField responseCellField(int column) {
  NumberField field;
  const bool frequency = column % 2 == 0;
  field.lowest = frequency ? 0 : -200;
  field.highest = frequency ? 20000 : 200;
  field.decimals = 2;
  field.unit = frequency ? "Hz" : "dB";
  return field;
}

std::string gridKeyPress(GridModel& grid, int key, bool& refusingDigits, bool& afresh) {
  try {
    // Backspace resets both flags, so the next key works on the text that is left.
    if (key == 8) {
      std::string text = grid.text();
      refusingDigits = false;
      afresh = false;
      if (!text.empty()) {
        text.pop_back();
        grid.setTypedText(text);
      }
    } else if (key == 13) {
      refusingDigits = false;
      afresh = true;
      if (grid.row() + 1 < grid.rows()) grid.setRow(grid.row() + 1);
    } else if (key > 0) {
      // A letter beyond ASCII is refused as any letter is.
      const char character = key < 128 ? static_cast<char>(key) : ' ';
      const NumberField field = responseCellField(grid.col());
      const NumberKeyResult typed = typeNumberKey(grid.text(), character, field, afresh, refusingDigits);
      // A key refused without starting a run of refused digits leaves afresh set for the next key.
      if (!typed.refused || typed.refusingDigits) afresh = false;
      refusingDigits = typed.refusingDigits;
      if (typed.text != grid.text()) grid.setTypedText(typed.text);
      return refusalWords(typed, character, field);
    }
  } catch (const std::exception&) {
    // A key outside the grid's cells is ignored.
  }
  return {};
}

bool slotColumnTakesTyping(const ResponseTest& w, int column) {
  const int slot = column / 2;
  // The column is tested itself because -1 / 2 is 0 in C++ and would pass as slot 0.
  if (column < 0 || slot >= kSlots) return false;
  const CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot)];
  return box.caption != kEmptySlot && box.ticked;
}

std::string slotColumnRefusal(const ResponseTest& w, int column) {
  const int slot = column / 2;
  if (column < 0 || slot >= kSlots) return {};
  // Meant to be asked after slotColumnTakesTyping has said no: a slot with a curve is then an
  // unticked one.
  if (w.graph.crLbl1[static_cast<std::size_t>(slot)].caption == kEmptySlot)
    return "Curve " + std::to_string(slot + 1) + " holds no curve: its points are typed once a curve is there.";
  return "Curve " + std::to_string(slot + 1) + " is not shown: tick it to type its points.";
}

std::string responseCellRefusal(const ResponseTest& w, const GridModel& grid, int row, int col) {
  if (!slotColumnTakesTyping(w, col)) return slotColumnRefusal(w, col);
  if (row < grid.fixedRows() || row >= grid.rows() || col % 2 == 0) return {};
  // insertPoints stores no level without a frequency, so the cell refuses it at the start instead
  // of losing it at the save.
  if (!grid.textMatrix(row, frequencyColumn(col / 2)).empty()) return {};
  return "This row of curve " + std::to_string(col / 2 + 1) +
         " has no frequency, and a level without one is not kept: type its frequency first.";
}

std::optional<OutsideValue> firstOutsideResponseValue(const ResponseTest& w) {
  const std::vector<int> saved = slotsToSave(w);
  const auto fieldOf = [&](int, int col) -> std::optional<NumberField> {
    // No field means the cell is not checked: a slot that will not be saved cannot hold up the
    // save.
    if (std::find(saved.begin(), saved.end(), col / 2) == saved.end()) return std::nullopt;
    return responseCellField(col);
  };
  for (const auto& [grid, name, what] : {std::tuple{&w.curves.grid4, "Grid4", "point"},
                                         std::tuple{&w.curves.grid6, "Grid6", "distortion"}}) {
    const GridModel& g = *grid;
    const std::string kind = what;
    if (auto outside = outsideCellValue(g, name, fieldOf, [&](int row, int col) {
          return "Curve " + std::to_string(col / 2 + 1) + " " + kind + " " + std::to_string(row - g.fixedRows() + 1) +
                 (col % 2 == 0 ? " frequency" : " level");
        }))
      return outside;
  }
  return std::nullopt;
}

bool responseValuesStand(const ResponseTest& w, std::string_view consequence) {
  return noOutsideValue(firstOutsideResponseValue(w), consequence);
}

void typedPointTaken(ResponseTest& w, const GridModel& grid, int row, int col) {
  const int slot = col / 2;
  const int point = row - grid.fixedRows();
  if (slot < 0 || slot >= kSlots || point < 0) return;
  const std::string& text = grid.textMatrix(row, col);
  // A value outside the cell's field is none: nothing of it is drawn.
  const std::optional<double> value = text.empty() ? std::nullopt : typedNumberValue(text, responseCellField(col));
  CurvePoint* target = nullptr;
  // The grid is told by its address, so callers pass the window's own grid and not a copy. A row
  // past the buffer has no target, yet still marks the test as changed.
  if (&grid == &w.curves.grid4 && static_cast<std::size_t>(slot) < w.tables.curveBuffer.size() &&
      point < curvePointSlots)
    target = &w.tables.curveBuffer[static_cast<std::size_t>(slot)][static_cast<std::size_t>(point)];
  if (&grid == &w.curves.grid6 && static_cast<std::size_t>(slot) < w.tables.distortionBuffer.size() &&
      point < distortionPointSlots)
    target = &w.tables.distortionBuffer[static_cast<std::size_t>(slot)][static_cast<std::size_t>(point)];
  if (target) {
    // A level typed away stands as a missing level, as the analyzer sends one.
    if (col % 2 == 0)
      target->frequency = value;
    else
      target->level = value ? *value : kMissingLevel;
  }
  w.curvesChangedFlag = true;
  w.testSavedFlag = false;
  // While the live reading runs it draws.
  if (!w.graph.connectedLive) SetRespGraphYLabels(w);
}

std::string endTypedPoint(ResponseTest& w, GridModel& grid, int row, int col) {
  if (row < grid.fixedRows() || row >= grid.rows() || col < 0 || col >= grid.cols()) return {};
  // A copy, because the cell is emptied before the message quotes it.
  const std::string text = grid.textMatrix(row, col);
  // A number outside the field's limits stays in the cell; responseValuesStand stops it at the
  // save.
  if (text.empty() || parseNumber(text)) return {};
  grid.setTextMatrix(row, col, std::string());
  typedPointTaken(w, grid, row, col);
  return "\"" + text + "\" is no number and is not kept.";
}

Unsaved ResponseTest::unsaved() const {
  // Changed curves decide first; the comment and the two codes are compared only for a test that
  // has been stored.
  if (hasUnsavedCurves()) return storedTestCode ? Unsaved::Changes : Unsaved::NewRecord;
  if (!storedTestCode || !openedTest) return Unsaved::Nothing;
  const auto comment = boxes.find("HComment");
  const std::string shown = comment == boxes.end() ? std::string() : comment->second;
  const bool changed =
      shown != openedTest->comment || perCode != openedTest->perCode || insCode != openedTest->insCode;
  return changed ? Unsaved::Changes : Unsaved::Nothing;
}

const LeavingQuestion& newSessionQuestion() {
  // Declared before the question that is built from it; both are static, so the returned reference
  // stays valid.
  static const std::string text = "Do you want to save the current test, before you start a new test session? ";
  static const LeavingQuestion question{text, text, BoxButtons::YesNoCancel, "Save Test"};
  return question;
}

bool startNewTest(ResponseTest& w) {
  try {
    // A save that did not write keeps the curves in the window.
    if (!mayLeave(w.unsaved(), newSessionQuestion(), [&] { return SngTestSave(w); })) return false;
    newResponseTestFlag() = true;
    initializeNewTest(w);
    // Without a stored code the window counts as a new test. Client and aid codes stay, so the
    // next test is filed under them.
    w.storedTestCode.reset();
    SetRespGraphYLabels(w);
    w.boxes["HComment"].clear();
    stampNow(w);
    return true;
  } catch (const std::exception& e) {
    messageBox("startNewTest_ERR: " + ErrorInfo::from(e).description);
    return false;
  }
}

bool confirmExit(ResponseTest& w) {
  static const LeavingQuestion question{"Do you want to save the test? ", "Do you want to save the test? ",
                                        BoxButtons::YesNoCancel, "Save Test"};
  if (!mayLeave(w.unsaved(), question, [&] { return SngTestSave(w); })) return false;
  // Reached when leaving is allowed; a refusal or a failed save returns before any flag is cleared
  // here.
  closeTestRecordsets(w);
  return true;
}

// Resets flags and the slot count and leaves curves and grids in the model; loadResponseWindow
// blanks those at the next opening.
void closeTestRecordsets(ResponseTest& w) {
  w.graph.connectedLive = false;
  w.curvesChangedFlag = false;
  w.testSavedFlag = false;
  w.graph.usedSlotCount = 0;
}

void writeParametersOfList(ResponseTest& w) {
  const int index = w.curves.list2Index;
  // Curve 1 stands when the list has no selection, which list2Index -1 means.
  int selected = 1;
  if (index > 0 && index < static_cast<int>(w.curves.list2.size()))
    selected = w.curves.list2[static_cast<std::size_t>(index)].curveNumber;
  const int limit = static_cast<int>(w.curves.list2.size());
  writeCurveParamGrid(static_cast<std::int16_t>(selected), w.curves, w.tables.curveInfoTable,
                      static_cast<std::int16_t>(limit));
}

}  // namespace orvalis::response
