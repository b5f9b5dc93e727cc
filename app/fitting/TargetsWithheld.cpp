#include "fitting/TargetsWithheld.h"

#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalCurveTable.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTargets.h"

namespace orvalis {

namespace {

// What each family's refusing commands say is not done: Refresh for the
// DSL targets, a NAL control for the NAL-NL1 ones.
const char* consequenceOf(TargetFamily family) {
  return family == TargetFamily::Dsl ? "The targets are not calculated" : "The NAL-NL1 targets are not calculated";
}

LabelControl& wordsOf(TargetFamily family) {
  return fittingWindowModel().lblTargetsWithheld[family == TargetFamily::Dsl ? 0 : 1];
}

// The family's look, its words put where its graph shows them.
bool shown(TargetFamily family) {
  const std::optional<OutsideValue> level = levelWithholdingTargets(family);
  wordsOf(family).Caption = level ? outsideValueSentence(*level, consequenceOf(family)) : std::string();
  return !level;
}

}  // namespace

std::optional<OutsideValue> levelWithholdingTargets(TargetFamily family) {
  // A DSL target is the ear's own; NAL-NL1 takes the other ear's thresholds.
  return fittingValuePastItsField(family == TargetFamily::Dsl ? FittingEarsRead::Shown : FittingEarsRead::Both);
}

std::string targetsWithheldWords(TargetFamily family) {
  const std::optional<OutsideValue> level = levelWithholdingTargets(family);
  return level ? outsideValueSentence(*level, consequenceOf(family)) : std::string();
}

bool dslTargetsShown() {
  if (shown(TargetFamily::Dsl)) return true;
  DSL_EmptyCalculatedCells();
  return false;
}

bool nalTargetsShown() { return shown(TargetFamily::Nal); }

void withholdTargetsAfterRefusal() {
  // Nothing drawn here asks or tells: the refusing command says it once.
  ScreenLoadingGuard quiet;
  if (levelWithholdingTargets(TargetFamily::Dsl)) DSL_DrawCurves();
  if (!levelWithholdingTargets(TargetFamily::Nal)) return;
  emptyNalTargets(nalEarForced());
  showNalView();
  if (fittingWindowModel().SSTab1 == 7) prepareNALCurveTable();
  NALParameterOutputUpdate(true);
}

void withholdTargetsOnScreen() {
  ScreenLoadingGuard quiet;
  if (levelWithholdingTargets(TargetFamily::Dsl)) DSL_DrawCurves();
  if (levelWithholdingTargets(TargetFamily::Nal)) showNalView();
}

}  // namespace orvalis
