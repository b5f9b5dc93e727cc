// Writing a measured RECD or REDD row into the fitting session: the ear's DSL
// curve, the NAL calculator's individual values, the assessment grid when
// that ear is shown, and the NAL options that say the values were measured;
// then the session is reckoned again from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "fitting/FittingState.h"

namespace orvalis::measure {

struct MeasuredRow {
  std::int32_t ear = 1;
  int curveCode = 0;  // DSLAudRECD or DSLAudREDD
  std::array<double, kDslPoints>* nalValues = nullptr;
  float inputLevel = 0;
  std::array<std::optional<double>, kDslPoints> values{};
  int gridColumn = 0;  // after the grid's fixed columns
  int measuredOption = 0;  // the NAL option switched on; the one before it goes off
  std::int32_t* entryType = nullptr;
};

// Values are stored as whole dB (halves to even); a missing value is the DSL
// and NAL "no value" marker.
void writeMeasuredRowToSession(const MeasuredRow& row);

}  // namespace orvalis::measure
