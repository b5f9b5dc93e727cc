#include "fitting/FittingTypedValues.h"

#include <string>
#include <utility>

#include "fitting/AudiogramRead.h"
#include "fitting/DslSpinners.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/GridTransfer.h"
#include "fitting/PerEarGrids.h"
#include "fitting/TargetsWithheld.h"

namespace orvalis {

namespace {

// The field of an assessment cell of `ear` holding, as `text`, the level the
// client's audiogram gave the ear's record there: the audiogram's scale.
std::optional<NumberField> audiogramField(const GridModel& grid, int row, int col, std::int32_t ear,
                                          const std::string& text) {
  if (&grid != &fittingWindowModel().Gr_DSLAssessment || row < grid.fixedRows()) return std::nullopt;
  const std::optional<int> kind = dslCurveOfColumn(DslGrid::Assessment, col);
  const std::optional<double> number = gridCellNumber(text);
  if (!kind || !number) return std::nullopt;
  return audiogramFieldOfPoint(ear, *kind, row - grid.fixedRows(), static_cast<float>(*number));
}

std::int32_t earOnView() { return fittingState().session.DSLCurrentEar == 1 ? 1 : 2; }

// A cell as a person reads it: its column's headings, its row's frequency
// and, in a grid of one ear's values, the ear ("AC Threshold at 1000 Hz,
// Right Ear").
std::string cellCaption(const GridModel& grid, int row, int col, std::int32_t ear) {
  std::string caption;
  for (int heading = 0; heading < grid.fixedRows(); ++heading) {
    const std::string& text = grid.textMatrix(heading, col);
    if (text.empty() || caption.find(text) != std::string::npos) continue;
    caption += (caption.empty() ? "" : " ") + text;
  }
  if (grid.fixedCols() > 0 && !grid.textMatrix(row, 0).empty()) caption += " at " + grid.textMatrix(row, 0) + " Hz";
  if (showsEarOnView(grid)) caption += std::string(", ") + (ear == 1 ? "Right Ear" : "Left Ear");
  return caption;
}

// A cell's value named as outside its field: the cell's caption, and where
// the value came from when the audiogram's scale judges it, which is why a
// value the grid takes when typed is refused there.
OutsideValue namedCell(OutsideValue value, const GridModel& grid, std::int32_t ear) {
  value.caption = cellCaption(grid, value.row, value.col, ear);
  if (audiogramField(grid, value.row, value.col, ear, value.text)) value.givenBy = "from the client's audiogram";
  return value;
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
  if (&grid == &w.Gr_DSLAssessment) {
    // A level the client's audiogram gave is judged by the audiogram's
    // scale, not by the grid's wider field.
    if (auto audiogram = audiogramField(grid, row, col, earOnView(), grid.textMatrix(row, col))) return audiogram;
    return assessmentField(col);
  }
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

std::optional<Found> firstOutside(FittingEarsRead ears) {
  FittingWindowModel& w = fittingWindowModel();
  const std::int32_t shown = earOnView();
  const TypedGrid grids[] = {{&w.Gr_DSLAssessment, "Gr_DSLAssessment", 1, 3},
                             {&w.Gr_DSLMidVerification, "Gr_DSLMidVerification", 2, 0},
                             {&w.Gr_DSLH_LVerification, "Gr_DSLH_LVerification", 2, 0}};
  for (const TypedGrid& g : grids) {
    const GridModel& grid = *g.grid;
    if (auto outside = outsideCellValue(
            grid, g.control, [&](int row, int col) { return fittingCellField(grid, row, col); },
            [&](int row, int col) { return cellCaption(grid, row, col, shown); }))
      return Found{namedCell(*outside, grid, shown), g.screen, g.page};
  }
  // The input level is the compressing aid's: a linear aid's box is not
  // shown, and its level is used by nothing.
  if (w.tTxtInput_HA.Visible)
    if (auto outside = outsideBoxValue("tTxtInput_HA", withEarOnView("Input (dB)"), w.tTxtInput_HA.Text, inputLevelField()))
      return Found{*outside, 4, 1};
  if (auto outside = outsideBoxValue("tTxtReserveGain", withEarOnView("Reserve Gain (dB)"), w.tTxtReserveGain.Text,
                                     reserveGainField()))
    return Found{*outside, 4, 1};
  // An entry of the ear on view that takes no typing in the view (a column
  // the view hides) goes into the record all the same; so does every entry
  // of the other ear's record for a command that reads it.
  auto named = [&](const EarEntryPastField& entry, bool onView) {
    const GridModel& grid = dslGridModel(entry.grid);
    OutsideValue value =
        namedCell(OutsideValue{std::string(), entry.row, entry.col, std::string(), entry.text, entry.field}, grid,
                  entry.ear);
    const bool assessment = entry.grid == DslGrid::Assessment;
    if (!onView)
      value.whereShown = std::string("Tools > Ear > ") + (entry.ear == 1 ? "RIGHT" : "LEFT") + " shows it";
    return Found{value, onView ? (assessment ? 1 : 2) : -1, onView ? (assessment ? 3 : 0) : -1};
  };
  if (auto entry = earEntryPastItsField(shown, true)) return named(*entry, true);
  if (ears == FittingEarsRead::Both)
    if (auto entry = earEntryPastItsField(shown == 1 ? 2 : 1, false)) return named(*entry, false);
  return std::nullopt;
}

}  // namespace

std::optional<OutsideValue> fittingValuePastItsField(FittingEarsRead ears) {
  if (std::optional<Found> found = firstOutside(ears)) return std::move(found->value);
  return std::nullopt;
}

bool fittingValuesStand(std::string_view consequence, FittingEarsRead ears) {
  const std::optional<Found> found = firstOutside(ears);
  if (!found) return true;
  // Behind the box, no screen goes on showing targets the levels on view
  // do not give.
  withholdTargetsAfterRefusal();
  // The value comes into view where the window shows it.
  FittingWindowModel& w = fittingWindowModel();
  if (found->page >= 0 && w.SSTab1 != found->page) {
    showScreen(found->screen);
    w.SSTab1 = found->page;
    if (fittingWindowHooks().showModel) fittingWindowHooks().showModel();
  }
  return noOutsideValue(found->value, consequence);
}

}  // namespace orvalis
