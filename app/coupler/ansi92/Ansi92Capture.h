// Capture of the ANSI S3.42-1992 test the analyzer ran last: five response
// curves measured 10 dB apart, the input/output values at 50 to 90 dB SPL,
// the test parameters, the battery current and type, the distortion values
// of 64-point curves and the fixed measurement settings.
//
// The block is worked into copies of the shown test (curve tables, window,
// test-data window) that replace it only when the capture succeeds: Cancel,
// a refused block or a failure leave tables, windows and flags as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"
#include "coupler/ansi92/Ansi92State.h"

namespace orvalis::ansi92 {

inline constexpr std::int16_t ansi92TestId = 454;
inline constexpr int ansi92HighestWord = 453;
inline constexpr int ansi92CurveCount = 5;
inline constexpr int ansi92CurveWords = 88;
inline constexpr const char* ansi92RefusalText = " The data is not in ANSI92 Test format. Test can not be captured. ";

// Header word and first data word of curve slot k (0 to 4).
inline int ansi92HeaderWord(int k) { return 9 + ansi92CurveWords * k; }
inline int ansi92FirstDataWord(int k) { return 18 + ansi92CurveWords * k; }
// The 64-point curve's distortion values start at the data word after its
// last level (8000 Hz, data word 63, which is a level and never a
// distortion value), and fill the curve's block to its last data word (78):
// fifteen values, 400 to 1800 Hz; the sixteenth slot (1900 Hz) has none.
inline constexpr int ansi92DistortionDataWord = 64;
inline constexpr int ansi92LastDataWord = 78;

// The analyzer's battery answer: current in mA and battery type code. A
// query that failed or came back without its two words measured nothing: the
// window shows no current and keeps its type box, and the test stores no
// value for either, so the stored test never reads "0 mA" for a current
// nobody measured.
struct BatteryReading {
  std::optional<float> current;
  std::optional<float> type;
};

// What a capture fills, taken as copies of the shown test.
struct Ansi92Capture {
  CurveTables tables;
  Ansi92WindowModel window;
  TestDataWindowModel dataWindow;
  float batteryCurrent = 0;
  float batteryType = 0;
};

// The analyzer's answers the decoding asks for on the way.
struct Ansi92Exchanges {
  std::int16_t analyzerModel = -1;
  // The program's test kind when the capture starts.
  std::int32_t testState = testStateAnsi92;
  // cmdQuery19: battery current in mA and battery type code; nothing when
  // the analyzer gave none.
  BatteryReading (*readBattery)() = nullptr;
  // cmdReadParameter [12]: 40, 50 or 60 dB SPL; nullopt after Cancel.
  std::optional<int> (*readLevelSetting)() = nullptr;
};

// Whether the block is an ANSI S3.42-1992 block for this analyzer.
bool ansi92BlockAccepted(const AnalyzerTestData& block, std::int16_t analyzerModel);

// Works an accepted block into `capture`. Throws on a run-time failure.
void decodeAnsi92Block(const AnalyzerTestData& block, const Ansi92Exchanges& exchanges, Ansi92Capture& capture);

// The fixed measurement-setting texts.
void showAnsi92FixedSettings(Ansi92WindowModel& window);
// The captions and test-type text of the window and the test-data window, as
// the capture writes them and a stored test shows them again.
void showAnsi92KindTexts(Ansi92WindowModel& window, TestDataWindowModel& dataWindow);
// The parameter words into the window and the parameter table (fields 10 to
// 15, 24 and 28); the battery values come from `battery`.
void showAnsi92Params(const AnalyzerTestData& block, const BatteryReading& battery, std::int16_t analyzerModel,
                      TestParamTable& params, Ansi92WindowModel& window);
// One cmdQuery19 exchange on the analyzer port: current in mA and type code,
// each without a value when the analyzer gave none.
BatteryReading readCommand19Values();
// The curve-data and distortion grids and the distortion buffer.
void ANSI92CurveData(const AnalyzerTestData& block, CurveTables& tables, TestDataWindowModel& dataWindow);

// The capture against the analyzer on the analyzer port into the window
// state, the test-data window and the shared curve tables; true when the test
// was captured (both flags then set).
bool captureAnsi92Test();

}  // namespace orvalis::ansi92
