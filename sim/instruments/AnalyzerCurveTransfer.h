// The analyzer's side of the curves the PC sends it: the curve setup, the
// audiogram mode and every cmdWriteCurveData block, kept in order for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// Handlers of cmdReadCurveSetup, cmdSetCurveSetup, cmdReadAudiogramMode,
// cmdSetAudiogramMode and cmdWriteCurveData.
void installAnalyzerCurveTransfer(InstrumentSimulator& simulator);

std::int16_t curveSetup(InstrumentSimulator& simulator);
// The data of every cmdWriteCurveData, in order.
std::vector<std::vector<std::uint16_t>> writtenCurveBlocks(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
