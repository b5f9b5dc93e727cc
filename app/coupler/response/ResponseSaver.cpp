/*
 * Writes the window's test to the database. SngTestSave runs the checks and picks the path from
 * the new-test flag: a new Test row, or an update of the stored one, after which its curves are
 * deleted and written again. Both paths pass their writes as one callback to writeTestAsFiled and
 * call writeSlotRows for the slots to save. On a resave, a curve still as the open left it goes
 * back from the rows kept in w.opened; any other is built from the tables and grids. The window's
 * own state changes after the write has succeeded.
 */
#include "coupler/response/ResponseSaver.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/StoredNumbers.h"
#include "shell/GeneralFormats.h"
#include "shell/TextCut.h"

#include <exception>
#include <map>

#include "db/OfficeDatabaseFile.h"
#include "db/TestDeletion.h"
#include "jet/SchemaCatalogue.h"
#include "db/TestFiling.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "textcase/NameCase.h"

namespace orvalis::response {

namespace {

using jet::Field;
using jet::Value;

using OpenedCurve = ResponseTest::OpenedCurve;

// A row as it was read, for the curve's new code: every column the file
// holds, as it holds it.
std::vector<Field> rowAsRead(const jet::Row& row, std::int64_t curCode) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& name = row.names()[i];
    fields.push_back({name, names::sameName(name, "CurCode") ? Value(curCode) : row.at(i)});
  }
  return fields;
}

// The slot's curve when it is still the one the open put there: its header
// words and every code of its curve information as they were. A curve read
// or added in its place differs in them.
const OpenedCurve* unchangedOpenedCurve(const ResponseTest& w, int slot) {
  const auto& opened = w.opened[static_cast<std::size_t>(slot)];
  if (!opened) return nullptr;
  const int n = slot + 1;
  if (w.tables.curveHeaderTable.at(n) != opened->header) return nullptr;
  const CurveInfoEntry& info = w.tables.curveInfoTable.entry(n);
  // Codes are compared and texts are not, so a changed text does not make it another curve;
  // caption and points are left to writeSlotRows and insertPoints.
  for (int k = 1; k <= curveInfoFields; ++k)
    if (!(info.field(k).code == opened->info.field(k).code)) return nullptr;
  return &*opened;
}

// A grid's points of one slot: a row that still shows what the open put
// there goes back as the stored rows it showed; any other row by the grid rule.
void insertPoints(jet::Connection& db, const char* table, const char* xColumn, const char* yColumn,
                  std::int64_t curCode, const GridModel& grid, int slot,
                  const std::map<int, OpenedCurve::ShownPoints>* shown) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
    if (shown) {
      const auto it = shown->find(row);
      // Both cells must match. An edited level sends the row down to the grid rule, where one new
      // point replaces the stored rows behind it, and an emptied cell drops them.
      if (it != shown->end() && it->second.frequency == grid.textMatrix(row, frequencyColumn(slot)) &&
          it->second.value == grid.textMatrix(row, valueColumn(slot))) {
        for (const jet::Row& stored : it->second.stored) db.insert(table, rowAsRead(stored, curCode));
        continue;
      }
    }
    const std::optional<double> x = storedPointValue(grid.textMatrix(row, frequencyColumn(slot)));
    if (!x) continue;
    const std::optional<double> y = storedPointValue(grid.textMatrix(row, valueColumn(slot)));
    if (!y) continue;
    db.insert(table, {{"CurCode", curCode}, {xColumn, *x}, {yColumn, singlePrecisionValue(*y)}});
  }
}

void failureBox(const std::string& prefix, const std::exception& e, const char* title) {
  const ErrorInfo info = ErrorInfo::from(e);
  clearMousePointers();
  messageBox(prefix + info.description + ". Error No: " + std::to_string(info.number), BoxIcon::Exclamation, title);
}

// The stored test as the save left it: what the window's change check and
// the next save hold the boxes against.
void rememberStoredTest(ResponseTest& w, jet::Connection& db, std::int64_t tst) {
  // Read back and not put together from the fields written, so the copy holds each column as the
  // file returns it. An absent row leaves the earlier copy in place.
  const auto rows = db.query("SELECT * FROM Test WHERE TstCode = ?", {tst});
  if (rows.empty()) return;
  const auto comment = w.boxes.find("HComment");
  w.openedTest = ResponseTest::OpenedTest{rows.front(), comment == w.boxes.end() ? std::string() : comment->second,
                                          w.perCode, w.insCode};
}

}  // namespace

std::vector<int> slotsToSave(const ResponseTest& w) {
  std::vector<int> slots;
  for (int slot = 0; slot < kSlots; ++slot) {
    const CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot)];
    // The caption is asked as well because initializeNewTest empties a slot's caption without
    // unticking its box.
    if (box.ticked && box.caption != kEmptySlot) slots.push_back(slot);
  }
  return slots;
}

