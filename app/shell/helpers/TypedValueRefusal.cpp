/*
 * Looks for a value outside its number field and turns it into a refusal the person can read. The
 * two finders return such a value or nothing, and noOutsideValue takes that result: an empty one
 * lets the command go on, a filled one is worded, shown in a box and passed to the focus hook. The
 * hook is a single static shared by all callers and stays empty until it is assigned.
 */
#include "shell/helpers/TypedValueRefusal.h"

#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

std::optional<OutsideValue> outsideBoxValue(const std::string& control, const std::string& caption,
                                            const std::string& text, const NumberField& field) {
  if (!outsideOfField(text, field, true)) return std::nullopt;
  // Row and column -1 tell the focus hook that the value stands in a box and not in a grid cell.
  return OutsideValue{control, -1, -1, caption, text, field};
}

std::optional<OutsideValue> outsideCellValue(const GridModel& grid, const std::string& control,
                                             const CellFieldOf& fieldOf, const CellCaptionOf& captionOf) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    for (int col = grid.fixedCols(); col < grid.cols(); ++col) {
      const std::optional<NumberField> field = fieldOf(row, col);
      const std::string& text = grid.textMatrix(row, col);
      // Cells without a field are passed over, and captionOf is called only for the cell that is
      // returned.
      if (field && outsideOfField(text, *field, true))
        return OutsideValue{control, row, col, captionOf(row, col), text, *field};
    }
  return std::nullopt;
}

std::string outsideValueSentence(const OutsideValue& value, std::string_view consequence) {
  // givenBy brings its own leading space, and whereShown replaces the closing full stop with "; "
  // and its text, so an empty one leaves no gap.
  return "'" + value.caption + "' holds " + value.text + (value.givenBy.empty() ? "" : " " + value.givenBy) + ": " + outsideWords(value.text, value.field, true) + " " +
         std::string(consequence) + ": correct the value first" +
         (value.whereShown.empty() ? std::string(".") : "; " + value.whereShown + ".");
}

bool noOutsideValue(const std::optional<OutsideValue>& value, std::string_view consequence) {
  if (!value) return true;
  // Cleared before the box opens, so a command that had set a busy pointer does not leave it
  // showing over the message.
  clearMousePointers();
  messageBox(outsideValueSentence(*value, consequence), BoxButtons::OK | BoxIcon::Exclamation);
  if (refusedNumberFocus()) refusedNumberFocus()(value->control, value->row, value->col);
  return false;
}

std::function<void(const std::string& control, int row, int col)>& refusedNumberFocus() {
  static std::function<void(const std::string&, int, int)> hook;
  return hook;
}

}  // namespace orvalis
