/*
 * Brings the DSL grids, option buttons and graph label into line with the current ear's record.
 * DSL_ChangeTitles does it in one pass: it lays out each grid's column widths, sets the columns
 * the chosen view does not use to zero width, and writes the verification grids' two heading rows.
 * The layout overwrites every width, so it has to come before the hiding. Curve headings take
 * their text from the window's type and level pickers, not from the record.
 */
#include "fitting/GridTitles.h"

#include <cmath>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/FixedGridLayouts.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// dataDivisor is the number of data columns left showing, not the number the grid has. With 11595,
// 8 and 4 the first column gets 1449 (from 1449.375) and the others 2536 (10145.625 / 4). cols
// must be at least 1, as entry 0 is written unconditionally.
void widths(GridLook& look, int cols, int width, int firstDivisor, int dataDivisor) {
  look.widths.assign(static_cast<std::size_t>(cols), 0);
  const double first = width / static_cast<double>(firstDivisor);
  look.widths[0] = static_cast<int>(std::nearbyint(first));
  for (int c = 1; c < cols; ++c)
    look.widths[static_cast<std::size_t>(c)] = static_cast<int>(std::nearbyint((width - first) / dataDivisor));
}

// A hidden column keeps its index and its cells; only its width is zero. Indexes past the last
// width are skipped.
void hide(GridLook& look, std::initializer_list<int> columns) {
  for (int c : columns)
    if (c < static_cast<int>(look.widths.size())) look.widths[static_cast<std::size_t>(c)] = 0;
}

void setRow(GridModel& grid, int row, int from, int to, const std::string& text) {
  for (int c = from; c <= to && c < grid.cols(); ++c) grid.setTextMatrix(row, c, text);
}

}  // namespace

std::string aidedThresholdTitle(int lowLevelInput) {
  const char* azimuth = lowLevelInput == 0 ? "0" : lowLevelInput == 1 ? "45" : "90";
  return std::string("Aided  SF Threshold ") + azimuth + "\u00B0";
}

// n outside 1 to 4 is not clamped: at() throws once n - 1 misses the pickers. Without a chosen
// type the level is left out too, so curve 2 reads "CRV 2:" and two blanks.
std::string verificationCurveLabel(int n) {
  const FittingWindowModel& w = fittingWindowModel();
  const ListControl& type = w.DSLSrcType.at(static_cast<std::size_t>(n - 1));
  const ListControl& level = w.DSLSrcVal.at(static_cast<std::size_t>(n - 1));
  std::string label = "CRV " + std::to_string(n) + ": ";
  if (!type.hasSelection()) return label + " ";
  label += type.items[static_cast<std::size_t>(type.ListIndex)];
  if (level.hasSelection()) label += ". " + level.items[static_cast<std::size_t>(level.ListIndex)] + " dB";
  return label;
}

