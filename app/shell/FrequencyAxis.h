// The logarithmic frequency axes every graph and report draws on, and the
// helpers of the 80-slot measured-curve arrays (slot k holds (k + 1) x 100 Hz).
// Every window uses these, so one frequency lands on one position everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvalis {

// ln(x) / ln(10) in double precision; throws std::domain_error for x <= 0.
double log10(double x);

// Position of a frequency on an axis `width` units wide, from the left edge of
// the plotting area; no value below the axis's lowest frequency. There is no
// upper clamp. Throws std::overflow_error when the position leaves 16 bits.
// Response-curve and coupler-test graphs:
std::optional<std::int16_t> xFromFreqLog200_8000(std::int16_t width, std::int16_t frequency);
// Audiograms and audiometric reports:
std::optional<std::int16_t> xFromFreqLog125_16000(std::int16_t width, std::int16_t frequency);
// ANSI session graph, DSL and NAL graphs and fitting reports:
std::optional<std::int16_t> xFromFreqLog125_8000(std::int16_t width, std::int16_t frequency);

// Where a frequency below 125 Hz (an 80-slot curve's 100 Hz) lies on the
// 125 to 8000 Hz axis: left of its edge, as a negative position, so that a
// curve starting there is cut at the edge at the level it has there rather
// than drawn on the 125 Hz line with a level it does not have.
double xBelowLog125_8000(double width, double frequency);

// The no-value markers of curve arrays.
inline constexpr float kNoValue = -999.0f;
inline constexpr float kNalNone = 999.0f;

// Slot 0..79 of a frequency: frequency / 100 to the nearest whole number (a
// half to the even one), minus 1, held to 0..79. 250 Hz gives slot 1.
std::int16_t findNALMeasuredFREQUENCYIndex(std::int16_t frequency);

// Stores in `highest` the greatest element that is neither -999 nor 999 and
// above -9999; leaves it alone when none is. Returns true when the search ran;
// false (after the error box) for an array that is not set up (empty).
bool findHIGHESTVal(std::span<const float> curve, float& highest);

}  // namespace orvalis
