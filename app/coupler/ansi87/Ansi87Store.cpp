/*
 * Moves coupler tests between the database and the state shared through couplerWindows() and
 * couplerTestState(). A save enters runCouplerSave, where newTestFlag picks between storing a
 * captured test and rewriting the header of one already stored. A new test gets its Test row from
 * startNewTestRow; saveNewCouplerTest then calls back to writeAnsi87Parameters for the HitTest row
 * and the HitPm1 row keyed to it. Opening runs the other way: test row, owners, parameters, then
 * curves. The test row goes first because the owner display reads the aid code it sets, and
 * finishOpenedCouplerTest goes last because it reads the filled curve tables.
 */
#include "coupler/ansi87/Ansi87Store.h"

#include <exception>
#include <functional>
#include <limits>

#include "coupler/Ansi87Capture.h"
#include "coupler/AidTypeCaption.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Transaction.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/StoredCurveInfo.h"
#include "coupler/StoredCurveRows.h"
#include "coupler/TestGrids.h"
#include "db/TestFiling.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis::ansi87 {
namespace {

constexpr int kGraphCurveSlots = 5;  // the curve grids and check boxes hold five curves

// A parameter as a column value: its number when it is one, otherwise null.
jet::Value numberOrNull(const jet::Value& v) {
  // Numbers pass through with their type kept. Text is parsed, and text that does not parse falls
  // through to null, so a column gets a number or nothing.
  if (v.isInteger() || v.isReal()) return v;
  if (v.isText()) {
    if (auto n = parseNumber(v.asText())) return *n;
  }
  return {};
}

// A slot past the end of the table gives null, so a shorter table leaves columns empty instead of
// failing the save. The fixed slots used in this file start at 1.
jet::Value param(const TestParamTable& params, int n) {
  return n <= params.size() ? numberOrNull(params.entry(n)) : jet::Value();
}

// A value as a 16-bit whole number (halves to even); null when it is none or too large.
jet::Value int16OrNull(const jet::Value& v) {
  // The range is tested on the rounded double, before the cast, because a value that does not fit
  // must not reach the integer conversion. For example 2.5 becomes 2, 3.5 becomes 4, 32767.4 is
  // kept as 32767, and 32767.5 rounds to 32768 and gives null.
  const jet::Value n = numberOrNull(v);
  if (n.isNull()) return {};
  const double r = roundToEvenWhole(n.asReal());
  if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) return {};
  return static_cast<int>(r);
}

// Builds prefix, description, a full stop and the error number. The fixed text OPENAnsi87 shows
// for a test it cannot find has the same shape, with an empty description and number 0.
std::string errorLine(const std::string& prefix, const std::exception& e) {
  const ErrorInfo info = ErrorInfo::from(e);
  return prefix + info.description + ". " + std::to_string(info.number);
}

// The number -32768 counts as no value just as null does. Null is tested first, so asReal is not
// asked of a null. Since -32768 fits in 16 bits, int16OrNull lets it through and this test has to
// catch it afterwards.
bool isNoValue(const jet::Value& v) { return v.isNull() || v.asReal() == -32768.0; }

}  // namespace

// Text comes back unchanged instead of being parsed, so a column that holds words can be shown
// with the same call as a numeric one.
std::string stored(const jet::Value& v) {
  if (v.isNull()) return {};
  if (v.isText()) return v.asText();
  return numberText(v.asReal());
}

// The returned key becomes HitCode in the HitPm1 row, so this insert has to come first. The slot
// numbers are the link between the parameter table and the columns OPENAnsi87 reads back; changing
// one here changes what a reopened test shows.
std::int64_t insertHitTestRow(jet::Connection& db, std::int64_t tstCode, const TestParamTable& params) {
  return db.insert("HitTest", {{"TstCode", tstCode},
                               {"HitMaxFrVal", param(params, 25)},
                               {"HitMaxDbVal", param(params, 26)},
                               {"HitAttack", param(params, 22)},
                               {"HitRelease", param(params, 23)},
                               {"HitAidType", param(params, 12)},
                               {"HitfogSrc", param(params, 13)},
                               {"HitEqINs", param(params, 21)},
                               {"HitbattType", int16OrNull(param(params, 20))},
                               {"HitBattDrain", param(params, 19)}});
}

