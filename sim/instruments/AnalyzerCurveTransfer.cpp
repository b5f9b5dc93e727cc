/*
 * Keeps what the PC sends an analyzer about its curves in the simulator's state store and hands it
 * back to the PC and to tests. The setters store one word each and the readers answer with it.
 * Curve blocks go under numbered keys next to a running count, and writtenCurveBlocks uses that
 * count to return them in the order they came.
 */
#include "instruments/AnalyzerCurveTransfer.h"

#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {
namespace {

constexpr const char* kSetup = "an.curveSetup";
constexpr const char* kMode = "an.audiogramMode";
constexpr const char* kBlockCount = "an.curveBlocks";
const std::string kBlock = "an.curveBlock.";

// A key not yet written reads 0, so the two settings and the block count need no set-up.
std::int64_t value(const SimState& s, const char* key) {
  const auto it = s.values.find(key);
  return it == s.values.end() ? 0 : it->second;
}

}  // namespace

void installAnalyzerCurveTransfer(InstrumentSimulator& simulator) {
  simulator.setHandler(commandCode(cmdReadCurveSetup), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(replyTo(command, {static_cast<std::uint16_t>(value(c.state, kSetup)), 0}));
  });
  simulator.setHandler(commandCode(cmdSetCurveSetup), [](const QpakPacket& command, SimContext& c) {
    // Kept signed and sent back as the same 16 bits: 0xFFFF is stored as -1 and read as 0xFFFF. A
    // command without data leaves the setting as it was.
    if (!command.data.empty()) c.state.values[kSetup] = static_cast<std::int16_t>(command.data[0]);
    return std::optional<QpakPacket>(replyTo(command));
  });
  simulator.setHandler(commandCode(cmdReadAudiogramMode), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(replyTo(command, {static_cast<std::uint16_t>(value(c.state, kMode))}));
  });
  simulator.setHandler(commandCode(cmdSetAudiogramMode), [](const QpakPacket& command, SimContext& c) {
    if (!command.data.empty()) c.state.values[kMode] = command.data[0];
    return std::optional<QpakPacket>(replyTo(command));
  });
  simulator.setHandler(commandCode(cmdWriteCurveData), [](const QpakPacket& command, SimContext& c) {
    // The count is also the next free index: with two blocks kept, the third goes under
    // "an.curveBlock.2" and the count becomes 3.
    const std::int64_t n = value(c.state, kBlockCount);
    c.state.blocks[kBlock + std::to_string(n)] = command.data;
    c.state.values[kBlockCount] = n + 1;
    return std::optional<QpakPacket>(replyTo(command, {0}));
  });
}

std::int16_t curveSetup(InstrumentSimulator& simulator) {
  std::int16_t setup = 0;
  simulator.withState([&](SimState& s) { setup = static_cast<std::int16_t>(value(s, kSetup)); });
  return setup;
}

std::vector<std::vector<std::uint16_t>> writtenCurveBlocks(InstrumentSimulator& simulator) {
  std::vector<std::vector<std::uint16_t>> blocks;
  simulator.withState([&](SimState& s) {
    for (std::int64_t i = 0; i < value(s, kBlockCount); ++i) blocks.push_back(s.blocks[kBlock + std::to_string(i)]);
  });
  return blocks;
}

}  // namespace orvalis::sim
