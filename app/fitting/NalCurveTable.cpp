/*
 * Builds the grid of targets and measurements for the chosen NAL view. `prepareNALCurveTable`
 * clears and shapes the grid, then calls the view's own function, which leads to one of two
 * builders: `gainTable` for the three gain views, `splTable` for the two views at 90 dB. A builder
 * settles each curve's source type first, which may select an item in the window's lists, then
 * finds the measured slot, writes the labels and fills the columns whose boxes are ticked. Values
 * travel as floats with 999 for none until `nalCellText` makes them text. Errors end in a message
 * box, so a failed build can leave a partly filled table.
 */
#include "fitting/NalCurveTable.h"
#include "fitting/NalTargets.h"

#include <string>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalHooks.h"
#include "fitting/NalListHelpers.h"
#include "fitting/NalTabControls.h"
#include "fitting/TargetsWithheld.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// Two fixed rows, for the title and the curve labels, and one row for each of the 19 bands.
constexpr int kTableRows = 21;
// The grid's width in twips as the window lays it out.
constexpr int kTableWidth = 11700;

using Column = std::array<float, kNalBands>;

Column emptyColumn() {
  Column c;
  c.fill(999.0f);
  return c;
}

// Bands whose measured slot would stand for another frequency.
bool skippedBand(std::size_t band) {
  switch (kNalBandFrequencies[band]) {
    case 125: case 160: case 250: case 630: case 1250: case 3150: return true;
    default: return false;
  }
}

// One curve as a builder sees it. The pointers borrow controls of the window model; `level` is the
// input level by which the measured slot is looked up.
struct TableCurve {
  ListControl* type;
  ListControl* amplitude;  // nullptr: the SPL views' 90 dB
  std::int16_t level;
};

// The curve's source-type index: its choice, or "Composite" chosen for it as
// the operator would.
int sourceTypeIndex(ListControl& list, NalFamily family, int index) {
  // Item codes count from 5 and the index from 0: code 5 gives 0 and code 6 gives 1. Below, a list
  // without code 6 stays unselected and gives 0.
  if (list.hasSelection()) return list.selectedData() - 5;
  const int item = nalItemWithCode(list, 6);
  if (item < 0) return 0;
  nalPickListItem(list, item, family, index);
  return list.hasSelection() ? list.selectedData() - 5 : 1;
}

// A type "X" with amplitude "65" reads "X. 65 dB"; without a chosen amplitude the type stands
// alone, and without a type the text is one space. Called after `sourceTypeIndex`, so that a type
// picked there already shows in the label.
std::string detailText(const TableCurve& c) {
  if (!c.type->hasSelection()) return " ";
  std::string text = c.type->items[static_cast<std::size_t>(c.type->ListIndex)];
  if (!c.amplitude) return text + ". 90 dB";
  if (c.amplitude->hasSelection())
    text += ". " + c.amplitude->items[static_cast<std::size_t>(c.amplitude->ListIndex)] + " dB";
  return text;
}

// Reads one measured record into the 19 bands, finding each band's place in the record by its
// frequency. Bands left out stay 999 and show as empty cells. `at` throws on an index outside the
// record, a negative one included, and the builder's catch then reports it.
Column measuredColumn(std::int32_t ear, int kind, int slot, int typeIndex, bool everyBand) {
  Column column = emptyColumn();
  const NALMeasuredCurve& record = nalMeasuredRecord(ear, kind, slot, typeIndex);
  for (std::size_t b = 0; b < kNalBands; ++b) {
    if (!everyBand && skippedBand(b)) continue;
    column[b] = static_cast<float>(record.crvValue.at(static_cast<std::size_t>(findNALMeasuredFREQUENCYIndex(kNalBandFrequencies[b]))));
  }
  return column;
}

struct GainTableForm {
  const char* errorPrefix;
  NalFamily family;
  bool numbered;  // "CRV n: " before each label
};

