// Saving and opening IEC 118-7 and JIS tests of window I. A captured test is
// stored whole in one transaction: Test, HitTest, HitPm2, the input/output
// curve when the input/output grid holds an output, and the three measured
// curves with their HitCurve rows, points and distortion points, read back
// from the grids as the operator sees them. An opened test has only its
// comment rewritten.
#pragma once

#include <cstdint>

#include "jet/Connection.h"
#include "coupler/CouplerTestState.h"

namespace orvalis::iecjis {

// The HitPm2 row of a test from the parameter table; JIS rows carry F1, F2
// and the response limit, IEC rows the distortion frequency.
void insertHitPm2Row(jet::Connection& db, std::int64_t hitCode, std::int32_t testState, const TestParamTable& params);

// The save command of a kind-7 or kind-8 test: nothing for a new test not
// captured, else the new test or the stored test's comment. Flags, the
// saved flag and the test menu's outlines change only on success.
bool SaveIECTest();
bool SaveIECTest_1();
bool SaveIECTest_2();

// Opens the stored test `testCode` into window I and the test-data window.
// False (after the "Loading failure" box) when reading it failed.
bool OPEN_IEC(std::int64_t testCode);

}  // namespace orvalis::iecjis
