#include "coupler/Ansi96TestBlock.h"

#include <cmath>
#include <cstdlib>

#include "coupler/ResponseLimitCrossings.h"
#include "coupler/TestBlockOffsets.h"

namespace orvalis::sim {

namespace {

constexpr std::size_t kSplits = 281;
constexpr std::int16_t kEightyPoints = 0x0400;

// A smooth hearing-aid shape: highest at 1600 Hz, falling off an octave at
// a time on both sides, so the curves look like a behind-the-ear aid's.
int octavesFrom1600(double frequency) {
  return static_cast<int>(std::lround(100.0 * std::fabs(std::log2(frequency / 1600.0))));
}

double pointFrequency(int j) { return (j + 1) * 100.0; }

void header(std::vector<std::int16_t>& b, std::size_t firstLevel, std::int16_t sourceHundredths) {
  b[firstLevel - 8] = kEightyPoints;
  b[firstLevel - 8 + 4] = sourceHundredths;
  b[firstLevel - 8 + 7] = 4;  // averaged four times
}

std::int16_t ospl90At(double f) { return static_cast<std::int16_t>(11200 - 6 * octavesFrom1600(f)); }
// The response at the reference test setting, 60 dB SPL in: its HFA gain
// (32.54 dB) lies within 0.2 dB of the target, HFA OSPL90 - 77 (32.36 dB).
std::int16_t responseAt(double f) { return static_cast<std::int16_t>(9650 - 9 * octavesFrom1600(f)); }
std::int16_t splitsAt(double f) { return static_cast<std::int16_t>(9700 - 8 * octavesFrom1600(f)); }

// The average of a curve at the HFA frequencies, as the analyzer reports it.
std::int16_t hfaOf(std::int16_t (*curve)(double)) {
  return static_cast<std::int16_t>(std::lround((curve(1000.0) + curve(1600.0) + curve(2500.0)) / 3.0));
}

}  // namespace

std::int16_t ansi96Ospl90Level(int j) { return ospl90At(pointFrequency(j)); }
std::int16_t ansi96ResponseLevel(int j) { return responseAt(pointFrequency(j)); }
std::int16_t ansi96SplitsLevel(int j) { return splitsAt(pointFrequency(j)); }

std::int16_t ansi96IoOutput(int n, int i) {
  // At the reference test setting: linear up to the 65 dB knee, the output
  // at 60 dB SPL that of the response curve at the curve's frequency, then
  // 3:1 compression, staying under the OSPL90 there.
  static const double frequency[5] = {250, 500, 1000, 2000, 4000};
  const int gain = responseAt(frequency[n]) - 6000;
  const int input = 5000 + 500 * i;
  const int knee = 6500;
  const int linear = input + gain;
  return static_cast<std::int16_t>(input <= knee ? linear : knee + gain + (input - knee) / 3);
}

std::vector<std::int16_t> ansi96TestBlock(std::int16_t testId) {
  std::vector<std::int16_t> b(1001, 0);
  writeAnsiTestHead(b, testId);
  b[10] = 5000;  // full-on gain source level
  b[11] = 9850;  // telecoil sensitivity
  b[12] = static_cast<std::int16_t>(hfaOf(ospl90At) - 7700);   // reference test gain target: HFA OSPL90 - 77
  b[13] = static_cast<std::int16_t>(hfaOf(responseAt) - 6000);  // reference test gain as measured
  header(b, kOspl90, 9000);
  for (int j = 0; j < 80; ++j) b[kOspl90 + static_cast<std::size_t>(j)] = ansi96Ospl90Level(j);
  b[102] = hfaOf(ospl90At);  // HFA OSPL90
  b[103] = 4600;             // HFA full-on gain, 50 dB SPL in: the gain control's reserve above the reference
  header(b, kResponse, 6000);
  for (int j = 0; j < 80; ++j) b[kResponse + static_cast<std::size_t>(j)] = ansi96ResponseLevel(j);
  // The response limit, HFA response - 20 dB, and where the response curve
  // crosses it (F1 and F2; the band reaches the last point, 8 kHz).
  b[192] = static_cast<std::int16_t>(hfaOf(responseAt) - 2000);
  const LimitCrossings range = limitCrossings(80, pointFrequency, ansi96ResponseLevel, b[192]);
  b[193] = range.f1;
  b[194] = range.f2;
  b[195] = 120;   // distortion, hundredths of a per cent
  b[196] = 210;
  b[197] = 90;
  b[198] = 125;   // battery current, hundredths of a mA
  b[199] = 13;    // battery type
  b[200] = 2450;  // equivalent input noise
  // The general I/O curve is the 2000 Hz one.
  for (int i = 0; i < 9; ++i) b[202 + static_cast<std::size_t>(i)] = ansi96IoOutput(3, i);
  for (int n = 0; n < 5; ++n)
    for (int i = 0; i < 9; ++i)
      b[214 + 10 * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = ansi96IoOutput(n, i);
  static const std::int16_t attack[5] = {6, 5, 5, 4, 4};
  static const std::int16_t release[5] = {80, 70, 60, 50, 45};
  for (std::size_t k = 0; k < 5; ++k) {
    b[263 + k] = attack[k];
    b[268 + k] = release[k];
  }
  header(b, kSplits, 3160);
  for (int j = 0; j < 80; ++j) b[kSplits + static_cast<std::size_t>(j)] = ansi96SplitsLevel(j);
  b[361] = hfaOf(splitsAt);  // HFA-SPLITS
  return b;
}

}  // namespace orvalis::sim
