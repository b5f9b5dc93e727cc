// Saving an audiometric test. Everything is written in one transaction on the
// current database: the Test and AudioTest rows, the five speech lines, the
// four impedance rows, the curves and the converted target curves. Only when
// it has been committed does the screen take the saved state; a client or a
// test another user deleted meanwhile gets nothing, and the screen keeps
// its unsaved test.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audiometry/AudioTestFields.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/StoreErrors.h"
#include "audiometry/StoredAudiogramPoints.h"
#include "audiometry/TestDateTexts.h"
#include "shell/GeneralFormats.h"
#include "shell/helpers/FieldValidators.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "db/TestProvenance.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/NumberedError.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::audiometry {
namespace {

using jet::Field;
using jet::Value;

// Updates one row found by its SQLite row id; the columns are checked as an
// update of the layer checks them.
void updateByRowId(jet::Connection& db, const char* table, const std::vector<Field>& fields, std::int64_t rowId) {
  db.checkFields(table, fields);
  std::string sql = std::string("UPDATE \"") + table + "\" SET ";
  jet::Params params;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    sql += "\"" + fields[i].name + "\" = ?";
    params.push_back(fields[i].value);
  }
  sql += " WHERE rowid = ?";
  params.push_back(rowId);
  db.execute(sql, params);
}

std::int32_t writeTestRow(jet::Connection& db, const AudiogramScreen& screen, const AudiometryState& state,
                          const Value& testDate, const Value& testTime) {
  std::vector<Field> fields = {
      {"TstTypeNo", 1},
      {"CliCode", state.currentClientCode},
      {"TstComment", boxValue(screen.AudNoteTxt)},
      {"TstDate", testDate},
      {"TstTime", testTime},
      {"PerCode", Value(screen.DBCombo3)},
      {"InsCode", Value(screen.DBCombo4)},
  };
  // A copy of a test measured elsewhere (Save As New) was measured there too.
  db::appendProvenanceFields(db, fields, screen.provenance);
  if (state.isNewAudiogram) return static_cast<std::int32_t>(db.insert("Test", fields));
  if (db.update("Test", fields, "TstCode", state.currentTestCode) == 0)
    throw NumberedError(3021, "No current record");
  return state.currentTestCode;
}

std::int64_t writeAudioTestRow(jet::Connection& db, AudiogramScreen& screen, const AudiometryState& state,
                               std::int32_t testCode) {
  std::vector<Field> fields = {{"TstCode", testCode}};
  for (const BoxField& field : audioTestBoxFields()) fields.push_back({field.column, boxValue(*screen.box(field.box))});
  fields.push_back({"TargetConvR", static_cast<int>(state.targetConvRuleR)});
  fields.push_back({"TargetConvL", static_cast<int>(state.targetConvRuleL)});

  // A stored test that lost its AudioTest row gets one, as missing lines do.
  if (!state.isNewAudiogram) {
    const Value existing =
        db.scalar("SELECT AudCode FROM AudioTest WHERE TstCode = ? ORDER BY AudCode LIMIT 1", {testCode});
    if (!existing.isNull()) {
      db.update("AudioTest", fields, "AudCode", existing);
      return existing.asInteger();
    }
  }
  return db.insert("AudioTest", fields);
}

void writeSpeechLines(jet::Connection& db, AudiogramScreen& screen, std::int64_t audCode) {
  for (int line = 1; line <= 5; ++line) {
    std::vector<Field> fields = {
        {"AudEar", static_cast<int>(speechLineEar(line))}, {"AudLineNo", line}, {"aidCode", speechLineAidCode(line)}};
    const auto boxes = speechLineBoxes(screen, line);
    for (std::size_t c = 0; c < kSpeechColumns.size(); ++c)
      if (boxes[c]) fields.push_back({kSpeechColumns[c], boxValue(*boxes[c])});

    const Value rowId = db.scalar(
        "SELECT rowid FROM AudioParam WHERE AudCode = ? AND AudLineNo = ? ORDER BY rowid LIMIT 1", {audCode, line});
    if (rowId.isNull()) {
      fields.insert(fields.begin(), Field{"AudCode", audCode});
      db.insert("AudioParam", fields);
    } else {
      updateByRowId(db, "AudioParam", fields, rowId.asInteger());
    }
  }
}

