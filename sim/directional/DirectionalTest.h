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
// Answer cmdReadParameter [38, n] with another echo (a stale block).
void setDirectionalEcho(InstrumentSimulator& simulator, int n, std::int16_t state, std::int16_t curve);
// Word 0 of the curve store's cmdReadCurveSetup: 1 for the right ear.
void setCurveSetupEar(InstrumentSimulator& simulator, std::int16_t ear);
// The curve numbers cmdSelectCurve chose, in order.
std::vector<std::int16_t> selectedCurves(InstrumentSimulator& simulator);

// What a Q3K or Q5K holds after an operator measured two polar curves in its
// directional test: the settings of curves 1 and 2 (24 angles, 1 and 2 kHz),
// their outputs (curves 4 and 5), their angles (24 and 25) and their
// front-to-back differences (44 and 45), shown while the analyzer stands in
// the directional state.
void holdPolarMeasurements(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
