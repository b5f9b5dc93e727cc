// Small lookups of the NAL side: a NAL source-type code as the DSL code and as
// a source-type index, an amplitude as its level slot, a frequency as its slot
// of the 80-point measured curves, and the measured record of a curve.
#pragma once

#include <cstdint>

#include "fitting/FittingState.h"
#include "shell/FrequencyAxis.h"  // findNALMeasuredFREQUENCYIndex

namespace orvalis {

struct ListControl;

std::int16_t findDSLSrcTypeFromNAL(std::int16_t code);
std::int16_t findNALSourceTypeIndex(std::int16_t code);
std::int16_t findNALSourceAmpIndex(std::int16_t amplitude);

// The first level slot 0..12 of (ear, kind, type index) whose stored
// amplitude is `level`, or -1 when none is.
int nalSlotOfLevel(std::int32_t ear, int kind, int typeIndex, std::int16_t level);
// The record of (ear, kind, slot, type index); throws when out of range.
NALMeasuredCurve& nalMeasuredRecord(std::int32_t ear, int kind, int slot, int typeIndex);

// The first item carrying `code`, or -1.
int nalItemWithCode(const ListControl& list, std::int32_t code);

}  // namespace orvalis