void writeImpedanceRows(jet::Connection& db, AudiogramScreen& screen, std::int64_t audCode) {
  for (int n = 0; n <= 3; ++n) {
    std::vector<Field> fields = {{"ImpDataNo", n},
                                 {"ImpDecay1", boxValue(screen.impDecay1[static_cast<std::size_t>(n)].tag)},
                                 {"ImpDecay2", boxValue(screen.impDecay1[static_cast<std::size_t>(n + 4)].tag)}};
    const GridModel& reflexes = screen.ImpGrid[static_cast<std::size_t>(n)];
    for (int c = 0; c < 9; ++c)
      fields.push_back({kReflexColumns[static_cast<std::size_t>(c)], boxValue(reflexes.textMatrix(0, c))});
    if (n <= 1) {
      const auto boxes = tympanometryBoxes(screen, n);
      for (std::size_t c = 0; c < kTympanometryColumns.size(); ++c)
        fields.push_back({kTympanometryColumns[c], boxValue(*boxes[c])});
    }
    if (n == 0) fields.push_back({"tymPureToneFrq", boxValue(screen.TympoPTFreq)});

    const Value impCode = db.scalar(
        "SELECT ImpCode FROM AudioImpedance WHERE AudCode = ? AND ImpDataNo = ? ORDER BY ImpCode LIMIT 1",
        {audCode, n});
    if (impCode.isNull()) {
      fields.insert(fields.begin(), Field{"AudCode", audCode});
      db.insert("AudioImpedance", fields);
    } else {
      db.update("AudioImpedance", fields, "ImpCode", impCode);
    }
  }
}

// The test's earlier curves that have points, with their points: the
// audiogram curves and the converted targets the last save wrote, each of
// a type the window has a column for. A curve of any other type (one the
// NOAH module stored as "Unknown") is not the window's to rewrite: it stays.
void deleteStoredCurves(jet::Connection& db, std::int32_t testCode) {
  std::vector<std::int64_t> curves;
  for (const jet::Row& row : db.query("SELECT DISTINCT CurveParam.CurCode, CurveParam.CurType FROM CurveParam "
                                      "JOIN CurveData ON CurveParam.CurCode = CurveData.CurCode "
                                      "WHERE CurveParam.TstCode = ? ORDER BY CurveParam.CurCode",
                                      {testCode}))
    if (curveCodeColumn(static_cast<int>(row.at(1).asInteger(0)))) curves.push_back(row.at(0).asInteger());
  for (std::int64_t curve : curves) db.execute("DELETE FROM CurveData WHERE CurCode = ?", {curve});
  for (std::int64_t curve : curves) db.execute("DELETE FROM CurveParam WHERE CurCode = ?", {curve});
}

// A column is stored when any of its cells holds a level, with or without
// the no-response mark.
bool columnHasLevel(const GridModel& grid, int col) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    if (cellPoint(grid.textMatrix(row, col)).level) return true;
  return false;
}

Value optionalValue(const std::optional<std::int16_t>& v) {
  if (!v) return nullptr;
  return static_cast<int>(*v);
}
Value optionalValue(const std::optional<double>& v) {
  if (!v) return nullptr;
  return *v;
}

// The points of the stored test that the window does not show, by the
// curve type they are kept under.
using KeptPoints = std::map<std::int64_t, std::vector<StoredPoint>>;
KeptPoints pointsNotShown(jet::Connection& db, std::int32_t testCode) {
  KeptPoints kept;
  for (const StoredPoint& point : placeStoredPoints(db, testCode).notShown)
    if (curveCodeColumn(static_cast<int>(point.curveType))) kept[point.curveType].push_back(point);
  return kept;
}

