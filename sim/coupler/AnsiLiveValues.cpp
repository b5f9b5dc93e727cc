#include "coupler/AnsiLiveValues.h"

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr const char* blockLive = "live.values";
constexpr const char* keyLiveNext = "live.next";

std::optional<QpakPacket> answerReadPointMeasurement(const QpakPacket& command, SimContext& context) {
  const auto it = context.state.blocks.find(blockLive);
  if (it == context.state.blocks.end() || it->second.empty()) return replyTo(command, {static_cast<std::uint16_t>(-32768)});
  std::int64_t& next = context.state.values[keyLiveNext];
  const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(next), it->second.size() - 1);
  ++next;
  return replyTo(command, {it->second[index]});
}

}  // namespace

void installLiveValues(InstrumentSimulator& simulator) {
  simulator.setHandler(static_cast<std::uint16_t>(cmdReadPointMeasurement), answerReadPointMeasurement);
}

void setLiveValues(InstrumentSimulator& simulator, const std::vector<std::int16_t>& values) {
  simulator.withState([&](SimState& s) {
    s.blocks[blockLive] = std::vector<std::uint16_t>(values.begin(), values.end());
    s.values[keyLiveNext] = 0;
  });
}

}  // namespace orvalis::sim
