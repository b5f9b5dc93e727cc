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

bool isGap(float v) { return v == -32768.0f || v == 999.0f || v == -999.0f; }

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

bool InterpolateDataPointCurve(std::span<float> c) {
  const std::size_t n = c.size();
  if (n == 0) return false;
  if (c[0] == 0.0f) c[0] = -999.0f;
  std::vector<float> t(c.begin(), c.end());
  std::size_t k = 0;
  while (k < n - 1 && isGap(t[k])) ++k;
  bool result = false;
  while (k < n - 1) {
    ++k;
    if (!isGap(t[k])) {
      result = true;
      continue;
    }
    std::size_t j = k;
    while (j < n - 1 && isGap(t[j])) ++j;
    if (isGap(t[j])) t[j] = t[k - 1];
    const float before = t[k - 1];
    const float after = t[j];
    for (std::size_t m = k; m < j; ++m)
      t[m] = before + (after - before) * static_cast<float>(m - k + 1) / static_cast<float>(j - k + 1);
    k = j;
  }
  if (result) std::copy(t.begin(), t.end(), c.begin());
  return result;
}

float calcDSLInputSgnSpectrumMeasured(std::int16_t level, std::int16_t slot, std::int16_t sourceType) {
  try {
    return inputLevel(level, slot, sourceType);
  } catch (const std::exception& e) {
    messageBox(std::string("calcDSLInputSgnSpectrumMeasured_ERROR: ") + e.what());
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
  if (target == 0.0f || target == 999.0f || target == -999.0f) return target;
  const auto* table = spectrumOf(sourceType);
  if (!table) return target;
  try {
    const std::int16_t slot = correctionSlotOfBand(band);
    if (level == 0) throw std::domain_error("Division by zero");
    const double input = roundHalfEven(level + static_cast<double>((*table)[static_cast<std::size_t>(slot)]), 1);
    return static_cast<float>(roundHalfEven(input * target / level, 1));
  } catch (const std::exception& e) {
    messageBox(std::string("correctNALTargetInSpectrum: ") + e.what());
    return target;
  }
}

}  // namespace orvalis::measure
