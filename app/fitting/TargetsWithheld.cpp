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
#include "shell/helpers/BusyPointer.h"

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

// Whether the family's targets were withheld since the calculation last
// gave them: the DSL ones by the ear on view's record, the NAL-NL1 ones by
// the NAL ear's tables.
bool& withheldSinceCalculated(TargetFamily family) {
  FittingState& state = fittingState();
  if (family == TargetFamily::Dsl) return state.currentEarRecord().DSLTargetsWithheld;
  return state.NALTargets.withheld[static_cast<std::size_t>(nalEarForced())];
}

// The family's look, its words put where its graph shows them; targets
// withheld are remembered until a calculation gives them again.
bool shown(TargetFamily family) {
  const std::optional<OutsideValue> level = levelWithholdingTargets(family);
  wordsOf(family).Caption = level ? outsideValueSentence(*level, consequenceOf(family)) : std::string();
  if (level) withheldSinceCalculated(family) = true;
  // The Audiometry screen, where levels are typed and corrected, says what
  // its own calculated columns (the DSL targets') wait for, else what the
  // NAL-NL1 targets do: the words a graph says, never others.
  FittingWindowModel& w = fittingWindowModel();
  w.lblTargetsWithheld[2].Caption = !w.lblTargetsWithheld[0].Caption.empty() ? w.lblTargetsWithheld[0].Caption
                                                                              : w.lblTargetsWithheld[1].Caption;
  return !level;
}

}  // namespace

std::optional<OutsideValue> levelWithholdingTargets(TargetFamily family) {
  // A DSL target is the ear's own; NAL-NL1 takes the other ear's thresholds.
  return fittingValuePastItsField(family == TargetFamily::Dsl ? FittingEarsRead::Shown : FittingEarsRead::Both);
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

void targetsFollowLevels(TargetFamily family) {
  {
    // Neither graph goes on drawing targets a level typed since withholds;
    // drawn again quietly, as the command that needs them says why.
    ScreenLoadingGuard quiet;
    if (levelWithholdingTargets(TargetFamily::Dsl)) DSL_DrawCurves();
    if (levelWithholdingTargets(TargetFamily::Nal)) showNalView();
  }
  if (!levelWithholdingTargets(family) && withheldSinceCalculated(family)) {
    HourglassScope busy;
    if (family == TargetFamily::Dsl) {
      DSL_CalculateTargets();
    } else {
      calcNALTargets();
      showNalView();
    }
  }
  // Neither graph's words outlive the level they name.
  shown(TargetFamily::Dsl);
  shown(TargetFamily::Nal);
}

}  // namespace orvalis
