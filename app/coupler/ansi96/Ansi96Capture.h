// Capture of an ANSI S3.22-1996 test from the analyzer into window I, window
// II and the test-data window: the three curves (OSPL90, response, SPLITS),
// the five input/output curves and the parameters.
//
// Like every capture it works on copies and puts them in place only when it
// succeeds: Cancel, a refused block or a failure leave the shown test, its
// tables and its flags as they were.
#pragma once

#include <cstdint>

#include "coupler/Ansi87Capture.h"
#include "coupler/ansi87/CouplerWindowState.h"

namespace orvalis::ansi96 {

// The block words this test reads go up to the SPLITS average.
inline constexpr int ansi96HighestWord = 361;
inline constexpr int ansi96CurveHeaders[3] = {14, 104, 273};
inline constexpr const char* ansi96RefusalText = " The data is not in ANSI96 Test format. Test can not be captured. ";

// Everything a capture fills, taken as copies of the shown test.
struct Ansi96Capture {
  CurveTables tables;
  TestParamTable params;
  CouplerTestWindowModel window1;
  TestDataWindowModel dataWindow;
  Ansi96WindowModel window2;
};

// Works a block into `capture`. WrongFormat when the block is no
// ANSI S3.22-1996 test (ids 362 and 213 are). Throws on a run-time failure.
CaptureVerdict decodeAnsi96Block(const AnalyzerTestData& block, std::int16_t analyzerModel, Ansi96Capture& capture);

// The capture against the analyzer on the analyzer port into the shared
// windows; true when the test was captured.
bool Ansi96CommunicationOV(ansi87::CouplerWindows& windows);

}  // namespace orvalis::ansi96