void DSL_ChangeTitles() {
  HourglassScope busy;
  screenLoading() = true;
  try {
    FittingWindowModel& w = fittingWindowModel();
    FittingState& state = fittingState();
    const int ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    const DSLEarData& r = state.earRecord(ear);
    w.tTxtReserveGain = {std::to_string(r.DSLResGain), w.tTxtReserveGain.Visible, w.tTxtReserveGain.Enabled, false};
    w.tTxtInput_HA = {std::to_string(r.DSLResInput), w.tTxtInput_HA.Visible, w.tTxtInput_HA.Enabled, false};
    // Must follow the assignment above, which carries the old visibility over.
    w.tTxtInput_HA.Visible = r.DSLCircuitType != 0;

    const bool coupler = r.DSLMidLInput == 2;
    const bool spl = r.DSLMidLData == 1;
    GridModel& hl = w.Gr_DSLH_LVerification;
    widths(w.Gr_DSLH_LVerificationLook, hl.cols(), 11595, 8, 4);
    hide(w.Gr_DSLH_LVerificationLook, {3, 4, 1, 2});
    const std::string mode = std::string(coupler ? " Coup" : " RE") + (spl ? " SPL" : " Gain");
    // Columns 5 to 8 are real-ear and coupler pairs: odd ones show for real ear, even ones for
    // coupler. With 9 and 10 that leaves the four the width was divided by.
    if (coupler) hide(w.Gr_DSLH_LVerificationLook, {1, 3, 5, 7});
    else hide(w.Gr_DSLH_LVerificationLook, {2, 4, 6, 8});
    setRow(hl, 0, 1, 8, mode);
    setRow(hl, 0, 9, 10, "Aided Sound Field");
    const std::string threshold = aidedThresholdTitle(r.DSLLowLInput);
    hl.setTextMatrix(1, 9, threshold + " (Tar.)");
    hl.setTextMatrix(1, 10, threshold + " (Meas.)");

    w.DSLGraphLabel.Caption = spl ? "SPL (dB)" : "Gain";
    w.FrameAssess.Visible = spl;

    GridModel& mid = w.Gr_DSLMidVerification;
    widths(w.Gr_DSLMidVerificationLook, mid.cols(), 11595, 10, 6);
    std::string header = r.dslsignalFilter == 0   ? "Constant Signal Spectrum"
                         : r.dslsignalFilter == 1 ? "Yarvix Signal Spectrum"
                                                  : "DSL Signal Spectrum";
    header += std::string(coupler ? "/ Coup" : "/ RE") + (spl ? " SPL" : " Gain");
    if (coupler) hide(w.Gr_DSLMidVerificationLook, {1, 3, 5, 7, 9, 11});
    else hide(w.Gr_DSLMidVerificationLook, {2, 4, 6, 8, 10, 12});
    setRow(mid, 0, 1, mid.cols() - 1, header);
    const std::string labels[] = {verificationCurveLabel(1), verificationCurveLabel(2), verificationCurveLabel(3),
                                  verificationCurveLabel(4)};
    // Both columns of a pair get the same heading, so whichever one shows is titled.
    setRow(mid, 1, 1, 2, labels[0] + " (Targ.)");
    setRow(mid, 1, 3, 4, labels[0] + " (Meas.)");
    setRow(mid, 1, 5, 6, labels[1] + " (Targ.)");
    setRow(mid, 1, 7, 8, labels[1] + " (Meas.)");
    setRow(mid, 1, 9, 10, labels[2] + "  (Targ.)");
    setRow(mid, 1, 11, 12, labels[2] + "  (Meas.)");
    // The fourth curve is headed in the other verification grid.
    setRow(hl, 1, 5, 6, labels[3] + "  (Targ.)");
    setRow(hl, 1, 7, 8, labels[3] + "  (Meas.)");

    w.SSOption1[0].Value = spl;
    w.SSOption1[1].Value = !spl;
    w.SSOption2[0].Value = r.DSLMidLInput == 1;
    w.SSOption2[1].Value = r.DSLMidLInput != 1;

    GridLook& look = w.Gr_DSLAssessmentLook;
    widths(look, w.Gr_DSLAssessment.cols(), 11595, 11, 9);
    const bool measured = r.DSLupperLimit != 0;
    w.SSOption5[0].Value = !measured;
    w.SSOption5[1].Value = measured;
    if (measured) hide(look, {5, 7, 9});
    else hide(look, {6, 8, 10});
    // The two choices together leave one column of 3 and 4, one of 5 and 6, and one of 7 to 10.
    // With 1, 2 and 11 to 14 that makes nine.
    if (r.DSLAudioData == 1) hide(look, {4, 9, 10});
    else hide(look, {3, 7, 8});
    // Resizing keeps flags already there; only 12 to 14 are set anew.
    look.shaded.resize(15, false);
    const NALSettings& nal = state.nal;
    const auto e = static_cast<std::size_t>(ear);
    look.shaded[12] = nal.NALRECDEntryType[e] != 1;
    look.shaded[13] = nal.NALREUGEntryType[e] != 1;
    look.shaded[14] = nal.NALREDDEntryType[e] != 1;

    DSLPrepare_LTass();
  } catch (const std::exception& e) {
    // Lowered before the message box opens, as this path returns early.
    screenLoading() = false;
    const FittingError error = fittingError(e);
    fittingBox("DSL_ChangeTitles_ERROR: " + error.description + ". " + std::to_string(error.number));
    return;
  }
  screenLoading() = false;
}

}  // namespace orvalis
