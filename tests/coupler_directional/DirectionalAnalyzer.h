// A Q5K (or another model) holding a directional measurement, for the suites
// that fetch it: its five curves' settings blocks and curve blocks, written
// as fixture files into the test's folder and loaded into the curve store.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "curves/CurveStore.h"
#include "directional/DirectionalTest.h"
#include "sim/InstrumentSimulator.h"

namespace orvalis::testing {

inline constexpr std::int16_t kNone = -32768;

// A curve block: word 0 its number, header w0..w7, then the points.
inline std::vector<std::int16_t> curveBlock(std::int16_t number, std::int16_t w0, std::int16_t w1, std::int16_t w4,
                                            std::int16_t w5, const std::vector<std::int16_t>& points) {
  std::vector<std::int16_t> b(static_cast<std::size_t>(std::max<std::size_t>(89, 9 + points.size())), kNone);
  b[0] = number;
  b[1] = w0, b[2] = w1, b[3] = 0, b[4] = 0, b[5] = w4, b[6] = w5, b[7] = 0, b[8] = 0;
  for (std::size_t i = 0; i < points.size(); ++i) b[9 + i] = points[i];
  return b;
}

// Curve n (1..5) measured at `angles` (degrees) with outputs in hundredths.
inline void storePolarCurve(sim::InstrumentSimulator& sim, const std::filesystem::path& folder, int n,
                            std::int16_t resolution, const std::vector<int>& angles, const std::vector<std::int16_t>& outputs,
                            std::int16_t w0 = 0, std::int16_t w5 = 0) {
  std::vector<std::int16_t> angleWords;
  for (int a : angles) angleWords.push_back(static_cast<std::int16_t>(a * 64));
  const auto write = [&](std::int16_t number, const std::vector<std::int16_t>& words) {
    const std::filesystem::path file = folder / ("curve" + std::to_string(number) + ".words");
    sim::writeCurveFixture(file, words);
    sim::loadCurveFixture(sim, number, file);
  };
  write(static_cast<std::int16_t>(3 + n), curveBlock(static_cast<std::int16_t>(3 + n), w0, 1, 6550, w5, outputs));
  write(static_cast<std::int16_t>(23 + n), curveBlock(static_cast<std::int16_t>(23 + n), w0, 1, 6550, w5, angleWords));
  // Settings: points, plot signal auto, delays, forward 0 and reverse 180, 1000 Hz.
  sim::setDirectionalSettings(sim, n, {0, resolution, 0, 0, 0, 0, 0, 180 * 64, 1000, 0});
}

}  // namespace orvalis::testing