// Each curve the grids hold, with the points of its type the window does
// not show, kept as stored, in the order of their frequencies.
void writeCurves(jet::Connection& db, const AudiogramScreen& screen, std::int32_t testCode, const KeptPoints& kept) {
  for (const AudCurveCode& curve : audiogramCurveCodes()) {
    const GridModel& grid = screen.grid(curve.column.grid);
    const int col = gridColumn(screen, curve.column);
    const auto keptHere = kept.find(curve.code);
    const bool fromGrid = columnHasLevel(grid, col);
    if (!fromGrid && keptHere == kept.end()) continue;
    struct Row {
      double frequency;
      Value x, y, z;
    };
    std::vector<Row> rows;
    const int frequencyCol = grid.fixedCols() - 1;
    for (int row = grid.fixedRows(); fromGrid && row < grid.rows(); ++row) {
      const std::string& frequency = grid.textMatrix(row, frequencyCol);
      if (frequency.empty()) continue;
      const CellPoint point = cellPoint(grid.textMatrix(row, col));
      const auto x = wholeNumber(frequency);
      rows.push_back({x ? static_cast<double>(*x) : 0.0, optionalValue(x), optionalValue(point.level),
                      optionalValue(point.noResponse)});
    }
    if (keptHere != kept.end())
      for (const StoredPoint& p : keptHere->second)
        rows.push_back({p.frequency.isNull() ? 0.0 : p.frequency.asReal(), p.frequency, p.level, p.noResponse});
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.frequency < b.frequency; });
    const std::int64_t curCode = db.insert(
        "CurveParam", {{"TstCode", testCode},
                       {"CurType", static_cast<int>(curve.code)},
                       {"CurRef", 0},
                       {"CurXTitle", "Frequency"},
                       {"CurYTitle", "Amplitude"},
                       {"CurZTitle", nullptr},
                       {"CurXMeas", "Hz."},
                       {"CurYMeas", " dB."},
                       {"CurZMeas", nullptr},
                       {"CurPoint", nullptr},
                       {"CurOther", ""},
                       {"CurComment", "The curve is captured from the Audiometric Test done in Orvalis."},
                       {"curfxflag0", 17536},
                       {"CurFxFlag1", 3072}});
    for (const Row& row : rows)
      db.insert("CurveData", {{"CurCode", curCode}, {"CurDatXVal", row.x}, {"CurDatYVal", row.y}, {"CurDatZVal", row.z}});
  }
}

// After the save the curve cells show what was stored, as the reopened test
// shows them: a level in its shortest text, a cell without a level empty.
// The change check then finds the saved window unchanged.
void showStoredCells(AudiogramScreen& screen) {
  for (const AudCurveCode& curve : audiogramCurveCodes()) {
    GridModel& grid = screen.grid(curve.column.grid);
    const int col = gridColumn(screen, curve.column);
    const int frequencyCol = grid.fixedCols() - 1;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
      // Rows without a frequency store no point; their cells stay as typed.
      if (grid.textMatrix(row, frequencyCol).empty()) continue;
      const std::string& cell = grid.textMatrix(row, col);
      const std::string stored = storedCellText(cell);
      if (stored != cell) grid.setTextMatrix(row, col, stored);
    }
  }
}

// After the save, new or over a stored test: the test menu moves to the
// window's client and lists its tests as stored.
void showSavedTestInTestMenu(const AudiogramScreen& screen, std::int64_t testCode) {
  const auto client = parseNumber(screen.CliNo);
  if (screen.CliNo.empty() || !client) return;
  const auto clientCode = static_cast<std::int64_t>(*client);
  navigator::testMenuState().data1.findFirst("CliCode", clientCode);
  navigator::testMenuFollowsSave({testCode, clientCode, std::nullopt});
}

}  // namespace

TestDateAndTime testDateAndTimeToStore(const AudiogramScreen& screen, const AudiometryState& state) {
  TestDateAndTime when;
  // A box left as the window filled it stands for what it was filled from.
  if (!state.testDateIso.empty() && screen.Dtext1 == state.testDateShown)
    when.date = state.testDateIso;
  else if (const auto typed = readTypedDate(screen.Dtext1))
    when.date = typed->iso;
  else if (screen.Dtext1.find_first_not_of(" \t") != std::string::npos)
    when.refusedBox = "Dtext1";
  if (!state.testTimeIso.empty() && screen.TText1 == state.testTimeShown)
    when.time = state.testTimeIso;
  else if (const auto typed = readTypedTime(screen.TText1))
    when.time = *typed;
  else if (screen.TText1.find_first_not_of(" \t") != std::string::npos && !when.refusedBox)
    when.refusedBox = "TText1";
  return when;
}

