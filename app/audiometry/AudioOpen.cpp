// Loading a stored audiometric test into the audiogram screen: the client,
// the test's operator, audiometer, date, time and notes, the ear boxes, the
// speech lines, the impedance rows, the target rule labels and the curves.
#include <string>
#include <vector>

#include "audiometry/AudioTestFields.h"
#include "audiometry/TransducerLimits.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/StoreErrors.h"
#include "audiometry/StoredAudiogramPoints.h"
#include "audiometry/TestDateTexts.h"
#include "db/OfficeDatabaseFile.h"
#include "db/TestFiling.h"
#include "db/TestProvenance.h"
#include "jet/Connection.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis::audiometry {
namespace {

// An empty column gives no choice instead of code 0, which matches how the change check reads
// PerCode and InsCode against the two combos.
std::optional<std::int64_t> optionalCode(const jet::Value& value) {
  if (isEmpty(value)) return std::nullopt;
  return value.asInteger();
}

// A stored rule code; nullopt when the column holds no number.
std::optional<std::uint8_t> storedRule(const jet::Value& value) {
  // An empty column and a text that is not a number both give nullopt, so the caller keeps the
  // rule it already has.
  if (isEmpty(value)) return std::nullopt;
  if (value.isText() && !isNumeric(value.asText())) return std::nullopt;
  const double rule = value.asReal();
  // The range is tested before rounding, so 255.4 is refused, not rounded down to 255, and the
  // cast to eight bits never wraps.
  if (rule < 0.0 || rule > 255.0) throw NumberedError(6, "Overflow");
  return static_cast<std::uint8_t>(roundToEvenWhole(rule));
}

void loadSpeechLines(jet::Connection& db, AudiogramScreen& screen, std::int64_t audCode) {
  for (const jet::Row& row :
       db.query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo, rowid", {audCode})) {
    const auto boxes = speechLineBoxes(screen, static_cast<int>(row["AudLineNo"].asInteger(-1)));
    // A null pointer marks a column this line has no box for, such as the binaural masking. The
    // change check and the save skip the same columns, so the stored value stays as it is.
    for (std::size_t c = 0; c < kSpeechColumns.size(); ++c)
      if (boxes[c]) *boxes[c] = storedText(row[kSpeechColumns[c]]);
  }
}

void loadImpedanceRows(jet::Connection& db, AudiogramScreen& screen, std::int64_t audCode) {
  for (const jet::Row& row :
       db.query("SELECT * FROM AudioImpedance WHERE AudCode = ? ORDER BY ImpDataNo, ImpCode", {audCode})) {
    const std::int64_t n = row["ImpDataNo"].asInteger(-1);
    // A row without a number reads as -1 and is refused here too. The check must come before the
    // index is used on the grids, and the throw ends the load before any curve is read.
    if (n < 0 || n > 3) throw NumberedError(9, "Subscript out of range");
    const auto index = static_cast<std::size_t>(n);
    GridModel& reflexes = screen.ImpGrid[index];
    reflexes.setRow(0);
    for (int c = 0; c < 9; ++c) reflexes.setTextMatrix(0, c, storedText(row[kReflexColumns[static_cast<std::size_t>(c)]]));
    screen.impDecay1[index] = decayButtonFor(storedText(row["ImpDecay1"]));
    // The eight decay buttons are two runs of four: row 2 fills button 2 from ImpDecay1 and button
    // 6 from ImpDecay2. The save reads the tags back by the same layout.
    screen.impDecay1[index + 4] = decayButtonFor(storedText(row["ImpDecay2"]));
    if (n <= 1) {
      const auto boxes = tympanometryBoxes(screen, static_cast<int>(n));
      for (std::size_t c = 0; c < kTympanometryColumns.size(); ++c)
        *boxes[c] = storedText(row[kTympanometryColumns[c]]);
    }
    if (n == 0) screen.TympoPTFreq = storedText(row["tymPureToneFrq"]);
  }
}

// Each point at the row of its own frequency; what the window has no cell
// for is said once the test is open, and kept by the save.
std::vector<StoredPoint> loadCurves(jet::Connection& db, AudiogramScreen& screen, std::int32_t testCode) {
  // This first pass only sizes the grids, before the second one writes into them. The join leaves
  // out curves that have no points.
  for (const jet::Row& curve :
       db.query("SELECT CurveParam.CurType, COUNT(CurveData.CurCode) AS Points FROM CurveParam JOIN CurveData "
                "ON CurveData.CurCode = CurveParam.CurCode WHERE CurveParam.TstCode = ? "
                "GROUP BY CurveParam.CurCode ORDER BY CurveParam.CurType, CurveParam.CurCode",
                {testCode})) {
    const auto column = curveCodeColumn(static_cast<int>(curve["CurType"].asInteger(0)));
    if (!column) continue;
    GridModel& grid = screen.grid(column->grid);
    const int p = static_cast<int>(curve["Points"].asInteger(0));
    // Grids grow here and never shrink. With 1 fixed row and 12 rows in all, a curve of 20 points
    // makes 21 rows and one of 5 points makes 15.
    if (grid.rows() < grid.fixedRows() + p)
      grid.setRows(grid.fixedRows() + p);
    else if (grid.rows() < grid.fixedRows() + 14)
      grid.setRows(grid.fixedRows() + 14);
  }
  // The change check and the save place points through this same call, so all three agree on which
  // points are shown.
  PlacedPoints placed = placeStoredPoints(db, testCode);
  for (const PlacedPoints::Shown& shown : placed.shown) {
    GridModel& grid = screen.grid(shown.column.grid);
    // Only a mark of exactly 1 puts the star before the level: 40 with mark 1 shows as "*40", with
    // a null mark as "40".
    const bool noResponse = !shown.point.noResponse.isNull() && shown.point.noResponse.asReal() == 1.0;
    grid.setTextMatrix(grid.fixedRows() + shown.row, gridColumn(screen, shown.column),
                       (noResponse ? "*" : "") + storedText(shown.point.level));
  }
  // The list is a member of a local, which a plain return would copy, so it is moved explicitly.
  return std::move(placed.notShown);
}

}  // namespace

