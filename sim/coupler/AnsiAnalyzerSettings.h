// The analyzer's side of the settings an ANSI run loads before it starts:
// the noise reduction (command 4, read back as word 0 of command 26), the
// battery measurement (command 14) and the sequence's parameter block
// (command 70, read back by command 71). Each value the PC writes is kept, so
// tests can look at what the analyzer was left with, and a later read
// answers it as the analyzer would.
//
// Installs over the Yarvix command set and the sequence parameters
// (installYarvixCommandSet and installSequenceParameters first).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

void installAnsiAnalyzerSettings(InstrumentSimulator& simulator);

// The analyzer's current noise-reduction word (0 off, 2, 4, 8 or 16).
void setNoiseReductionWord(InstrumentSimulator& simulator, std::int16_t word);
std::int16_t noiseReductionWord(InstrumentSimulator& simulator);

// What command 14 left: nullopt before any; else whether the battery
// measurement is on. The words of every command 14, in order, are kept too.
std::optional<bool> batteryMeasurementOn(InstrumentSimulator& simulator);
std::vector<std::vector<std::int16_t>> option14Commands(InstrumentSimulator& simulator);

// The last block command 70 wrote (empty when none).
std::vector<std::int16_t> writtenParameterBlock(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
