#include "panel/FrontPanel.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr const char* keyFrequency = "panel.frequency";
constexpr const char* keyLevel = "panel.level";
constexpr const char* keyMeasuring = "panel.measuring";
constexpr const char* keyRemote = "panel.remote";
constexpr const char* keyEar = "panel.ear";
constexpr const char* keyFunction = "panel.function";
// Set by a measurement that waits for its curve (see sim/fitting): the curve
// status key 2 steps toward, and the source-level reading by set frequency.
constexpr const char* keyReadyStatus = "panel.key2.readyStatus";
constexpr const char* blockLevelByFrequency = "panel.sourceLevelByFrequency";
// Shared with the curve store: the current curve and the drift of a curve's
// levels at each read.
constexpr const char* keyCurveStatus = "curves.status";
std::string driftKey(std::int64_t number) { return "curves.drift." + std::to_string(number); }
std::string driftReadsKey(std::int64_t number) { return "curves.drift.reads." + std::to_string(number); }

constexpr int kCurveCount = 5;          // C1 to C5
constexpr std::int16_t kLiveDrift = 10;  // a tenth of a dB per read while measuring

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

std::int64_t valueOr(const SimState& s, const char* key, std::int64_t fallback) {
  auto it = s.values.find(key);
  return it == s.values.end() ? fallback : it->second;
}

std::optional<QpakPacket> answerValue(const QpakPacket& command, SimContext& context, const char* key,
                                      std::int64_t fallback) {
  return replyTo(command, {u16(valueOr(context.state, key, fallback))});
}

// Starting a measurement sets the current curve wavering about the curve
// stored; stopping leaves the stored curve, which the wavering never
// changed, as the analyzer's last measurement.
void setMeasuring(SimState& s, bool on) {
  s.values[keyMeasuring] = on ? 1 : 0;
  const std::int64_t curve = valueOr(s, keyCurveStatus, 0);
  if (on) {
    s.values[driftKey(curve)] = kLiveDrift;
  } else {
    s.values.erase(driftKey(curve));
    s.values.erase(driftReadsKey(curve));
  }
}

void stepFrequency(SimState& s, int direction) {
  const std::int64_t now = valueOr(s, keyFrequency, 1000);
  const auto begin = std::begin(kPanelFrequencies);
  const auto end = std::end(kPanelFrequencies);
  auto it = std::lower_bound(begin, end, static_cast<std::int16_t>(now));
  if (direction > 0) {
    if (it != end && *it == now) ++it;
    if (it != end) s.values[keyFrequency] = *it;
  } else if (it != begin) {
    s.values[keyFrequency] = *std::prev(it);
  }
}

std::optional<QpakPacket> answerPressKey(const QpakPacket& command, SimContext& context) {
  if (command.data.empty()) return replyTo(command);
  SimState& s = context.state;
  const ModelProfile& p = context.profile;
  const std::int64_t step = p.option("panel.levelStep", 50);
  const std::int64_t low = p.option("panel.levelMin", 4000);
  const std::int64_t high = p.option("panel.levelMax", 9000);
  const std::int64_t level = valueOr(s, keyLevel, 6000);
  switch (static_cast<std::int16_t>(command.data[0])) {
    case 1: {  // next curve, C5 wraps to C1
      const bool measuring = valueOr(s, keyMeasuring, 0) != 0;
      if (measuring) setMeasuring(s, false);
      s.values[keyCurveStatus] = (valueOr(s, keyCurveStatus, 0) + 1) % kCurveCount;
      if (measuring) setMeasuring(s, true);
      break;
    }
    case 2: {  // next step of a measurement under way: the curve status moves one on, up to its ready status
      const auto ready = s.values.find(keyReadyStatus);
      const std::int64_t status = valueOr(s, keyCurveStatus, 0);
      if (ready != s.values.end() && status < ready->second) s.values[keyCurveStatus] = status + 1;
      break;
    }
    case 3:  // clear curves: the stored curves go
      for (int n = 0; n < kCurveCount; ++n) s.blocks.erase("curves.curve." + std::to_string(n));
      break;
    case 6: s.values[keyLevel] = std::min(high, level + step); break;
    case 7: s.values[keyLevel] = std::max(low, level - step); break;
    case 8: stepFrequency(s, 1); break;
    case 9: stepFrequency(s, -1); break;
    case 10: setMeasuring(s, valueOr(s, keyMeasuring, 0) == 0); break;
    default: break;  // display, source type, level: nothing the PC reads back
  }
  return replyTo(command);
}

