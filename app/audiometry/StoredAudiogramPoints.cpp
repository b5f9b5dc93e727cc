#include "audiometry/StoredAudiogramPoints.h"

#include <map>
#include <utility>

#include "audiometry/AudioTestFields.h"
#include "audiometry/AudiogramCoordinates.h"
#include "db/CodeTables.h"
#include "jet/Connection.h"

namespace orvalis::audiometry {

namespace {

bool noResponseMark(const jet::Value& mark) { return !mark.isNull() && mark.asReal() == 1.0; }

// A cell's text as the loader writes it.
std::string cellTextOf(const StoredPoint& p) {
  return (noResponseMark(p.noResponse) ? "*" : "") + storedText(p.level);
}

}  // namespace

int audiogramRowOf(double frequency) {
  const auto& table = audiogramFrequencyTable();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (static_cast<double>(table[i]) == frequency) return static_cast<int>(i);
  return -1;
}

const StoredPoint* PlacedPoints::at(const AudColumn& column, int row) const {
  for (const Shown& s : shown)
    if (s.column.grid == column.grid && s.column.offset == column.offset && s.row == row) return &s.point;
  return nullptr;
}

PlacedPoints placeStoredPoints(jet::Connection& db, std::int32_t testCode) {
  PlacedPoints placed;
  // The text each filled cell shows, by grid, column and row.
  std::map<std::pair<int, int>, std::map<int, std::string>> filled;
  for (const jet::Row& curve :
       db.query("SELECT CurCode, CurType FROM CurveParam WHERE TstCode = ? ORDER BY CurType, CurCode", {testCode})) {
    const std::int64_t type = curve["CurType"].asInteger(0);
    placed.curveTypes.insert(type);
    const auto column = curveCodeColumn(static_cast<int>(type));
    for (const jet::Row& row : db.query("SELECT CurDatXVal, CurDatYVal, CurDatZVal FROM CurveData WHERE CurCode = ? "
                                        "ORDER BY CurDatXVal, rowid",
                                        {curve["CurCode"]})) {
      StoredPoint point{type, row["CurDatXVal"], row["CurDatYVal"], row["CurDatZVal"]};
      // A row without a level is no value: the save stores the empty rows
      // of a curve too.
      if (isEmpty(point.level)) continue;
      const int at = point.frequency.isNull() ? -1 : audiogramRowOf(point.frequency.asReal());
      if (!column || at < 0) {
        placed.notShown.push_back(point);
        continue;
      }
      auto& cells = filled[{static_cast<int>(column->grid), column->offset}];
      const auto taken = cells.find(at);
      // A second value at a filled cell would overwrite the first; the same
      // value again (a target kept twice) shows as it is.
      if (taken != cells.end()) {
        if (taken->second != cellTextOf(point)) placed.notShown.push_back(point);
        continue;
      }
      cells[at] = cellTextOf(point);
      placed.shown.push_back({*column, at, point});
    }
  }
  return placed;
}

std::string storedPointText(const StoredPoint& p) {
  return db::curveTypeName(static_cast<int>(p.curveType)) + ", " +
         (isEmpty(p.frequency) ? std::string("no frequency") : storedText(p.frequency) + " Hz") + ": " +
         (noResponseMark(p.noResponse) ? "no response at " : "") + storedText(p.level) + " dB";
}

namespace {

// A box names the first dozen and counts the rest: a box taller than the
// screen would hide its own buttons.
constexpr std::size_t kNamedInABox = 12;

std::string valuesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

}  // namespace

std::string pointsNotShownText(const std::vector<StoredPoint>& notShown) {
  if (notShown.empty()) return {};
  std::string text =
      "This test holds values the audiogram has no place for; they are not shown here and are kept as stored:";
  for (std::size_t i = 0; i < notShown.size() && i < kNamedInABox; ++i) text += "\n- " + storedPointText(notShown[i]);
  if (notShown.size() > kNamedInABox) text += "\n- and " + std::to_string(notShown.size() - kNamedInABox) + " more";
  return text;
}

std::string pointsNotShownLine(const std::vector<StoredPoint>& notShown) {
  if (notShown.empty()) return {};
  std::string line = "Also stored, not shown:";
  for (std::size_t i = 0; i < notShown.size(); ++i) line += (i == 0 ? " " : "; ") + storedPointText(notShown[i]);
  return line;
}

std::string pointsNotShownDeletedText(const std::vector<StoredPoint>& deleted) {
  if (deleted.empty()) return {};
  std::string text = "\n\nThis also deletes " + valuesText(deleted.size()) + " not shown here:";
  for (std::size_t i = 0; i < deleted.size() && i < kNamedInABox; ++i)
    text += (i == 0 ? " " : "; ") + storedPointText(deleted[i]);
  if (deleted.size() > kNamedInABox) text += " and " + std::to_string(deleted.size() - kNamedInABox) + " more";
  return text + ".";
}

}  // namespace orvalis::audiometry
