// Sending the response window's ticked curves to the analyzer: into its
// probe screen for one ear or its coupler multi-curve screen, one
// cmdWriteCurveData record per curve built from the curve's header words and
// the levels of the value grid.
#pragma once

#include <array>
#include <cstdint>

#include "coupler/response/ResponseTest.h"
#include "link/InstrumentIdentity.h"

namespace orvalis::realear {

// The send window's choices; it opens on the probe screen and the right ear.
struct SendChoice {
  bool probe = true;       // OptCrv(0)
  bool multiCurve = false; // OptCrv(1)
  std::int16_t ear = 1;    // OptRL: 1 right, 0 left
};

using CurveWriteRecord = std::array<std::int16_t, 89>;

// The record of ticked slot `slot` (0-based) at list position `position`.
// Throws NumberedError for a row whose frequency falls outside the level
// words or whose level does not fit 16 bits.
CurveWriteRecord curveWriteRecord(const response::ResponseTest& w, int slot, int position, const SendChoice& choice,
                                  InstrumentModelCode model);

// Fills the gaps between levels linearly; a gap that runs to the last word
// takes the last level before it. Levels before the first stay without value.
void fillLevelGaps(CurveWriteRecord& record);

// The SEND command.
void SendAllCrv(response::ResponseTest& w, const SendChoice& choice);

}  // namespace orvalis::realear
