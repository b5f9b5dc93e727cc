// The analyzer's parameters of each ANSI test sequence, as `cmdReadParameter`
// answers them for the sequence state it is asked about ([2], [18] or [33]).
// A sequence without parameters of its own answers with the command's
// scripted reply, if any.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// Installs over the Yarvix command set (installYarvixCommandSet first).
void installAnsiSequenceParameters(InstrumentSimulator& simulator);
// The words the analyzer reports for one sequence state.
void setSequenceParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, std::vector<std::uint16_t> words);

}  // namespace orvalis::sim
