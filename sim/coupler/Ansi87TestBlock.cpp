#include "coupler/Ansi87TestBlock.h"

#include <cmath>

#include "coupler/ResponseLimitCrossings.h"
#include "coupler/TestBlockOffsets.h"
#include <cstddef>
#include <iterator>

namespace orvalis::sim {

namespace {


struct Anchor {
  double frequency;
  double level;  // dB
};

// The curve through its anchors, straight between them on a logarithmic
// frequency axis, in hundredths of a dB.
template <std::size_t N>
std::int16_t through(const Anchor (&anchors)[N], double frequency) {
  if (frequency <= anchors[0].frequency) return static_cast<std::int16_t>(std::lround(anchors[0].level * 100));
  for (std::size_t i = 1; i < N; ++i) {
    if (frequency > anchors[i].frequency) continue;
    const Anchor& a = anchors[i - 1];
    const Anchor& b = anchors[i];
    const double t = std::log(frequency / a.frequency) / std::log(b.frequency / a.frequency);
    return static_cast<std::int16_t>(std::lround((a.level + t * (b.level - a.level)) * 100));
  }
  return static_cast<std::int16_t>(std::lround(anchors[N - 1].level * 100));
}

// Saturation output of a small in-the-canal AGC aid: 104, 105.5 and 107 dB
// at the HFA frequencies (average 105.5), 106.5 dB at 2000 Hz, highest at
// 3000 Hz.
constexpr Anchor kOspl90Shape[] = {{200, 92},   {500, 98},   {1000, 104}, {1600, 105.5}, {2000, 106.5}, {2500, 107},
                                   {3000, 108}, {3500, 106}, {4000, 103}, {5000, 98},    {6000, 93},    {8000, 85}};
// Full-on gain at 60 dB SPL in: 34, 35.5 and 36.25 dB at the HFA
// frequencies (the HFA full-on gain, 35.25 dB).
constexpr Anchor kResponseGain[] = {{100, 10},  {200, 15},   {500, 26},  {1000, 34}, {1600, 35.5}, {2000, 36},
                                    {2500, 36.25}, {3000, 36.5}, {4000, 32}, {5000, 26}, {6000, 20},   {8000, 10}};
// The gain control turned down from full on to the reference test setting,
// where the HFA gain (28.75 dB) meets its target, HFA SSPL90 - 77 (28.5 dB),
// within the standard's 1.5 dB.
constexpr int kReserveHundredths = 650;
// Output at 2000 Hz, full on, for 50 to 90 dB SPL in: the full-on gain
// (36 dB) at first, then compressing into the OSPL90 at 2000 Hz.
constexpr std::int16_t kIoOutput[9] = {8600, 9100, 9550, 9900, 10150, 10350, 10500, 10600, 10650};

}  // namespace

int sixtyFourPointFrequency(int j) {
  static constexpr int kTail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  if (j < 55) return 200 + 100 * j;
  return kTail[j - 55];
}

std::int16_t ansi87Ospl90Level(int frequency) { return through(kOspl90Shape, frequency); }

std::int16_t ansi87ResponseLevel(int j) {
  return static_cast<std::int16_t>(6000 - kReserveHundredths + through(kResponseGain, (j + 1) * 100.0));
}

std::int16_t ansi87IoOutput(int i) { return kIoOutput[i]; }

std::vector<std::int16_t> ansi87TestBlock(std::int16_t testId) {
  std::vector<std::int16_t> b(1001, 0);
  writeAnsiTestHead(b, testId);
  b[10] = 6000;  // full-on gain source level
  b[11] = 0;     // telecoil off
  b[12] = 2850;  // reference test gain target: HFA SSPL90 - 77
  b[13] = 2875;  // reference test gain measured: the response curve's HFA less 60 dB
  // Curve 1: OSPL90, 64 points, tone, SPL values, source level 90 dB.
  b[kOspl90 - 8 + 4] = 9000;
  b[kOspl90 - 8 + 5] = 11000;
  for (int j = 0; j < 64; ++j) b[kOspl90 + static_cast<std::size_t>(j)] = ansi87Ospl90Level(sixtyFourPointFrequency(j));
  // Its distortion at 400 to 1900 Hz, hundredths of a per cent.
  for (int j = 0; j < 16; ++j) b[86 + static_cast<std::size_t>(j)] = static_cast<std::int16_t>(180 - 5 * j);
  b[102] = 10550;  // HFA SSPL90: the average of the OSPL90 curve at 1000, 1600, 2500 Hz
  b[103] = 3525;   // HFA full-on gain: the gain control full on, 6.5 dB above the reference test setting
  // Curve 2: response, 80 points, tone, SPL values, source level 60 dB.
  b[104] = 0x0400;
  b[108] = 6000;
  b[110] = 1234;
  b[111] = 16;
  for (int j = 0; j < 80; ++j) b[kResponse + static_cast<std::size_t>(j)] = ansi87ResponseLevel(j);
  b[192] = 6875;  // response limit: the response curve's HFA less 20 dB
  // F1 and F2, where the response curve crosses the limit.
  const LimitCrossings range =
      limitCrossings(80, [](int j) { return (j + 1) * 100.0; }, ansi87ResponseLevel, b[192]);
  b[193] = range.f1;
  b[194] = range.f2;
  b[195] = 123;   // distortion at the three frequencies, hundredths of a per cent
  b[196] = 95;
  b[197] = 140;
  b[198] = 125;   // battery current 1.25 mA
  b[199] = 13;    // 13 Silver
  b[200] = 2349;  // equivalent input noise
  for (int i = 0; i < 9; ++i) b[202 + static_cast<std::size_t>(i)] = ansi87IoOutput(i);
  b[211] = 5;   // attack, ms
  b[212] = 50;  // release, ms
  return b;
}

}  // namespace orvalis::sim
