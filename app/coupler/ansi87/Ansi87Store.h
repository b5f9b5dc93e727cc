// Opening and saving ANSI S3.22-1987 and ACIC tests of window I. A captured
// test is stored whole in one transaction (Test, HitTest, HitPm1 and per curve
// CurveParam, CurveData, CrvDistData, HitCurve); an opened test has only its
// comment rewritten. The opener reads those rows back into the window state
// and the shared curve tables.
#pragma once

#include <cstdint>

#include "jet/Connection.h"
#include "coupler/CouplerTestState.h"

namespace orvalis::ansi87 {

// The HitTest and HitPm1 rows of test `tstCode` from the parameter table.
void writeAnsi87Parameters(jet::Connection& db, std::int64_t tstCode, std::int32_t testState,
                           const TestParamTable& params);

// The save command: a captured new test is written, an opened one gets its
// comment; the flags change only when the save succeeded, and then the test
// menu's outlines are rebuilt around the test's hearing aid. True on success.
bool SaveAnsi87Test();
bool SaveAnsi87Test_1();
bool SaveAnsi87Test_2();

// Opens the stored test `testCode` into the window state and the curve
// tables. False (after its box) when the test cannot be opened.
bool OPENAnsi87(std::int64_t testCode);

}  // namespace orvalis::ansi87
