// The curve-data and distortion grids of an IEC 118-7 or JIS test, the
// OSPL90 maximum and the levels picked at the reference frequency; the JIS
// response limit with the F1/F2 range it gives; the reference test gain
// worked out from the curves when the analyzer reports none.
#pragma once


#include <array>
#include <cstdint>
#include <optional>

#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"

namespace orvalis::iecjis {

inline constexpr int iecJisCurveSlots = 3;
// The three curve blocks of the test data block: first header word and first point word.
inline constexpr int curveBlockHeader[iecJisCurveSlots] = {9, 97, 187};
inline constexpr int curveBlockPoints[iecJisCurveSlots] = {17, 105, 195};

// What the grid filler works on and hands back.
struct CurveGridInput {
  const AnalyzerTestData& block;
  // The block (0 to 2) each slot's points came from; its last 16 words are
  // the slot's distortion values when the curve has 64 points.
  std::array<int, iecJisCurveSlots> slotBlocks{0, 1, 2};
  std::array<bool, iecJisCurveSlots> curvePresent{};
  std::optional<int> refFreq;  // none for an IEC test without a reference frequency
};

struct ReferencePicks {
  // Slots 0 and 1 at the reference frequency; none where the curve has no level there.
  std::optional<float> ospl90AtRef;
  std::optional<float> outputAtRef;
  float ospl90At500 = 0;   // JIS: slot 0 at 500 Hz
  // JIS: slot 2 at the reference frequency minus 15 dB; none when the
  // response curve has no level there.
  std::optional<float> responseLimit;
};

struct CurveGridTargets {
  CurveTables& tables;
  CouplerTestWindowModel& window;
  TestDataWindowModel& dataWindow;
};

// "OSPL90 @ Ref. Freq." and "FOG:" as the capture writes them and an opened
// test shows them: the level or gain with its reference frequency, "N/A"
// where the curve gives none.
std::string referenceLevelText(std::optional<float> ospl90AtRef, int refFreq);
std::string fullOnGainText(int sourceLevel, int refFreq, std::optional<float> fullOnGain);

// The full-on gain a full-on gain curve's level at the reference frequency
// stands for. The curve usually holds the aid's output, from which the
// source level is taken off; an analyzer that sends the curve as gain values
// says so in its header (value kind "Gain"), and its level is then the gain.
double fullOnGainAt(double levelAtRef, int sourceLevel, const CurveInfoEntry& fullOnCurve);

ReferencePicks fillIECCurveGrids(const CurveGridInput& input, CurveGridTargets targets);

// The heading over curve `slot`'s values (0 based) in the curve-data and
// distortion grids, as the capture writes it and an opened test shows it:
// the curve's label for IEC, its number, name and source level for JIS.
std::string curveDataHeading(std::int32_t testState, int slot, const CurveInfoEntry& info);
// A distortion value as the grid shows it for the test kind.
std::string distortionValueText(std::int32_t testState, double value);
ReferencePicks fillJISCurveGrids(const CurveGridInput& input, CurveGridTargets targets);

// Rounds a limit to 0.1 dB in place and stores it in entry 17; false (and
// nothing stored) when there is no limit.
bool calcJISRespLimit(std::optional<float>& limit, TestParamTable& params);

// The lowest and highest frequencies of the response curve (slot 2) whose
// level reaches the limit; 0 when none does.
bool calcJISF1F2(int& f1, int& f2, const CurveBuffer& curves, float limit);

// The reference test gain from the OSPL90 curve (slot 0) at the reference
// frequency: false (rtg -32768) when the curve has no level there, or when
// the input level of 60 dB needs a full-on gain and there is none.
bool calcRTG(int inputLevel, std::optional<float> fullOnGain, std::optional<int> refFreq, float& rtg,
             const CurveBuffer& curves);

}  // namespace orvalis::iecjis
