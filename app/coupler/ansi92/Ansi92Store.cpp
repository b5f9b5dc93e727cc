/*
 * Writes the window's ANSI 92 test to the office database and shows a stored one again.
 * saveAnsi92Command prepares a freshly captured test and hands over to saveAnsi92Test, which lets
 * the new-test flag choose between writing new rows (ANSI92Save_1) and updating the stored header
 * (ANSI92Save_2). Ansi92Open goes the other way, from the test row through its parameter rows to
 * its curves, and fills the same boxes, grids and tables a capture fills. All of them work on the
 * shared window, flags and curve tables, so a save stores what those hold at that moment.
 */
#include "coupler/ansi92/Ansi92Store.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi92/Ansi92Capture.h"
#include "coupler/ansi92/Ansi92State.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::ansi92 {
namespace {

using ansi87::slotInt16;
using ansi87::slotNumber;
using ansi87::stored;

// The stored curve type that marks the input/output curve. Ansi92Open sends curves of this type to
// grid3 and treats every other type as a response curve.
constexpr std::int64_t ioCurveType = 60;
constexpr const char* loadingFailureText = "Sorry! Problem occured while loading the Test.";

std::string errorLine(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

// Runs as the callback of saveNewCouplerTest, which supplies the new test's code. The HitTest row
// goes in first because the HitPm3 row carries its key. The field numbers are those
// showAnsi92Params and decodeAnsi92Block fill, so changing a number there means changing it here;
// the literal values are the settings this test keeps fixed.
void writeAnsi92Parameters(jet::Connection& db, std::int64_t tstCode, const TestParamTable& params) {
  const std::int64_t hitCode = db.insert("HitTest", {{"TstCode", tstCode},
                                                     {"HitbattType", slotInt16(params, 15)},
                                                     {"HitBattDrain", slotNumber(params, 14)}});
  db.insert("HitPm3", {{"HitCode", hitCode},
                       {"H3testType", static_cast<int>(testStateAnsi92)},
                       {"H3Nspl90", slotNumber(params, 10)},
                       {"H3FOGNs", slotNumber(params, 11)},
                       {"H3TGRtg", slotNumber(params, 12)},
                       {"H3Settime", slotInt16(params, 13)},
                       {"H3MeasBWidthL", 200},
                       {"H3MeasBWidthH", 8000},
                       {"H3NoiseType", "Pseudo-Random"},
                       {"H3CrestFactor", slotInt16(params, 28)},
                       {"H3AnlyMethod", "Sngl CH FFT"},
                       {"H3AnlyWindow", "Rectangular"},
                       {"H3MeasAvrg", slotInt16(params, 27)},
                       {"H3FilterBWidth", 100},
                       {"H3FilterSmooth", "None"}});
}

// The five response curves keep their points as the grids show them, to two
// decimals; the input/output curve keeps a row only with an output.
CurveSaverKind ansi92Saver() {
  CurveSaverKind kind = ansi92CurveSaver();
  kind.ioPairPoints = true;
  return kind;
}

// Accepts numeric and text columns alike: the text 1.5 counts as a number, while null or text that
// does not parse does not. Callers rely on this before they dereference a parsed value or ask for
// a real.
bool hasNumber(const jet::Value& v) {
  if (v.isNull()) return false;
  if (v.isText()) return parseNumber(v.asText()).has_value();
  return true;
}

}  // namespace

void showAnsi92Owners(const ansi87::TestOwners& owners) {
  Ansi92WindowModel& w = ansi92Window();
  for (const auto& [column, box] :
       {std::pair{"CliName", "HName"}, std::pair{"CliLastName", "HLName"}, std::pair{"CliBirthDate", "HBirthD"},
        std::pair{"AidModel", "HModel"}, std::pair{"AidType", "HType"}, std::pair{"AidSerialNo", "Hserial"}})
    if (const auto it = owners.shown.find(column); it != owners.shown.end()) w.boxes[box] = it->second;
  w.status1 = owners.clientText;
  w.status2 = owners.aidText;
  // The test-data window gets the same owners in the same step, so the two windows name the same
  // client and aid.
  ansi87::showTestDataOwners(owners, w.aidCode);
}

// Besides stamping the boxes this empties the comment, so a caller that wants to keep the
// operator's comment has to hold it beforehand. In a save the date and time written here are
// replaced again by ANSI92Save_1 with the time of measurement.
void newAnsi92Test() {
  Ansi92WindowModel& w = ansi92Window();
  const LocalDateTime now = programClock().now();
  w.boxes["HDate"] = generalDateText(now);
  w.boxes["HTime"] = generalTimeText(now);
  w.boxes["HComment"].clear();
}

bool ANSI92Save_1() {
  Ansi92WindowModel& w = ansi92Window();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    HourglassScope busy;
    // A test belongs to the hearing aid its window was opened for; without one nothing is written.
    if (!w.aidCode) throw std::runtime_error("No hearing aid is chosen for this test");
    // Dated when it was measured: a run that failed since never makes it its own.
    const LocalDateTime now = w.shownRun.stampOfSave();
    w.boxes["HDate"] = generalDateText(now);
    w.boxes["HTime"] = generalTimeText(now);
    NewTestRow row;
    row.cliCode = w.clientCode;
    row.cliAidCode = w.aidCode;
    row.testType = testStateAnsi92;
    // The row takes ISO text and the boxes the general format, both from the same moment, so the
    // window and the database agree on when the test was measured.
    row.date = isoDateText(now);
    row.time = isoTimeText(now);
    row.perCode = w.perCode;
    row.insCode = w.insCode;
    row.comment = w.box("HComment");

    const TestParamTable params = state.tables.testParamTable;
    const jet::Value io = slotNumber(params, 25);
    CurveGridSources grids;
    // Only a field 25 of exactly 1, set when at least one output was measured, lets the
    // input/output grid through. A null or 0 passes no grid, so an empty curve is not offered for
    // storing.
    grids.ioGrid = !io.isNull() && io.asReal() == 1.0 ? &cw.dataWindow.grid3 : nullptr;
    grids.curveDataGrid = &cw.dataWindow.grid4;
    auto db = db::currentDatabase();
    const std::optional<std::int64_t> tst =
        saveNewCouplerTest(*db, row, ansi92Saver(), state.tables, {1, 2, 3, 4, 5}, grids,
                           [&](jet::Connection& c, std::int64_t code) { writeAnsi92Parameters(c, code, params); });
    // Without a test code the window, the menu and the saved flag stay as they were, and the
    // caller keeps treating the test as unsaved.
    if (!tst) return false;
    navigator::testMenuState().currentTestCode = *tst;
    // The window now shows a stored test, and this code is the row that a later ANSI92Save_2
    // updates.
    w.storedTestCode = *tst;
    ansi92Flags().ansi92SavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("ANSI92Save_1_Error: ", e));
    return false;
  }
}

