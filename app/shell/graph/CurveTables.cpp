/*
 * Sizes the curve buffer and flags together, and turns received curve words into frequencies,
 * levels and their text.
 */
#include "shell/graph/CurveTables.h"

#include "shell/TextConversion.h"

namespace orvalis {

std::string CurveInfoTable::label(int curveNumber) const {
  const CurveInfoField& f = entry(curveNumber).field(15);
  return f.text.value_or(std::string());
}

void CurveTables::redimCurves(int curves) {
  const auto n = static_cast<std::size_t>(curves < 0 ? 0 : curves);
  curveBuffer.assign(n, CurvePoints{});
  curveFlags.assign(n, false);
}

int pointFrequency(std::int16_t w0, int j) {
  if (isEightyPointCurve(w0)) return (j + 1) * 100;
  static constexpr int tail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  // Steps of 100 Hz run from 200 at j = 0 to 5600 at j = 54; the nine tail entries then serve j =
  // 55 to 63.
  if (j <= 54) return (j + 2) * 100;
  return tail[j - 55];
}

double levelFromWord(std::int16_t word) {
  // Tested before the division, which would turn the marker into -327.68, no longer equal to
  // kMissingLevel.
  if (word == noValueWord16) return kMissingLevel;
  if (word == 0) return 0.0;
  return word / 100.0;
}

std::string levelText(double level) {
  if (level == kMissingLevel) return "-32768";
  if (level == 0.0) return "0";
  return formatNumber(level, "##.##");
}

std::string levelText(const std::optional<double>& level) { return level ? levelText(*level) : std::string(); }

}  // namespace orvalis
