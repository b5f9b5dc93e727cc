#include "instruments/AudiometerPanel.h"

#include <algorithm>
#include <string>

#include "instruments/SoundField.h"
#include "link/InstrumentCommands.h"

namespace orvalis::sim {
namespace {

constexpr const char* kState = "aud.panel.state";
constexpr const char* kWrites = "aud.panel.writes";
constexpr const char* kErrorWord = "aud.errorWord";
constexpr const char* kResponseFrom = "aud.responseFromRead";
constexpr const char* kDataReads = "aud.dataReads";
constexpr const char* kScriptLength = "aud.script.length";
const std::string kScriptBlock = "aud.script.";

// The status and data words scripted with setReplyData for these codes.
std::string scriptedKey(std::int16_t c) { return "yarvix.reply." + std::to_string(static_cast<std::uint16_t>(c)); }

constexpr std::uint16_t code(std::int16_t c) { return static_cast<std::uint16_t>(c); }

// A panel at rest: 1000 Hz at 0 dB on both channels, phone outputs.
std::vector<std::uint16_t> restingState() {
  return {0x0000, 0, 1000, 0, 0, 1, 0, 0, 1000, 0, 0, 1, 0, 0};
}

std::vector<std::uint16_t>& stateBlock(SimState& s) {
  auto& block = s.blocks[kState];
  if (block.size() != 14) block = restingState();
  return block;
}

std::int64_t value(const SimState& s, const char* key, std::int64_t fallback = 0) {
  const auto it = s.values.find(key);
  return it == s.values.end() ? fallback : it->second;
}

// Without a response script the data words go out as scripted.
bool responseUnscripted(const SimState& s) { return value(s, kResponseFrom) <= 0; }

}  // namespace

void installAudiometerPanel(InstrumentSimulator& simulator, std::shared_ptr<SoundField> field) {
  simulator.setHandler(code(cmdAudReadState), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(replyTo(command, stateBlock(c.state)));
  });
  simulator.setHandler(code(cmdAudWriteState), [field](const QpakPacket& command, SimContext& c) {
    std::vector<std::uint16_t> words = command.data;
    words.resize(14, 0);
    if (field) field->presentState(words);
    stateBlock(c.state) = words;
    auto& writes = c.state.blocks[kWrites];
    writes.insert(writes.end(), words.begin(), words.end());
    return std::optional<QpakPacket>(replyTo(command));
  });
  simulator.setHandler(code(cmdAudQuery21), [](const QpakPacket& command, SimContext&) {
    return std::optional<QpakPacket>(replyTo(command, {0, 0}));
  });
  simulator.setHandler(code(cmdAudReadStatus), [](const QpakPacket& command, SimContext& c) {
    const auto it = c.state.blocks.find(scriptedKey(cmdAudReadStatus));
    return std::optional<QpakPacket>(
        replyTo(command, it == c.state.blocks.end() ? std::vector<std::uint16_t>{} : it->second));
  });
  simulator.setHandler(code(cmdAudReadErrorFlag), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(
        replyTo(command, {0, static_cast<std::uint16_t>(value(c.state, kErrorWord)), 0}));
  });
  simulator.setHandler(code(cmdAudReadData), [](const QpakPacket& command, SimContext& c) {
    const std::int64_t reads = value(c.state, kDataReads) + 1;
    c.state.values[kDataReads] = reads;
    // A script of blocks, one per read, the last repeated.
    const std::int64_t scripted = value(c.state, kScriptLength);
    if (scripted > 0) {
      const std::int64_t index = std::min(reads, scripted) - 1;
      return std::optional<QpakPacket>(replyTo(command, c.state.blocks[kScriptBlock + std::to_string(index)]));
    }
    const auto it = c.state.blocks.find(scriptedKey(cmdAudReadData));
    std::vector<std::uint16_t> words =
        it == c.state.blocks.end() ? std::vector<std::uint16_t>{} : it->second;
    if (responseUnscripted(c.state)) return std::optional<QpakPacket>(replyTo(command, words));
    if (words.size() < 2) words.resize(2, 0);
    const std::int64_t from = value(c.state, kResponseFrom);
    if (from > 0 && reads >= from) words[1] = static_cast<std::uint16_t>(words[1] | 0x20);
    return std::optional<QpakPacket>(replyTo(command, words));
  });
}

std::vector<std::uint16_t> audiometerPanelState(InstrumentSimulator& simulator) {
  std::vector<std::uint16_t> words;
  simulator.withState([&](SimState& s) { words = stateBlock(s); });
  return words;
}

void setAudiometerPanelState(InstrumentSimulator& simulator, std::vector<std::uint16_t> words) {
  words.resize(14, 0);
  simulator.withState([&](SimState& s) { s.blocks[kState] = std::move(words); });
}

std::vector<std::vector<std::uint16_t>> audiometerPanelWrites(InstrumentSimulator& simulator) {
  std::vector<std::vector<std::uint16_t>> writes;
  simulator.withState([&](SimState& s) {
    const auto& all = s.blocks[kWrites];
    for (std::size_t i = 0; i + 14 <= all.size(); i += 14)
      writes.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i + 14));
  });
  return writes;
}

void setAudiometerErrorWord(InstrumentSimulator& simulator, std::uint16_t word) {
  simulator.withState([&](SimState& s) { s.values[kErrorWord] = word; });
}

void setAudiometerDataScript(InstrumentSimulator& simulator, std::vector<std::vector<std::uint16_t>> blocks) {
  simulator.withState([&](SimState& s) {
    for (std::size_t i = 0; i < blocks.size(); ++i) s.blocks[kScriptBlock + std::to_string(i)] = blocks[i];
    s.values[kScriptLength] = static_cast<std::int64_t>(blocks.size());
    s.values[kDataReads] = 0;
  });
}

void setPatientResponseFromRead(InstrumentSimulator& simulator, int n) {
  simulator.withState([&](SimState& s) {
    s.values[kResponseFrom] = n;
    s.values[kDataReads] = 0;
  });
}

}  // namespace orvalis::sim
