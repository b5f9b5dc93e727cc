// Storing and loading the ears of a DSL/NAL test: one `DSLTest` row per ear
// with its parameters and NAL settings, the seven entered curves, every DSL
// and NAL measured curve that holds a measurement, each with its points.
#pragma once

#include <cstdint>

#include "jet/Connection.h"

namespace orvalis {

inline constexpr int kDslNalTestType = 15;
inline constexpr int kDslStorageVersion = 3;

// Adds the ear's row and curves to a new test. Throws on failure (the caller's
// save is one transaction).
void DSL_Test_Save_NEW_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear);
// Rewrites the ear's row of a stored test and replaces every curve of it;
// adds the row when the test has none for this ear. Throws on failure.
void DSL_Test_Save_EXISTING_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear);
// Loads one ear into the session; reports its own failure and leaves the
// ear's record as it was then.
void DSL_Test_Open_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear);

// (slot + 1) x 100 for slots 0..79, else 0.
std::int16_t getMeasuredDSLFrequency(std::int16_t slot);
inline std::int16_t getMeasuredNALFrequency(std::int16_t slot) { return getMeasuredDSLFrequency(slot); }

// The NAL measured kind codes of kind index 0..5.
inline constexpr std::int32_t kNalMeasuredKindCodes[6] = {111, 105, 106, 104, 110, 113};

}  // namespace orvalis