// The first dot counts: "3. Ref 2.1" gives " Ref 2.1". The blank after the dot stays in the stored
// text, and storedCurveName strips it when the test is opened.
std::string storedLabel(const std::string& caption, std::size_t length) {
  const std::size_t dot = caption.find('.');
  const std::string text = dot == std::string::npos ? caption : caption.substr(dot + 1);
  return firstCharacters(text, length);
}

void writeSlotRows(jet::Connection& db, const ResponseTest& w, std::int64_t tstCode, int slot, bool resave) {
  const int n = slot + 1;
  const CurveInfoEntry& info = w.tables.curveInfoTable.entry(n);
  const CurveHeaderWords& header = w.tables.curveHeaderTable.at(n);
  const std::string& caption = w.graph.crLbl1[static_cast<std::size_t>(slot)].caption;

  // An opened curve still in its slot is written back as it was read; only
  // a new label changes its texts, and only a point row whose cells were
  // edited is written from the grid.
  if (const OpenedCurve* opened = resave ? unchangedOpenedCurve(w, slot) : nullptr) {
    std::vector<Field> curve;
    // The 0 never reaches the file: CurCode is dropped on the next line, so the insert gives the
    // new code that the HitCurve, source and point rows then refer to.
    for (Field& f : rowAsRead(opened->curveParam, 0)) {
      if (names::sameName(f.name, "CurCode")) continue;
      if (names::sameName(f.name, "TstCode")) f.value = tstCode;
      // With the caption as opened, the stored texts stay as read, uncut. With a new one, CurRef
      // is set to the slot's letter too.
      if (opened->caption != caption) {
        if (names::sameName(f.name, "CurRef")) f.value = std::string(1, static_cast<char>('a' + slot));
        if (names::sameName(f.name, "CurZTitle")) f.value = storedLabel(caption, 20);
        if (names::sameName(f.name, "CurComment")) f.value = storedLabel(caption, 50);
      }
      curve.push_back(std::move(f));
    }
    const std::int64_t curCode = db.insert("CurveParam", curve);
    for (const jet::Row& hit : opened->hitCurves) db.insert("HitCurve", rowAsRead(hit, curCode));
    for (const jet::Row& source : opened->inputSource) db.insert("CrvInSrcData", rowAsRead(source, curCode));
    insertPoints(db, "CurveData", "CurDatXVal", "CurDatYVal", curCode, w.curves.grid4, slot, &opened->levels);
    insertPoints(db, "CrvDistData", "CDDatXVal", "CDDatYVal", curCode, w.curves.grid6, slot, &opened->distortion);
    return;
  }

  // Slot 0 gives CurRef "a", slot 2 gives "c". The opener sorts by CurRef and fills slots without
  // gaps, so curves saved from slots 0 and 2 come back in slots 0 and 1.
  std::vector<Field> curve{{"TstCode", tstCode},
                           {"CurType", storedCurveCode(15, info.field(15).code)},
                           {"CurRef", std::string(1, static_cast<char>('a' + slot))},
                           {"CurXTitle", "Frequency"},
                           {"CurYTitle", "Amplitude"},
                           {"CurZTitle", storedLabel(caption, 20)},
                           {"CurComment", storedLabel(caption, 50)},
                           {"CurXMeas", "Hz."},
                           {"CurYMeas", "dB."},
                           {"CurOther", ""},
                           {"CurDel", false}};
  // All eight words are written, 0 included, so the opener finds a complete header and can decode
  // it.
  for (int k = 0; k < 8; ++k) curve.push_back({curveHeaderColumns[k], static_cast<int>(header[static_cast<std::size_t>(k)])});
  const std::int64_t curCode = db.insert("CurveParam", curve);

  std::vector<Field> codes{{"CurCode", curCode}};
  // Field numbers count from 1 and hitCurveColumns from 0, hence k - 1. These fourteen are written
  // whatever they hold.
  for (int k = 1; k <= 14; ++k) codes.push_back({hitCurveColumns[k - 1], storedCurveCode(k, info.field(k).code)});
  for (int k : {21, 22}) {
    const std::optional<double> v = storedNumber(info.field(k).code);
    // A new test leaves the column out when the code is no number or is -32768; a resave writes it
    // in both cases.
    if (resave || (v && *v != -32768.0)) codes.push_back({hitCurveColumns[k - 1], storedCurveCode(k, info.field(k).code)});
  }
  for (int k : {17, 20, 19, 18}) {
    if (storedNumber(info.field(k).code)) codes.push_back({hitCurveColumns[k - 1], storedCurveCode(k, info.field(k).code)});
  }
  codes.push_back({hitCurveColumns[14], storedCurveCode(15, info.field(15).code)});
  if (storedNumber(info.field(16).code)) codes.push_back({hitCurveColumns[15], storedCurveCode(16, info.field(16).code)});
  db.insert("HitCurve", codes);

  insertPoints(db, "CurveData", "CurDatXVal", "CurDatYVal", curCode, w.curves.grid4, slot, nullptr);
  insertPoints(db, "CrvDistData", "CDDatXVal", "CDDatYVal", curCode, w.curves.grid6, slot, nullptr);
}

