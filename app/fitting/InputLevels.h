// The built-in inputs of the DSL calculation: the speech spectra, the input
// level per frequency of each target and measurement curve (from the stimulus
// chosen for its row on the fitting window, the ear's signal filter and the
// analyzer's signal spectra), the loudness-function codes, and the refresh
// hook the fitting window calls after a change.
//
// Input curves hold levels in tenths of a dB; -999 means no value. A curve
// whose levels cannot be worked out is -999 throughout, never 0 dB, so that
// nothing downstream takes a failed input for a real one.
#pragma once

#include <array>
#include <cstdint>

#include "dsl/DslLibrary.h"

namespace orvalis {

// Values 0 to 8 of DSLCalcData.SpeechSpectrum from the built-in spectrum
// `index` (0 "UWO Child", 1 "Cox & Moore", 2 "International", 3 "SOFT",
// 4 "LOUD"; any other index the "Cox & Moore" row).
void callGetSpeechSpectrum(std::int16_t index);

// Input levels for a level in dB and a source-type code: the level alone, or
// the level shaped by the analyzer's composite (types 6, 8) or ICRA (type 7)
// spectrum; all zeros for level 0.
void getInputsDSLYarvixSpectrum(std::int16_t level, std::int16_t sourceType, std::array<std::int16_t, 10>& entries);

// The input curve of stimulus row 0..3 of the ear; all zeros when `compute`
// is false.
DSLCurve DSL_getInputs(std::int16_t curveCode, std::int32_t ear, std::int16_t row, bool compute);

// The input curve of a `DSLDataType` code (level above 0: that level at every
// frequency).
DSLCurve getCurveInputLevels(std::int16_t curveCode, std::int32_t ear, float level);

// LoudnessCodes from ThSPL_RE: 15 above the loudness limit, else 10.
void CalcLoudnessFunction();

// After a change on the fitting window: DSL_Refresh when the environment's
// "Refresh On Click" is on.
void OnClickRefreshDLL();

}  // namespace orvalis
