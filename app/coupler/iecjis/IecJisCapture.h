// Capture of a finished IEC 118-7 or JIS test from the analyzer into window
// I and its test-data window: the three curves (OSPL90, full-on gain,
// response), the parameters, the curve-data and distortion grids, the
// reference test gain and, for JIS, the response limit with F1 and F2.
//
// Like every capture it works on copies and puts them in place only when it
// succeeds: Cancel, a refused block or a failure leave the shown test, its
// tables, grids and flags as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "coupler/Ansi87Capture.h"
#include "coupler/ansi87/CouplerWindowState.h"

namespace orvalis::iecjis {

// The last word each kind reads: a reply that ends before it is no block.
inline constexpr int iecHighestWord = 288;
inline constexpr int jisHighestWord = 290;

// Everything a capture fills, taken as copies of the shown test.
struct IecJisCapture {
  CurveTables tables;
  CouplerTestWindowModel window1;
  TestDataWindowModel dataWindow;
};

// The block each curve slot (OSPL90, full-on gain, response) is taken from
// for a test kind on an analyzer model: a JIS test on the KL86 sends its
// curves in reverse order.
std::array<int, 3> slotBlocksFor(std::int32_t testState, std::int16_t analyzerModel);

// The name of a test kind in the refusal message ("IEC Test", "JIS Test", ...).
std::string testTypeName(std::int32_t testState);

// Works a block into `capture` for the kind `testState`. WrongFormat when the
// block's test id is not of that kind, WrongMode when the kind is neither
// IEC nor JIS. Throws on a run-time failure.
// The captions and test-type text of window I and the test-data window for an
// IEC (7) or JIS (8) test, as the capture writes them and a stored test of
// the kind shows them again.
void showIecJisKindTexts(std::int32_t testState, CouplerTestWindowModel& window, TestDataWindowModel& dataWindow);

CaptureVerdict decodeIecJisBlock(const AnalyzerTestData& block, std::int32_t testState, std::int16_t analyzerModel,
                                 IecJisCapture& capture);

// The box text of a refused block.
std::string iecJisRefusalText(CaptureVerdict verdict, std::int32_t testState);

// The capture against the analyzer on the analyzer port into the shared
// windows, for the program's current kind; true when the test was captured.
bool IECCom(ansi87::CouplerWindows& windows);

}  // namespace orvalis::iecjis
