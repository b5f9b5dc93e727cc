#include "fitting/FittingMeasurement.h"

#include <algorithm>
#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr const char* blockLevelStatus = "fitting.levelStatus";
constexpr const char* keyLevelStatusNext = "fitting.levelStatus.next";
constexpr const char* keyCurrentCurve = "fitting.currentCurve";
// Shared with the front panel and the point reading: what the PC set last.
constexpr const char* keyFrequency = "panel.frequency";
constexpr const char* keyLevel = "panel.level";
constexpr const char* blockPointTable = "point.table";
constexpr std::uint16_t kNoValue = 0x8000;

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

std::optional<QpakPacket> answerLevelStatus(const QpakPacket& command, SimContext& context) {
  const auto it = context.state.blocks.find(blockLevelStatus);
  if (it == context.state.blocks.end() || it->second.empty()) return replyTo(command, {0});
  std::int64_t& next = context.state.values[keyLevelStatusNext];
  const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(next), it->second.size() - 1);
  ++next;
  return replyTo(command, {it->second[index]});
}

// The stored curve without its id word: header words 0 to 7, points from word 8.
std::optional<QpakPacket> answerCurrentCurve(const QpakPacket& command, SimContext& context) {
  const auto number = context.state.values.find(keyCurrentCurve);
  const std::int64_t curve = number == context.state.values.end() ? 0 : number->second;
  std::vector<std::uint16_t> words(88, kNoValue);
  const auto it = context.state.blocks.find("curves.curve." + std::to_string(curve));
  if (it != context.state.blocks.end())
    for (std::size_t i = 1; i < it->second.size() && i - 1 < words.size(); ++i) words[i - 1] = it->second[i];
  return replyTo(command, std::move(words));
}

std::optional<QpakPacket> keepWord(const QpakPacket& command, SimContext& context, const char* key) {
  if (!command.data.empty()) context.state.values[key] = static_cast<std::int16_t>(command.data[0]);
  return replyTo(command);
}

}  // namespace

void installFittingMeasurement(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadLevelStatus), answerLevelStatus);
  simulator.setHandler(u16(cmdReadCurrentCurve), answerCurrentCurve);
  simulator.setHandler(u16(cmdSetFrequency),
                       [](const QpakPacket& c, SimContext& ctx) { return keepWord(c, ctx, keyFrequency); });
  simulator.setHandler(u16(cmdSetSourceLevel),
                       [](const QpakPacket& c, SimContext& ctx) { return keepWord(c, ctx, keyLevel); });
}

void setLevelStatusScript(InstrumentSimulator& simulator, std::vector<std::int16_t> words) {
  simulator.withState([&](SimState& s) {
    s.blocks[blockLevelStatus] = std::vector<std::uint16_t>(words.begin(), words.end());
    s.values[keyLevelStatusNext] = 0;
  });
}

void setCurrentCurveNumber(InstrumentSimulator& simulator, std::int16_t number) {
  simulator.withState([&](SimState& s) { s.values[keyCurrentCurve] = number; });
}

void setPointTable(InstrumentSimulator& simulator, const std::vector<PointReading>& table) {
  std::vector<std::uint16_t> words;
  for (const PointReading& p : table) {
    words.push_back(u16(p.frequency));
    words.push_back(u16(p.levelHundredths));
    words.push_back(u16(p.value));
  }
  simulator.withState([&](SimState& s) { s.blocks[blockPointTable] = std::move(words); });
}

void setRecdCurveReadyAfterPresses(InstrumentSimulator& simulator, int presses, std::int16_t readyStatus) {
  simulator.withState([&](SimState& s) {
    s.blocks.erase("curves.statusScript");  // a scripted status would answer ahead of the panel's
    s.values["curves.status"] = readyStatus - presses;
    s.values["panel.key2.readyStatus"] = readyStatus;
  });
}

void setSourceLevelByFrequency(InstrumentSimulator& simulator, const std::vector<LevelAtFrequency>& table) {
  std::vector<std::uint16_t> words;
  for (const LevelAtFrequency& p : table) {
    words.push_back(u16(p.frequency));
    words.push_back(u16(p.value));
  }
  simulator.withState([&](SimState& s) { s.blocks["panel.sourceLevelByFrequency"] = std::move(words); });
}

}  // namespace orvalis::sim
