/*
 * Resets a session to its blank state and turns its numeric codes into the words shown for them.
 * The text functions keep no state; printPolarCurveSettings joins their results with one curve's
 * own values into a single settings line.
 */
#include "coupler/directional/PolarTestSession.h"

#include <cmath>

#include "shell/TextConversion.h"

namespace orvalis::directional {

int PolarCurve::presentPoints() const {
  int n = 0;
  for (const PolarPoint& p : anglePoints) n += p.present() ? 1 : 0;
  return n;
}

// Works in place: assigning fresh curves and differences drops their old points, so nothing from
// an earlier test shows through. The ear starts as 2, left.
void InitializePolarTestSession(PolarTestSession& s) {
  s.isEmpty = true;
  s.Comments.clear();
  s.SelectedEar = 2;
  s.selAnalyzer = kNoValue;
  s.selOperator = kNoValue;
  s.CurveLabel = {"CRV 1", "CRV 2", "CRV 3", "CRV 4", "CRV 5"};
  s.polarPlotMode = 1;
  s.polarPlotSignal = 0;
  s.polarPlotType = 0;
  for (PolarCurve& c : s.polarCurves) c = PolarCurve{};
  for (PolarDifference& d : s.polarDifferences) d = PolarDifference{};
}

std::string customPlotTypeText(std::int16_t resolution) {
  int count = 0;
  int step = 0;
  // The count is one less than the resolution: 73 gives 72 points at 360 / 72 = 5 degrees. A
  // resolution of 1 would divide by zero, so it stays at 0 points and step 0, as kNoValue does.
  if (resolution != kNoValue && resolution - 1 != 0) {
    count = resolution - 1;
    step = static_cast<int>(roundHalfEven(360.0 / count));
  }
  return "Custom, " + std::to_string(count) + " Points (" + std::to_string(step) + " " + kDegree + ")";
}

std::string plotTypeText(std::int32_t code, std::int16_t resolution) {
  switch (code) {
    case 0: return std::string("Standard, 24 Points (15") + kDegree + ")";
    case 1: return std::string("Quick, 8 Points (45") + kDegree + ")";
    case 2: return std::string("High Resolution, 72 Points (5") + kDegree + ")";
    case 3: return "OFF";
    // Codes 0 to 3 ignore the resolution; any other code is described from it.
    default: return customPlotTypeText(resolution);
  }
}

std::string plotSignalText(std::int32_t code) {
  switch (code) {
    case 0: return "Continous";
    case 1: return "Auto";
    // An unknown code gives empty text, so the settings line keeps its "Plot Signal: " label with
    // nothing after it.
    default: return {};
  }
}

std::string sourceTypeText(std::int32_t code) {
  switch (code) {
    case 6: return "Composite";
    case 21: return "Normal";
    case 22: return "Short";
    case 24: return "Long";
    default: return {};
  }
}

std::string sourceFilterText(std::int32_t code) {
  switch (code) {
    case 0: return "ANSI";
    case 1: return "ICRA";
    case 2: return "Flat";
    default: return {};
  }
}

std::string noiseReductionText(std::int32_t code) {
  switch (code) {
    case 0: return "OFF";
    case 1: return "2X";
    case 2: return "4X";
    case 3: return "8X";
    case 4: return "16X";
    default: return {};
  }
}

std::string stimulusModeText(bool simultaneous) { return simultaneous ? "Simultaneous" : "Non-Simultaneous"; }

std::string angleText(std::int32_t degrees) { return std::to_string(degrees) + kDegree; }

std::string printPolarCurveSettings(const PolarTestSession& session, int curve) {
  // A curve number outside the array falls back to the first curve, which keeps both lookups in
  // range.
  if (curve < 0 || curve >= kPolarCurves) curve = 0;
  const PolarCurve& c = session.polarCurves[static_cast<std::size_t>(curve)];
  const PolarDifference& d = session.polarDifferences[static_cast<std::size_t>(curve)];
  std::string text = stimulusModeText(c.isInStimulousMode);
  text += ", " + plotTypeText(c.polarPlotType, c.resolution);
  text += ", Plot Signal: " + plotSignalText(c.polarPlotSignal);
  text += ", NR: " + noiseReductionText(c.noiseReduction);
  // Only kNoValue hides a level or frequency; a measured 0 is still printed.
  if (c.srcLevel != kNoValue) text += ", Src: " + std::to_string(c.srcLevel) + " dB";
  if (c.testFrequency != kNoValue) text += ", " + std::to_string(c.testFrequency) + " Hz";
  text += ", " + sourceTypeText(c.srcType) + "-" + sourceFilterText(c.srcFilter);
  // Each angle is tested on its own, so one can appear without the other. The "Difference curve"
  // label belongs to the forward angle.
  if (d.ForwardAngle != kNoValue) text += ", Difference curve - Fwd: " + angleText(d.ForwardAngle);
  if (d.ReverseAngle != kNoValue) text += ", Rev: " + angleText(d.ReverseAngle);
  return text;
}

}  // namespace orvalis::directional
