// Where the curves start in an analyzer's ANSI test data block: the same
// words in the '87 (and ACIC) and the '96 layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvalis::sim {

inline constexpr std::size_t kOspl90 = 22;    // the OSPL90 curve's first point
inline constexpr std::size_t kResponse = 112;  // the response curve's first point

// The block's first words as both layouts have them for the simulated AGC
// aid: its test id, the HFA average frequencies and the distortion
// frequencies.
inline void writeAnsiTestHead(std::vector<std::int16_t>& b, std::int16_t testId) {
  b[2] = testId;
  b[3] = 1000;  // HFA average: 1000, 1600, 2500 Hz
  b[4] = 1600;
  b[5] = 2500;
  b[6] = 500;  // distortion frequencies
  b[7] = 800;
  b[8] = 1600;
  b[9] = 1;  // AGC aid
}

}  // namespace orvalis::sim
