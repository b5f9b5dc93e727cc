// The NAL-NL1 targets of both ears as the target calculation leaves them: per
// ear three target curves of insertion gain, aided gain and 2cc coupler gain
// over the 19 third-octave bands, the two maximum-output curves, and the input
// level each curve was computed for. The graph, the targets-and-measurements
// table, the curve deletes and the printed NAL report read them; only the
// target calculation and the NAL measurements write them.
//
// Index: [ear code 0..3, 1 right, 2 left][curve 0..2][band 0..18]; 999 = the
// band has no target.
#pragma once

#include <array>
#include <cstdint>

namespace orvalis {

inline constexpr int kNalBands = 19;
// The third-octave bands of every NAL table, grid and graph.
inline constexpr std::array<std::int16_t, kNalBands> kNalBandFrequencies = {
    125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
// The nine audiometric frequencies of the calculator's threshold records.
inline constexpr std::array<std::int16_t, 9> kNalAudiometricFrequencies = {250,  500,  1000, 1500, 2000,
                                                                           3000, 4000, 6000, 8000};

struct NALTargetTables {
  using Bands = std::array<double, kNalBands>;
  using CurveBands = std::array<std::array<Bands, 3>, 4>;
  using EarBands = std::array<Bands, 4>;
  using CurveLevels = std::array<std::array<std::int16_t, 3>, 4>;

  CurveBands reigTargets = emptyCurves();         // five decimals
  CurveBands reagTargets = emptyCurves();         // two decimals
  CurveBands couplerGainTargets = emptyCurves();  // two decimals
  EarBands mpoRealEarTargets = emptyEars();       // dB SPL, two decimals
  EarBands mpoCouplerTargets = emptyEars();       // dB SPL, two decimals
  CurveLevels reigLevels{}, reagLevels{}, couplerGainLevels{};
  std::array<std::int16_t, 4> unaidedLevel{};
  // Per ear: whether a level past its field withheld the targets since the
  // calculation last ran; the NAL screen works them out again before it
  // shows them (TargetsWithheld.h).
  std::array<bool, 4> withheld{};

  static Bands emptyBands() {
    Bands b;
    b.fill(999.0);
    return b;
  }
  static EarBands emptyEars() {
    EarBands e;
    e.fill(emptyBands());
    return e;
  }
  static CurveBands emptyCurves() {
    CurveBands c;
    for (auto& ear : c) ear.fill(emptyBands());
    return c;
  }
};

}  // namespace orvalis
