// Storing a directional test in the office database and reading it back: one
// Test row of kind 21 and the rows of PolarTest, PolarTestCurves,
// PolarTestCurveData and PolarTestDifferenceData. Every save appends a whole
// new test in one transaction; nothing stored is ever rewritten.
#pragma once

#include <cstdint>

#include "coupler/directional/PolarTestOwner.h"
#include "coupler/directional/PolarTestSession.h"

namespace orvalis::directional {

inline constexpr std::int32_t kDirectionalTestKind = 21;
inline constexpr std::size_t kOperatorNameLength = 50;

// Saves the session as a new test of the owner's aid. On success the session
// is marked stored (STATE 2, date and time set), the test menu's current test
// is the new one and its outlines show it; the new TstCode is returned. On
// failure nothing is stored, the session is unchanged, the error box has been
// shown and 0 is returned. The owner's operator name is cut to 50 characters.
std::int64_t savePolarTestSession(PolarTestSession& session, PolarTestOwner& owner);

// Reads a stored test into `session` (which keeps its currentPolarCurve) and
// its client and aid codes into `owner`. False, with the session unchanged,
// when the test is missing or deleted, or its rows cannot be read (the error
// box for the latter has been shown).
bool getExistingPolarTest(std::int64_t testCode, PolarTestSession& session, PolarTestOwner& owner);

}  // namespace orvalis::directional