void noteTypedTestDateAndTime(const AudiogramScreen& screen, AudiometryState& state) {
  if (screen.Dtext1 != state.testDateShown) state.testDateTyped = true;
  if (screen.TText1 != state.testTimeShown) state.testTimeTyped = true;
}

bool AudioSave(AudiogramScreen& screen, AudiometryState& state) {
  // (the box shows the stored form after the save: what was typed is
  // remembered here)
  noteTypedTestDateAndTime(screen, state);
  // What is still being typed is stored as the window shows it once left:
  // a no-response mark without a level at the level the audiogram draws it.
  settleTypedValues(screen);
  // A new audiogram nothing was entered in (listening that heard no
  // response, a window opened and left) is no test. A stored test emptied by
  // the operator is an edit of that test and is saved.
  if (state.isNewAudiogram && holdsNoTestValue(screen)) {
    messageBox(kNoAudiogramValueText, BoxButtons::OK);
    return false;
  }
  // A value typed outside its field is stored neither whole nor in part.
  if (!noOutsideValue(firstOutsideAudiogramValue(screen), "The test is not saved")) return false;
  try {
    // The date box is rewritten in the general date format; the change
    // reaches the screen only with the commit. A text that is no date in
    // that format is refused, the box keeping it: the test is never stored
    // undated nor under a date read in another order. A time box holding a
    // text that is no time is refused the same way: the test is never
    // stored with its time silently dropped.
    const TestDateAndTime when = testDateAndTimeToStore(screen, state);
    if (when.refusedBox && std::string_view(when.refusedBox) == "Dtext1") {
      messageBox(testDateRefusedText(), BoxIcon::Exclamation);
      focusRefusedDate("Dtext1");
      return false;
    }
    if (when.refusedBox && std::string_view(when.refusedBox) == "TText1") {
      messageBox(testTimeRefusedText(), BoxIcon::Exclamation);
      focusRefusedDate("TText1");
      return false;
    }
    const Value& testDate = when.date;
    const Value& testTime = when.time;
    const std::string dateBox = testDate.isNull() ? std::string() : storedDateShown(testDate.asText());

    const std::shared_ptr<jet::Connection> db = db::currentDatabase();
    // Written under the window's client while that client is still one, and
    // over the stored test while it is still stored.
    db::TestFiling filing;
    filing.client = db::keyOrNone(state.currentClientCode);
    if (!state.isNewAudiogram) filing.storedTest = state.currentTestCode;
    std::int32_t testCode = 0;
    const bool written = db::writeTestAsFiled(*db, filing, [&] {
      testCode = writeTestRow(*db, screen, state, testDate, testTime);
      const std::int64_t audCode = writeAudioTestRow(*db, screen, state, testCode);
      writeSpeechLines(*db, screen, audCode);
      writeImpedanceRows(*db, screen, audCode);
      // What the window does not show of the stored test is kept as stored.
      KeptPoints kept;
      if (!state.isNewAudiogram) {
        kept = pointsNotShown(*db, testCode);
        // A curve a delete command emptied goes whole, what was not shown too.
        for (const std::int64_t type : state.notShownPointsDeleted) kept.erase(type);
        deleteStoredCurves(*db, testCode);
      }
      writeCurves(*db, screen, testCode, kept);
      SaveTargetCurves(*db, screen, state, testCode);
    });
    if (!written) return false;
    // What the saved test now holds and the window does not show.
    state.pointsNotShown = placeStoredPoints(*db, testCode).notShown;
    state.notShownPointsDeleted.clear();

    screen.Dtext1 = dateBox;
    state.testDateShown = dateBox;
    state.testDateIso = testDate.isNull() ? std::string() : testDate.asText();
    // The time box shows the time stored, in the office's time format.
    state.testTimeIso = testTime.isNull() ? std::string() : testTime.asText();
    screen.TText1 = storedTimeShown(state.testTimeIso);
    state.testTimeShown = screen.TText1;
    showStoredCells(screen);
    state.currentTestCode = testCode;
    state.isNewAudiogram = false;
    state.newAudiogramPending = false;
    state.audiogramStored = true;
    showSavedTestInTestMenu(screen, testCode);
    return true;
  } catch (const std::exception& e) {
    messageBox(storeErrorText("AudSaveErr1: ", e), BoxButtons::OK);
    return false;
  }
}

}  // namespace orvalis::audiometry
