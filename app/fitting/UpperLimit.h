// The predicted upper limit of comfort: one polynomial per frequency over the
// threshold in SPL, for the real ear and for the coupler, and the real-ear
// prediction taken back to hearing level with the ear's entered RECD or with
// the age-banded table.
#pragma once

#include <cstdint>

#include "dsl/DslLibrary.h"

namespace orvalis {

// Writes ULSplP_RE (which = 1) or ULSplP_Coup (any other) values 0 to 8 from
// nine thresholds in tenths of a dB.
void CalcUpperLimitHL(std::int16_t which, const std::int16_t* thresholds);

// The chain's step: predictions from ThSPL_Coup and ThSPL_RE, then ULHLp_RE
// and ULHLp_Coup. Transducer, transform kind and aid style are not used.
void callCalcUpperLimit32(std::int16_t age, std::int16_t transducer, std::int16_t transformKind, std::int16_t aidStyle,
                          std::int16_t recdMode, const DSLCurve& recd);

}  // namespace orvalis
