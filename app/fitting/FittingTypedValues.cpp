#include "fitting/FittingTypedValues.h"

#include <string>

#include "fitting/DslSpinners.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/PerEarGrids.h"

namespace orvalis {

namespace {

// A cell as a person reads it: its column's headings and its row's
// frequency, and the ear its grid shows ("AC Threshold at 1000 Hz, Right
// Ear").
std::string cellCaption(const GridModel& grid, int row, int col) {
  std::string caption;
  for (int heading = 0; heading < grid.fixedRows(); ++heading) {
    const std::string& text = grid.textMatrix(heading, col);
    if (text.empty() || caption.find(text) != std::string::npos) continue;
    caption += (caption.empty() ? "" : " ") + text;
  }
  if (grid.fixedCols() > 0 && !grid.textMatrix(row, 0).empty()) caption += " at " + grid.textMatrix(row, 0) + " Hz";
  return showsEarOnView(grid) ? withEarOnView(caption) : caption;
}

struct TypedGrid {
  GridModel* grid;
  const char* control;
  int screen;  // the item of the screen list that shows it
  int page;    // the page of the window it stands on
};

}  // namespace

std::optional<NumberField> fittingValueField(const GridModel& grid, int row, int col) {
  if (row < grid.fixedRows() || col < grid.fixedCols() || row >= grid.rows() || col >= grid.cols()) return std::nullopt;
  const FittingWindowModel& w = fittingWindowModel();
  if (&grid == &w.Gr_DSLAssessment) return assessmentField(col);
  if (&grid == &w.Gr_DSLMidVerification || &grid == &w.Gr_DSLH_LVerification) return verificationField();
  return std::nullopt;
}

std::optional<NumberField> fittingCellField(const GridModel& grid, int row, int col) {
  const FittingWindowModel& w = fittingWindowModel();
  // A value the window works out (a target, a predicted table) is no one's
  // entry: only the columns that take typing in the view are looked at.
  const bool takesTyping = &grid == &w.Gr_DSLAssessment ? assessmentColumnEditable(col)
                                                        : verificationColumnEditable(grid, col);
  if (!takesTyping) return std::nullopt;
  return fittingValueField(grid, row, col);
}

bool fittingCellHoldsOutsideValue(const GridModel& grid, int row, int col) {
  const auto field = fittingValueField(grid, row, col);
  return field && outsideOfField(grid.textMatrix(row, col), *field, true);
}

std::optional<double> fittingCellDrawnLevel(const GridModel& grid, int row, int col) {
  if (fittingCellHoldsOutsideValue(grid, row, col)) return std::nullopt;
  return gridCellNumber(grid.textMatrix(row, col));
}

namespace {

// The value and where it stands: the screen of the list, and the page.
struct Found {
  OutsideValue value;
  int screen;
  int page;
};

std::optional<Found> firstOutside() {
  FittingWindowModel& w = fittingWindowModel();
  const TypedGrid grids[] = {{&w.Gr_DSLAssessment, "Gr_DSLAssessment", 1, 3},
                             {&w.Gr_DSLMidVerification, "Gr_DSLMidVerification", 2, 0},
                             {&w.Gr_DSLH_LVerification, "Gr_DSLH_LVerification", 2, 0}};
  for (const TypedGrid& g : grids) {
    const GridModel& grid = *g.grid;
    if (auto outside = outsideCellValue(
            grid, g.control, [&](int row, int col) { return fittingCellField(grid, row, col); },
            [&](int row, int col) { return cellCaption(grid, row, col); }))
      return Found{*outside, g.screen, g.page};
  }
  // The input level is the compressing aid's: a linear aid's box is not
  // shown, and its level is used by nothing.
  if (w.tTxtInput_HA.Visible)
    if (auto outside = outsideBoxValue("tTxtInput_HA", withEarOnView("Input (dB)"), w.tTxtInput_HA.Text, inputLevelField()))
      return Found{*outside, 4, 1};
  if (auto outside = outsideBoxValue("tTxtReserveGain", withEarOnView("Reserve Gain (dB)"), w.tTxtReserveGain.Text,
                                     reserveGainField()))
    return Found{*outside, 4, 1};
  return std::nullopt;
}

}  // namespace

bool fittingValuesStand(std::string_view consequence) {
  const std::optional<Found> found = firstOutside();
  if (!found) return true;
  // The value comes into view where the person typed it.
  FittingWindowModel& w = fittingWindowModel();
  if (w.SSTab1 != found->page) {
    showScreen(found->screen);
    w.SSTab1 = found->page;
    if (fittingWindowHooks().showModel) fittingWindowHooks().showModel();
  }
  return noOutsideValue(found->value, consequence);
}

}  // namespace orvalis
