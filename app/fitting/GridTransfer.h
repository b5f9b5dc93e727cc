// Moving values between the fitting window's DSL grids and the current ear's
// fitting record, and the refresh that writes the screen back, checks the
// parameters, recomputes and redraws. Every one of the record's 41 curves has
// one fixed column in one grid, or none (the placement table).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "fitting/FittingState.h"
#include "shell/TypedNumber.h"
#include "shell/helpers/GridModel.h"
#include "shell/helpers/HookList.h"

namespace orvalis {

enum class DslGrid { Assessment, MidVerification, HighLowVerification, HASpecifications };

GridModel& dslGridModel(DslGrid grid);

// The text of a value as the grids show it: -999 and 999 empty; SPL (mode 1)
// the value's shortest text; gain (any other mode) value - input/10 through
// ".#", a lone "." shown as "0.0". `inputTenths` -999 or 999: the value as SPL.
std::string dslCellText(float value, float inputTenths, std::int32_t mode);

// The curve kind a grid's column shows, by the placement table; nothing for
// the frequency column and a column no curve has.
std::optional<int> dslCurveOfColumn(DslGrid grid, int column);
// The grid and column that show a curve kind; nothing for a kind no grid
// shows.
struct DslGridColumn {
  DslGrid grid;
  int column;
};
std::optional<DslGridColumn> dslColumnOfCurve(int code);

void DSL_FillGrids();
// The grids filled again from the record after what was typed into them went
// into it, as a refresh does: a command that refills them (View Curve Data,
// a curve's check box) never loses a value typed and not yet saved.
void DSL_FillGridsKeepingTyped();
// Empties the grids' cells of the curves the DSL calculation works out
// (thresholds and limits in SPL, the predicted limit, the targets, the
// aided threshold, the 2cc coupler derivations); the record keeps them.
void DSL_EmptyCalculatedCells();
void DSL_WriteToGrid(GridModel& grid, int column, const DslPoints& values, const DslPoints& inputs,
                     std::int32_t mode);
void DSL_WriteToTest();
void DSL_WriteNALAudioToTest();
void DSL_ReadFromGrid(GridModel& grid, int column, std::int32_t code, std::int32_t ear);
// The DSL half of a refresh, unchecked: the screen into the ear's record,
// its targets worked out and drawn. The callers have looked at the levels.
void DSL_CalculateTargets();
void DSL_Refresh();

// An entry of an ear (a value of the columns the person types in:
// thresholds, upper limits, transforms, the aided threshold) past its
// column's field: where it stands in the grids, as it reads there, and the
// field.
struct EarEntryPastField {
  std::int32_t ear = 0;
  int code = 0;
  DslGrid grid = DslGrid::Assessment;
  int row = 0, col = 0;
  std::string text;
  NumberField field;
};
// The first entry of `ear` past its field, wherever it came from: typed,
// read from the client's audiogram, opened with a stored test, copied from
// the other ear. For the ear on view (`fromGrids`) its grids are read, as
// the next transfer into the record reads them; otherwise the record.
// `codes` narrows the look to those curves (empty: every entry).
std::optional<EarEntryPastField> earEntryPastItsField(std::int32_t ear, bool fromGrids,
                                                     std::initializer_list<int> codes = {});
// Whether every value of the ear's record's entries (or of the curves
// `codes`) stands in its field. No target is worked out from a record that
// holds one outside; the grid shows it marked, and the next command that
// needs it names it (FittingTypedValues.h).
bool earRecordValuesStand(std::int32_t ear, std::initializer_list<int> codes = {});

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