// Columns 1 to 6 hold target and measurement in turn for three curves; the aided-gain view adds
// the unaided curve in column 7. The family chooses the controls and target tables, the view the
// kind of measured record.
void gainTable(const GainTableForm& form, int view) {
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    GridModel& grid = w.NALCurvesGrid1;
    const std::int32_t ear = s.session.NALCurrentEar;
    const auto e = static_cast<std::size_t>(ear & 3);
    const NALTargetTables& t = s.NALTargets;
    const NALTargetTables::CurveBands* targets = nullptr;
    const NALTargetTables::CurveLevels* levels = nullptr;
    CheckControl* boxes = nullptr;
    std::vector<TableCurve> curves;
    switch (form.family) {
      case NalFamily::Coupler2cc:
        targets = &t.couplerGainTargets;
        levels = &t.couplerGainLevels;
        boxes = w.NALCrv2cc.data();
        // The 0 is a placeholder: the real level is filled in from `levels` before any slot is
        // looked up.
        for (std::size_t k = 0; k < 3; ++k) curves.push_back({&w.NALTargetTyp2cc[k], &w.NALTargetSrc2cc[k], 0});
        break;
      case NalFamily::RA:
        targets = &t.reagTargets;
        levels = &t.reagLevels;
        boxes = w.NALCrvRA.data();
        for (std::size_t k = 0; k < 3; ++k) curves.push_back({&w.NALTargetTypRA[k], &w.NALTargetSrcRA[k], 0});
        break;
      default:
        targets = &t.reigTargets;
        levels = &t.reigLevels;
        boxes = w.NALCrvRI.data();
        for (std::size_t k = 0; k < 3; ++k) curves.push_back({&w.NALTargetTypRI[k], &w.NALTargetSrcRI[k], 0});
        break;
    }
    std::array<int, 3> typeIndex{}, slot{};
    // Types come before slots and labels, because the slot lookup takes the type index and the
    // label takes the selected text.
    for (std::size_t k = 0; k < 3; ++k) {
      curves[k].level = (*levels)[e][k];
      typeIndex[k] = sourceTypeIndex(*curves[k].type, form.family, static_cast<int>(k));
    }
    for (std::size_t k = 0; k < 3; ++k) {
      const int found = nalSlotOfLevel(ear, view, typeIndex[k], curves[k].level);
      // A negative answer means that no slot matches the level; slot 0 is read then.
      slot[k] = found < 0 ? 0 : found;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      std::string label = detailText(curves[k]);
      if (form.numbered) label = "CRV " + std::to_string(k + 1) + ": " + label;
      // Curve k has its targets in column 2k + 1 and its measurements in 2k + 2, so the second
      // curve (k = 1) takes columns 3 and 4.
      grid.setTextMatrix(1, static_cast<int>(2 * k + 1), label + " (Targ.)");
      grid.setTextMatrix(1, static_cast<int>(2 * k + 2), label + " (Meas.)");
    }
    // Pass c belongs to check box c: passes 0 to 2 are the targets in columns 1, 3 and 5, passes 3
    // to 5 the measurements in columns 2, 4 and 6. Pass 4, for example, gives k = 1 and column 4.
    for (int c = 0; c < 6; ++c) {
      Column column = emptyColumn();
      int gridColumn;
      if (c < 3) {
        gridColumn = 2 * c + 1;
        for (std::size_t b = 0; b < kNalBands; ++b) {
          const double v = (*targets)[e][static_cast<std::size_t>(c)][b];
          column[b] = v == 999.0 ? 999.0f : static_cast<float>(roundHalfEven(v, 1));
        }
      } else {
        const auto k = static_cast<std::size_t>(c - 3);
        gridColumn = 2 * (c - 3) + 2;
        column = measuredColumn(ear, view, slot[k], typeIndex[k], false);
      }
      // The column is worked out whether or not its box is ticked; the tick decides only if it
      // reaches the grid. An unticked column keeps its label above empty cells.
      if (boxes[c].Value) NAL_WriteToGrid(grid, gridColumn, column);
    }
    if (form.family == NalFamily::RA) {
      TableCurve unaided{&w.NALTargetTypRA[3], &w.NALTargetSrcRA[3], t.unaidedLevel[e]};
      const int type = sourceTypeIndex(*unaided.type, NalFamily::RA, 3);
      int level = 0;
      // The unaided slot is the position of the chosen amplitude in its list, so the third item
      // reads slot 2. With nothing chosen the item with code 65 is picked, and a list without that
      // code leaves slot 0.
      if (unaided.amplitude->hasSelection()) {
        level = unaided.amplitude->ListIndex;
      } else if (const int item = nalItemWithCode(*unaided.amplitude, 65); item >= 0) {
        nalPickListItem(*unaided.amplitude, item, NalFamily::RA, 3);
        level = item;
      }
      grid.setTextMatrix(1, 7, "UNAIDED: " + detailText(unaided));
      // The unaided curve is kept under kind 5, not under the view's own kind, and no band of it
      // is left out.
      if (boxes[6].Value) NAL_WriteToGrid(grid, 7, measuredColumn(ear, 5, level, type, true));
    }
  } catch (const std::exception& e) {
    fittingBox(std::string(form.errorPrefix) + fittingError(e).description);
  }
}

