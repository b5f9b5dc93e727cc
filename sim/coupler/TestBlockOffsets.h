// Where the curves start in an analyzer's ANSI test data block: the same
// words in the '87 (and ACIC) and the '96 layouts.
#pragma once

#include <cstddef>

namespace orvalis::sim {

inline constexpr std::size_t kOspl90 = 22;    // the OSPL90 curve's first point
inline constexpr std::size_t kResponse = 112;  // the response curve's first point

}  // namespace orvalis::sim
