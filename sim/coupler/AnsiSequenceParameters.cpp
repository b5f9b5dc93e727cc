#include "coupler/AnsiSequenceParameters.h"

#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

std::string parametersKey(std::int64_t state) { return "ansi.parameters." + std::to_string(state); }
std::string scriptedKey(std::uint16_t code) { return "yarvix.reply." + std::to_string(code); }
std::string refuseKey(std::uint16_t code) { return "yarvix.refuse." + std::to_string(code); }

std::optional<QpakPacket> answerReadParameter(const QpakPacket& command, SimContext& context) {
  const auto refused = context.state.values.find(refuseKey(command.code));
  if (refused != context.state.values.end() && refused->second != 0)
    return QpakPacket{static_cast<std::uint16_t>(replyRefused), {}};
  const std::int16_t state = command.data.empty() ? 0 : static_cast<std::int16_t>(command.data[0]);
  auto it = context.state.blocks.find(parametersKey(state));
  if (it == context.state.blocks.end()) it = context.state.blocks.find(scriptedKey(command.code));
  if (it == context.state.blocks.end()) return replyTo(command);
  return replyTo(command, it->second);
}

}  // namespace

void installAnsiSequenceParameters(InstrumentSimulator& simulator) {
  simulator.setHandler(static_cast<std::uint16_t>(cmdReadParameter), answerReadParameter);
}

void setSequenceParameters(InstrumentSimulator& simulator, std::int16_t sequenceState, std::vector<std::uint16_t> words) {
  simulator.withState([&](SimState& s) { s.blocks[parametersKey(sequenceState)] = std::move(words); });
}

}  // namespace orvalis::sim
