// The analyzer side of the coupler directional test on a Q3K or Q5K: the
// settings block of each of the five curves (cmdReadParameter [38, n], which
// echoes 38 and n), the curve selection (cmdSelectCurve, kept for tests) and the error and menu
// screens (states 21 and 22) that [state, -1] clears back to the main state.
// The curves and the ear (cmdReadCurveSetup) come from the curve store (sim/curves).
//
// Installs over the Yarvix command set and the curve store.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

void installDirectionalTest(InstrumentSimulator& simulator);

// The settings block of curve n (1..5) from word 2 on; words 0 and 1 of the
// reply are the echo. Unset words answer -32768.
void setDirectionalSettings(InstrumentSimulator& simulator, int n, const std::vector<std::int16_t>& wordsFrom2);
// Word 0 of the curve store's cmdReadCurveSetup: 1 for the right ear.
void setCurveSetupEar(InstrumentSimulator& simulator, std::int16_t ear);
// The curve numbers cmdSelectCurve chose, in order.
std::vector<std::int16_t> selectedCurves(InstrumentSimulator& simulator);

// One polar curve an operator measured: its number (1..5), the test tone's
// frequency, the output straight ahead and behind (dB SPL), and how many
// angles it took how many degrees apart (24 at 15 degrees is the standard
// resolution, 72 at 5 the high one, 361 at 1 a custom whole turn).
struct HeldPolarCurve {
  int curve = 1;
  std::int16_t frequency = 1000;
  double front = 96.0, back = 82.0;
  int angles = 24;
  int step = 15;
};

// What a Q3K or Q5K holds after an operator measured these polar curves in
// its directional test: each curve's settings, its outputs (curves 4 to 8),
// its angles (24 to 28) and its front-to-back difference (44 to 48), shown
// while the analyzer stands in the directional state. Each is one
// measurement: a cardioid from the front level to the back one, whose
// difference curve at the test frequency is the front level less the back.
void holdPolarMeasurements(InstrumentSimulator& simulator, const std::vector<HeldPolarCurve>& curves);
// Curves 1 and 2, 24 angles each, at 1 and 2 kHz.
void holdPolarMeasurements(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
