// The coupler directional (polar) test as it is held in memory: up to five
// curves of output (or gain) by angle measured on a Q3K or Q5K, each with an
// optional difference curve of gain by frequency, and the test-level fields.
// Also the code-to-text tables shown in the window and printed on the report.
//
// Integer fields use -32767 for "no value" and single-precision fields
// -32767.0; the analyzer's own no-value word -32768 never reaches the session.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis::directional {

inline constexpr std::int16_t kNoValue = -32767;
inline constexpr float kNoValueSingle = -32767.0f;
inline constexpr int kPolarCurves = 5;
inline constexpr int kAnglePoints = 361;
inline constexpr int kDifferencePoints = 80;
// The degree sign as UTF-8.
inline constexpr const char* kDegree = "\xC2\xB0";

struct PolarPoint {
  std::int16_t Angle = kNoValue;
  float output = kNoValueSingle;
  bool present() const { return Angle != kNoValue && output != kNoValueSingle; }
};

struct DifferencePoint {
  std::int16_t Frequency = kNoValue;
  float differenceGain = kNoValueSingle;
  bool present() const { return Frequency != kNoValue && differenceGain != kNoValueSingle; }
};

struct PolarCurve {
  bool isEmpty = true;
  bool isGain = false;
  std::int16_t resolution = 24;
  std::int32_t srcType = 6;
  std::int16_t srcLevel = 60;
  std::int32_t srcFilter = 0;
  std::int32_t polarPlotSignal = 0;
  std::int32_t polarPlotMode = 1;
  std::int32_t polarPlotType = 0;
  bool isInStimulousMode = false;
  std::array<PolarPoint, kAnglePoints> anglePoints{};
  std::int32_t noiseReduction = 0;
  std::int16_t testFrequency = 1000;

  int presentPoints() const;
};

struct PolarDifference {
  bool isEmptyDifference = true;
  std::int16_t measurementDelay = 0;
  std::int16_t startDelay = 0;
  std::int16_t ForwardAngle = 0;
  std::int16_t ReverseAngle = 180;
  std::array<DifferencePoint, kDifferencePoints> frequencyPoints{};
};

// State of the session as a test: not yet stored, or stored in the database.
inline constexpr std::int32_t kStateNew = 0;
inline constexpr std::int32_t kStateStored = 2;

struct PolarTestSession {
  std::int16_t currentPolarCurve = 0;
  bool isEmpty = true;
  std::int32_t STATE = kStateNew;
  std::string polarTestDate;  // ISO date of the stored test, empty when never stored
  std::string polarTestTime;  // "hh:mm"
  std::int32_t polarClientCode = 0;
  std::int32_t polarPlotSignal = 0;
  std::int32_t polarPlotMode = 1;
  std::int32_t polarPlotType = 0;
  std::int32_t SelectedEar = 2;
  std::int16_t selAnalyzer = kNoValue;
  std::int16_t selOperator = kNoValue;
  std::string Comments;
  std::array<std::string, kPolarCurves> CurveLabel{"CRV 1", "CRV 2", "CRV 3", "CRV 4", "CRV 5"};
  std::array<PolarCurve, kPolarCurves> polarCurves{};
  std::array<PolarDifference, kPolarCurves> polarDifferences{};
};

// Resets everything but currentPolarCurve, STATE, the date, time and client.
void InitializePolarTestSession(PolarTestSession& session);

// ---- the code-to-text tables (a code outside a table gives "") ----
// 0..3 from the table; any other code the custom text of the resolution.
std::string plotTypeText(std::int32_t code, std::int16_t resolution);
std::string customPlotTypeText(std::int16_t resolution);
std::string plotSignalText(std::int32_t code);
std::string sourceTypeText(std::int32_t code);
std::string sourceFilterText(std::int32_t code);
std::string noiseReductionText(std::int32_t code);
std::string stimulusModeText(bool simultaneous);
// An angle with the degree sign: "45°".
std::string angleText(std::int32_t degrees);

// The one line of measurement settings of a curve on the report; an index
// outside 0..4 gives that of curve 0.
std::string printPolarCurveSettings(const PolarTestSession& session, int curve);

}  // namespace orvalis::directional
