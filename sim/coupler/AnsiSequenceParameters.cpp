/*
 * Answers cmdReadParameter from blocks kept in the simulator's state, so a test can script what
 * each sequence's parameters read back as. The setters store whole blocks, curve words or an echo
 * length under keys built from the sequence state, and the handler looks them up on each command.
 * Setters may run in any order, since nothing is combined until a read arrives.
 */
#include "coupler/AnsiSequenceParameters.h"

#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr std::uint16_t kNoValueWord = 0x8000;  // -32768

std::string stateKey(std::int64_t state) { return "parameters." + std::to_string(state); }
std::string curveKey(std::int64_t state, std::int64_t n) {
  return "parameters." + std::to_string(state) + "." + std::to_string(n);
}
std::string echoedLengthKey(std::int64_t state) { return "parameters.echoed." + std::to_string(state); }
std::string scriptedKey(std::uint16_t code) { return "yarvix.reply." + std::to_string(code); }
std::string refuseKey(std::uint16_t code) { return "yarvix.refuse." + std::to_string(code); }
std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

// Words past the curve's stored ones stay at -32768, and stored ones that don't fit are dropped:
// with wordCount 5, four curve words fill words 2 to 4 and the fourth is lost.
std::vector<std::uint16_t> echoedBlock(const SimState& state, std::int16_t sequenceState, std::int16_t n,
                                       std::int64_t wordCount) {
  std::vector<std::uint16_t> words(static_cast<std::size_t>(wordCount), kNoValueWord);
  if (words.size() < 2) words.resize(2, kNoValueWord);
  words[0] = u16(sequenceState);
  words[1] = u16(n);
  if (auto it = state.blocks.find(curveKey(sequenceState, n)); it != state.blocks.end())
    for (std::size_t i = 0; i < it->second.size() && i + 2 < words.size(); ++i) words[i + 2] = it->second[i];
  return words;
}

// The first match wins: refusal, echo length, the state's own block, the scripted reply, then a
// reply without data. An echo length therefore hides a block stored for the same state, including
// one command 70 wrote.
std::optional<QpakPacket> answerReadParameter(const QpakPacket& command, SimContext& context) {
  const auto refused = context.state.values.find(refuseKey(command.code));
  if (refused != context.state.values.end() && refused->second != 0)
    return QpakPacket{static_cast<std::uint16_t>(replyRefused), {}};
  const auto state = static_cast<std::int16_t>(command.data.empty() ? 0 : command.data[0]);
  const auto n = static_cast<std::int16_t>(command.data.size() < 2 ? 0 : command.data[1]);
  if (auto echoed = context.state.values.find(echoedLengthKey(state)); echoed != context.state.values.end())
    return replyTo(command, echoedBlock(context.state, state, n, echoed->second));
  auto it = context.state.blocks.find(stateKey(state));
  if (it == context.state.blocks.end()) it = context.state.blocks.find(scriptedKey(command.code));
  if (it == context.state.blocks.end()) return replyTo(command);
  return replyTo(command, it->second);
}

}  // namespace

void installSequenceParameters(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadParameter), answerReadParameter);
}

void setSequenceParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, std::vector<std::uint16_t> words) {
  simulator.withState([&](SimState& s) { s.blocks[stateKey(sequenceState)] = std::move(words); });
}

// A count of 0 doesn't turn the echo off; the reply is then just the two echoed words.
void setEchoedParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, int wordCount) {
  simulator.withState([&](SimState& s) { s.values[echoedLengthKey(sequenceState)] = wordCount; });
}

// These words show only once setEchoedParameters has been called for the same state.
void setCurveParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, int n,
                        const std::vector<std::int16_t>& wordsFrom2) {
  std::vector<std::uint16_t> words;
  for (std::int16_t w : wordsFrom2) words.push_back(u16(w));
  simulator.withState([&](SimState& s) { s.blocks[curveKey(sequenceState, n)] = std::move(words); });
}

// Replaces the whole block of state 12, with the setting in word 2.
void setLevelSetting(InstrumentSimulator& simulator, std::int16_t setting) {
  setSequenceParameters(simulator, 12, {12, 0, u16(setting)});
}

}  // namespace orvalis::sim
