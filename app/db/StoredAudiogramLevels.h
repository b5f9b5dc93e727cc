// A stored audiogram's levels judged against the audiogram's scale
// (AudiogramScale.h), as they stand in the office: every level of its tone,
// sound-field and masking curves, whoever stored it. An import names those
// it keeps, the module refuses to send a test that holds one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

struct StoredLevelPastScale {
  std::int64_t curveType = 0;
  double frequency = 0;
  double level = 0;
  bool noResponse = false;
  // The point as a person finds it on the audiogram: "R. Air HTL at 1000 Hz".
  std::string caption;
  // The level as the audiogram's cell shows it: "250", "*130".
  std::string text;
};

// The levels of test `testCode` that stand past the scale, curve by curve,
// each by frequency; none where every level stands.
std::vector<StoredLevelPastScale> storedLevelsPastScale(jet::Connection& db, std::int64_t testCode);

// The words of one: "R. Air HTL at 1000 Hz holds 250: 250 is out of range:
// whole numbers from -20 to 120; ...".
std::string storedLevelPastScaleWords(const StoredLevelPastScale& level);

}  // namespace orvalis::db
