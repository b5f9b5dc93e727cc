// The tables a calculation reads that a person types or an analyzer measures
// point by point (RECD, REUG, REDD, the upper limit of comfort), checked point
// by point. A probe often fails at one or two frequencies, so a measured table
// may hold values at some points and none at others. A point without a value
// (999 or -999) is never handed to a calculation as a level: where the ear's
// setting says the table is measured, each empty point takes the predicted
// value of that point, the points that hold values are used as they are, and
// the fitting window names the points the prediction stands in for.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fitting/FittingState.h"

namespace orvalis {

constexpr bool isNoValuePoint(double v) { return v == 999.0 || v == -999.0; }

// Which of a table's ten points (250 .. 8000 Hz) hold no value.
struct EmptyPoints {
  std::array<bool, kDslPoints> at{};
  bool any() const;
  bool all() const;
};

template <class T>
EmptyPoints emptyPointsOf(const std::array<T, kDslPoints>& table) {
  EmptyPoints empty;
  for (std::size_t i = 0; i < table.size(); ++i) empty.at[i] = isNoValuePoint(static_cast<double>(table[i]));
  return empty;
}

// The measured table with the predicted value at each of its empty points.
template <class T>
std::array<T, kDslPoints> predictedAtEmptyPoints(const std::array<T, kDslPoints>& measured,
                                                 const std::array<T, kDslPoints>& predicted) {
  std::array<T, kDslPoints> used = measured;
  for (std::size_t i = 0; i < used.size(); ++i)
    if (isNoValuePoint(static_cast<double>(used[i]))) used[i] = predicted[i];
  return used;
}

// "4000 and 6000 Hz", "250, 500 and 8000 Hz".
std::string emptyPointsText(const EmptyPoints& empty);

// The empty points of the ear's tables that its settings call measured: the
// NAL RECD of the measured coupling, REUG and REDD (entry type measured), and
// the upper limit of comfort where the DSL limit is the measured one. A table
// that is not measured has no empty points here.
struct MeasuredTableGaps {
  EmptyPoints recd, reug, redd, ucl;
  bool any() const { return recd.any() || reug.any() || redd.any() || ucl.any(); }
};
MeasuredTableGaps measuredTableGaps(std::int32_t ear);

// What the fitting window's status bar says of them; empty when every
// measured table holds a value at every point.
std::string measuredTableGapsNote(std::int32_t ear);

}  // namespace orvalis