bool saveSingleTestAsNew(ResponseTest& w) {
  try {
    HourglassScope busy;
    auto db = db::currentDatabase();
    // Read once, so the stored date and time and the two boxes show the same moment, even across
    // midnight.
    const LocalDateTime now = programClock().now();
    const std::vector<int> slots = slotsToSave(w);
    std::int64_t tst = 0;
    // An aid decides before a client: a window with both codes files the test under the aid, with
    // the client passed along. With neither, the plain filing is used.
    const db::TestFiling filing = w.aidCode ? db::TestFiling::newAidTest(w.clientCode, *w.aidCode)
                                  : w.clientCode ? db::TestFiling::newClientTest(*w.clientCode)
                                                 : db::TestFiling{};
    const bool written = db::writeTestAsFiled(*db, filing, [&] {
      std::vector<Field> row{{"CliCode", Value(w.clientCode)},
                             {"CliAidCode", Value(w.aidCode)},
                             {"TstTypeNo", static_cast<int>(w.testState)},
                             {"TstDate", isoDateText(now)},
                             {"TstTime", isoTimeText(now)},
                             {"PerCode", Value(w.perCode)},
                             {"InsCode", Value(w.insCode)},
                             {"TstDel", false}};
      const std::string& comment = w.boxes["HComment"];
      if (!comment.empty()) row.push_back({"TstComment", comment});
      tst = db->insert("Test", row);
      for (int slot : slots) writeSlotRows(*db, w, tst, slot, false);
    });
    if (!written) return false;
    // The window shows the moment it was stored, in the general formats.
    w.boxes["HDate"] = generalDateText(now);
    w.boxes["HTime"] = generalTimeText(now);
    // From here the window stands for a stored test, and the next save takes the path of
    // SavesingleTest_2 once SngTestSave has cleared the flag.
    w.storedTestCode = tst;
    rememberStoredTest(w, *db, tst);
    navigator::testMenuState().currentTestCode = tst;
    w.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    failureBox("Sorry! Problem occured when saving data. ", e, " Fail to Save");
    return false;
  }
}

bool SavesingleTest_2(ResponseTest& w) {
  try {
    HourglassScope busy;
    if (!w.storedTestCode) throw NumberedError(3021, "No current record.");
    const std::int64_t tst = *w.storedTestCode;
    auto db = db::currentDatabase();
    const std::vector<int> slots = slotsToSave(w);
    const bool written = db::writeTestAsFiled(*db, db::TestFiling::storedTestOf(tst), [&] {
      // An empty comment stays no comment, as a new test stores it; what
      // the window still shows as the open read it goes back as it was read.
      const std::string& comment = w.boxes["HComment"];
      const auto& opened = w.openedTest;
      // Gives the value as read when the window still shows what the open put there. A comment
      // stored as empty text shows the same as null, and goes back as the empty text it was.
      auto asRead = [&](const char* column, bool unchanged, Value entered) {
        return Field{column, opened && unchanged ? opened->row[column] : std::move(entered)};
      };
      db->update("Test",
                 {asRead("TstComment", opened && opened->comment == comment,
                         comment.empty() ? Value() : Value(comment)),
                  asRead("PerCode", opened && opened->perCode == w.perCode, Value(w.perCode)),
                  asRead("InsCode", opened && opened->insCode == w.insCode, Value(w.insCode))},
                 "TstCode", tst);
      // Comes before the slots are written, or the test would hold its curves twice. A curve whose
      // box is unticked is not written again and so leaves the test.
      db::deleteCurvesOfTest(*db, tst);
      for (int slot : slots) writeSlotRows(*db, w, tst, slot, true);
    });
    if (!written) return false;
    rememberStoredTest(w, *db, tst);
    navigator::testMenuState().currentTestCode = tst;
    w.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    failureBox("SavesingleTest_2_Error: ", e, " Error on saving ");
    return false;
  }
}

bool SngTestSave(ResponseTest& w) {
  HourglassScope busy;
  // A reference into the shared menu state, so setting it to false below makes the next save a
  // resave.
  bool& newTest = newResponseTestFlag();
  // A stored test may be saved without new curves, for instance for a changed comment; a new one
  // may not.
  if (newTest && !w.curvesChangedFlag) {
    messageBox("there are no measurements to save. ");
    return false;
  }
  if (slotsToSave(w).empty()) {
    messageBox("there are no curves selected to save. ");
    return false;
  }
  // A point typed outside its field is stored neither whole nor in part.
  if (!responseValuesStand(w, "The test is not saved")) return false;
  const bool saved = newTest ? saveSingleTestAsNew(w) : SavesingleTest_2(w);
  if (!saved) return false;  // the flags keep their values, the window its unsaved curves
  // Cleared after the write, so a failed save can be tried again along the same path.
  newTest = false;
  w.curvesChangedFlag = false;
  navigator::testMenuFollowsSave({w.storedTestCode.value_or(0), w.clientCode, w.aidCode});
  return true;
}

}  // namespace orvalis::response
