/*
 * Gives the fitting window's shared state its starting shape, so that code reading a grid or
 * control finds it dimensioned and captioned. The constructor lays out empty grids first, then
 * writes captions and first visibility by position, so each literal table must keep the order and
 * length of the control array it fills. The accessor hands every caller the same instance, and a
 * change made through one reference is seen through all the others.
 */
#include "fitting/FittingWindowModel.h"

#include <memory>
#include <string>

namespace orvalis {

namespace {

// Replaces the grid whole, so anything it held is dropped. Rows 2 to 10 take the nine listed
// frequencies; only a twelfth row, as in the assessment grid, gets past the table (11 - 2 = 9) and
// becomes 8000.
void shape(GridModel& grid, int rows, int cols) {
  grid = GridModel(rows, cols, 2, 1);
  static constexpr const char* kFrequencies[] = {"250", "500", "750", "1000", "1500", "2000", "3000", "4000", "6000"};
  grid.setTextMatrix(1, 0, "Frequency (Hz)");
  for (int row = 2; row < rows; ++row) grid.setTextMatrix(row, 0, row - 2 < 9 ? kFrequencies[row - 2] : "8000");
}

}  // namespace

FittingWindowModel::FittingWindowModel() {
  shape(Gr_DSLAssessment, 12, 15);
  shape(Gr_DSLMidVerification, 11, 13);
  shape(Gr_DSLH_LVerification, 11, 11);
  shape(Gr_DSLHASpecifications, 11, 5);
  shape(Gr_LTass, 11, 4);
  shape(NALCurvesGrid1, 11, 7);

  // Curve check boxes as the window is designed; the hidden ones draw
  // nothing of their own.
  const char* audiometric[] = {"AC Threshold", "AC Upper Limit", "BC Threshold", "Upper Limit (SPL)", "Threshold (SPL)"};
  for (std::size_t i = 0; i < CrvLbl3.size(); ++i) {
    CrvLbl3[i].Caption = audiometric[i];
    CrvLbl3[i].Visible = i < 3;
  }
  const char* dsl[] = {"CRV 1",     "CRV 1",       "CRV 2", "CRV 2",     "CRV 3",     "CRV 3",      "CRV 4",
                       "CRV 4",     "Threshold",   "Upper Limit", "LTASS", "LTASS +12", "LTASS -18", "Max. Output"};
  for (std::size_t i = 0; i < CrvLbl4.size(); ++i) {
    CrvLbl4[i].Caption = dsl[i];
    CrvLbl4[i].Visible = i < 11;
  }
  const char* frames[] = {"2cc Coupler Gain", "Real Ear Aided Gain", "Real Ear Insertion Gain",
                          "2cc Coupler SPL Targets", "Real Ear SPL Targets"};
  for (std::size_t i = 0; i < NALTargetFrame.size(); ++i) {
    NALTargetFrame[i].Caption = frames[i];
    NALTargetFrame[i].Visible = i == 1;
  }
  const char* targets[] = {"SSPL90", "Gain", "Insertion Gain", "Real Ear", "Coupler"};
  for (std::size_t i = 0; i < NALTargetOpt.size(); ++i) NALTargetOpt[i].Caption = targets[i];
  // The level is stored as item data too, so a reader gets the number without parsing the text.
  // Adding items leaves ListIndex at -1: nothing is selected yet.
  for (ListControl& list : NALTstdBList)
    for (int level : {40, 50, 60, 65, 70, 80, 90}) list.addItem(std::to_string(level), level);
  const char* nalOptions[] = {"Speech Levels", "Pure Tone Levels", "REIG",      "REAG",     "2 cc Coupler", "Ear Simulator",
                              "Predicted",     "Measured",         "Predicted", "Measured", "Predicted",    "Measured"};
  for (std::size_t i = 0; i < NALOption.size(); ++i) NALOption[i].Caption = nalOptions[i];
  for (std::size_t i = 0; i < 6; ++i) {
    // The number restarts after three: indexes 0 to 2 and 3 to 5 both read CRV 1 to CRV 3.
    const std::string caption = "CRV " + std::to_string(i % 3 + 1);
    NALCrv2cc[i].Caption = NALCrvRI[i].Caption = NALCrvRA[i].Caption = caption;
  }
  NALCrvRA[6].Caption = "Unaided";
  NALCrvRA[7].Caption = "REUG";
  NALCrvRA[7].Visible = false;
  for (std::size_t i = 0; i < 4; ++i) {
    NALCrvSPLre[i].Caption = NALCrvSPLc[i].Caption = "CRV 1";
    NALCrvSPLre[i].Visible = NALCrvSPLc[i].Visible = i % 2 == 0;
  }
  const char* kHz[] = {"", "0.125 ", "0.25 ", "0.5 ", "1 ", "2", "4 ", "8"};
  for (std::size_t i = 1; i < LblX_NAL.size(); ++i) LblX_NAL[i].Caption = kHz[i];
  SSOption5[0].Caption = "Predicted";
  SSOption5[1].Caption = "Measured";
}

FittingWindowModel& fittingWindowModel() {
  // Built on the first call and kept until the program ends, so references to it stay valid
  // between calls.
  static const std::unique_ptr<FittingWindowModel> model = std::make_unique<FittingWindowModel>();
  return *model;
}

}  // namespace orvalis
