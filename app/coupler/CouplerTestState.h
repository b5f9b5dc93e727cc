// The shared state of one open coupler test: the analyzer's test data block as
// it arrives, the curve tables (shell/graph/CurveTables.h: the curve buffer
// with its point placement rule, the per-curve flags, the curve header and
// curve information tables, the test parameter table, the distortion
// buffer), the kind of the open test and its flags.
//
// A capture or the opener of a stored test overwrites it, the window of the
// open test shows it, the saver writes it to the office database. Levels are
// held as numbers in dB (the analyzer sends hundredths); -32768 marks a point
// without a value, and a level becomes text only when a grid or a label shows
// it. Only the user-interface thread touches any of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/graph/CurveTables.h"

namespace orvalis {

// ---- the analyzer's test data block ----------------------------------------

inline constexpr int testDataWords = 1001;
// The analyzer's reply to cmdReadTestData, word 0 being its first data word.
using AnalyzerTestData = std::array<std::int16_t, testDataWords>;
using TestDataWords = std::span<const std::int16_t>;

inline constexpr int testIdWord = 2;

// ---- the test kinds -----------------------------------------------------------

inline constexpr std::int32_t testStateAnsi87 = 4;
inline constexpr std::int32_t testStateAnsi92 = 5;
inline constexpr std::int32_t testStateAnsi96 = 6;
inline constexpr std::int32_t testStateIec = 7;
inline constexpr std::int32_t testStateJis = 8;
inline constexpr std::int32_t testStateAcic = 13;

// ---- the program-wide state ------------------------------------------------

struct CouplerTestState {
  CurveTables tables;

  // The kind of the open or running test, as stored in Test.TstTypeNo.
  std::int32_t testState = 0;
  // The buffers hold a captured test that can be saved.
  bool testCapturedFlag = false;
  // The open coupler test is not stored yet.
  bool newTestFlag = false;
  // A test progress window is loaded.
  bool testWindowOpenFlag = false;

  // The analyzer state and sub-state last read by the progress window or a capture.
  std::int16_t analyzerState = 0;
  std::int16_t analyzerSubState = 0;

  // The parameters of a captured ANSI S3.22-1996 test, slots 1 to 41.
  TestParamTable ansi96Params;

  // Source levels of the last low, medium and high real-ear REAR curves.
  std::array<double, 3> realEarTargetLevels{};
};

CouplerTestState& couplerTestState();

// At program exit the curve information and test parameter tables go; the
// curve buffer stays.
void eraseCouplerTablesAtExit();

// The flag the instrument link clears when no analyzer answers; true once the
// analyzer has finished the test the progress window started.
bool& testFinishedFlag();

}  // namespace orvalis
