/*
 * Turns codes and levels into subscripts of the NAL tables, and holds the spectrum-correction
 * hook. nalSlotOfLevel searches through nalMeasuredRecord, so a type index outside 0 to 3 throws
 * there instead of returning -1. The hook object is one static, made on first use and shared by
 * its callers.
 */
#include "fitting/NalListHelpers.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fitting/FittingErrors.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/NalHooks.h"
#include "shell/TextConversion.h"

namespace orvalis {

NalMeasurementHooks& nalMeasurementHooks() {
  static NalMeasurementHooks hooks;
  return hooks;
}

float nalSpectrumCorrected(std::int16_t level, int band, std::int32_t typeCode, float value) {
  auto& correct = nalMeasurementHooks().correctNALTargetInSpectrum;
  if (!correct) return value;
  std::int16_t skip = 0;
  return correct(level, band, typeCode, value, skip);
}

std::int16_t findDSLSrcTypeFromNAL(std::int16_t code) { return code >= 5 && code <= 8 ? code : 5; }

// Codes 5 to 8 give 0 to 3; the range is checked not here but in nalMeasuredRecord.
std::int16_t findNALSourceTypeIndex(std::int16_t code) { return static_cast<std::int16_t>(code - 5); }

// Slots are 5 dB apart from 40 to 100: 65 gives 5, 100 gives 12. Anything between or outside gives
// 0, the same as 40.
std::int16_t findNALSourceAmpIndex(std::int16_t amplitude) {
  if (amplitude >= 40 && amplitude <= 100 && (amplitude - 40) % 5 == 0)
    return static_cast<std::int16_t>((amplitude - 40) / 5);
  return 0;
}

NALMeasuredCurve& nalMeasuredRecord(std::int32_t ear, int kind, int slot, int typeIndex) {
  auto& table = fittingState().NALMeasuredCurves;
  if (ear < 0 || ear > 3 || kind < 0 || kind > 5 || slot < 0 || slot > 12 || typeIndex < 0 || typeIndex > 3)
    throw NumberedError(9, "Subscript out of range");
  return table[static_cast<std::size_t>(ear)][static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)]
              [static_cast<std::size_t>(typeIndex)];
}

int nalSlotOfLevel(std::int32_t ear, int kind, int typeIndex, std::int16_t level) {
  for (int slot = 0; slot <= 12; ++slot)
    if (nalMeasuredRecord(ear, kind, slot, typeIndex).crvSrcVal == level) return slot;
  return -1;
}

int nalItemWithCode(const ListControl& list, std::int32_t code) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.itemData[static_cast<std::size_t>(i)] == code) return i;
  return -1;
}

}  // namespace orvalis
