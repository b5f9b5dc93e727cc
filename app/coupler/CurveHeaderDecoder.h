// Turns the eight header words of an analyzer curve into one entry of the
// curve information table: per field a display text and a code, and the curve
// label with the curve type code. Also the small helpers that go with it:
// blanking part of an entry, the battery-type text of a test data block, and
// reading the analyzer's level setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "coupler/CouplerTestState.h"

namespace orvalis {

// What the decoder needs beside the words: where to write, the open test's
// kind and the identified analyzer model.
struct CurveDecodeContext {
  CurveTables& tables;
  std::int32_t testState = 0;
  std::int16_t analyzerModel = -1;
  std::array<double, 3>* realEarTargetLevels = nullptr;
  // The analyzer's level setting (parameter 12) for ANSI S3.42-1992 labels:
  // 40, 50 or 60, or nullopt when the operator gave up.
  std::optional<int> (*readLevelSetting)() = nullptr;
  // The level setting as a stored test keeps it, used instead of asking.
  std::optional<int> knownLevelSetting;
};

// Decodes the curve whose header starts at `blockOffset` of `testData` into
// entry `curveNumber`. `readingMode` 3 is a real-ear reading labelled by
// `slotCode`; `analyzerState` matters only as 23 or not. Stops silently at the
// first failure (a word outside the block, a curve outside the tables).
void decodeCurveHeader(CurveDecodeContext& context, TestDataWords testData, std::int16_t blockOffset,
                       std::int16_t curveNumber, std::uint8_t readingMode, std::uint8_t slotCode,
                       std::int16_t analyzerState);

// The same on the program-wide tables, test kind and analyzer model.
void decodeCurveHeader(TestDataWords testData, std::int16_t blockOffset, std::int16_t curveNumber,
                       std::uint8_t readingMode = 0, std::uint8_t slotCode = 0, std::int16_t analyzerState = 0);

// Blanks fields 2, 3, 4, 5, 7, 8, 10, 12, 14, 16, 17, 19 and 20 of an entry
// (text "", code null); skips what it cannot reach.
void ClearCrvInfo(CurveInfoTable& table, std::int16_t curveNumber);

// The text of a battery-type code of a test data block.
std::string getBattTypeOV(std::int16_t batteryCode);

// Reads analyzer parameter `parameterNumber` on the analyzer port: 40, 50 or
// 60; nullopt when the operator cancels the communication box.
std::optional<int> getAnalyzerParam(std::int16_t parameterNumber);

// The model of the analyzer last identified on the analyzer port.
std::int16_t identifiedAnalyzerModel();

}  // namespace orvalis
