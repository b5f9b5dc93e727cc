// The audiometer's side of the control panel: the 14-word state the PC reads
// and replaces (every write kept for tests), the error flags, the status and
// data words the listening and the response wait read, and the query the PC
// sends after taking control. Scripted through the simulator's state store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

namespace orvalis::sim {

// ---- The audiometer's own front panel, as a person works it ----
//
// Once in use, cmdAudReadData answers with the panel's words, as the
// audiometer does while the operator presents tones: word 1 the channel
// flags (0x0001 channel 1, 0x0100 channel 2) and the patient's response
// (0x0020), word 3 the frequency, words 4, 5, 6, 8 channel 1's level
// (hundredths), input, output and half step, words 10, 11, 12, 14 channel 2's.
// Channel 1 feeds the left ear, channel 2 the right.
//
// The panel takes commands as text, one or more a line separated by ';':
//   left | right                     the channel the next commands set
//   frequency HZ | f HZ
//   level DB | l DB                  whole or half dB (32.5 sets the half step)
//   tone on | tone off | tone        present, stop, toggle
//   input tone|white|speech|narrowband|mic
//   output phone|bone|speaker|external
//   response on | response off | response
// A script is such lines; "reads N" in it lets N data reads pass before
// the lines after it take effect. '#' starts a comment.
std::string applyAudiometerPanelCommand(SimState& state, const std::string& line);
std::string applyAudiometerPanelCommand(InstrumentSimulator& simulator, const std::string& line);
// Puts the panel in use (cmdAudReadData answers with its words from now on).
void useAudiometerFrontPanel(InstrumentSimulator& simulator);
// The first error of a script, empty when it is sound.
std::string checkAudiometerPanelScript(const std::vector<std::string>& lines);
// Checks and keeps a script; its first lines take effect at the next data
// read. The first error found, empty when the script is sound.
std::string setAudiometerPanelScript(InstrumentSimulator& simulator, const std::vector<std::string>& lines);

}  // namespace orvalis::sim
