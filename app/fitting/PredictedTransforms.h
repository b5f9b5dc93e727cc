// The program's predicted (average) RECD, REDD and REUG of an ear, from its own
// tables by the client's age in months and, for the RECD, the transducer and
// the hearing-aid style. Each fills the record's predicted table of its
// transform (values rounded to whole dB, halves to even; 8000 Hz never has a
// predicted value) and leaves the entered curves of kinds 5 to 7 alone.
#pragma once

#include <cstdint>

#include "fitting/FittingState.h"

namespace orvalis {

// The age band of the REDD, RECD and upper-limit tables: up to 12, 13 to 24,
// 25 to 48, 49 to 60 months, and older (0 to 4).
int dslAgeBand(int ageMonths);

// The arguments, in order: the ear number (read by none), the ear's record, the
// age in months and the aid style.
void calcDSLPredictedREUG(std::int32_t ear, DSLEarData& record, std::int16_t ageMonths, std::int16_t aidStyle);
void calcDSLPredictedREDD(std::int32_t ear, DSLEarData& record, std::int16_t ageMonths, std::int16_t aidStyle);
void calcDSLPredictedRECD(std::int32_t ear, DSLEarData& record, std::int16_t ageMonths, std::int16_t aidStyle);

}  // namespace orvalis
