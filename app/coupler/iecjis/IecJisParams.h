// The single-value parameters of an IEC 118-7 or JIS test data block: each
// sister reads its words, stores the values in the test parameter table (27
// entries) and shows them in window I's boxes, the input/output grid of the
// test-data window and, for JIS, the distortion grid of window I.
#pragma once

#include <cstdint>

#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"

namespace orvalis::iecjis {

inline constexpr int iecJisParamEntries = 27;

// Where the parameters go: the table and the two windows' models.
struct ParamTargets {
  TestParamTable& params;
  CouplerTestWindowModel& window;
  TestDataWindowModel& dataWindow;
  std::int32_t testState = testStateIec;
};

// Each traps its own failure ("IECparam_ERR: " / "JISparam_ERR: "); what it
// set before stays.
void IECparam(const AnalyzerTestData& block, ParamTargets targets);
void JISparam(const AnalyzerTestData& block, ParamTargets targets);

}  // namespace orvalis::iecjis
