/*
 * Keeps the one state object of the open coupler test, built on the first call and handed out by
 * reference.
 */
#include "coupler/CouplerTestState.h"

#include "link/NeighbourState.h"

namespace orvalis {

CouplerTestState& couplerTestState() {
  static CouplerTestState state;
  return state;
}

void eraseCouplerTablesAtExit() {
  couplerTestState().tables.curveInfoTable.erase();
  couplerTestState().tables.testParamTable.erase();
}

bool& testFinishedFlag() { return captureFlags().testFinishedFlag; }

}  // namespace orvalis
