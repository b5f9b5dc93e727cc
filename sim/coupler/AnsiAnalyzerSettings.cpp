#include "coupler/AnsiAnalyzerSettings.h"

#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

// Keys shared with the command set (scripted replies) and the sequence
// parameters (what command 71 answers).
std::string replyKey(std::int64_t code) { return "yarvix.reply." + std::to_string(code); }
std::string parameterKey(std::int64_t state) { return "parameters." + std::to_string(state); }

constexpr const char* keyBattery = "ansi.battery";
constexpr const char* blockOption14 = "ansi.option14";
constexpr const char* blockWritten = "ansi.written";

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

// Command 4: the noise-reduction word becomes word 0 of what command 26 reads.
std::optional<QpakPacket> answerNoiseReduction(const QpakPacket& command, SimContext& context) {
  std::vector<std::uint16_t>& settings = context.state.blocks[replyKey(cmdReadTestSettings)];
  if (settings.empty()) settings.resize(1, 0);
  settings[0] = command.data.empty() ? 0 : command.data[0];
  return replyTo(command);
}

// Command 14: without data it asks for the battery measurement, [1] turns it
// on and [0] off. The words of every command are kept in order, each command
// closed by the marker 0xFFFF so that an empty one shows.
std::optional<QpakPacket> answerBattery(const QpakPacket& command, SimContext& context) {
  std::vector<std::uint16_t>& log = context.state.blocks[blockOption14];
  log.insert(log.end(), command.data.begin(), command.data.end());
  log.push_back(0xFFFF);
  if (!command.data.empty()) context.state.values[keyBattery] = command.data[0] != 0 ? 1 : 0;
  return replyTo(command);
}

// Command 70: the block is kept as written, and command 71 answers it from now
// on for the sequence its word 0 names (the analyzer's own word in the 2003
// block, which a real analyzer reports as its state).
std::optional<QpakPacket> answerParameterBlock(const QpakPacket& command, SimContext& context) {
  if (command.data.empty()) return replyTo(command);
  const std::int64_t state = static_cast<std::int16_t>(command.data[0]);
  context.state.blocks[blockWritten] = command.data;
  context.state.blocks[parameterKey(state)] = command.data;
  return replyTo(command);
}

}  // namespace

void installAnsiAnalyzerSettings(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdOption4), answerNoiseReduction);
  simulator.setHandler(u16(cmdOption14), answerBattery);
  simulator.setHandler(u16(cmdSetSignalParameters), answerParameterBlock);
}

void setNoiseReductionWord(InstrumentSimulator& simulator, std::int16_t word) {
  simulator.withState([&](SimState& s) {
    std::vector<std::uint16_t>& settings = s.blocks[replyKey(cmdReadTestSettings)];
    if (settings.empty()) settings.resize(1, 0);
    settings[0] = u16(word);
  });
}

std::int16_t noiseReductionWord(InstrumentSimulator& simulator) {
  std::int16_t word = 0;
  simulator.withState([&](SimState& s) {
    const auto it = s.blocks.find(replyKey(cmdReadTestSettings));
    if (it != s.blocks.end() && !it->second.empty()) word = static_cast<std::int16_t>(it->second[0]);
  });
  return word;
}

std::optional<bool> batteryMeasurementOn(InstrumentSimulator& simulator) {
  std::optional<bool> on;
  simulator.withState([&](SimState& s) {
    const auto it = s.values.find(keyBattery);
    if (it != s.values.end()) on = it->second != 0;
  });
  return on;
}

std::vector<std::vector<std::int16_t>> option14Commands(InstrumentSimulator& simulator) {
  std::vector<std::vector<std::int16_t>> commands;
  simulator.withState([&](SimState& s) {
    const auto it = s.blocks.find(blockOption14);
    if (it == s.blocks.end()) return;
    std::vector<std::int16_t> current;
    for (std::uint16_t w : it->second) {
      if (w == 0xFFFF) {
        commands.push_back(current);
        current.clear();
      } else {
        current.push_back(static_cast<std::int16_t>(w));
      }
    }
  });
  return commands;
}

std::vector<std::int16_t> writtenParameterBlock(InstrumentSimulator& simulator) {
  std::vector<std::int16_t> block;
  simulator.withState([&](SimState& s) {
    const auto it = s.blocks.find(blockWritten);
    if (it != s.blocks.end()) block.assign(it->second.begin(), it->second.end());
  });
  return block;
}

}  // namespace orvalis::sim
