/*
 * Turns hearing levels into thresholds, output targets and compression ratios, working throughout
 * in tenths of a dB. The two tables hold whole dB, so their entries are multiplied by 10 before
 * they meet a level. A missing input that a rule requires empties its result, and that emptiness
 * passes through chained rules until toTenths writes it as -999. The functions share only constant
 * tables, so no call depends on an earlier one.
 */
#include "StandInRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvalis::dslstandin {

namespace {

constexpr std::array<float, 9> kHlTo2cc = {15.1f, 8.8f, 5.7f, 4.9f, 6.4f, 11.0f, 8.0f, 5.0f, 6.6f};

// Rows: frequency index 0..8; columns: age bands 0..4.
constexpr std::array<std::array<float, 5>, 9> kHlToRealEar = {{
    {22.2f, 24.1f, 20.8f, 19.6f, 19.0f},
    {18.2f, 18.6f, 16.2f, 16.4f, 13.0f},
    {15.7f, 15.6f, 14.4f, 14.2f, 10.0f},
    {15.7f, 15.3f, 14.5f, 12.5f, 9.0f},
    {16.8f, 16.0f, 15.5f, 14.3f, 10.0f},
    {20.7f, 20.4f, 19.4f, 18.9f, 15.0f},
    {23.3f, 20.9f, 20.3f, 18.8f, 16.0f},
    {23.5f, 20.4f, 18.1f, 16.9f, 15.0f},
    {24.7f, 17.8f, 17.7f, 17.1f, 16.0f},
}};

// Keeps table lookups in bounds: -1 reads row 0 and 12 reads row 8.
int clampIndex(int frequency) { return std::clamp(frequency, 0, 8); }

}  // namespace

int ageBand(int ageMonths) {
  // Upper bounds are inclusive: 12 months is band 0, 13 is band 1.
  if (ageMonths <= 12) return 0;
  if (ageMonths <= 24) return 1;
  if (ageMonths <= 48) return 2;
  if (ageMonths <= 60) return 3;
  return 4;
}

float hlTo2cc(int frequency) { return kHlTo2cc[static_cast<std::size_t>(clampIndex(frequency))]; }

float hlToRealEar(int frequency, int ageMonths) {
  return kHlToRealEar[static_cast<std::size_t>(clampIndex(frequency))][static_cast<std::size_t>(ageBand(ageMonths))];
}

Tenths thresholdRealEar(int frequency, int age, int transformKind, Tenths level, Tenths transform) {
  if (!level) return std::nullopt;
  double c;
  if (transform && transformKind == 1)
    c = 10.0 * hlTo2cc(frequency) + *transform;
  else if (transform && (transformKind == 2 || transformKind == 3))
    c = *transform;
  else
    c = 10.0 * hlToRealEar(frequency, age);
  return *level + c;
}

Tenths thresholdCoupler(int frequency, Tenths realEar, Tenths level, Tenths recd) {
  if (!realEar || !level) return std::nullopt;
  if (recd) return *realEar - *recd;
  return *level + 10.0 * hlTo2cc(frequency);
}

Tenths outputRealEar(int circuit, Tenths input, Tenths threshold, Tenths upperLimit) {
  if (!input || !threshold || !upperLimit) return std::nullopt;
  const double th = *threshold;
  // std::clamp needs its low bound not above its high one, which this ensures.
  const double ul = std::max(*upperLimit, th);
  if (circuit == 0) return std::clamp(*input + (th + ul) / 2.0 - 650.0, th, ul);
  // An input of 550 gives (550 - 200) / 700 = 0.5, halfway between threshold and limit.
  const double share = std::clamp((*input - 200.0) / 700.0, 0.0, 1.0);
  return th + (ul - th) * share;
}

Tenths outputCoupler(int frequency, int age, Tenths realEar, Tenths recd) {
  if (!realEar) return std::nullopt;
  if (recd) return *realEar - *recd;
  // At frequency 0 and 12 months, A - K is 22.2 - 15.1 = 7.1 dB, so 800 becomes 729.
  return *realEar - 10.0 * (static_cast<double>(hlToRealEar(frequency, age)) - hlTo2cc(frequency));
}

Tenths aidedSoundField(int circuit, Tenths threshold, Tenths upperLimit) {
  Tenths at50 = outputRealEar(circuit, 500.0, threshold, upperLimit);
  if (!at50 || !threshold) return std::nullopt;
  // Linear, with threshold 400 and limit 1000: the output is 500 + 700 - 650 = 550, giving 400 -
  // 50 = 350.
  return *threshold - (*at50 - 500.0);
}

Tenths compressionRatio(Tenths threshold, Tenths upperLimit) {
  if (!threshold || !upperLimit) return std::nullopt;
  const double range = (*upperLimit - *threshold) / 10.0;
  if (range <= 0) return 10.0;
  // The ratio is in tenths too: a 35 dB range gives 20, meaning 2:1.
  return std::clamp(700.0 / range, 10.0, 100.0);
}

short toTenths(Tenths value) {
  if (!value) return -999;
  const double rounded = std::nearbyint(*value);  // the default mode takes halves to even
  return static_cast<short>(std::clamp(rounded, -32768.0, 32767.0));
}

Tenths fromTenths(short value) {
  if (value == -999) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace orvalis::dslstandin
