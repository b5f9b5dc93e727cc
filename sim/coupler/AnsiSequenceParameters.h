// The analyzer's answer to cmdReadParameter [state, n]: the parameters of a
// test sequence state. The ANSI sequences ([2], [18], [33]) answer one block
// per state; the directional test ([38, n]) answers a fixed-length block per
// curve that starts by echoing the state and the curve. A state with nothing
// of its own answers with the command's scripted reply, if any.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// Installs the one cmdReadParameter handler over the Yarvix command set
// (installYarvixCommandSet first).
void installSequenceParameters(InstrumentSimulator& simulator);
// The words the analyzer reports for one sequence state.
void setSequenceParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, std::vector<std::uint16_t> words);
// A state that answers [state, n] with `wordCount` words: the echo of state
// and n, then the words set for curve n, the rest -32768 (no value).
void setEchoedParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, int wordCount);
void setCurveParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, int n,
                        const std::vector<std::int16_t>& wordsFrom2);
// The analyzer's level setting (parameter 12: 0 for 40 dB SPL, 1 for 50, 2
// for 60), which cmdReadParameter [12] answers in reply word 2.
void setLevelSetting(InstrumentSimulator& simulator, std::int16_t setting);

}  // namespace orvalis::sim
