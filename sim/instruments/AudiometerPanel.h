// The audiometer's side of the control panel: the 14-word state the PC reads
// and replaces (every write kept for tests), the error flags, the status and
// data words the listening and the response wait read, and the query the PC
// sends after taking control. Scripted through the simulator's state store.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// Handlers of cmdAudReadState, cmdAudWriteState, cmdAudQuery21,
// cmdAudReadStatus, cmdAudReadErrorFlag and cmdAudReadData.
// With a sound field, every state the PC writes also presents its tone there.
class SoundField;
void installAudiometerPanel(InstrumentSimulator& simulator, std::shared_ptr<SoundField> field = nullptr);

// The state the audiometer holds now, and sets it.
std::vector<std::uint16_t> audiometerPanelState(InstrumentSimulator& simulator);
void setAudiometerPanelState(InstrumentSimulator& simulator, std::vector<std::uint16_t> words);
// Every state the PC wrote, in order.
std::vector<std::vector<std::uint16_t>> audiometerPanelWrites(InstrumentSimulator& simulator);
// Word 1 of the error flag reply (0x0080 left, 0x8000 right).
void setAudiometerErrorWord(InstrumentSimulator& simulator, std::uint16_t word);
// From the n-th data read on (1 the first), word 1 carries the patient
// response bit 0x20; 0 never.
void setPatientResponseFromRead(InstrumentSimulator& simulator, int n);
// Data blocks served to cmdAudReadData one per read, the last repeated.
void setAudiometerDataScript(InstrumentSimulator& simulator, std::vector<std::vector<std::uint16_t>> blocks);

}  // namespace orvalis::sim