void loadTestClient(jet::Connection& db, AudiogramScreen& screen, AudiometryState& state) {
  const auto rows = db.query("SELECT CliName, CliLastName, cliPicture, CliBirthDate FROM Client WHERE CliCode = ?",
                             {state.currentClientCode});
  // Without a client row every field becomes empty, so the previous client's details do not stay
  // on the screen.
  const auto field = [&](const char* column) { return rows.empty() ? std::string() : storedText(rows[0][column]); };
  screen.Text1 = field("CliName");
  screen.Text2 = field("CliLastName");
  screen.Pic1 = field("cliPicture");
  state.clientBirthDate = field("CliBirthDate");
  screen.Text9 = storedDateShown(state.clientBirthDate);
}

// Both the current client code and the current test code must be set in the state before this is
// called.
void AudioOpen(AudiogramScreen& screen, AudiometryState& state) {
  try {
    const std::shared_ptr<jet::Connection> db = db::currentDatabase();
    // Each opened test starts from no rule, so a later new test does not
    // inherit the rule of one opened before it.
    state.targetConvRuleR = 0;
    state.targetConvRuleL = 0;
    state.pointsNotShown.clear();
    // These curve types belong to one test. Left over from another, they would make the change
    // check report a change and the save drop hidden points of those types.
    state.notShownPointsDeleted.clear();

    loadTestClient(*db, screen, state);

    const auto tests = db::storedTestToShow(*db, state.currentTestCode, true);
    if (tests) {
      const jet::Row& test = *tests;
      screen.DBCombo3 = optionalCode(test["PerCode"]);
      screen.DBCombo4 = optionalCode(test["InsCode"]);
      screen.provenance = db::provenanceOfTestRow(test);
      // The audiometer choice and the provenance must both be set by now. The save later writes
      // the provenance back from the screen.
      nameTestAudiometer(screen.DBCombo4, screen.provenance);
      state.testDateTyped = state.testTimeTyped = false;
      screen.Dtext1 = storedDateShown(storedText(test["TstDate"]));
      // The shown text is kept beside the stored one: while the box still equals it, the save
      // stores the original value without reading the box again. The time below works the same
      // way.
      state.testDateShown = screen.Dtext1;
      state.testDateIso = storedText(test["TstDate"]);
      state.testTimeIso = storedText(test["TstTime"]);
      screen.TText1 = storedTimeShown(state.testTimeIso);
      state.testTimeShown = screen.TText1;
      // The notes are the test's own, shown whether its audiometric row is
      // there or not: the save writes them back from the box.
      screen.AudNoteTxt = storedText(test["TstComment"]);
    }
    // The lowest AudCode is taken, as in the change check and the save, so all three work on the
    // same row if a test has several.
    const auto audioTests = db->query("SELECT * FROM AudioTest WHERE TstCode = ? ORDER BY AudCode LIMIT 1",
                                      {state.currentTestCode});
    if (tests && !audioTests.empty()) {
      const jet::Row& audio = audioTests.front();
      const std::int64_t audCode = audio["AudCode"].asInteger();
      for (const BoxField& field : audioTestBoxFields()) *screen.box(field.box) = storedText(audio[field.column]);
      // A column without a rule leaves the 0 set at the start.
      if (const auto rule = storedRule(audio["TargetConvR"])) state.targetConvRuleR = *rule;
      if (const auto rule = storedRule(audio["TargetConvL"])) state.targetConvRuleL = *rule;
      // The labels go in the heading row, right ear in CrvGrid2 and left in CrvGrid1, once both
      // rules are known.
      screen.CrvGrid2.setTextMatrix(0, screen.CrvGrid2.fixedCols() + 7, targetRuleLabel(state.targetConvRuleR));
      screen.CrvGrid1.setTextMatrix(0, screen.CrvGrid1.fixedCols() + 7, targetRuleLabel(state.targetConvRuleL));
      loadSpeechLines(*db, screen, audCode);
      loadImpedanceRows(*db, screen, audCode);
    }

    // Curves hang on the test code, not on AudCode, so they load even when the AudioTest row is
    // missing.
    state.pointsNotShown = loadCurves(*db, screen, state.currentTestCode);
    if (!state.pointsNotShown.empty())
      messageBox(pointsNotShownText(state.pointsNotShown), BoxButtons::OK | BoxIcon::Information);

    if (!tests) {
      // Nothing is stored under this code: the next save makes a new test.
      state.isNewAudiogram = true;
      state.audiogramStored = false;
    } else {
      state.audiogramStored = true;
    }
  } catch (const std::exception& e) {
    // Boxes filled before the error keep their new contents, while the new and stored flags, set
    // last, keep their earlier values.
    messageBox(storeErrorText("AudioOpenErr1: ", e), BoxButtons::OK | BoxIcon::Exclamation);
  }
}

}  // namespace orvalis::audiometry