// Updates only the comment, operator and analyzer of the stored row. The measurement, its date and
// its curves are not written again.
bool ANSI92Save_2() {
  Ansi92WindowModel& w = ansi92Window();
  try {
    if (w.storedTestCode &&
        !updateStoredTestHeader(*db::currentDatabase(), *w.storedTestCode, {w.box("HComment"), w.perCode, w.insCode}))
      return false;
    ansi92Flags().ansi92SavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("ANSI92Save_2_Error: ", e));
    return false;
  }
}

bool saveAnsi92Test() {
  Ansi92Flags& f = ansi92Flags();
  // A new test that has not been captured yet has nothing measured to store. A stored test passes,
  // because its new-test flag is off.
  if (f.ansi92NewTestFlag && !f.ansi92CapturedFlag) {
    messageBox("You need to finish the measurement to save the test.", BoxButtons::OK);
    return false;
  }
  try {
    HourglassScope busy;
    // ANSI92Save_1 and ANSI92Save_2 catch their own errors, show them and return false, so the
    // handler below serves what fails outside them, such as the test menu's update.
    const bool saved = f.ansi92NewTestFlag ? ANSI92Save_1() : ANSI92Save_2();
    // A save that did not write leaves the test unsaved; the operator may save again.
    if (!saved) return false;
    // Both flags go down before the menu is updated. If that update fails, a second Save then
    // takes the update path and does not write the same test twice.
    f.ansi92NewTestFlag = false;
    f.ansi92CapturedFlag = false;
    const Ansi92WindowModel& w = ansi92Window();
    navigator::testMenuFollowsSave({w.storedTestCode.value_or(0), w.clientCode, w.aidCode});
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox(std::string("Sorry! Problem occured when saving data.") + "Test might not be saved or reliable. " +
                   info.description + ". Error No: " + std::to_string(info.number),
               BoxButtons::OK | BoxIcon::Exclamation, " Failed to Save");
    return false;
  }
}

bool saveAnsi92Command() {
  const Ansi92Flags& f = ansi92Flags();
  Ansi92WindowModel& w = ansi92Window();
  // Only a captured test that is still new is prepared here; a stored test goes straight to the
  // header update with its boxes untouched.
  if (f.ansi92NewTestFlag && f.ansi92CapturedFlag) {
    // The operator's choices survive the new test's stamping.
    const auto perCode = w.perCode;
    const auto insCode = w.insCode;
    const std::string comment = w.box("HComment");
    newAnsi92Test();
    if (perCode) w.perCode = perCode;
    if (insCode) w.insCode = insCode;
    // newAnsi92Test has just emptied the comment box; without this line the operator's comment
    // would be gone before ANSI92Save_1 reads it.
    if (!comment.empty()) w.boxes["HComment"] = comment;
  }
  return saveAnsi92Test();
}

