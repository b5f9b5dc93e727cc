// Program-wide state of the colour windows: what the general colour window is
// working on. The response-curve names and the Q9K multicurve selections are
// program-wide tables (shellTables()).
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

struct CurveLabelState {
  // The screen type given to the latest SetCurveColorForm; every operation of
  // the general colour window acts on it.
  std::int16_t curveColourScreenType = 0;
  // For the fitting window (screen type 19): the control array and the number
  // of boxes offered, indexed from 0 by box index.
  std::string dslBoxArray;
  int dslBoxCount = 0;
};

// The one instance for the process.
CurveLabelState& curveLabelState();

}  // namespace orvalis