// Builds the column list without inserting it. The three measuring groups lie in consecutive
// triples: group i takes HThd from slot 3i, HDst from 3i + 1 and HAvf from 3i + 2, so group 2
// reads slots 6, 7 and 8. The source levels have no fixed place, which is why their first slot is
// passed in.
std::vector<jet::Field> hitPm1Fields(std::int64_t hitCode, std::int32_t testState, const TestParamTable& params,
                                     int firstSourceSlot) {
  return {{"HitCode", hitCode},
          {"HTestType", static_cast<int>(testState)},
          {"HRefGain", param(params, 15)},
          {"HCrvGain", param(params, 27)},
          {"HRsLim", param(params, 17)},
          {"HCoilSn", param(params, 14)},
          {"HAvSpl", param(params, 16)},
          {"HAvFog", param(params, 18)},
          {"HAvf1", param(params, 5)},
          {"HAvf2", param(params, 8)},
          {"HAvf3", param(params, 11)},
          {"HThd1", param(params, 3)},
          {"HThd2", param(params, 6)},
          {"HThd3", param(params, 9)},
          {"HDst1", param(params, 4)},
          {"HDst2", param(params, 7)},
          {"HDst3", param(params, 10)},
          {"HSrc1", int16OrNull(param(params, firstSourceSlot))},
          {"HSrc2", int16OrNull(param(params, firstSourceSlot + 1))},
          {"HSrc3", int16OrNull(param(params, firstSourceSlot + 2))},
          {"HF1", param(params, 1)},
          {"HF2", param(params, 2)}};
}

// Runs inside the save's callback and must use the connection it is given, so that both rows
// belong to the same save as the Test row. The source levels start at slot 28 here, so HSrc1 to
// HSrc3 come from slots 28, 29 and 30.
void writeAnsi87Parameters(jet::Connection& db, std::int64_t tstCode, std::int32_t testState,
                           const TestParamTable& params) {
  const std::int64_t hitCode = insertHitTestRow(db, tstCode, params);
  db.insert("HitPm1", hitPm1Fields(hitCode, testState, params, 28));
}

// Besides building the row, this rewrites the window's date and time boxes. Boxes and row come
// from one moment, the boxes in general format and the row in ISO format, so the stored date
// cannot differ from the one on screen.
NewTestRow startNewTestRow(std::int32_t testState) {
  CouplerWindows& cw = couplerWindows();
  // The new test's row is dated when it was measured, as the window shows
  // it from its capture on: a run that failed since never makes it its own.
  const LocalDateTime measured = cw.shownRun.stampOfSave();
  cw.testWindow.boxes["HDate"] = generalDateText(measured);
  cw.testWindow.boxes["HTime"] = generalTimeText(measured);
  NewTestRow row;
  row.cliCode = cw.clientCode;
  row.cliAidCode = cw.aidCode;
  row.testType = testState;
  row.date = isoDateText(measured);
  row.time = isoTimeText(measured);
  row.perCode = cw.perCode;
  row.insCode = cw.insCode;
  row.comment = cw.testWindow.boxes["HComment"];
  return row;
}

jet::Value slotNumber(const TestParamTable& params, int slot) { return param(params, slot); }
jet::Value slotInt16(const TestParamTable& params, int slot) { return int16OrNull(param(params, slot)); }

// ---- saving ---------------------------------------------------------------------------

bool SaveAnsi87Test_1() {
  // Stores a captured test and returns true once it has a key. Both a missing key and an exception
  // return false, and runCouplerSave relies on that to keep the test marked as unsaved.
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    HourglassScope busy;
    // Stored as the kind window I shows, which the program-wide kind may have left.
    const std::int32_t kind = cw.shownKind != 0 ? cw.shownKind : state.testState;
    const NewTestRow row = startNewTestRow(kind);
    auto db = db::currentDatabase();
    // The callback below holds this copy and the kind by reference; both outlive the
    // saveNewCouplerTest call that runs it.
    const TestParamTable params = state.tables.testParamTable;
    // Only an AGC aid has an input/output curve; a linear or adaptive test
    // stores none, so its reopening shows no empty curve.
    const jet::Value aidType = param(params, 12);
    // Slot 12 is the value stored as HitAidType. param has already turned text into a number, so
    // the text "1" counts as 1 here, while a null is ruled out before asReal is called.
    const bool agcAid = !aidType.isNull() && aidType.asReal() == 1.0;
    // A null first grid tells the save that there is no input/output curve. The last argument
    // writes the parameter rows once the new test's code is known, since HitTest refers to that
    // code.
    const std::optional<std::int64_t> tst = saveNewCouplerTest(
        *db, row, ansi87CurveSaver(), state.tables, {1, 2},
        {agcAid ? &cw.dataWindow.grid3 : nullptr, &cw.dataWindow.grid4, &cw.dataWindow.grid6},
        [&](jet::Connection& c, std::int64_t code) { writeAnsi87Parameters(c, code, kind, params); });
    if (!tst) return false;
    // Reached only with a key in hand, so a failed save leaves the window's stored code and the
    // menu's current test as they were.
    markCouplerTestStored(*tst);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("SaveAnsi87Test_1_Error: ", e));
    return false;
  }
}

