// Fetching the directional curves that a Q3K or Q5K has measured, over the
// instrument link, and leveling the analyzer for the test. The analyzer does
// the measuring itself; the program reads its five polar curves (outputs by
// curve numbers 4-8, angles by 24-28), their settings ([38, n] parameter
// blocks) and their difference curves (44-48).
//
// The decoders are plain functions of the reply words so that they can be
// checked on their own; the sequences talk to the analyzer port.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "coupler/directional/PolarTestSession.h"

namespace orvalis::directional {

// The analyzer's own states this test acts on.
inline constexpr std::int16_t kDirectionalState = 38;
inline constexpr std::int16_t kErrorMessageState = 21;
inline constexpr std::int16_t kMenuScreenState = 22;

// The decoded header of one curve block.
struct PolarCurveParameters {
  std::array<std::int16_t, 9> headerWords{};
  std::int32_t signalType = 0;
  std::int32_t filterType = 0;
  float sourceLevel = 999.0f;
  std::int32_t noiseReductionCode = 0;
};

enum class CurveLayout { Points64, Points80, Other, Custom };
CurveLayout curveLayout(std::int16_t w0);

// Decodes words[start] .. words[start + 8] (a curve block's header starts at 1).
PolarCurveParameters extractRawCurveParameters(std::span<const std::int16_t> words, std::size_t start);
void parseCurveParameters(PolarCurveParameters& parameters);

// Applies the reply of cmdReadParameter [38, n] to curve n - 1; false when
// the reply does not echo 38 and n.
bool applyCurveSettingsReply(PolarTestSession& session, int n, std::span<const std::int16_t> reply);

// How many points a polar block of this curve holds: w5 for the custom
// layout, else the curve's resolution when it lies in 1..361, else 9. A count
// above 361 throws.
int polarPointCount(const PolarCurveParameters& parameters, std::int16_t resolution);

// The blocks of cmdReadCurve [number], decoded into the session. A block is
// the whole reply (word 0 unused, 1..8 header, 9 on points).
void decodeOutputBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block);
void decodeAngleBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block, bool gain);
void decodeDifferenceBlock(PolarTestSession& session, int curve, std::span<const std::int16_t> block);

// ---- the sequences ----

// What the program keeps between runs, and the hooks a window installs.
struct PolarMeasurementContext {
  std::int16_t polarAnalyzerModel = -1;
  // Lets pending window events run (the window installs it; nothing in tests).
  std::function<void()> letWindowEventsRun;
  // True while a fetch or a leveling talks to the analyzer: a second one is ignored.
  bool running = false;
};
PolarMeasurementContext& polarMeasurementContext();

// The window's Get Polar Test. True when the fetch read data: the session is
// then replaced by what was read (also when the operator cancelled part-way)
// and marked as a new, unsaved test. False leaves the session as it was.
bool runPolarTestMeasurement(PolarTestSession& session);

// Reads every curve into `fetched` (a reset session). False when the fetch
// ended through its error path or a Cancel; `fetched` keeps what was read.
bool GetPolarTest(PolarTestSession& fetched);

// The Level Analyzer command with its messages, and the sequence without them.
void LevelAnalyzerANSI();
// The leveling sequence; false when an audiometer answered in the
// analyzer's place, which it says.
bool levelAnalyzerPolar();
bool isAnalyzerLeveledANSI();

}  // namespace orvalis::directional
