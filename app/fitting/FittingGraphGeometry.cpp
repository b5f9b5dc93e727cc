#include "fitting/FittingGraphGeometry.h"

#include <algorithm>
#include <cmath>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingWindowModel.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

struct Region {
  int fromSteps;  // lower edge in quarter-octave steps (c = W / 24)
  std::int16_t frequency;
  std::int16_t band;
};
constexpr Region kRegions[] = {{0, 125, 1},   {2, 250, 2},   {6, 500, 3},   {9, 750, 4},
                               {11, 1000, 5}, {13, 1500, 6}, {15, 2000, 7}, {17, 3000, 8},
                               {19, 4000, 9}, {21, 6000, 10}, {23, 8000, 11}};

constexpr double kBandEdges[] = {187.5, 375, 625, 875, 1250, 1750, 2500, 3500, 5000, 7000, 10000, 14000};

}  // namespace

double fittingGraphX(double width, double frequency) {
  if (frequency < 125) return 0;
  const double w = std::nearbyint(width);
  return std::nearbyint((std::log10(frequency) - std::log10(125.0)) * w / (std::log10(8000.0) - std::log10(125.0)));
}

double verificationY(double value, bool gain) {
  const double s = fittingWindowModel().vsbGraph2.Value;
  return gain ? 160.0 - dslEnvironment().DSLGainReduce - value - s : 160.0 - value - s;
}

double verificationValueAt(double y, bool gain) {
  const double s = fittingWindowModel().vsbGraph2.Value;
  return gain ? 160.0 - dslEnvironment().DSLGainReduce - y - s : 160.0 - y - s;
}

// The audiogram draws a hearing level at y = the level, 0 dB at the top.
double assessmentCaptionY(int k) { return 160.0 - 20.0 * k; }

double levelCaptionY(int k) { return 90.0 - 10.0 * k; }

double frequencyCaptionX(double width, int k) { return fittingGraphX(width, 125.0 * (1 << (k - 1))); }

std::int16_t getFrequencyFromX(double x, std::int16_t width, std::int16_t& band) {
  try {
    const double position = std::fabs(x);
    const double c = std::nearbyint(width / 24.0);
    const Region* found = &kRegions[0];
    for (const Region& region : kRegions)
      if (position >= region.fromSteps * c) found = &region;
    band = found->band;
    return found->frequency;
  } catch (...) {
    setScreenPointer(kPointerDefault);
    return 1;
  }
}

std::int16_t getFrequencyFromX(const std::string& x, std::int16_t width, std::int16_t& band) {
  return getFrequencyFromX(parseNumber(x).value_or(0), width, band);
}

std::int16_t getFrequencyBand(double frequency) {
  const double f = std::fabs(frequency);
  std::int16_t band = 1;
  for (double edge : kBandEdges)
    if (f >= edge) ++band;
  return band;
}

std::int16_t getFrequencyBand(const std::string& frequency) { return getFrequencyBand(parseNumber(frequency).value_or(0)); }

void changeDSLLabels(bool gain) {
  FittingWindowModel& w = fittingWindowModel();
  for (int k = 1; k <= 9; ++k)
    w.LblY_MLevel[static_cast<std::size_t>(k)].Caption =
        std::to_string(static_cast<int>(verificationValueAt(levelCaptionY(k), gain)));
  w.DSLGraphLabel.Caption = gain ? "GAIN" : "SPL (dB)";
}

void setDSLGraphFrequencyLabels() {
  try {
    FittingWindowModel& w = fittingWindowModel();
    static constexpr const char* kCaptions[] = {"", "0.125 ", "0.25 ", "0.5 ", "1 ", "2", "4 ", "8"};
    for (auto* labels : {&w.LblX_Assess, &w.LblX_MLevel, &w.LblX_NAL})
      for (int k = 1; k <= 7; ++k) (*labels)[static_cast<std::size_t>(k)].Caption = kCaptions[k];
    // The window places them on the graphs' own scales.
    for (int k = 1; k <= 8; ++k)
      w.LblY_Assess[static_cast<std::size_t>(k)].Caption = std::to_string(static_cast<int>(assessmentCaptionY(k)));
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

}  // namespace orvalis
