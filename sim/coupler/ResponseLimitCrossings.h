// Where an ANSI response curve crosses its response limit (HFA response -
// 20 dB), as the analyzer reports the frequency range F1 to F2: read
// straight between the two points either side of each crossing, to the
// nearest hertz, as a person reads it off the curve; the curve's first or
// last point where the band reaches it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

namespace orvalis::sim {

struct LimitCrossings {
  std::int16_t f1 = 0;
  std::int16_t f2 = 0;
};

// `levelOf(j)` in hundredths of a dB at `frequencyOf(j)`, j from 0 to
// points - 1; the band is the run from the first point at or above `limit`
// to the last one.
inline LimitCrossings limitCrossings(int points, const std::function<double(int)>& frequencyOf,
                                     const std::function<int(int)>& levelOf, int limit) {
  int first = 0;
  while (first < points - 1 && levelOf(first) < limit) ++first;
  int last = points - 1;
  while (last > first && levelOf(last) < limit) --last;
  // The frequency between points a and b at which the curve meets the limit.
  const auto between = [&](int a, int b) {
    const double t = static_cast<double>(limit - levelOf(a)) / (levelOf(b) - levelOf(a));
    return static_cast<std::int16_t>(std::lround(frequencyOf(a) + t * (frequencyOf(b) - frequencyOf(a))));
  };
  LimitCrossings c;
  c.f1 = first == 0 ? static_cast<std::int16_t>(std::lround(frequencyOf(0))) : between(first - 1, first);
  c.f2 = last == points - 1 ? static_cast<std::int16_t>(std::lround(frequencyOf(last))) : between(last, last + 1);
  return c;
}

}  // namespace orvalis::sim
