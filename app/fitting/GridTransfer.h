// Moving values between the fitting window's DSL grids and the current ear's
// fitting record, and the refresh that writes the screen back, checks the
// parameters, recomputes and redraws. Every one of the record's 41 curves has
// one fixed column in one grid, or none (the placement table).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "fitting/FittingState.h"
#include "shell/helpers/GridModel.h"
#include "shell/helpers/HookList.h"

namespace orvalis {

enum class DslGrid { Assessment, MidVerification, HighLowVerification, HASpecifications };

GridModel& dslGridModel(DslGrid grid);

// The text of a value as the grids show it: -999 and 999 empty; SPL (mode 1)
// the value's shortest text; gain (any other mode) value - input/10 through
// ".#", a lone "." shown as "0.0". `inputTenths` -999 or 999: the value as SPL.
std::string dslCellText(float value, float inputTenths, std::int32_t mode);

void DSL_FillGrids();
// The grids filled again from the record after what was typed into them went
// into it, as a refresh does: a command that refills them (View Curve Data,
// a curve's check box) never loses a value typed and not yet saved.
void DSL_FillGridsKeepingTyped();
void DSL_WriteToGrid(GridModel& grid, int column, const DslPoints& values, const DslPoints& inputs,
                     std::int32_t mode);
void DSL_WriteToTest();
void DSL_WriteNALAudioToTest();
void DSL_ReadFromGrid(GridModel& grid, int column, std::int32_t code, std::int32_t ear);
void DSL_Refresh();

// Whether every value of the record's entries (the columns the person types
// in: thresholds, upper limits, transforms, the aided threshold) stands in
// its column's field, wherever it came from: typed, read from the client's
// audiogram, opened with a stored test. No target is worked out from a
// record that holds one outside; the grid shows it marked, and the next
// command that needs it names it (FittingTypedValues.h).
bool earRecordValuesStand(const DSLEarData& record);

// The steps of the refresh that the window and the NAL side fill in (titles,
// NAL curves and parameters); each runs when installed.
struct DslRefreshSteps {
  std::function<void()> changeTitles, refreshNalCurves, prepareNalCurveTable, nalParameterUpdate;
};
DslRefreshSteps& dslRefreshSteps();

// The fitting window's load installs every step.
inline HookList hookList(const DslRefreshSteps& r) {
  static_assert(holdsHooks<DslRefreshSteps>(4), "a new step joins this list");
  return HookList("dslRefreshSteps()")
      .add("changeTitles", r.changeTitles, HookSetBy::ItsWindow)
      .add("refreshNalCurves", r.refreshNalCurves, HookSetBy::ItsWindow)
      .add("prepareNalCurveTable", r.prepareNalCurveTable, HookSetBy::ItsWindow)
      .add("nalParameterUpdate", r.nalParameterUpdate, HookSetBy::ItsWindow);
}

}  // namespace orvalis
