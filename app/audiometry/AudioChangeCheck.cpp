// Whether the audiogram screen differs from the test stored under
// `currentTestCode`: the ear boxes, the list and method boxes, the target
// rules, the speech lines and every audiogram curve, value by value, in the
// same text the loader shows. Date, time, operator, audiometer, notes and
// the impedance tab are not compared.
#include <array>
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

bool audioTestDiffers(jet::Connection& db, AudiogramScreen& screen, const AudiometryState& state,
                      std::int64_t& speechCode) {
  bool changed = false;
  const auto rows = db.query("SELECT * FROM AudioTest WHERE TstCode = ? ORDER BY AudCode LIMIT 1",
                             {state.currentTestCode});
  const auto& fields = audioTestBoxFields();
  if (rows.empty()) {
    speechCode = -99;
    for (std::size_t i = 0; i < 13; ++i) changed |= !screen.box(fields[i].box)->empty();
    return changed;
  }
  const jet::Row& audio = rows.front();
  speechCode = audio["AudCode"].asInteger();
  for (const BoxField& field : fields) changed |= differs(audio[field.column], *screen.box(field.box));
  const jet::Value& right = audio["TargetConvR"];
  if (!right.isNull()) changed |= right.asInteger() != state.targetConvRuleR;
  const jet::Value& left = audio["TargetConvL"];
  if (!left.isNull()) changed |= left.asInteger() != state.targetConvRuleL;
  return changed;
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
    if (db->query("SELECT TstCode FROM Test WHERE TstCode = ?", {state.currentTestCode}).empty()) return false;
    std::int64_t speechCode = -99;
    bool changed = audioTestDiffers(*db, screen, state, speechCode);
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
