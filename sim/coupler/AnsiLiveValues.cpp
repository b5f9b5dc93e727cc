#include "coupler/AnsiLiveValues.h"

#include "coupler/CouplerTestSequences.h"
#include "instruments/SoundField.h"
#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr const char* blockLive = "live.values";
constexpr const char* keyLiveNext = "live.next";
// Set when the live values are steps under the running test's measured
// reference test gain; its value is the end used without such a block.
constexpr const char* keyLiveEndWithoutBlock = "live.endWithoutBlock";
constexpr std::size_t kMeasuredReferenceGainWord = 13;
constexpr std::uint16_t kNoValue = 0x8000;

// The live value at the current reading: the scripted value, or the end
// less the scripted step where the values are steps under an end.
std::uint16_t liveValue(const SimState& s, std::uint16_t scripted) {
  const auto endWithoutBlock = s.values.find(keyLiveEndWithoutBlock);
  if (endWithoutBlock == s.values.end()) return scripted;
  std::int64_t end = endWithoutBlock->second;
  if (const std::vector<std::uint16_t>* block = currentTestDataBlock(s);
      block && block->size() > kMeasuredReferenceGainWord && (*block)[kMeasuredReferenceGainWord] != kNoValue)
    end = static_cast<std::int16_t>((*block)[kMeasuredReferenceGainWord]);
  return static_cast<std::uint16_t>(end - static_cast<std::int16_t>(scripted));
}

constexpr const char* blockPointTable = "point.table";  // (frequency, level, value) triples

// With a table by frequency and level (the fitting measurements' point
// readings), the reading at what the PC set last; -32768 where it holds none.
std::optional<QpakPacket> answerFromPointTable(const QpakPacket& command, SimContext& context) {
  const auto& words = context.state.blocks.at(blockPointTable);
  const auto frequency = context.state.values.find("panel.frequency");
  const auto level = context.state.values.find("panel.level");
  for (std::size_t i = 0; i + 2 < words.size(); i += 3) {
    const auto f = static_cast<std::int16_t>(words[i]);
    const auto l = static_cast<std::int16_t>(words[i + 1]);
    if (frequency != context.state.values.end() && f == frequency->second &&
        (l == 0 || (level != context.state.values.end() && l == level->second)))
      return replyTo(command, {words[i + 2]});
  }
  return replyTo(command, {static_cast<std::uint16_t>(-32768)});
}

// With a sound field the probe reads what the audiometer presents there.
std::optional<QpakPacket> answerReadPointMeasurement(const QpakPacket& command, SimContext& context,
                                                     const SoundField* field) {
  if (field) {
    const std::optional<std::int16_t> reading = field->pointReading();
    return replyTo(command, {static_cast<std::uint16_t>(reading.value_or(-32768))});
  }
  const auto it = context.state.blocks.find(blockLive);
  // The point table reads at the frequency the PC set; before the PC has set
  // one, a scripted list of live values answers.
  const bool frequencySet = context.state.values.count("panel.frequency") != 0;
  const bool liveScripted = it != context.state.blocks.end() && !it->second.empty();
  if (context.state.blocks.count(blockPointTable) && (frequencySet || !liveScripted))
    return answerFromPointTable(command, context);
  if (it == context.state.blocks.end() || it->second.empty()) return replyTo(command, {static_cast<std::uint16_t>(-32768)});
  std::int64_t& next = context.state.values[keyLiveNext];
  const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(next), it->second.size() - 1);
  ++next;
  return replyTo(command, {liveValue(context.state, it->second[index])});
}

}  // namespace

void installLiveValues(InstrumentSimulator& simulator) { installLiveValues(simulator, nullptr); }

void installLiveValues(InstrumentSimulator& analyzer, std::shared_ptr<SoundField> field) {
  analyzer.setHandler(static_cast<std::uint16_t>(cmdReadPointMeasurement),
                      [field](const QpakPacket& c, SimContext& ctx) { return answerReadPointMeasurement(c, ctx, field.get()); });
}

void setLiveValues(InstrumentSimulator& simulator, const std::vector<std::int16_t>& values) {
  simulator.withState([&](SimState& s) {
    s.blocks[blockLive] = std::vector<std::uint16_t>(values.begin(), values.end());
    s.values[keyLiveNext] = 0;
    s.values.erase(keyLiveEndWithoutBlock);
  });
}

void setLiveGainTowardMeasured(InstrumentSimulator& simulator, const std::vector<std::int16_t>& stepsBelow,
                               std::int16_t endWithoutBlock) {
  setLiveValues(simulator, stepsBelow);
  simulator.withState([&](SimState& s) { s.values[keyLiveEndWithoutBlock] = endWithoutBlock; });
}

}  // namespace orvalis::sim
