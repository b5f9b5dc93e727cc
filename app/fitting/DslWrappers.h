// One wrapper per DSL library operation. Each builds the working records the
// library expects, calls it once through the DSL layer, and copies the outputs
// (values 0 to 8) into fixed fields of the calculation record `DSLCalcData`.
// A failure (no library, no function, a reserve gain that is no number, a
// value outside 16 bits) shows the wrapper's own box and leaves the fields it
// had not written as they were; the calculation chain then goes on.
#pragma once

#include <cstdint>

#include "dsl/DslLibrary.h"

namespace orvalis {

void callCalcThreshold32(std::int16_t age, std::int16_t transducer, std::int16_t transformKind, std::int16_t aidStyle,
                         std::int16_t recdMode, DSLCurve& level, DSLCurve& recd, DSLCurve& transform);
// The same call with the upper limit in HL as the level; fills ULSpl_RE and
// ULSpl_Coup.
void callCalcLDLThreshold32(std::int16_t age, std::int16_t transducer, std::int16_t transformKind,
                            std::int16_t aidStyle, std::int16_t recdMode, DSLCurve& level, DSLCurve& recd,
                            DSLCurve& transform);
void callCalcOutput32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                      std::int16_t spectrum, std::int16_t variableFlag, std::int16_t thresholdIndex, DSLCurve& input,
                      DSLCurve& recd, DSLCurve& loudness, std::int16_t compressionFlag, std::int16_t limitSource,
                      std::int16_t curveCode);
void callCalcAidedSF32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                       std::int16_t spectrum, std::int16_t variableFlag, std::int16_t thresholdIndex,
                       std::int16_t azimuth, DSLCurve& loudness, DSLCurve& recd, std::int16_t limitSource);
void callCalcCompRatio32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t circuit,
                         std::int16_t spectrum, std::int16_t variableFlag, DSLCurve& recd, DSLCurve& limit,
                         std::int16_t limitSource);
void callCalcLtass32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, std::int16_t spectrum,
                     DSLCurve& recd);
void callGetRETo2cc32(std::int16_t age, std::int16_t aidStyle, std::int16_t recdMode, DSLCurve& level,
                      DSLCurve& recd);

// Every field of DSLCalcData except SpeechSpectrum back to -999 with a label
// of 41 letters "a".
void DSL_resetDSLDLLDataOutputs();

// The fitting window's About command: asks the library for its text and
// ignores any failure (empty text).
std::string DSL_AboutText();

}  // namespace orvalis