// The menu's code is the one FLoad1ujoansi2 opens next, and the window's code is the one
// saveStoredTestComment updates, so the two are set together. newTestFlag is not touched here;
// runCouplerSave clears it after the save returns.
void markCouplerTestStored(std::int64_t tstCode) {
  CouplerWindows& cw = couplerWindows();
  navigator::testMenuState().currentTestCode = tstCode;
  cw.storedTestCode = tstCode;
  cw.testSavedFlag = true;
}

// The curve tables must be filled before this call, because labels and graph range are read from
// them. Curve numbers start at 1 while list positions start at 0, so the item at position 0
// carries curve 1. With `curves` at 0 the list is left empty, and the parameter grid is still
// written for curve 1.
void finishOpenedCouplerTest(int curves) {
  CurveTables& tables = couplerTestState().tables;
  TestDataWindowModel& d = couplerWindows().dataWindow;
  d.list2.clear();
  for (int i = 1; i <= curves; ++i) d.list2.push_back({tables.curveInfoTable.label(i), i});
  writeCurveParamGrid(1);
  setAnsiGraphRange(tables, couplerWindows().testWindow);
}

StoredTestHeader shownHeader() {
  CouplerWindows& cw = couplerWindows();
  return {cw.testWindow.boxes["HComment"], cw.perCode, cw.insCode};
}

// Without a stored code there is no row to update: the test short-circuits and the call still
// succeeds. An update that reports false returns without a box and leaves testSavedFlag as it was;
// an exception is shown under the given prefix.
bool saveStoredTestComment(const std::string& errorPrefix) {
  CouplerWindows& cw = couplerWindows();
  try {
    if (cw.storedTestCode && !updateStoredTestHeader(*db::currentDatabase(), *cw.storedTestCode, shownHeader()))
      return false;
    cw.testSavedFlag = true;
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine(errorPrefix, e));
    return false;
  }
}

bool SaveAnsi87Test_2() { return saveStoredTestComment("SaveAnsi87Test_2_Error: "); }

// The caller supplies both ways of saving, and each must return false when it fails, since the
// result decides whether the flags and the menu move on. saveNew must also have set the window's
// stored code by the time it returns, because the menu is given that code afterwards.
bool runCouplerSave(const std::function<bool()>& saveNew, const std::function<bool()>& saveStored) {
  CouplerTestState& state = couplerTestState();
  HourglassScope busy;
  // A new test nothing was captured for (or whose capture got nothing) has
  // nothing to store; the operator is told, as the window's other saves do.
  if (state.newTestFlag && !state.testCapturedFlag) {
    messageBox(kNoTestToSaveText, BoxButtons::OK | BoxIcon::Information);
    return false;
  }
  const bool saved = state.newTestFlag ? saveNew() : saveStored();
  if (!saved) return false;  // the window keeps its unsaved test and may save again
  // Clearing newTestFlag turns the next save into an update: saving twice after one capture
  // inserts the test once and then calls saveStored. Clearing it before a failed save would lose
  // the way to store the captured data.
  state.newTestFlag = false;
  state.testCapturedFlag = false;
  const CouplerWindows& cw = couplerWindows();
  // A window without a stored code passes 0 as the test code.
  navigator::testMenuFollowsSave({cw.storedTestCode.value_or(0), cw.clientCode, cw.aidCode});
  return true;
}

bool SaveAnsi87Test() { return runCouplerSave(SaveAnsi87Test_1, SaveAnsi87Test_2); }

// ---- opening ------------------------------------------------------------------------

