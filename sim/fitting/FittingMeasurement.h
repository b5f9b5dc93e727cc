// What the fitting measurements ask of a simulated analyzer: the level status
// (scripted words, the last one repeating), the frequency and source level the
// PC sets, the point reading by set frequency and level, and the current
// curve read from the curve store (header words 0 to 7, points from word 8).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/InstrumentSimulator.h"
#include "sim/ModelProfile.h"

namespace orvalis::sim {

// Handlers of cmdReadLevelStatus, cmdStartLeveling, cmdReadCurrentCurve,
// cmdSetFrequency and cmdSetSourceLevel (the curve store and the point
// reading are installed by their own files).
void installFittingMeasurement(InstrumentSimulator& simulator);

// The level status words: below 2 the chamber is levelled.
inline constexpr std::int16_t kLevelled = 0;
inline constexpr std::int16_t kUnlevelled = 2;

// Level status words answered one per read, the last repeated. Without a
// script the status is the chamber's own: levelled at first, unlevelled on
// request, levelled again by cmdStartLeveling.
void setLevelStatusScript(InstrumentSimulator& simulator, std::vector<std::int16_t> words);
// The chamber's own status, as the operator leaves it on the analyzer.
void setAnalyzerLevelled(InstrumentSimulator& simulator, bool levelled);

// The curve number whose stored words cmdReadCurrentCurve answers with
// (word 0, the id, left out).
void setCurrentCurveNumber(InstrumentSimulator& simulator, std::int16_t number);

// One point reading for a frequency and a source level in hundredths of a dB
// (0: any level); -32768 is allowed. With a table set, a frequency it does
// not hold reads -32768.
struct PointReading {
  std::int16_t frequency;
  std::int16_t levelHundredths;
  std::int16_t value;
};
void setPointTable(InstrumentSimulator& simulator, const std::vector<PointReading>& table);

// A RECD run on an analyzer with a front panel (sim/panel): the curve status
// stands `presses` below `readyStatus`, and each panel key 2 the PC presses
// moves it one on until it gets there (4, the RECD curve; a KL82 of version
// 220 counts one lower and answers 3).
void setRecdCurveReadyAfterPresses(InstrumentSimulator& simulator, int presses, std::int16_t readyStatus = 4);

// The RECD the analyzer measures in its own RECD state (25) on a KL82, Q3K or
// Q5K: ten values at 250 to 8000 Hz in hundredths of a dB, kept as curve 4
// of that state in the RECD point format. Entering the state starts the
// measurement afresh: the KL82's curve status then stands `presses` below
// its ready status and moves on with each panel key 2; the Q3K and Q5K move
// on by themselves, one stage per status read. The curve's header says the
// source level it was measured at (hundredths of a dB, -32768 for none).
void serveRecdMeasurement(InstrumentSimulator& simulator, const ModelProfile& profile,
                          const std::vector<std::int16_t>& hundredths, int presses = 3,
                          std::int16_t levelHundredths = 6500);
inline constexpr std::int16_t kRecdState = 25;

// The source-level reading (front panel, cmdReadSourceLevel) by the frequency
// the PC set with cmdSetFrequency; a frequency not listed reads -32768.
struct LevelAtFrequency {
  std::int16_t frequency;
  std::int16_t value;
};
void setSourceLevelByFrequency(InstrumentSimulator& simulator, const std::vector<LevelAtFrequency>& table);

}  // namespace orvalis::sim