// Works directly on the shared window, grids and tables, not on copies as captureAnsi92Test does.
// A failure part-way shows the message and returns false, with the steps done so far still in
// place.
bool Ansi92Open(std::int64_t testCode) {
  Ansi92WindowModel& w = ansi92Window();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  TestDataWindowModel& d = cw.dataWindow;
  CouplerTestState& state = couplerTestState();
  auto fail = [] {
    clearMousePointers();
    messageBox(loadingFailureText, BoxButtons::OK | BoxIcon::Exclamation, "Loading failure");
    return false;
  };
  try {
    auto db = db::currentDatabase();
    const auto tests = db::storedTestToShow(*db, testCode);
    if (!tests) return fail();
    const jet::Row& test = *tests;
    ansi87::StoredTestRow row = ansi87::readStoredTestRow(test);
    w.storedTestCode = testCode;
    w.perCode = row.perCode;
    w.insCode = row.insCode;
    w.clientCode = row.clientCode;
    w.aidCode = row.aidCode;
    w.boxes["HDate"] = std::move(row.date);
    w.boxes["HTime"] = std::move(row.time);
    if (!row.comment.empty()) w.boxes["HComment"] = std::move(row.comment);

    // A row without a type number reads as 0 and so counts as another kind: its type box says
    // Unknown and the program's test kind stays unchanged.
    if (test["TstTypeNo"].asInteger(0) == testStateAnsi92) {
      // Captioned as the capture captions the test.
      state.testState = testStateAnsi92;
      showAnsi92KindTexts(w, d);
      showAnsi92FixedSettings(w);
    } else {
      w.boxes["HTType"] = "Unknown";
    }

    try {
      // The aid code has to be in the window before this call, since showAnsi92Owners passes it on
      // to the test-data window.
      showAnsi92Owners(ansi87::readTestOwners(*db, testCode, "Client: ", "Hearing Aid: "));
    } catch (const std::exception&) {
      // A client or aid that cannot be read leaves its boxes out.
    }

    const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
    // A test without a HitTest row still counts as opened: its heading and owners are shown, and
    // the parameter and curve steps below are passed over.
    if (hits.empty()) return true;
    const jet::Row& h = hits.front();
    // A missing battery code leaves the battery-type box as it was; the opening goes on.
    const jet::Value batt = h["HitbattType"];
    if (hasNumber(batt)) {
      const double code = batt.isText() ? *parseNumber(batt.asText()) : batt.asReal();
      // The range check has to come before the cast, because C++ leaves the conversion of a double
      // outside the 16-bit range undefined.
      if (code >= -32768 && code <= 32767) w.boxes["HBType"] = getBattTypeOV(static_cast<std::int16_t>(code));
    }
    // A current the capture did not get is stored without a value and shows
    // no value, as it did at capture.
    w.boxes["HBdrain"] = hasNumber(h["HitBattDrain"]) ? stored(h["HitBattDrain"]) + " mA" : std::string();

    const auto pms = db->query("SELECT * FROM HitPm3 WHERE HitCode = ?", {h["HitCode"].asInteger()});
    if (!pms.empty()) {
      const jet::Row& p = pms.front();
      // Written as the capture writes them; a value the analyzer did not
      // give stays empty.
      auto box = [&](const char* name, const jet::Value& v, const char* unit) {
        // The null test comes first, so asReal is asked only of a value that holds a number. A
        // stored 112.3 for HNspl90 becomes 112.3 dBSPL., while -32768 empties the box like a
        // missing value.
        w.boxes[name] = hasNumber(v) && v.asReal() != -32768 ? stored(v) + unit : std::string();
      };
      box("HNspl90", p["H3Nspl90"], " dBSPL.");
      box("HFong", p["H3FOGNs"], " dB.");
      box("HAcRef", p["H3TGRtg"], " dB.");
      box("HSettime", p["H3Settime"], " ms.");
      box("HMAvrg", p["H3MeasAvrg"], "X");
      box("HCFactor", p["H3CrestFactor"], " dB.");
    }

    // The window has five curve boxes; a sixth curve or a point past the
    // buffer's 80 is a damaged test, reported, never written past the end.
    const WindowCurves curves = readWindowCurves(
        *db, testCode, static_cast<std::int16_t>(ioCurveType), ansi92CurveCount, [](std::int64_t type) {
          return type == ioCurveType ? StoredCurveRole::InputOutput : StoredCurveRole::Graph;
        });
    CurveTables& tables = state.tables;
    if (curves.total > 0) {
      clearGridCells(d.grid4);
      // Rows and slots for the graph curves; the input/output curve has its grid.
      const int graphCurves = static_cast<int>(curves.graph.size());
      // The tables are sized by the response curves alone, so the input/output curve takes no
      // number and curve n matches check box n - 1.
      tables.curveInfoTable.redim(graphCurves);
      tables.curveHeaderTable.redim(graphCurves);
      tables.redimCurves(graphCurves);
      for (const StoredCurve& curve : curves.inputOutput) {
        // The capture's rows: every input level from 50 to 90 dB SPL, each
        // stored output on the row of its input.
        d.grid3.setRows(11);
        ClearGridCol(d.grid3, d.grid3.fixedRows(), 1);
        for (int i = 0; i < 9; ++i) d.grid3.setTextMatrix(d.grid3.fixedRows() + i, 0, std::to_string(50 + 5 * i));
        for (const CurvePoint& pt : curve.points) {
          if (!pt.frequency || !pt.level) continue;
          // Finds the row from the input level: 65 dB gives (65 - 50) / 5 = 3, the fourth level
          // row. An input of 95 dB gives 9 and is dropped, because the grid ends at 90 dB with
          // index 8.
          const int i = static_cast<int>(roundToEvenWhole((*pt.frequency - 50) / 5));
          if (i < 0 || i > 8) continue;
          // Even rows are the measured levels and odd rows the means between them, and each is
          // formatted as fillIOGrid formats it, so a reopened test reads like the captured one.
          d.grid3.setTextMatrix(d.grid3.fixedRows() + i, 1,
                                i % 2 == 0 ? (*pt.level == 0 ? std::string("0") : formatNumber(*pt.level, "##.##"))
                                           : singleText(static_cast<float>(*pt.level)));
        }
        // The graph is set up from the grid, so all output rows have to be written before this
        // call.
        setupIOGraph(w.ioGraph, d.grid3);
      }
      int n = 0;
      for (const StoredCurve& curve : curves.graph) {
        ++n;
        // This fills curve n's entry in the information table and must come before its label is
        // read from field 15. A missing header or HitCurve row is passed as a null pointer.
        loadStoredCurveInfo(tables, static_cast<std::int16_t>(n), curve.headerStored ? &curve.header : nullptr,
                            curve.hitCurve ? &*curve.hitCurve : nullptr, *db, testStateAnsi92);
        const std::string label = tables.curveInfoTable.entry(n).field(15).text.value_or("");
        if (!curve.points.empty()) {
          // Curve n uses columns 2n - 2 and 2n - 1, so curve 3 has its frequencies in column 4 and
          // its levels in column 5.
          ClearGridCol(d.grid4, d.grid4.fixedRows(), 2 * n - 2);
          // Headed and written as the capture heads and writes them.
          d.grid4.setTextMatrix(0, 2 * n - 2, label);
          d.grid6.setTextMatrix(0, 2 * n - 2, label);
          const int points = static_cast<int>(curve.points.size());
          // The grid only grows here. Setting it to each curve's own length would let a shorter
          // curve cut off the rows of a longer one written before it.
          if (d.grid4.rows() < d.grid4.fixedRows() + points) d.grid4.setRows(d.grid4.fixedRows() + points);
          CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(n - 1));
          for (int k = 0; k < points; ++k) {
            const CurvePoint& pt = curve.points[static_cast<std::size_t>(k)];
            const int row = d.grid4.fixedRows() + k;
            if (pt.frequency) d.grid4.setTextMatrix(row, 2 * n - 2, numberText(*pt.frequency));
            if (pt.level) d.grid4.setTextMatrix(row, 2 * n - 1, levelText(*pt.level));
            slot[static_cast<std::size_t>(k)] = pt;
          }
          // The number of stored points decides the layout: up to 64 points count as a 64-point
          // curve, 65 or more as an 80-point one.
          tables.curveFlags[static_cast<std::size_t>(n - 1)] = points > 64;
        }
        CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(n - 1)];
        box.caption = label;
        box.ticked = true;
        box.visible = true;
      }
    }

    // The list is rebuilt from the information table and therefore follows the curve loop that
    // fills it. Each entry carries its curve number from 1, and the parameter grid then starts
    // with curve 1.
    d.list2.clear();
    const CurveInfoTable& table = tables.curveInfoTable;
    for (int r = 1; r <= table.lastCurve(); ++r) d.list2.push_back({table.label(r), r});
    writeCurveParamGrid(1, d, table, 0);
    return true;
  } catch (const std::exception&) {
    return fail();
  }
}

}  // namespace orvalis::ansi92
