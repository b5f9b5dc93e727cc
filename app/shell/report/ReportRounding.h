// The whole-number conversions the report layouts rely on: to the nearest
// whole number with halves to the even neighbour, and 16-bit arithmetic that
// fails on overflow instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

#include "print/Printer.h"
#include "shell/TextConversion.h"

namespace orvalis {

// The value as a 16-bit whole number; a PrintError "Overflow" when it does not fit.
inline std::int16_t toInt16(double value) {
  double whole = roundHalfEven(value);
  if (!(whole >= std::numeric_limits<std::int16_t>::min() && whole <= std::numeric_limits<std::int16_t>::max())) {
    throw print::PrintError("Overflow", print::PrintError::kOverflowNumber);
  }
  return static_cast<std::int16_t>(whole);
}

inline std::int16_t subtractInt16(std::int16_t a, std::int16_t b) { return toInt16(double(a) - double(b)); }

}  // namespace orvalis