// Builds a view with a single curve at 90 dB: targets in column 1, measurements in column 2. The
// family chooses between the coupler and the real-ear set of controls and targets.
void splTable(const char* errorPrefix, NalFamily family, int view) {
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    GridModel& grid = w.NALCurvesGrid1;
    const std::int32_t ear = s.session.NALCurrentEar;
    const auto e = static_cast<std::size_t>(ear & 3);
    const bool coupler = family == NalFamily::SPLc;
    ListControl& typeList = coupler ? w.NALTargetTypSPLc[0] : w.NALTargetTypSPLre[0];
    CheckControl* boxes = coupler ? w.NALCrvSPLc.data() : w.NALCrvSPLre.data();
    const NALTargetTables::Bands& targets = coupler ? s.NALTargets.mpoCouplerTargets[e] : s.NALTargets.mpoRealEarTargets[e];
    const int typeIndex = sourceTypeIndex(typeList, family, 0);
    const int found = nalSlotOfLevel(ear, view, typeIndex, 90);
    const int slot = found < 0 ? 0 : found;
    const std::string label = "CRV 1: " + detailText({&typeList, nullptr, 90});
    grid.setTextMatrix(1, 1, label + " (Targ.)");
    grid.setTextMatrix(1, 2, label + " (Meas.)");
    if (boxes[0].Value) {
      Column column = emptyColumn();
      const std::int32_t code = typeIndex + 5;
      for (std::size_t b = 0; b < kNalBands; ++b) {
        double v = targets[b];
        // An empty band is passed over before the correction, which would otherwise be worked on
        // the 999 mark as if it were a level. Codes 6 to 8 are corrected for their spectrum; other
        // codes show the stored target, rounded.
        if (v == 999.0) continue;
        if (code >= 6 && code <= 8) v = nalSpectrumCorrected(90, static_cast<int>(b), code, static_cast<float>(v));
        column[b] = static_cast<float>(roundHalfEven(v, 1));
      }
      NAL_WriteToGrid(grid, 1, column);
    }
    // Box 2 governs the measured column here, box 0 the targets.
    if (boxes[2].Value) NAL_WriteToGrid(grid, 2, measuredColumn(ear, view, slot, typeIndex, false));
  } catch (const std::exception& e) {
    fittingBox(std::string(errorPrefix) + fittingError(e).description);
  }
}

}  // namespace

// Buttons 3 and 4 choose the real-ear or the coupler side, buttons 0 to 2 the curve within it.
// Combinations not named here give the coupler gain view, as when button 3 is down with none of 0
// to 2.
int nalTableView() {
  const auto& opt = fittingWindowModel().NALTargetOpt;
  if (opt[3].Value) {
    if (opt[0].Value) return NalViewRESR;
    if (opt[1].Value) return NalViewREAG;
    if (opt[2].Value) return NalViewREIG;
    return NalViewCouplerGain;
  }
  if (opt[4].Value && opt[0].Value) return NalViewSSPL;
  return NalViewCouplerGain;
}

// The view is the index, so it must be 0 to 4 and the titles must keep the order of `NalView`.
const char* nalTableTitle(int view) {
  static const char* titles[] = {"NAL Targets & Measurements For Coupler(2cc) GAIN Curves",
                                 "NAL Targets & Measurements For REAG Curves", "NAL Targets & Measurements For REIG Curves",
                                 "NAL Targets & Measurements For RESR Curves", "NAL Targets & Measurements For SSPL Curves"};
  return titles[view];
}

// One frequency column and two for each curve: three curves make 7, the unaided curve makes 8, and
// a single curve makes 3.
int nalTableColumns(int view) {
  static const int columns[] = {7, 8, 7, 3, 3};
  return columns[view];
}

std::string nalCellText(double value) {
  if (value == 999.0 || value == -999.0) return std::string();
  // Rounding again removes what the float added: 12.3 arrives here as about 12.3000002 and is
  // written as 12.3.
  return numberText(roundHalfEven(value, 1));
}

void NAL_WriteToGrid(GridModel& grid, int column, const Column& values) {
  try {
    // Ends at the last band or the last grid row, whichever comes first.
    for (int i = 0; i < kNalBands && grid.fixedRows() + i < grid.rows(); ++i)
      grid.setTextMatrix(grid.fixedRows() + i, column, nalCellText(values[static_cast<std::size_t>(i)]));
  } catch (const std::exception& e) {
    fittingBox("NAL_WriteToGrid_ERR: " + fittingError(e).description);
  }
}

