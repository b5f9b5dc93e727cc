/*
 * Works out the test signal's level in a measurement slot and scales NAL targets to it. Both
 * input-level functions share inputLevel, which adds the slot's value from the source type's
 * spectrum table; a type without a table passes the level through. correctNALTargetInSpectrum
 * finds its slot through correctionSlotOfBand and reads the same tables. The three calculating
 * functions catch errors, show them in a box and return a fallback value.
 */
#include "fitting/measure/CurveMath.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::measure {

namespace {

constexpr std::array<std::int16_t, 19> kCorrectionSlots{0, 0, 0, 0, 1, 2, 3, 4, 6, 8, 10, 14, 18, 23, 29, 38, 48, 61, 79};

// The spectrum table of a speech-like source type, or none for a pure tone.
const std::array<float, 80>* spectrumOf(std::int16_t sourceType) {
  switch (sourceType) {
    case 6:
    case 8: return &shellTables().compositeSpectrumANSI;
    case 7: return &shellTables().compositeSpectrumICRA;
    default: return nullptr;
  }
}

float inputLevel(std::int16_t level, std::int16_t slot, std::int16_t sourceType) {
  const auto* table = spectrumOf(sourceType);
  if (!table) return level;
  if (slot < 0 || slot >= 80) throw std::out_of_range("Subscript out of range");
  return static_cast<float>(roundHalfEven(level + static_cast<double>((*table)[static_cast<std::size_t>(slot)]), 1));
}

}  // namespace

float calcDSLInputSgnSpectrumMeasured(std::int16_t level, std::int16_t slot, std::int16_t sourceType) {
  try {
    return inputLevel(level, slot, sourceType);
  } catch (const std::exception& e) {
    messageBox(std::string("calcDSLInputSgnSpectrumMeasured_ERROR: ") + e.what());
    // The NAL form falls back to the overall level instead. convertToDSLMeasurements replaces this
    // 0 by the overall level when it turns gain into SPL.
    return 0;
  }
}

float calcNALInputSgnSpectrumMEASURED(std::int16_t level, std::int16_t slot, std::int16_t sourceType) {
  try {
    return inputLevel(level, slot, sourceType);
  } catch (const std::exception& e) {
    messageBox(std::string("calcNALInputSgnSpectrumMEASURED_ERR: ") + e.what());
    return level;
  }
}

std::int16_t correctionSlotOfBand(int band) {
  if (band < 0 || band > 18) throw std::out_of_range("Subscript out of range");
  return kCorrectionSlots[static_cast<std::size_t>(band)];
}

float correctNALTargetInSpectrum(std::int16_t level, std::int16_t band, std::int16_t sourceType, float target,
                                 const bool& keep) {
  if (!dslEnvironment().ApplyCompositeCorrections || keep) return target;
  // These values must come back exactly: a scaled 999 would no longer compare equal to the marker.
  if (target == 0.0f || target == 999.0f || target == -999.0f) return target;
  const auto* table = spectrumOf(sourceType);
  if (!table) return target;
  try {
    const std::int16_t slot = correctionSlotOfBand(band);
    // A floating-point division by zero would not throw by itself; raised here, it leads to the
    // catch and the unchanged target.
    if (level == 0) throw std::domain_error("Division by zero");
    const double input = roundHalfEven(level + static_cast<double>((*table)[static_cast<std::size_t>(slot)]), 1);
    // With level 65, a spectrum value of -5 and a target of 20, input is 60 and 60 * 20 / 65 =
    // 18.46 gives 18.5.
    return static_cast<float>(roundHalfEven(input * target / level, 1));
  } catch (const std::exception& e) {
    messageBox(std::string("correctNALTargetInSpectrum: ") + e.what());
    return target;
  }
}

}  // namespace orvalis::measure
