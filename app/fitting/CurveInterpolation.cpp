#include "fitting/CurveInterpolation.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "shell/MessageBox.h"

namespace orvalis {

namespace {

bool isGap(float v) { return v == -32768.0f || v == 999.0f || v == -999.0f; }

}  // namespace

bool InterpolateDataPointCurve(std::span<float> c) {
  const std::size_t n = c.size();
  if (n == 0) return false;
  if (c[0] == 0.0f) c[0] = -999.0f;
  bool result = false;
  try {
    std::vector<float> t(c.begin(), c.end());
    std::size_t k = 0;
    while (k < n - 1 && isGap(t[k])) ++k;
    while (k < n - 1) {
      ++k;
      if (!isGap(t[k])) {
        result = true;
        continue;
      }
      std::size_t j = k;
      while (j < n - 1 && isGap(t[j])) ++j;
      if (isGap(t[j])) t[j] = t[k - 1];
      const float before = t[k - 1];
      const float after = t[j];
      for (std::size_t m = k; m < j; ++m)
        t[m] = before + (after - before) * static_cast<float>(m - k + 1) / static_cast<float>(j - k + 1);
      // A run that ends on a value has been filled: the curve changed, even
      // when no two values sit side by side (a curve measured at a few
      // frequencies is exactly what needs its gaps filled).
      result = true;
      k = j;
    }
    if (result) std::copy(t.begin(), t.end(), c.begin());
  } catch (const std::exception& e) {
    messageBox(std::string("InterpolateDataPointCurve_ERR: ") + e.what());
  }
  return result;
}

}  // namespace orvalis