void ShapeNALFixGrids(GridModel& grid, int rows, int cols) {
  try {
    // A table built again where it is shown (a refresh on its page) keeps
    // the person's cell and selection where they still stand in it.
    const int row = grid.row(), col = grid.col(), rowSel = grid.rowSel(), colSel = grid.colSel();
    // The new model replaces the old one whole, which is why the selection is read beforehand. It
    // has two fixed rows and one fixed column.
    grid = GridModel(rows, cols, 2, 1);
    // Both corners of the selection must fall on data cells of the new size: one in column 7 of
    // the aided-gain table is dropped when a table of 3 columns follows.
    const auto inside = [&](int r, int c) { return r >= grid.fixedRows() && r < rows && c >= grid.fixedCols() && c < cols; };
    if (inside(row, col) && inside(rowSel, colSel)) grid.setSelection(row, col, rowSel, colSel);
    // `at` throws past the last band, so `rows` may be 21 at most with two fixed rows.
    for (int r = grid.fixedRows(); r < rows; ++r)
      grid.setTextMatrix(r, 0, std::to_string(kNalBandFrequencies.at(static_cast<std::size_t>(r - grid.fixedRows()))));
    grid.setTextMatrix(1, 0, "Frequency (Hz)");
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("ShapeNALFixGrids_Error: " + std::to_string(error.number) + ". " + error.description);
  }
}

// Family and view must agree in these five calls: the family selects the targets, the view the
// measured records set beside them.
void prepareNAL_TccCGgrid(int view) { gainTable({"prepareNAL_TccCGgrid_Err: ", NalFamily::Coupler2cc, true}, view); }
void prepareNAL_REAGgrid(int view) { gainTable({"prepareNAL_REAGgrid_Err: ", NalFamily::RA, false}, view); }
void prepareNAL_REIGgrid(int view) { gainTable({"prepareNAL_REIGgrid_Err: ", NalFamily::RI, true}, view); }
void prepareNAL_RESRgrid(int view) { splTable("prepareNAL_RESRgrid_Err: ", NalFamily::SPLre, view); }
void prepareNAL_SSPLgrid(int view) { splTable("prepareNAL_SSPLgrid_Err: ", NalFamily::SPLc, view); }

void viewNalCurveData() {
  // The table copies the stored targets, so they are worked out first. On false the grid and the
  // page stay as they were.
  if (!calcNALTargets()) return;
  prepareNALCurveTable();
  fittingWindowModel().SSTab1 = 7;
}

void prepareNALCurveTable() {
  HourglassScope busy;
  try {
    // The table lists no target the levels on view do not give.
    if (!nalTargetsShown()) emptyNalTargets(nalEarForced());
    FittingWindowModel& w = fittingWindowModel();
    GridModel& grid = w.NALCurvesGrid1;
    const int view = nalTableView();
    grid.clearAll();
    const int cols = nalTableColumns(view);
    ShapeNALFixGrids(grid, kTableRows, cols);
    for (int c = 1; c < cols; ++c) grid.setTextMatrix(0, c, nalTableTitle(view));
    GridLook& look = w.NALCurvesGrid1Look;
    look.shaded.assign(static_cast<std::size_t>(cols), false);
    // These are the target columns; the test leaves only column 1 shaded in a table of 3 columns.
    for (int c : {1, 3, 5})
      if (c < cols) look.shaded[static_cast<std::size_t>(c)] = true;
    look.widths.assign(static_cast<std::size_t>(cols), 0);
    // Column 0 takes a tenth, 1170 twips, and the others share the remaining 10530: 1755 each in a
    // table of 7 columns, 1504 each in one of 8.
    look.widths[0] = kTableWidth / 10;
    for (int c = 1; c < cols; ++c)
      look.widths[static_cast<std::size_t>(c)] =
          static_cast<int>(roundToEvenWhole((kTableWidth - kTableWidth / 10.0) / (cols - 1)));
    // The builders write into the rows and columns laid out above, so they run last.
    switch (view) {
      case NalViewCouplerGain: prepareNAL_TccCGgrid(view); break;
      case NalViewREAG: prepareNAL_REAGgrid(view); break;
      case NalViewREIG: prepareNAL_REIGgrid(view); break;
      case NalViewRESR: prepareNAL_RESRgrid(view); break;
      case NalViewSSPL: prepareNAL_SSPLgrid(view); break;
    }
  } catch (const std::exception& e) {
    fittingBox("prepareNALCurveTable_ERR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
