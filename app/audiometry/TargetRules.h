// Target curves from an audiogram by six gain rules: NAL-R with its
// profound-loss correction, POGO, Berger, and the one-third, two-thirds and
// one-half gain rules. Each is slope x threshold + offset per frequency, in
// single precision as the analyzer's curves are kept; NAL adds its average
// term and, from 95 dB at 2000 Hz, the profound correction.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// The 14 rule frequencies, index 1 to 14 (element 0 unused): 125 ... 8000,
// 10000, 12000, 16000 Hz. The grids have no 10000 Hz row.
inline constexpr std::array<int, 15> kRuleFrequencies = {0,    125,  250,  500,  750,  1000,  1500, 2000,
                                                         3000, 4000, 6000, 8000, 10000, 12000, 16000};

// Thresholds or targets by rule frequency index 1 to 14.
using RuleCurve = std::array<std::optional<double>, 15>;

// The label a rule writes over the target column; codes other than 2 to 6
// are NAL's.
std::string targetRuleGridLabel(int rule);

// Fills the gaps between thresholds (leading gaps stay, a gap that reaches
// 16000 Hz takes the last value before it).
void fillThresholdGaps(RuleCurve& thresholds);

// The targets of a rule for thresholds already gap-filled, in single
// precision, none below 0; none where a threshold is missing.
RuleCurve ruleTargets(const RuleCurve& thresholds, int rule);

// Converts the curve `curveIndex` (0 to 7 a right-ear kind, 8 to 16 a
// left-ear kind) into the ear's target column by the rule (0: none chosen,
// NAL). Writes the label, sets the ear's current curve to 8 and its rule,
// ticks the TARGET box on success, and says whether it worked. True when a
// target between 125 and 8000 Hz was written.
bool CreateTarget(AudiogramScreen& screen, AudiometryState& state, int curveIndex, int rule);

}  // namespace orvalis::audiometry
