// Where the points of a stored audiometric test stand in the audiogram
// window: each at the grid row of its own frequency, never at a neighbour's.
// A point the window has no cell for (at a frequency the audiogram has no
// row for, such as 3500 or 9000 Hz from NOAH, a second value at a row one
// already fills, or of a curve type the window has no column for) is not
// shown: opening the test says which, and the save keeps them as stored.
// The loader, the save and the change check all place points through here.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "audiometry/AudiogramCurveCodes.h"
#include "jet/Value.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::audiometry {

// One stored point: its curve's type and the row's three values.
struct StoredPoint {
  std::int64_t curveType = 0;
  jet::Value frequency, level, noResponse;
};

struct PlacedPoints {
  // A point the window shows: its column, its row among the 13 audiogram
  // frequencies (0 for 125 Hz) and its stored values.
  struct Shown {
    AudColumn column;
    int row;
    StoredPoint point;
  };
  std::vector<Shown> shown;
  std::vector<StoredPoint> notShown;
  // The types of the test's curves, with points or without.
  std::set<std::int64_t> curveTypes;

  // The shown point of a column at a row; nullptr for none.
  const StoredPoint* at(const AudColumn& column, int row) const;
};

// The points of every curve of the test `testCode`, placed.
PlacedPoints placeStoredPoints(jet::Connection& db, std::int32_t testCode);

// A point as every text of the window names it: "R. Air HTL, 3500 Hz: 60 dB".
std::string storedPointText(const StoredPoint& point);

// What opening the test says of the points it does not show; empty when it
// shows them all.
std::string pointsNotShownText(const std::vector<StoredPoint>& notShown);

// The line the Curve Data page and the printed pages show under their
// values while the test keeps points they do not show, every one named:
// "Also stored, not shown: R. Air HTL, 3500 Hz: 60 dB; ..."; empty for none.
std::string pointsNotShownLine(const std::vector<StoredPoint>& notShown);

// What a delete command's question adds of the points not shown that go
// with the curves it deletes; empty for none.
std::string pointsNotShownDeletedText(const std::vector<StoredPoint>& deleted);

// The audiogram row (0 to 12) of a frequency: the row of that very
// frequency; -1 for one the audiogram has no row for.
int audiogramRowOf(double frequency);

}  // namespace orvalis::audiometry
