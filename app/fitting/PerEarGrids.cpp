/*
 * Tells which grids show the ear on view and supplies that ear's name for captions.
 */
#include "fitting/PerEarGrids.h"

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"

namespace orvalis {

const std::vector<std::string>& perEarGridNames() {
  static const std::vector<std::string> names = {"Gr_DSLAssessment", "Gr_DSLMidVerification", "Gr_DSLH_LVerification",
                                                 "Gr_DSLHASpecifications", "NALCurvesGrid1"};
  return names;
}

// Compares addresses, so a copy of a grid is not recognised; a grid added here belongs in
// `perEarGridNames` as well.
bool showsEarOnView(const GridModel& grid) {
  const FittingWindowModel& w = fittingWindowModel();
  return &grid == &w.Gr_DSLAssessment || &grid == &w.Gr_DSLMidVerification || &grid == &w.Gr_DSLH_LVerification ||
         &grid == &w.Gr_DSLHASpecifications || &grid == &w.NALCurvesGrid1;
}

// Ear 1 is the right; any other number reads as left.
std::string earOnViewName() { return fittingState().session.DSLCurrentEar == 1 ? "Right Ear" : "Left Ear"; }

std::string withEarOnView(const std::string& caption) { return caption + ", " + earOnViewName(); }

}  // namespace orvalis