// The source level, or with a table of (frequency, value) pairs set, the
// table's value at the frequency the PC set last (-32768 where it holds none).
std::optional<QpakPacket> answerSourceLevel(const QpakPacket& command, SimContext& context) {
  const auto table = context.state.blocks.find(blockLevelByFrequency);
  if (table == context.state.blocks.end()) return answerValue(command, context, keyLevel, 6000);
  const std::int64_t frequency = valueOr(context.state, keyFrequency, 1000);
  for (std::size_t i = 0; i + 1 < table->second.size(); i += 2)
    if (static_cast<std::int16_t>(table->second[i]) == frequency) return replyTo(command, {table->second[i + 1]});
  return replyTo(command, {u16(-32768)});
}

std::optional<QpakPacket> answerOption56(const QpakPacket& command, SimContext& context) {
  if (command.data.empty()) return replyTo(command);
  SimState& s = context.state;
  const std::int16_t function = static_cast<std::int16_t>(command.data[0]);
  s.values[keyFunction] = function;
  if (function == 0) s.values[keyEar] = valueOr(s, keyEar, 1) ? 0 : 1;
  if (function == 2) {  // source amplitude 0, 65, 90 in turn
    const std::int64_t level = valueOr(s, keyLevel, 6000);
    s.values[keyLevel] = level < 6500 ? 6500 : level < 9000 ? 9000 : 0;
  }
  return replyTo(command);
}

std::optional<QpakPacket> answerRemote(const QpakPacket& command, SimContext& context) {
  context.state.values[keyRemote] = command.data.empty() ? 0 : static_cast<std::int16_t>(command.data[0]);
  return replyTo(command);
}

}  // namespace

void installFrontPanel(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadFrequency),
                       [](const QpakPacket& c, SimContext& ctx) { return answerValue(c, ctx, keyFrequency, 1000); });
  simulator.setHandler(u16(cmdReadSourceLevel), answerSourceLevel);
  simulator.setHandler(u16(cmdQuery55),
                       [](const QpakPacket& c, SimContext& ctx) { return answerValue(c, ctx, keyMeasuring, 0); });
  simulator.setHandler(u16(cmdPressKey), answerPressKey);
  simulator.setHandler(u16(cmdOption56), answerOption56);
  simulator.setHandler(u16(cmdSetRemoteControl), answerRemote);
}

void setFrontPanel(InstrumentSimulator& simulator, const FrontPanelState& state) {
  simulator.withState([&](SimState& s) {
    s.values[keyFrequency] = state.frequency;
    s.values[keyLevel] = state.sourceLevel;
    s.values[keyRemote] = state.remoteControl;
    s.values[keyEar] = state.ear;
    s.values[keyFunction] = state.lastFunction;
    setMeasuring(s, state.measuring);
  });
}

FrontPanelState frontPanel(InstrumentSimulator& simulator) {
  FrontPanelState result;
  simulator.withState([&](SimState& s) {
    result.frequency = static_cast<std::int16_t>(valueOr(s, keyFrequency, 1000));
    result.sourceLevel = static_cast<std::int16_t>(valueOr(s, keyLevel, 6000));
    result.measuring = valueOr(s, keyMeasuring, 0) != 0;
    result.remoteControl = static_cast<std::int16_t>(valueOr(s, keyRemote, 0));
    result.ear = static_cast<std::int16_t>(valueOr(s, keyEar, 1));
    result.lastFunction = static_cast<std::int16_t>(valueOr(s, keyFunction, -1));
  });
  return result;
}

}  // namespace orvalis::sim
