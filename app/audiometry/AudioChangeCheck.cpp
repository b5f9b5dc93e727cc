// Whether the audiogram screen differs from the test stored under
// `currentTestCode`: the test's date, time, operator, audiometer and notes,
// the ear boxes, the list and method boxes, the target rules, the speech
// lines, the impedance page and every audiogram curve, value by value, in
// the same text the loader shows. Every value a person can change on the
// window is one the save stores, so every one is compared: a change the
// check missed would be dropped without a question on the way out.
#include <array>
#include <optional>
#include <string>

#include "audiometry/AudioTestFields.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/StoreErrors.h"
#include "audiometry/StoredAudiogramPoints.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {
namespace {

// A stored value against a box: an empty stored value wants an empty box,
// any other the loader's text of it, character for character.
bool differs(const jet::Value& stored, const std::string& box) {
  if (isEmpty(stored)) return !box.empty();
  return storedText(stored) != box;
}

// A cell as the comparison reads it: a cell that holds no level ("*" alone)
// stores none, so it reads as empty, as the reopened test shows it.
std::string comparedCell(const std::string& cell) { return cellPoint(cell).level ? cell : std::string(); }

// A stored point against its cell. A point without a level wants an empty
// cell, as the loader shows it.
bool pointDiffers(const jet::Value& level, const jet::Value& mark, const std::string& shownCell) {
  const std::string cell = comparedCell(shownCell);
  if (isEmpty(level)) return !cell.empty();
  const bool noResponse = !mark.isNull() && mark.asReal() == 1.0;
  const std::string text = storedText(level);
  if (level.asReal() == 0.0 && cell.empty()) return false;
  return cell != (noResponse ? "*" : "") + text;
}

std::optional<std::int64_t> storedCode(const jet::Value& value) {
  if (isEmpty(value)) return std::nullopt;
  return value.asInteger();
}

// A stored value against what the save would store in its place.
bool storedDiffers(const jet::Value& stored, const jet::Value& toStore) {
  if (isEmpty(stored) || isEmpty(toStore)) return isEmpty(stored) != isEmpty(toStore);
  return storedText(stored) != storedText(toStore);
}

// The Test row: date and time as the save would read their boxes (a box
// whose text is no date or time is a change, which the save then refuses),
// the operator and audiometer chosen and the general notes.
bool testRowDiffers(const jet::Row& test, const AudiogramScreen& screen, const AudiometryState& state) {
  const TestDateAndTime when = testDateAndTimeToStore(screen, state);
  if (when.refusedBox) return true;
  return storedDiffers(test["TstDate"], when.date) || storedDiffers(test["TstTime"], when.time) ||
         storedCode(test["PerCode"]) != screen.DBCombo3 || storedCode(test["InsCode"]) != screen.DBCombo4 ||
         differs(test["TstComment"], screen.AudNoteTxt);
}

// The impedance page against the four impedance rows, as the loader shows
// them (the last row of a number wins); a row not stored wants its reflexes,
// decay buttons and tympanometry boxes empty.
bool impedanceDiffers(jet::Connection& db, AudiogramScreen& screen, std::int64_t audCode) {
  std::array<std::optional<jet::Row>, 4> rows;
  for (jet::Row& row :
       db.query("SELECT * FROM AudioImpedance WHERE AudCode = ? ORDER BY ImpDataNo, ImpCode", {audCode})) {
    const std::int64_t n = row["ImpDataNo"].asInteger(-1);
    if (n >= 0 && n <= 3) rows[static_cast<std::size_t>(n)] = std::move(row);
  }
  bool changed = false;
  for (int n = 0; n <= 3; ++n) {
    const auto index = static_cast<std::size_t>(n);
    const auto column = [&](const char* name) { return rows[index] ? (*rows[index])[name] : jet::Value(); };
    const GridModel& reflexes = screen.ImpGrid[index];
    for (int c = 0; c < 9; ++c)
      changed |= differs(column(kReflexColumns[static_cast<std::size_t>(c)]), reflexes.textMatrix(0, c));
    changed |= screen.impDecay1[index].tag != decayButtonFor(storedText(column("ImpDecay1"))).tag;
    changed |= screen.impDecay1[index + 4].tag != decayButtonFor(storedText(column("ImpDecay2"))).tag;
    if (n <= 1) {
      const auto boxes = tympanometryBoxes(screen, n);
      for (std::size_t c = 0; c < kTympanometryColumns.size(); ++c)
        changed |= differs(column(kTympanometryColumns[c]), *boxes[c]);
    }
    if (n == 0) changed |= differs(column("tymPureToneFrq"), screen.TympoPTFreq);
  }
  return changed;
}

bool audioTestDiffers(jet::Connection& db, AudiogramScreen& screen, const AudiometryState& state,
                      std::int64_t& speechCode) {
  bool changed = false;
  const auto rows = db.query("SELECT * FROM AudioTest WHERE TstCode = ? ORDER BY AudCode LIMIT 1",
                             {state.currentTestCode});
  const auto& fields = audioTestBoxFields();
  if (rows.empty()) {
    speechCode = -99;
    for (std::size_t i = 0; i < 13; ++i) changed |= !screen.box(fields[i].box)->empty();
    return changed | impedanceDiffers(db, screen, -99);
  }
  const jet::Row& audio = rows.front();
  speechCode = audio["AudCode"].asInteger();
  for (const BoxField& field : fields) changed |= differs(audio[field.column], *screen.box(field.box));
  const jet::Value& right = audio["TargetConvR"];
  if (!right.isNull()) changed |= right.asInteger() != state.targetConvRuleR;
  const jet::Value& left = audio["TargetConvL"];
  if (!left.isNull()) changed |= left.asInteger() != state.targetConvRuleL;
  return changed | impedanceDiffers(db, screen, speechCode);
}

bool speechDiffers(jet::Connection& db, AudiogramScreen& screen, std::int64_t speechCode) {
  bool changed = false;
  const auto lines = db.query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo, rowid", {speechCode});
  if (lines.empty()) {
    for (const auto& box : screen.spcTxt1) changed |= !box.empty();
    for (const auto& box : screen.spcTxt2) changed |= !box.empty();
    for (const auto& box : screen.spcDiscTxt1) changed |= !box.empty();
    for (const auto& box : screen.spcDiscTxt2) changed |= !box.empty();
    return changed;
  }
  for (const jet::Row& line : lines) {
    const int number = static_cast<int>(line["AudLineNo"].asInteger(-1));
    const auto boxes = speechLineBoxes(screen, number);
    const bool known = number >= 1 && number <= 5;
    for (std::size_t c = 0; c < kSpeechColumns.size(); ++c) {
      if (known && !boxes[c]) continue;  // binaural masking: never kept
      static const std::string empty;
      changed |= differs(line[kSpeechColumns[c]], known ? *boxes[c] : empty);
    }
  }
  return changed;
}

// Each cell against the point the loader would put there, placed as the
// loader places them; a point the window does not show is kept by the save
// and changes nothing.
bool curvesDiffer(jet::Connection& db, AudiogramScreen& screen, std::int32_t testCode) {
  bool changed = false;
  const PlacedPoints placed = placeStoredPoints(db, testCode);
  for (const AudCurveCode& curve : audiogramCurveCodes()) {
    const GridModel& grid = screen.grid(curve.column.grid);
    const int col = gridColumn(screen, curve.column);
    const bool stored = placed.curveTypes.count(curve.code) > 0;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
      const std::string& frequency = grid.textMatrix(row, grid.fixedCols() - 1);
      // A row without a frequency is never stored: beside a stored curve
      // it changes nothing; where none is stored, any value is the screen's own.
      if (frequency.empty() && stored) continue;
      const int at = frequency.empty() ? -1 : audiogramRowOf(parseNumber(frequency).value_or(-1.0));
      const StoredPoint* point = at < 0 ? nullptr : placed.at(curve.column, at);
      if (point)
        changed |= pointDiffers(point->level, point->noResponse, grid.textMatrix(row, col));
      else
        changed |= !comparedCell(grid.textMatrix(row, col)).empty();
    }
  }
  return changed;
}

}  // namespace

bool dataHasChanged(AudiogramScreen& screen, const AudiometryState& state) {
  try {
    const std::shared_ptr<jet::Connection> db = db::currentDatabase();
    const auto tests = db->query("SELECT * FROM Test WHERE TstCode = ?", {state.currentTestCode});
    if (tests.empty()) return false;
    std::int64_t speechCode = -99;
    bool changed = testRowDiffers(tests.front(), screen, state);
    changed |= audioTestDiffers(*db, screen, state, speechCode);
    changed |= speechDiffers(*db, screen, speechCode);
    changed |= curvesDiffer(*db, screen, state.currentTestCode);
    // Points not shown that a delete command took are a change the grids can't show.
    changed |= !state.notShownPointsDeleted.empty();
    return changed;
  } catch (const std::exception& e) {
    messageBox(storeErrorText("dataHasChanged: ", e), BoxButtons::OK);
    return true;
  }
}

}  // namespace orvalis::audiometry
