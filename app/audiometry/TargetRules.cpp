/*
 * Turns one measured curve of an audiogram grid into hearing-aid targets in the same ear's target
 * column. CreateTarget reads the thresholds into slots by rule frequency, has the gaps filled,
 * applies the rule and writes back only the frequencies that had a level in the grid. The filled
 * gaps serve the calculation alone. The slots, the rule tables and the correction table share the
 * numbering 1 to 14, so a change of frequency touches them all.
 */
#include "audiometry/TargetRules.h"

#include <cmath>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {
namespace {

// Slope and offset by rule frequency index; element 0 stays 0 and is not used.
struct TargetRule {
  std::array<double, 15> slope{};
  std::array<double, 15> offset{};
};

// Codes without a case of their own get the NAL-R numbers, matching the test for NAL in
// ruleTargets. Berger sets no offset, so its offsets stay 0.
TargetRule ruleTable(int rule) {
  static constexpr std::array<double, 15> nalOffset = {0, -17, -17, -8, -3, 1, 1, -1, -2, -2, -2, -2, -2, -2, -2};
  static constexpr std::array<double, 15> pogoOffset = {0, -10, -10, -5, -2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  static constexpr std::array<double, 15> bergerSlope = {0,     0.5,   0.5, 0.5, 0.5, 0.625, 0.666, 0.666,
                                                         0.588, 0.5,   0.5, 0.5, 0.5, 0.5,   0.5};
  static constexpr std::array<double, 15> gainOffset = {0, -7, -5, -3, 0, 0, 0, 0, 0, 0, -5, -5, -5, -5, -5};
  TargetRule r;
  auto fill = [](std::array<double, 15>& a, double v) {
    for (std::size_t i = 1; i < a.size(); ++i) a[i] = v;
  };
  switch (rule) {
    case 2:
      fill(r.slope, 0.5);
      r.offset = pogoOffset;
      break;
    case 3:
      r.slope = bergerSlope;
      break;
    case 4:
      fill(r.slope, 0.33);
      r.offset = gainOffset;
      break;
    case 5:
      fill(r.slope, 0.67);
      r.offset = gainOffset;
      break;
    case 6:
      fill(r.slope, 0.5);
      r.offset = gainOffset;
      break;
    default:
      fill(r.slope, 0.31);
      r.offset = nalOffset;
  }
  return r;
}

// The profound-loss correction, six rows of 2000 Hz thresholds 95 to 120 dB
// by 14 rule frequencies.
constexpr std::array<int, 84> kProfoundCorrection = {
    4,  4,  3, 1, 0, -1, -2, -2, -2, -2, -2, -2, -2, -2,  //  95 dB
    6,  6,  4, 2, 0, -2, -3, -3, -3, -3, -3, -3, -3, -3,  // 100 dB
    8,  8,  5, 2, 0, -3, -5, -5, -5, -5, -5, -5, -5, -5,  // 105 dB
    11, 11, 7, 3, 0, -3, -6, -6, -6, -6, -6, -6, -6, -6,  // 110 dB
    13, 13, 8, 4, 0, -4, -8, -8, -8, -8, -8, -8, -8, -8,  // 115 dB
    15, 15, 9, 4, 0, -5, -9, -9, -9, -9, -9, -9, -9, -9,  // 120 dB
};

// Rounds to float precision and back, so that each step wrapped in it loses digits as a single
// precision calculation would.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// The rule frequency index of a grid row's frequency label; 0 for none.
int ruleIndexOf(const std::string& label) {
  const auto f = parseNumber(label);
  if (!f) return 0;
  // Starts at 1 so that a label of "0" cannot match the unused first element.
  for (int i = 1; i <= 14; ++i)
    if (kRuleFrequencies[static_cast<std::size_t>(i)] == *f) return i;
  return 0;
}

}  // namespace

std::string targetRuleGridLabel(int rule) {
  switch (rule) {
    case 2:
      return "POGO";
    case 3:
      return "Berger";
    case 4:
      return "1/3";
    case 5:
      return "2/3";
    case 6:
      return "1/2";
    default:
      return "NAL";
  }
}

void fillThresholdGaps(RuleCurve& h) {
  // Finds the first threshold. Without one before 16000 Hz the loop below does not run; otherwise
  // the slot before a gap holds a value whenever the loop below meets one.
  int i = 1;
  while (i < 14 && !h[static_cast<std::size_t>(i)]) ++i;
  while (i < 14) {
    ++i;
    if (h[static_cast<std::size_t>(i)]) continue;
    int j = i;
    while (j < 14 && !h[static_cast<std::size_t>(j)]) ++j;
    // Only slot 14 can still be empty here. If it is itself the whole gap, j equals i, and the
    // division below is not reached with d at 0.
    if (!h[static_cast<std::size_t>(j)]) h[static_cast<std::size_t>(j)] = h[static_cast<std::size_t>(i - 1)];
    double d = j - i;
    while (i < j) {
      const double before = *h[static_cast<std::size_t>(i - 1)];
      h[static_cast<std::size_t>(i)] = before + (*h[static_cast<std::size_t>(j)] - before) / d;
      ++i;
      d -= 1;
    }
  }
}

RuleCurve ruleTargets(const RuleCurve& h, int rule) {
  const TargetRule table = ruleTable(rule);
  RuleCurve targets;
  // Must pick out the same codes as the default case of ruleTable, or the NAL numbers would be
  // used without their average term.
  const bool nal = rule < 2 || rule > 6;
  double x = 0;
  std::optional<int> profoundRow;
  if (nal) {
    double sum = 0;
    // The slots for 500, 1000 and 2000 Hz. One still empty after gap filling, as 500 Hz is when
    // the first threshold is at 1000 Hz, adds nothing to the sum.
    for (int i : {3, 5, 7})
      if (h[static_cast<std::size_t>(i)]) sum += single(*h[static_cast<std::size_t>(i)]);
    // The two branches meet at a sum of 180, where both give 9. Thresholds of 60, 70 and 80 sum to
    // 210 and give 9 + 0.116 * 30 = 12.48.
    x = sum - 180 <= 0 ? 0.05 * sum : 9.0 + 0.116 * (sum - 180);
    // The row of the 5 dB step at or below the 2000 Hz threshold, at most the
    // 120 dB row.
    if (h[7] && *h[7] >= 95) profoundRow = std::min(5, static_cast<int>(std::floor((*h[7] - 95) / 5)));
  }
  for (int i = 1; i <= 14; ++i) {
    const auto& threshold = h[static_cast<std::size_t>(i)];
    if (!threshold) continue;
    const double slope = table.slope[static_cast<std::size_t>(i)];
    const double offset = table.offset[static_cast<std::size_t>(i)];
    double t = 0;
    if (nal) {
      // With 60 dB at 500, 1000 and 2000 Hz, x is 9 and the 1000 Hz target is 9 + 18.6 + 1 = 28.6.
      t = x + single(slope * *threshold) + offset;
      // Each table row holds 14 values from index 1 on: at 100 dB the row is 1, so 500 Hz (index
      // 3) reads element 16, which is 4.
      if (profoundRow) t += kProfoundCorrection[static_cast<std::size_t>(14 * *profoundRow + i - 1)];
      t = single(t);
    } else if (rule == 2) {
      t = single(single(slope * *threshold) + offset);
    } else {
      // These rules round the threshold before the slope is applied, while POGO above takes it as
      // it stands.
      t = single(single(slope * roundToEvenWhole(*threshold)) + offset);
    }
    // A low threshold can fall below 0: POGO for 15 dB at 250 Hz gives 7.5 - 10 = -2.5, stored as
    // 0.
    targets[static_cast<std::size_t>(i)] = t < 0 ? 0.0 : t;
  }
  return targets;
}

bool CreateTarget(AudiogramScreen& screen, AudiometryState& state, int curveIndex, int rule) {
  const bool right = curveIndex < 8;
  const int ear = right ? kRightEar : kLeftEar;
  if (right) {
    state.currentCurveRight = 8;
    ClearCrvGrid2Cols(screen, 8);
  } else {
    state.currentCurveLeft = 8;
    ClearCrvGrid1Cols(screen, 8);
  }
  const int kind = right ? curveIndex : curveIndex - 8;
  const auto source = curveKindColumn(ear, kind);
  // The current curve is already set and the clearing call made by now, so this return does not
  // leave the screen and state as they were, and it shows no message.
  if (!source || curveIndex < 0 || curveIndex > 16) return false;
  // Keeps the rule stored in the state below within 1 to 6.
  if (rule < 1 || rule > 6) rule = 1;

  const GridModel& from = screen.grid(source->grid);
  const int fromCol = gridColumn(screen, *source);
  RuleCurve thresholds;
  // Marks the frequencies with a level in the grid, since after gap filling the thresholds alone
  // no longer tell them from calculated ones.
  std::array<bool, 15> inGrid{};
  for (int row = from.fixedRows(); row < from.rows(); ++row) {
    const int index = ruleIndexOf(from.textMatrix(row, from.fixedCols() - 1));
    if (index == 0) continue;
    std::string text = from.textMatrix(row, fromCol);
    // A leading star marks no response; its level still counts, so "*110" is read as 110.
    if (!text.empty() && text.front() == '*') text.erase(0, 1);
    const auto level = parseNumber(text);
    if (text.empty() || !level) continue;
    thresholds[static_cast<std::size_t>(index)] = *level;
    inGrid[static_cast<std::size_t>(index)] = true;
  }
  // The grids have no 10000 Hz row, so slot 12 is left to gap filling and gets no target.
  thresholds[12].reset();
  inGrid[12] = false;
  fillThresholdGaps(thresholds);
  const RuleCurve targets = ruleTargets(thresholds, rule);

  GridModel& target = right ? screen.CrvGrid2 : screen.CrvGrid1;
  // SaveTargetCurves reads the targets from this same column, so the two must move together.
  const int targetCol = target.fixedCols() + 7;
  bool success = false;
  for (int i = 1; i <= 14; ++i) {
    if (!inGrid[static_cast<std::size_t>(i)] || !targets[static_cast<std::size_t>(i)]) continue;
    // Skips the missing 10000 Hz row: 8000 Hz (11) is data row 10 and 12000 Hz (13) is data row
    // 11.
    const int dataRow = i <= 11 ? i - 1 : i - 2;
    const int row = target.fixedRows() + dataRow;
    if (row >= target.rows()) continue;
    target.setTextMatrix(row, targetCol, numberText(roundToEvenWhole(*targets[static_cast<std::size_t>(i)])));
    // Targets at 12000 and 16000 Hz are written too, but do not make a success on their own.
    if (i <= 11) success = true;
  }
  // The label here and the rule at the end are set even when no target was written.
  target.setTextMatrix(0, targetCol, targetRuleGridLabel(rule));
  if (success) {
    (right ? screen.CrvLblR : screen.CrvLblL)[8].checked = true;
    messageBox(" Target curve has been successfully created.");
  } else {
    messageBox("There is not enough data available to create a target curve.");
  }
  (right ? state.targetConvRuleR : state.targetConvRuleL) = static_cast<std::uint8_t>(rule);
  return success;
}

}  // namespace orvalis::audiometry