TestOwners readTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                          const std::string& aidPrefix) {
  // The owners hang on the hearing aid, so the test row is needed only for its aid code. A test
  // without one gets the bare prefixes, an empty `shown` map and no client code.
  const jet::Value aid = db.scalar("SELECT CliAidCode FROM Test WHERE TstCode = ?", {testCode});
  if (aid.isNull()) return TestOwners{{}, clientPrefix, aidPrefix, std::nullopt};
  return readAidOwners(db, aid.asInteger(), clientPrefix, aidPrefix);
}

// Client is joined with LEFT JOIN, so an aid that has no client still shows its model and serial
// number. HearingAid is an inner join: an aid whose HearingAid row is missing gives no row at all,
// and the bare prefixes come back.
TestOwners readAidOwners(jet::Connection& db, std::int64_t aidCode, const std::string& clientPrefix,
                         const std::string& aidPrefix) {
  TestOwners owners{{}, clientPrefix, aidPrefix, std::nullopt};
  const auto rows = db.query(
      "SELECT Client.CliCode, Client.CliName, Client.CliLastName, Client.CliBirthDate, HearingAid.AidModel, "
      "HearingAid.AidType, CliAid.AidSerialNo, CliAid.AidEar FROM CliAid "
      "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode LEFT JOIN Client ON Client.CliCode = CliAid.CliCode "
      "WHERE CliAid.CliAidCode = ?",
      {aidCode});
  if (rows.empty()) return owners;
  const jet::Row& o = rows.front();
  if (!o["CliCode"].isNull()) owners.clientCode = o["CliCode"].asInteger();
  // Puts a column both in the map that fills the boxes and at the end of the panel text. A null
  // column drops its label too: with no type, model X1 and serial 12 after "Hearing Aid: " give
  // "Hearing Aid:  Model: X1 Serial#: 12". Two spaces follow the prefix because it ends with one
  // and the label starts with one.
  auto take = [&](const char* column, std::string& panel, const char* label, bool isDate) {
    const jet::Value v = o[column];
    if (v.isNull()) return;
    const std::string shown = isDate ? navigator::outlineDateText(v) : v.asText();
    owners.shown[column] = shown;
    panel += label + shown;
  };
  // The order of these calls is the reading order of the panels, since `take` appends.
  take("CliName", owners.clientText, " ", false);
  take("CliLastName", owners.clientText, " ", false);
  take("CliBirthDate", owners.clientText, " Birthdate: ", true);
  take("AidModel", owners.aidText, " Model: ", false);
  take("AidType", owners.aidText, " Type: ", false);
  take("AidSerialNo", owners.aidText, " Serial#: ", false);
  // The ear the aid is fitted to, which the test is of.
  if (!o["AidEar"].isNull() && !o["AidEar"].asText().empty()) take("AidEar", owners.aidText, " Ear: ", false);
  return owners;
}

// Call this after the window's aidCode has been set, as OPENAnsi87 does through showStoredTestRow:
// showWindowIOwners fills the test-data window's aid number from that field and not from the
// owners read here.
void showTestOwners(jet::Connection& db, std::int64_t testCode, const std::string& clientPrefix,
                    const std::string& aidPrefix) {
  showWindowIOwners(readTestOwners(db, testCode, clientPrefix, aidPrefix));
}

// Null codes stay empty optionals and do not become 0, so a test without an operator or client can
// be told from one with code 0.
StoredTestRow readStoredTestRow(const jet::Row& test) {
  auto code = [&](const char* column) {
    return test[column].isNull() ? std::nullopt : std::optional<std::int64_t>(test[column].asInteger());
  };
  return {code("PerCode"),
          code("InsCode"),
          code("CliCode"),
          code("CliAidCode"),
          navigator::outlineDateText(test["TstDate"]),
          navigator::outlineTimeText(test["TstTime"]),
          test["TstComment"].asText()};
}

void showStoredTestRow(std::int64_t testCode, const jet::Row& test) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestWindowModel& w = cw.testWindow;
  StoredTestRow row = readStoredTestRow(test);
  // This code is what later directs a comment save to this test. The aid code set below is needed
  // by the owner display that follows.
  cw.storedTestCode = testCode;
  cw.perCode = row.perCode;
  cw.insCode = row.insCode;
  cw.clientCode = row.clientCode;
  cw.aidCode = row.aidCode;
  w.boxes["HDate"] = std::move(row.date);
  w.boxes["HTime"] = std::move(row.time);
  if (!row.comment.empty()) w.boxes["HComment"] = std::move(row.comment);
}

