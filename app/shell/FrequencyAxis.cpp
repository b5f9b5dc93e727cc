/*
 * Places frequencies on logarithmic axes and searches measured curves. The three bounded axes
 * share one calculation and differ only in their end frequencies, while the position below 125 Hz
 * is worked out apart, unrounded and in double precision.
 */
#include "shell/FrequencyAxis.h"

#include <cmath>
#include <stdexcept>

#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis {
namespace {

std::optional<std::int16_t> axisPosition(std::int16_t width, std::int16_t frequency, double lo, double hi) {
  if (frequency < lo) return std::nullopt;
  // The bounds' logarithms and the scale are single precision, as the axes
  // have always been drawn; the frequency's logarithm and the product double.
  float logHi = static_cast<float>(log10(hi));
  float logLo = static_cast<float>(log10(lo));
  float scale = static_cast<float>(width) / (logHi - logLo);
  double position = (log10(static_cast<double>(frequency)) - static_cast<double>(logLo)) * static_cast<double>(scale);
  // On the 125 to 8000 Hz axis, 1000 Hz is three of six octaves up, so a width of 600 gives 300.
  // The range is checked before the cast, which could not hold a larger value.
  double rounded = roundToEvenWhole(position);
  if (rounded < -32768.0 || rounded > 32767.0) throw std::overflow_error("Overflow");
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

double log10(double x) {
  // Written as a negation so that NaN is refused too.
  if (!(x > 0)) throw std::domain_error("Invalid procedure call or argument");
  return std::log(x) / std::log(10.0);
}

std::optional<std::int16_t> xFromFreqLog200_8000(std::int16_t width, std::int16_t frequency) {
  return axisPosition(width, frequency, 200, 8000);
}

std::optional<std::int16_t> xFromFreqLog125_16000(std::int16_t width, std::int16_t frequency) {
  return axisPosition(width, frequency, 125, 16000);
}

std::optional<std::int16_t> xFromFreqLog125_8000(std::int16_t width, std::int16_t frequency) {
  return axisPosition(width, frequency, 125, 8000);
}

// For a width of 600, 100 Hz gives about -32.
double xBelowLog125_8000(double width, double frequency) {
  return width * (log10(frequency) - log10(125.0)) / (log10(8000.0) - log10(125.0));
}

std::int16_t findNALMeasuredFREQUENCYIndex(std::int16_t frequency) {
  // Halves go to the even number: 250 gives 2 and slot 1, 350 gives 4 and slot 3. 50 gives 0, then
  // -1, which is held to slot 0.
  double slot = roundToEvenWhole(static_cast<double>(frequency) / 100.0) - 1;
  if (slot < 0) slot = 0;
  if (slot > 79) slot = 79;
  return static_cast<std::int16_t>(slot);
}

bool findHIGHESTVal(std::span<const float> curve, float& highest) {
  if (curve.empty()) {
    messageBox("findHIGHESTVal_ERR: Subscript out of range");
    return false;
  }
  float best = -9999.0f;
  for (float value : curve) {
    // Both markers are skipped, as 999 would otherwise win as the highest. `highest` is written
    // only on a hit, so a curve of markers alone still returns true with the caller's value
    // untouched.
    if (value != kNoValue && value != kNalNone && value > best) {
      highest = value;
      best = value;
    }
  }
  return true;
}

}  // namespace orvalis
