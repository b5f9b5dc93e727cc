// A test data block of a finished ANSI S3.22-1996 test, written word by word
// from the block's layout: parameters at their fixed words, an 80-point
// OSPL90 curve at header 14 peaking at 1600 Hz, an 80-point response curve at
// header 104, a 64-point SPLITS curve at header 273, the general and the five
// input/output curves, and the attack and release times.
#pragma once

#include "coupler/CouplerTestState.h"

namespace orvalis::testing {

// The output of input/output curve n (1 to 5) at input step j (1 to 9), in
// hundredths: curve 5 reaches 95 dB at its last step, the others stay below 85.
inline std::int16_t ansi96IOOutput(int n, int j) {
  if (n == 5 && j == 9) return 9500;
  return static_cast<std::int16_t>(5000 + 400 * (j - 1) + 50 * n);
}

inline AnalyzerTestData ansi96FixtureBlock(std::int16_t testId = 362) {
  AnalyzerTestData b{};
  b[2] = testId;
  b[3] = 1000; b[4] = 1600; b[5] = 2500;  // averaging frequencies (HFA)
  b[6] = 500; b[7] = 800; b[8] = 1600;    // distortion frequencies
  b[9] = 1;                               // AGC aid
  b[10] = 6000;                           // FOG source level 60 dB
  b[11] = 1234;                           // telecoil 12.3 dB
  b[13] = 2500;                           // response-curve gain 25 dB
  // Curve 1, OSPL90: 80 points, source level 90 dB, highest at 1600 Hz.
  b[14] = 0x0400; b[18] = 9000; b[19] = 11250;
  for (int j = 0; j < 80; ++j) b[static_cast<std::size_t>(22 + j)] = static_cast<std::int16_t>(10000 + 50 * (j < 15 ? j : 15 - (j - 15)));
  b[22 + 15] = 11250;
  b[102] = 11550;                         // averaged OSPL90
  b[103] = 3525;                          // reference test gain
  // Curve 2, response: 80 points, source level 60 dB.
  b[104] = 0x0400; b[108] = 6000;
  for (int j = 0; j < 80; ++j) b[static_cast<std::size_t>(112 + j)] = static_cast<std::int16_t>(8000 + 10 * j);
  b[192] = 9550;                          // response limit
  b[193] = 199; b[194] = 5001;            // F1 and F2
  b[195] = 0; b[196] = 123; b[197] = -32768;
  b[198] = 125;                           // battery current
  b[199] = 10;                            // 312 Silver
  b[200] = 2349;                          // equivalent input noise
  for (int k = 202; k <= 210; ++k) b[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(5500 + 400 * (k - 202));
  for (int n = 1; n <= 5; ++n)
    for (int j = 1; j <= 9; ++j) b[static_cast<std::size_t>(213 + 10 * (n - 1) + j)] = ansi96IOOutput(n, j);
  // Attack (250 to 4000 Hz) and release times; 1000 Hz attack not measured.
  const std::int16_t times[10] = {0, 5, -32768, 10, 20, 50, 60, 70, 80, 90};
  for (int i = 0; i < 10; ++i) b[static_cast<std::size_t>(263 + i)] = times[i];
  // Curve 3, SPLITS: 64 points, source level 50 dB.
  b[273] = 0; b[277] = 5000;
  for (int j = 0; j < 64; ++j) b[static_cast<std::size_t>(281 + j)] = static_cast<std::int16_t>(7000 + 20 * j);
  b[361] = 9000;                          // SPLITS average 90 dB
  return b;
}

}  // namespace orvalis::testing
