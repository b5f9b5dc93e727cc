// The analyzer's curves as the simulated instrument keeps them: one curve per
// curve number (word 0 its id, words 1 to 8 its header, 9 to 88 its levels in
// hundredths of a dB; a directional curve may be longer), read with cmdReadCurve; a number nobody stored answers
// with every word -32768, as an absent curve does. Beside them the
// measurement word (cmdReadMeasurement) and the curve status
// (cmdReadCurveStatus) the real-ear screens report, and the curves and ear
// the PC sends.
//
// Curves come from fixture files of decimal words, so a test scripts the
// analyzer's screen by data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

inline constexpr int kCurveWords = 89;

// Whether the analyzer shows its curves as gain: the PC chose the gain
// display (cmdSetGainMode [1] or cmdSetOutputMode [2]) on the screen (menu
// state) it stands on now. A new screen shows levels again.
bool curveShownAsGain(const SimContext& context);
// A curve's level words from `firstLevel` on as the analyzer shows them: in
// the gain display each level less the input level (the curve's own source
// level in its header, word firstLevel - 4, or else the level the PC set).
void showAsDisplayed(std::vector<std::uint16_t>& words, std::size_t firstLevel, const SimContext& context);

// Answers cmdReadCurve, cmdReadMeasurement and cmdReadCurveStatus from the
// store, keeps curves written with cmdWriteCurveData under their destination
// number, and the probe ear of cmdReadCurveSetup and cmdSetCurveSetup.
void installCurveStore(InstrumentSimulator& simulator);

// Stores curve `number` (words from word 0 on; missing words are -32768).
void setCurve(InstrumentSimulator& simulator, std::int16_t number, const std::vector<std::int16_t>& words);
// Stores curve `number` as the analyzer shows it while it stands in `state`
// (the RECD state keeps its own curve 4); outside that state the curve
// stored with setCurve answers.
void setCurveOfState(InstrumentSimulator& simulator, std::int16_t state, std::int16_t number,
                     const std::vector<std::int16_t>& words);
// Reads a curve fixture (decimal words, '#' comment lines); false when unreadable.
bool loadCurveFixture(InstrumentSimulator& simulator, std::int16_t number, const std::filesystem::path& path);
// Writes a curve fixture file.
void writeCurveFixture(const std::filesystem::path& path, const std::vector<std::int16_t>& words);

// The words stored as curve `number` (empty when none).
std::vector<std::int16_t> storedCurve(InstrumentSimulator& simulator, std::int16_t number);
// The probe ear last set (1 right, 0 left).
std::int16_t probeEar(InstrumentSimulator& simulator);

// Reads of curve `number` move its levels by `hundredths` a read, up twenty
// steps and back down, as the curve the analyzer is measuring wavers about
// the stored one (which stays as it is).
void setCurveDrift(InstrumentSimulator& simulator, std::int16_t number, std::int16_t hundredths);
void setMeasurementWord(InstrumentSimulator& simulator, std::int16_t word);
void setCurveStatus(InstrumentSimulator& simulator, std::int16_t status);
// Curve status words answered one per read, the last repeated (ahead of setCurveStatus).
void setCurveStatusScript(InstrumentSimulator& simulator, const std::vector<std::int16_t>& words);

// A few curves as a KL86 holds them after a response measurement: an
// 80-point curve as curve 0 and curve 4, a 64-point one with distortion as curve 5.
void installStockCurves(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