// Fills the shared window and curve tables step by step from the database. Errors end here in a
// message box and a false result, so callers need no handler for them.
bool OPENAnsi87(std::int64_t testCode) {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  CouplerTestWindowModel& w = cw.testWindow;
  TestDataWindowModel& d = cw.dataWindow;
  try {
    auto db = db::currentDatabase();
    const auto tests = db::storedTestToShow(*db, testCode);
    if (!tests) {
      clearMousePointers();
      messageBox("OPENAnsi87_Error: . 0", BoxIcon::Exclamation, "Loading failure");
      return false;
    }
    const jet::Row& test = (*tests);
    showStoredTestRow(testCode, test);

    // A null type reads as 0 and so counts as unknown. For an unknown type the program's test kind
    // and shownKind stay as they were, and the curves below are loaded under that kept testState.
    const std::int64_t kind = test["TstTypeNo"].asInteger(0);
    if (kind == testStateAnsi87 || kind == testStateAcic) {
      // Captioned as the capture captions the kind.
      state.testState = cw.shownKind = static_cast<std::int32_t>(kind);
      showAnsi87KindTexts(state.testState, w, d);
    } else {
      w.boxes["HTType"] = "Unknown";
    }

    // Client and hearing aid.
    showTestOwners(*db, testCode, "Client: ", "Hearing Aid: ");

    // Hearing-aid test row and its parameters.
    const auto hits = db->query("SELECT * FROM HitTest WHERE TstCode = ? ORDER BY HitCode", {testCode});
    if (!hits.empty()) {
      const jet::Row& h = hits.front();
      // Every box reads as the capture wrote it: the same words and units,
      // and no value where the capture had none.
      auto valueBox = [](const jet::Value& v, const char* unit) {
        return isNoValue(v) ? std::string() : stored(v) + unit;
      };
      if (!isNoValue(h["HitMaxDbVal"]))
        w.boxes["HMSspl"] = "Max: " + levelText(h["HitMaxDbVal"].asReal()) + " dB. at " + stored(h["HitMaxFrVal"]) + " Hz.";
      // The attack value decides both boxes: without it the release box is also a single space,
      // even if a release time is stored.
      const bool attack = !isNoValue(h["HitAttack"]);
      w.boxes["hAttack"] = attack ? stored(h["HitAttack"]) + " ms at 2000 hz." : std::string(" ");
      w.boxes["hRelease"] = attack ? stored(h["HitRelease"]) + " ms" : std::string(" ");
      w.boxes["HEin"] = valueBox(h["HitEqINs"], " dB");
      w.boxes["HFogsrc"] = valueBox(h["HitfogSrc"], " dB.");
      // A missing or out-of-range battery code shows no value instead of stopping the opening.
      const jet::Value batt = int16OrNull(h["HitbattType"]);
      w.boxes["HBType"] = isNoValue(batt) ? std::string() : getBattTypeOV(static_cast<std::int16_t>(batt.asInteger()));
      w.boxes["HBdrain"] = valueBox(h["HitBattDrain"], " mA");
      // A missing type is looked up as -1. When the lookup gives no caption the box keeps its
      // text.
      if (const auto caption = coupler::aidTypeCaption(h["HitAidType"].isNull() ? -1 : h["HitAidType"].asInteger()))
        w.boxes["HAidType"] = *caption;
      const auto pms = db->query("SELECT * FROM HitPm1 WHERE HitCode = ?", {h["HitCode"].asInteger()});
      if (!pms.empty()) {
        const jet::Row& p = pms.front();
        // Reads the value as a real without a null test, so callers check with isNoValue first.
        // The line below needs both numbers because they share one sentence.
        auto oneDecimal = [](const jet::Value& v) { return numberText(roundHalfEven(v.asReal(), 1)); };
        if (!isNoValue(h["HitfogSrc"]) && !isNoValue(p["HRefGain"]))
          w.boxes["HSpaFog"] = "At " + oneDecimal(h["HitfogSrc"]) + " dB. : " + oneDecimal(p["HRefGain"]) + " dB.";
        w.boxes["HRtg"] = valueBox(p["HRefGain"], " dB.");
        w.boxes["HRtgCrv"] = valueBox(p["HCrvGain"], " dB.");
        w.boxes["HRLim"] = valueBox(p["HRsLim"], " dBSPL.");
        // Null, 0 and -32768 all read as OFF. The default of 0 catches null in the first test, so
        // the second asReal is not reached with a null.
        w.boxes["HCoil"] = (p["HCoilSn"].asReal(0) == 0 || p["HCoilSn"].asReal() == -32768) ? std::string("OFF")
                                                                                              : stored(p["HCoilSn"]) + " dB";
        w.boxes["HHfa"] = valueBox(p["HAvSpl"], " dBSPL.");
        // Derived, not stored: an HAvSpl of 110.5 gives 110.5 - 77 = 33.5.
        if (!isNoValue(p["HAvSpl"])) w.boxes["HHfa77"] = numberText(roundHalfEven(p["HAvSpl"].asReal() - 77, 1)) + " dB.";
        w.grid5.setTextMatrix(0, 0, stored(p["HAvf1"]));
        w.grid5.setTextMatrix(0, 1, stored(p["HAvf2"]));
        w.grid5.setTextMatrix(0, 2, stored(p["HAvf3"]));
        // The first averaging frequency chooses the wording of four labels. Exactly 1000 gives the
        // HFA captions; another number, or null through the default 0, gives SPA.
        const bool hfa = p["HAvf1"].asReal(0) == 1000;
        w.label2[40] = hfa ? "HFA Freq." : "SPA Freq.";
        w.label2[52] = hfa ? "HFA SSPL90" : "SPA SSPL90";
        w.label2[39] = hfa ? "HFA FOG" : "SPA FOG";
        w.label2[9] = hfa ? "HFA SSPL90-77" : "SPA SSPL90-77";
        // Outer index is the grid column, inner index the row below the heading, so cols[1][2],
        // HDst3, lands in row 3, column 1. The column order must match the THD, Dist Frq and Src
        // headings set by layoutTestWindow.
        const char* cols[3][3] = {{"HThd1", "HThd2", "HThd3"}, {"HDst1", "HDst2", "HDst3"}, {"HSrc1", "HSrc2", "HSrc3"}};
        for (int c = 0; c < 3; ++c)
          for (int r = 0; r < 3; ++r) w.grid2.setTextMatrix(r + 1, c, isNoValue(p[cols[c][r]]) ? std::string() : stored(p[cols[c][r]]));
        // The frequency range as it is stored, as the capture shows it.
        for (int i = 0; i < 2; ++i) {
          const jet::Value f = p[i == 0 ? "HF1" : "HF2"];
          if (!isNoValue(f)) w.grid1.setTextMatrix(1, i, (i == 0 ? " < " : " > ") + stored(f));
          // The heading is written even when the frequency has no value, and it replaces the one
          // the layout gave.
          w.grid1.setTextMatrix(0, i, "F" + std::to_string(i + 1) + " (Hz.)");
        }
      }
    }

    // Curves.
    const std::vector<StoredCurve> curves = readCouplerCurves(*db, testCode, std::int16_t{80});
    if (!curves.empty()) {
      // Counts by the same rule the loop below uses to raise k, so that the tables have a row for
      // each number handed out. An ordinary curve, a type 80 curve with points and another
      // ordinary curve count as 2 and are numbered 1 and 2.
      int graphCurves = 0;
      for (const StoredCurve& c : curves)
        if (c.curType.value_or(0) != 80 || c.points.empty()) ++graphCurves;  // as numbered below
      CurveTables& tables = state.tables;
      // Rows and slots for the graph curves; the input/output curve has its grid.
      const int n = std::min(graphCurves, kGraphCurveSlots);
      // The tables must have their size before the loop writes to row k and buffer k - 1. Seven
      // graph curves give n = 5, and the loop stops when k reaches 6.
      tables.curveInfoTable.redim(n);
      tables.curveHeaderTable.redim(n);
      tables.redimCurves(n);
      // The grids keep the headings their layout gave them, as after a capture.
      clearGridCells(d.grid4);
      clearGridCells(d.grid6);
      // clearAll takes the headings with it, unlike clearGridCells, so they are written again.
      d.grid3.clearAll();
      d.grid3.setTextMatrix(0, 0, "In(dBSPL)");
      d.grid3.setTextMatrix(0, 1, "Out (dBSPL)");
      int k = 0;
      for (const StoredCurve& curve : curves) {
        if (curve.curType.value_or(0) == 80) {
          if (curve.points.empty()) {
            ++k;  // keeps its number, as it always has
            continue;
          }
          // Eleven rows are numbered 0 to 10, so the loop stops once row passes 10; with one fixed
          // row that leaves ten points. A point's frequency field holds the input level for this
          // curve, which is why it goes under the In heading.
          d.grid3.setRows(11);
          int row = d.grid3.fixedRows();
          for (const CurvePoint& p : curve.points) {
            if (row > 10) break;
            if (p.frequency) d.grid3.setTextMatrix(row, 0, numberText(*p.frequency));
            if (p.level) d.grid3.setTextMatrix(row, 1, levelText(*p.level));
            ++row;
          }
          // The graph is built from the grid, so the cells have to be filled first.
          setupIOGraph(w.ioGraph, d.grid3);
          continue;
        }
        ++k;
        // More graph curves than the grids and boxes hold are left out, not a failure half-way.
        if (k > kGraphCurveSlots) break;
        // A null pointer says that the curve has no stored header or no HitCurve row. This call
        // must come before the label is read, since the label is taken from the table row it
        // fills.
        loadStoredCurveInfo(tables, static_cast<std::int16_t>(k), curve.headerStored ? &curve.header : nullptr,
                            curve.hitCurve ? &*curve.hitCurve : nullptr, *db, state.testState);
        // A curve without points keeps its number and its information row but gets no grid columns
        // and no ticked box.
        if (curve.points.empty()) continue;
        // Headed and written as the capture heads and writes them.
        const std::string label = tables.curveInfoTable.entry(k).field(15).text.value_or("");
        // Curve k owns columns 2k - 2 for frequency and 2k - 1 for level, and the label heads the
        // level column. Curve 1 uses columns 0 and 1, curve 3 uses 4 and 5.
        d.grid4.setTextMatrix(0, 2 * k - 1, label);
        d.grid6.setTextMatrix(0, 2 * k - 1, label);
        // The buffer has a fixed number of slots per curve, so longer curves are cut to fit. The
        // grid is only ever enlarged here, because shrinking it for a short curve would drop rows
        // of a longer one before it.
        const int points = std::min<int>(static_cast<int>(curve.points.size()), curvePointSlots);
        if (d.grid4.rows() < d.grid4.fixedRows() + points) d.grid4.setRows(d.grid4.fixedRows() + points);
        CurvePoints& slot = tables.curveBuffer.at(static_cast<std::size_t>(k - 1));
        for (int p = 0; p < points; ++p) {
          const CurvePoint& pt = curve.points[static_cast<std::size_t>(p)];
          const int row = d.grid4.fixedRows() + p;
          if (pt.frequency) d.grid4.setTextMatrix(row, 2 * k - 2, numberText(*pt.frequency));
          if (pt.level) d.grid4.setTextMatrix(row, 2 * k - 1, levelText(*pt.level));
          // The whole point is kept, even with a missing frequency or level, so buffer positions
          // stay in step with grid rows.
          slot[static_cast<std::size_t>(p)] = pt;
        }
        // Distortion points go to their own grid, with the same column pairs, and not into the
        // curve buffer.
        const int dist = static_cast<int>(curve.distortion.size());
        if (d.grid6.rows() < d.grid6.fixedRows() + dist) d.grid6.setRows(d.grid6.fixedRows() + dist);
        for (int q = 0; q < dist; ++q) {
          const CurvePoint& pt = curve.distortion[static_cast<std::size_t>(q)];
          const int row = d.grid6.fixedRows() + q;
          if (pt.frequency) d.grid6.setTextMatrix(row, 2 * k - 2, numberText(*pt.frequency));
          if (pt.level) d.grid6.setTextMatrix(row, 2 * k - 1, levelText(*pt.level));
        }
        // Showing the box matters for a third curve: layoutTestWindow hides chkCurve[2] for the
        // ANSI 87 and ACIC kinds, and k = 3 brings it back.
        CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
        box.caption = label;
        box.ticked = true;
        box.visible = true;
      }
    }

    finishOpenedCouplerTest(state.tables.curveInfoTable.lastCurve());
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox(errorLine("OPENAnsi87_Error: ", e), BoxIcon::Exclamation, "Loading failure");
    return false;
  }
}

}  // namespace orvalis::ansi87
