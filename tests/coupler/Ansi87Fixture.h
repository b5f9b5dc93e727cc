// A test data block of a finished ANSI S3.22-1987 test, written word by word
// from the block's layout: parameters at their fixed words, a 64-point curve
// (with its distortion words) at header 14 and an 80-point curve at header 104.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "coupler/CouplerTestState.h"

namespace orvalis::testing {

inline AnalyzerTestData ansi87FixtureBlock(std::int16_t testId = 213) {
  AnalyzerTestData b{};
  b[2] = testId;
  b[3] = 1000; b[4] = 1600; b[5] = 2500;       // averaging frequencies (HFA)
  b[6] = 500; b[7] = 800; b[8] = 1600;         // distortion frequencies
  b[9] = 1;                                    // AGC aid
  b[10] = 6000;                                // FOG source level 60 dB
  b[11] = 0;                                   // telecoil off
  b[13] = 3550;                                // response curve gain
  // Curve 1: 64 points, tone, SPL values, source level 90 dB.
  b[14] = 0; b[15] = 0; b[18] = 9000; b[19] = 11000; b[20] = 0; b[21] = 0;
  for (int j = 0; j < 64; ++j) {
    const int level = j <= 40 ? 8000 + 25 * (j < 29 ? j : 29) : 8000;
    b[static_cast<std::size_t>(22 + j)] = static_cast<std::int16_t>(level);
  }
  b[22 + 50] = 0;        // a point measured as 0 dB
  b[22 + 51] = -32768;   // a point without a value
  for (int j = 0; j < 16; ++j) b[static_cast<std::size_t>(86 + j)] = static_cast<std::int16_t>(100 + 10 * j);
  b[86 + 3] = -32768;
  b[102] = 10550;        // HFA of the saturation curve
  b[103] = 3525;         // reference test gain
  // Curve 2: 80 points, tone, SPL values, source level 60 dB.
  b[104] = 0x0400; b[105] = 0; b[108] = 6000; b[109] = 0; b[110] = 1234; b[111] = 16;
  for (int j = 0; j < 80; ++j) b[static_cast<std::size_t>(112 + j)] = static_cast<std::int16_t>(6000 + 10 * j);
  b[192] = 9550;         // response limit
  b[193] = 200; b[194] = 5000;
  b[195] = 123; b[196] = 0; b[197] = -32768;
  b[198] = 125;          // battery current 1.25 mA
  b[199] = 13;           // 13 Silver
  b[200] = 2349;         // equivalent input noise
  for (int m = 202; m <= 210; ++m) b[static_cast<std::size_t>(m)] = static_cast<std::int16_t>(7000 + 150 * (m - 202));
  b[206] = 0;
  b[211] = 5; b[212] = 50;
  return b;
}

// Writes words as the simulator's fixture files hold them: decimal words
// separated by blanks, '#' starting a comment line.
inline void writeTestDataFixture(const std::filesystem::path& path, const AnalyzerTestData& block, int words = testDataWords) {
  std::ofstream out(path);
  out << "# test data block, word 0 first\n";
  for (int i = 0; i < words; ++i) out << block[static_cast<std::size_t>(i)] << ((i % 16 == 15) ? '\n' : ' ');
  out << '\n';
}

}  // namespace orvalis::testing
