// Capture of a finished ANSI S3.22-1987 test or ACIC sequence: reads the
// analyzer's state and test data block, checks that the block belongs to the
// open test, places the two curves, decodes their headers, fills the test
// parameter table and the two windows' fields, lists and grids.
//
// The capture builds everything in tables and window models of its own and
// puts them in place only when it succeeds: a refused, cancelled or failed
// capture leaves the shared tables and the windows as they were, so an
// unsaved test that is still open is never lost.
#pragma once

#include "coupler/CommunicationRetry.h"

#include <cstdint>
#include <optional>
#include <string>

#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"

namespace orvalis {

// The words of the block this test kind reads go up to here.
inline constexpr int ansi87HighestWord = 212;
inline constexpr int ansi87CurveHeaders[2] = {14, 104};

enum class CaptureVerdict { Accepted, WrongMode, WrongFormat };

struct Ansi87Inputs {
  std::int32_t testState = testStateAnsi87;
  std::int16_t analyzerState = 0;
  std::int16_t analyzerModel = -1;
};

// Sends cmdReadTestData on `port` and reads the block, asking Retry/Cancel
// while the exchange fails or the reply stops short of `highestWord`;
// nullopt after Cancel, or after the analyzer refused the read (it is not
// showing a test), which is said with `testDataRefusedText`.
// Two lines, each short enough for the box to show whole.
inline constexpr const char* testDataRefusedText =
    "The analyzer refused to send the test data: it is not showing this test.\n"
    "Bring the analyzer to the test's screen, then Get the test again.";

std::optional<AnalyzerTestData> readTestDataBlock(int port, int highestWord);

// The box a refused block gets.
std::string refusalText(CaptureVerdict verdict, std::int32_t testState);
inline constexpr const char* captureRefusalTitle = "ANSI Test";

// Works a block into `tables` and the two window models (which the caller
// passes as copies it may throw away). On WrongMode or WrongFormat nothing
// beyond the re-dimensioned curve buffer has been written. Throws on a
// run-time failure.
// The captions and test-type text of window I and the test-data window for
// an ANSI S3.22-1987 (4) or ACIC (13) test, as the capture writes them and a
// stored test of the kind shows them again.
void showAnsi87KindTexts(std::int32_t kind, CouplerTestWindowModel& window, TestDataWindowModel& dataWindow);

CaptureVerdict decodeAnsi87Block(const AnalyzerTestData& block, const Ansi87Inputs& inputs, CurveTables& tables,
                                 CouplerTestWindowModel& testWindow, TestDataWindowModel& dataWindow);

// Shows the test's parameters and fills entries 1 to 30 of the test parameter table.
void Ansi87Param(const AnalyzerTestData& block, TestParamTable& params, CouplerTestWindowModel& testWindow);

// Fills the curve-data and distortion grids and finds the maximum of curve 1.
void Ansi87CurveData(const AnalyzerTestData& block, const bool curveHasData[2], CurveTables& tables,
                     CouplerTestWindowModel& testWindow, TestDataWindowModel& dataWindow);

// The whole capture against the analyzer on the analyzer port; on success the
// shared tables and both window models are replaced and the test flags set.
// A refused, short or cancelled capture changes no flag: the window keeps the
// test it showed, captured or not. Returns true when the test was captured.
bool Ansi87Communication(CouplerTestWindowModel& testWindow, TestDataWindowModel& dataWindow);

}  // namespace orvalis
