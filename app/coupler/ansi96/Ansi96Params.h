// The parameters of a captured ANSI S3.22-1996 test: what the analyzer's
// block says about the aid, shown in window I and window II and kept in the
// 41 slots of `ansi96Params` for the save. A slot is null when it was never
// set, the empty text when the analyzer sent no value where the test keeps
// text, otherwise a number.
#pragma once

#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"

namespace orvalis::ansi96 {

inline constexpr int paramSlots = 41;

// Fills `params` afresh and the boxes, labels and grids of both windows.
void Ansi96ParamOV(const AnalyzerTestData& block, TestParamTable& params, CouplerTestWindowModel& window1,
                   Ansi96WindowModel& window2);

// Window II's attack and release grid from slots 28 to 37.
void showAttackAndRelease(const TestParamTable& params, Ansi96WindowModel& window2);

// The curve-data grid of the test-data window from the curve buffer, and the
// maximum of the OSPL90 curve into `HMSspl` and slots 25 and 26.
void Ansi96CurveDataOV(const bool curveHasData[3], const CurveTables& tables, TestParamTable& params,
                       CouplerTestWindowModel& window1, TestDataWindowModel& dataWindow);

}  // namespace orvalis::ansi96
