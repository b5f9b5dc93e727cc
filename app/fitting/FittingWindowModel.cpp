#include "fitting/FittingWindowModel.h"

#include <memory>

namespace orvalis {

namespace {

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
}

FittingWindowModel& fittingWindowModel() {
  static const std::unique_ptr<FittingWindowModel> model = std::make_unique<FittingWindowModel>();
  return *model;
}

}  // namespace orvalis
