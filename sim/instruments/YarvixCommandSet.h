// The Yarvix command set as the simulated instruments answer it: stock model
// profiles (model code, software version, installed-test words, Q5K marker,
// capability word, serial number words) and the command handlers that serve
// identification, the analyzer's menu-state machine, the poll parameters, the
// print label, the audiometer's status and data pair, and refusals.
//
// Everything a handler needs lives in the profile or in the simulator's state
// store, so a test scripts an instrument by data: start it in any menu state,
// tell it where leaving a level leads, make it refuse a command.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/InstrumentSimulator.h"
#include "sim/ModelProfile.h"

namespace orvalis::sim {

// Profile options beyond the model code and version.
inline constexpr const char* optQ5KMarker = "yarvix.q5kMarker";       // identify reply word 7
inline constexpr const char* optCapabilities = "yarvix.capabilities"; // capabilities reply word 1
inline constexpr const char* optSerialWord = "yarvix.serial";         // + 0..3: serial number words
inline constexpr const char* optBatteryWord = "yarvix.battery";       // + 0..1: the cmdQuery179 reply
// installedTests holds the identify reply's test bit words 1 and 2.

// The stock profiles, also added to ModelTable::shared() by
// registerYarvixModels(): "Q9K", "KL82", "KL86", "Q3K", "Q5K", "Q2K",
// "AU47", "AU49" and "AU-other" (an audiometer the program does not support).
// Every installed-test bit is set and each has a serial number.
ModelProfile yarvixProfile(const std::string& name);
void registerYarvixModels();

// A profile with another version, test bit words or serial number.
ModelProfile withVersion(ModelProfile profile, std::uint16_t version);
ModelProfile withTestBits(ModelProfile profile, std::uint16_t words1, std::uint16_t words2);
ModelProfile withSerial(ModelProfile profile, const std::string& eightCharacters);

// Installs the handlers of the command set on a simulator (its profile says
// which model it is).
void installYarvixCommandSet(InstrumentSimulator& simulator);

// ---- Scripting ----

struct SimMenuState {
  std::int16_t state = 1;
  std::int16_t subState = 0;
};
void setMenuState(InstrumentSimulator& simulator, SimMenuState state);
SimMenuState menuState(InstrumentSimulator& simulator);
// Where leaving the level of state `from` ([from, -1]) takes the analyzer; by
// default one state down, never below 1. Mapping a state to itself keeps the
// analyzer there.
void setLeaveTarget(InstrumentSimulator& simulator, std::int16_t from, std::int16_t to);
// Answer this command with the refusal word -6 from now on.
void refuseCommand(InstrumentSimulator& simulator, std::uint16_t code);
// Refuse only the next `tries` of this command; the ones after are answered.
void refuseCommandTimes(InstrumentSimulator& simulator, std::uint16_t code, int tries);
// The data words a command without an answer of its own replies with.
void setReplyData(InstrumentSimulator& simulator, std::uint16_t code, std::vector<std::uint16_t> words);
void setAudiometerStatusAndData(InstrumentSimulator& simulator, std::vector<std::uint16_t> status,
                                std::vector<std::uint16_t> data);

// ---- What the PC left in the instrument ----
std::vector<std::uint16_t> labelWords(InstrumentSimulator& simulator);
std::vector<std::uint16_t> labelControls(InstrumentSimulator& simulator);
std::pair<std::int16_t, std::int16_t> pollParameters(InstrumentSimulator& simulator);

}  // namespace orvalis::sim
