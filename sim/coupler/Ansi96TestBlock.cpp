#include "coupler/Ansi96TestBlock.h"

#include <cmath>

#include "coupler/TestBlockOffsets.h"
#include <cstdlib>

namespace orvalis::sim {

namespace {

constexpr std::size_t kSplits = 281;
constexpr std::int16_t kEightyPoints = 0x0400;

// A smooth hearing-aid shape: highest at 1600 Hz, falling off an octave at
// a time on both sides, so the curves look like a behind-the-ear aid's.
int octavesFrom1600(int j) {
  const double f = (j + 1) * 100.0;
  return static_cast<int>(std::lround(100.0 * std::fabs(std::log2(f / 1600.0))));
}

void header(std::vector<std::int16_t>& b, std::size_t firstLevel, std::int16_t sourceHundredths) {
  b[firstLevel - 8] = kEightyPoints;
  b[firstLevel - 8 + 4] = sourceHundredths;
  b[firstLevel - 8 + 7] = 4;  // averaged four times
}

}  // namespace

std::int16_t ansi96Ospl90Level(int j) { return static_cast<std::int16_t>(11200 - 6 * octavesFrom1600(j)); }
std::int16_t ansi96ResponseLevel(int j) { return static_cast<std::int16_t>(9800 - 9 * octavesFrom1600(j)); }
std::int16_t ansi96SplitsLevel(int j) { return static_cast<std::int16_t>(9700 - 8 * octavesFrom1600(j)); }

std::int16_t ansi96IoOutput(int n, int i) {
  // Linear up to the knee, then 3:1 compression; the gain falls toward the
  // low frequencies.
  static const int gain[5] = {2600, 3200, 3700, 3900, 3400};
  const int input = 5000 + 500 * i;
  const int knee = 6500;
  const int linear = input + gain[n];
  return static_cast<std::int16_t>(input <= knee ? linear : knee + gain[n] + (input - knee) / 3);
}

std::vector<std::int16_t> ansi96TestBlock(std::int16_t testId) {
  std::vector<std::int16_t> b(1001, 0);
  writeAnsiTestHead(b, testId);
  b[10] = 5000;   // full-on gain source level
  b[11] = 9850;   // telecoil sensitivity
  b[12] = 3750;   // reference test gain target
  b[13] = 3700;   // reference test gain as measured
  header(b, kOspl90, 9000);
  for (int j = 0; j < 80; ++j) b[kOspl90 + static_cast<std::size_t>(j)] = ansi96Ospl90Level(j);
  b[102] = 11150;  // HFA OSPL90
  b[103] = 4600;   // HFA full-on gain
  header(b, kResponse, 6000);
  for (int j = 0; j < 80; ++j) b[kResponse + static_cast<std::size_t>(j)] = ansi96ResponseLevel(j);
  b[192] = 7800;  // response limit
  b[193] = 200;   // F1
  b[194] = 5600;  // F2
  b[195] = 120;   // distortion, hundredths of a per cent
  b[196] = 210;
  b[197] = 90;
  b[198] = 125;  // battery current, hundredths of a mA
  b[199] = 13;   // battery type
  b[200] = 2450; // equivalent input noise
  // The general I/O curve is the 2000 Hz one.
  for (int i = 0; i < 9; ++i) b[202 + static_cast<std::size_t>(i)] = ansi96IoOutput(3, i);
  for (int n = 0; n < 5; ++n)
    for (int i = 0; i < 9; ++i) b[214 + 10 * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = ansi96IoOutput(n, i);
  static const std::int16_t attack[5] = {6, 5, 5, 4, 4};
  static const std::int16_t release[5] = {80, 70, 60, 50, 45};
  for (std::size_t k = 0; k < 5; ++k) {
    b[263 + k] = attack[k];
    b[268 + k] = release[k];
  }
  header(b, kSplits, 3160);
  for (int j = 0; j < 80; ++j) b[kSplits + static_cast<std::size_t>(j)] = ansi96SplitsLevel(j);
  b[361] = 9720;  // HFA-SPLITS
  return b;
}

}  // namespace orvalis::sim
