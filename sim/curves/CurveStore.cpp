#include "curves/CurveStore.h"

#include <cmath>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr std::int16_t kNoValue = -32768;
constexpr const char* keyMeasurement = "curves.measurement";
constexpr const char* keyCurveStatus = "curves.status";
constexpr const char* keyEar = "curves.ear";
constexpr const char* blockStatusScript = "curves.statusScript";
constexpr const char* keyStatusNext = "curves.statusScript.next";
// Shared with the front panel: the status a measurement under way steps toward.
constexpr const char* keyReadyStatus = "panel.key2.readyStatus";
constexpr const char* keyStepOnRead = "curves.status.stepOnRead";
constexpr const char* keyMenuState = "yarvix.menu.state";

std::string curveKey(std::int64_t number) { return "curves.curve." + std::to_string(number); }
std::string driftKey(std::int64_t number) { return "curves.drift." + std::to_string(number); }
std::string driftReadsKey(std::int64_t number) { return "curves.drift.reads." + std::to_string(number); }

// A live curve wavers about the level measured: the offset climbs one step a
// read for twenty reads, comes back down as many, and starts again, so however
// long the analyzer measures its curve stays within twenty steps of it.
constexpr std::int64_t kWaverSteps = 20;
std::int64_t waver(std::int64_t reads) {
  const std::int64_t phase = reads % (2 * kWaverSteps);
  return phase <= kWaverSteps ? phase : 2 * kWaverSteps - phase;
}

std::uint16_t clampedWord(std::int64_t v) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32767, 32767)));
}
std::string stateCurveKey(std::int64_t state, std::int64_t number) {
  return "curves.state." + std::to_string(state) + ".curve." + std::to_string(number);
}
std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

// The display the PC chose (cmdSetGainMode [1], cmdSetOutputMode [2]: gain)
// belongs to the screen it was chosen on: the menu state it was set in.
constexpr const char* keyGainShown = "curves.gainShown";
constexpr const char* keyGainState = "curves.gainShown.state";
// The source level the PC set last, in hundredths of a dB (shared with the
// fitting measurements and the front panel).
constexpr const char* keySourceLevel = "panel.level";
constexpr std::size_t kFirstLevelWord = 9;
constexpr std::size_t kSourceLevelWord = 5;

std::int64_t valueOr(const SimContext& context, const char* key, std::int64_t fallback) {
  const auto it = context.state.values.find(key);
  return it == context.state.values.end() ? fallback : it->second;
}

std::optional<QpakPacket> keepDisplay(const QpakPacket& command, SimContext& context, std::int64_t gainWord) {
  if (!command.data.empty()) {
    context.state.values[keyGainShown] = static_cast<std::int16_t>(command.data[0]) == gainWord ? 1 : 0;
    context.state.values[keyGainState] = valueOr(context, keyMenuState, 0);
  }
  return replyTo(command);
}

// The analyzer presents gain while it stands on the screen its gain display
// was chosen on; the measurement word (cmdReadMeasurement) says so unless a
// test scripted that word itself.
std::optional<QpakPacket> answerMeasurement(const QpakPacket& command, SimContext& context) {
  const auto scripted = context.state.values.find(keyMeasurement);
  if (scripted != context.state.values.end()) return replyTo(command, {u16(scripted->second)});
  return replyTo(command, {u16(curveShownAsGain(context) ? 1 : 0)});
}

std::optional<QpakPacket> answerReadCurve(const QpakPacket& command, SimContext& context) {
  const std::int16_t number = command.data.empty() ? 0 : static_cast<std::int16_t>(command.data[0]);
  std::vector<std::uint16_t> words(kCurveWords, u16(kNoValue));
  // A screen of the analyzer's own (the RECD state) shows its own curves.
  const auto menu = context.state.values.find(keyMenuState);
  auto it = context.state.blocks.end();
  if (menu != context.state.values.end()) it = context.state.blocks.find(stateCurveKey(menu->second, number));
  if (it == context.state.blocks.end()) it = context.state.blocks.find(curveKey(number));
  if (it != context.state.blocks.end()) {
    // A directional curve of a custom count is longer than a frequency curve.
    if (it->second.size() > words.size()) words.resize(it->second.size(), u16(kNoValue));
    for (std::size_t i = 0; i < it->second.size() && i < words.size(); ++i) words[i] = it->second[i];
    // A curve the analyzer is measuring moves a little between two reads;
    // the curve kept stays as stored.
    auto& values = context.state.values;
    auto drift = values.find(driftKey(number));
    if (drift != values.end()) {
      std::int64_t& reads = values[driftReadsKey(number)];
      const std::int64_t offset = drift->second * waver(reads);
      for (std::size_t i = 9; i < it->second.size() && i < words.size(); ++i)
        if (it->second[i] != u16(kNoValue)) words[i] = clampedWord(static_cast<std::int16_t>(it->second[i]) + offset);
      ++reads;
    }
    showAsDisplayed(words, kFirstLevelWord, context);
  }
  return replyTo(command, std::move(words));
}

std::optional<QpakPacket> answerWord(const QpakPacket& command, SimContext& context, const char* key) {
  auto it = context.state.values.find(key);
  return replyTo(command, {u16(it == context.state.values.end() ? 0 : it->second)});
}

// A curve the PC writes goes under its destination number, where a read finds it.
// A scripted curve status (one word per read, the last repeated) comes first,
// as an analyzer whose measurement finishes after a few rounds.
std::optional<QpakPacket> answerCurveStatus(const QpakPacket& command, SimContext& context) {
  const auto script = context.state.blocks.find(blockStatusScript);
  if (script == context.state.blocks.end() || script->second.empty()) {
    std::optional<QpakPacket> reply = answerWord(command, context, keyCurveStatus);
    // An analyzer that measures by itself moves one stage on between reads.
    auto& values = context.state.values;
    const auto ready = values.find(keyReadyStatus);
    const auto step = values.find(keyStepOnRead);
    if (ready != values.end() && step != values.end() && step->second != 0 && values[keyCurveStatus] < ready->second)
      ++values[keyCurveStatus];
    return reply;
  }
  std::int64_t& next = context.state.values[keyStatusNext];
  const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(next), script->second.size() - 1);
  ++next;
  return replyTo(command, {script->second[index]});
}

std::optional<QpakPacket> answerWriteCurve(const QpakPacket& command, SimContext& context) {
  if (command.data.empty()) return replyTo(command);
  const std::int16_t number = static_cast<std::int16_t>(command.data[0]);
  context.state.blocks[curveKey(number)] = command.data;
  return replyTo(command);
}

std::optional<QpakPacket> answerSetCurveSetup(const QpakPacket& command, SimContext& context) {
  if (!command.data.empty()) context.state.values[keyEar] = static_cast<std::int16_t>(command.data[0]);
  return replyTo(command);
}

// A stock curve: an aid's response at 60 dB SPL in, smooth as a measured
// one is, highest (`peak`) at 1600 Hz and falling off an octave at a time
// on both sides; 80 points at 100 Hz steps, or 64 by the placement rule.
std::vector<std::int16_t> stockCurve(std::int16_t id, bool eighty, int peak) {
  static constexpr int kTail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  std::vector<std::int16_t> words(kCurveWords, kNoValue);
  words[0] = id;
  words[1] = eighty ? 0x0400 : 0x0000;
  words[2] = 0x0001;
  words[5] = 6000;
  const int points = eighty ? 80 : 64;
  for (int i = 0; i < points; ++i) {
    const double f = eighty ? (i + 1) * 100.0 : i < 55 ? (i + 2) * 100.0 : kTail[i - 55];
    const int octaves = static_cast<int>(std::lround(100.0 * std::fabs(std::log2(f / 1600.0))));
    words[static_cast<std::size_t>(9 + i)] = static_cast<std::int16_t>(peak - 9 * octaves);
  }
  if (!eighty)
    for (int k = 0; k < 16; ++k) words[static_cast<std::size_t>(73 + k)] = static_cast<std::int16_t>(100 + 10 * k);
  return words;
}

}  // namespace

bool curveShownAsGain(const SimContext& context) {
  return valueOr(context, keyGainShown, 0) != 0 &&
         valueOr(context, keyGainState, 0) == valueOr(context, keyMenuState, 0);
}

void showAsDisplayed(std::vector<std::uint16_t>& words, std::size_t firstLevel, const SimContext& context) {
  if (!curveShownAsGain(context)) return;
  // The aid's gain: what it gave out less what went in, the level its curve
  // was measured at (header word 5 from the first level word's header) or
  // else the source level the PC set.
  const std::size_t header = firstLevel - (kFirstLevelWord - kSourceLevelWord);
  std::int64_t input = header < words.size() ? static_cast<std::int16_t>(words[header]) : kNoValue;
  if (input == kNoValue || input <= 0) input = valueOr(context, keySourceLevel, 0);
  for (std::size_t i = firstLevel; i < words.size(); ++i)
    if (words[i] != u16(kNoValue)) words[i] = clampedWord(static_cast<std::int16_t>(words[i]) - input);
}

void installCurveStore(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadCurve), answerReadCurve);
  simulator.setHandler(u16(cmdReadMeasurement), answerMeasurement);
  simulator.setHandler(u16(cmdSetGainMode), [](const QpakPacket& c, SimContext& ctx) { return keepDisplay(c, ctx, 1); });
  simulator.setHandler(u16(cmdSetOutputMode),
                       [](const QpakPacket& c, SimContext& ctx) { return keepDisplay(c, ctx, 2); });
  simulator.setHandler(u16(cmdReadCurveStatus), answerCurveStatus);
  simulator.setHandler(u16(cmdWriteCurveData), answerWriteCurve);
  simulator.setHandler(u16(cmdReadCurveSetup),
                       [](const QpakPacket& c, SimContext& ctx) { return answerWord(c, ctx, keyEar); });
  simulator.setHandler(u16(cmdSetCurveSetup), answerSetCurveSetup);
}

std::vector<std::int16_t> storedCurve(InstrumentSimulator& simulator, std::int16_t number) {
  std::vector<std::int16_t> words;
  simulator.withState([&](SimState& s) {
    auto it = s.blocks.find(curveKey(number));
    if (it != s.blocks.end())
      for (std::uint16_t w : it->second) words.push_back(static_cast<std::int16_t>(w));
  });
  return words;
}

std::int16_t probeEar(InstrumentSimulator& simulator) {
  std::int16_t ear = 0;
  simulator.withState([&](SimState& s) {
    auto it = s.values.find(keyEar);
    if (it != s.values.end()) ear = static_cast<std::int16_t>(it->second);
  });
  return ear;
}

void setCurve(InstrumentSimulator& simulator, std::int16_t number, const std::vector<std::int16_t>& words) {
  std::vector<std::uint16_t> stored;
  for (std::int16_t w : words) stored.push_back(u16(w));
  simulator.withState([&](SimState& s) { s.blocks[curveKey(number)] = stored; });
}

bool loadCurveFixture(InstrumentSimulator& simulator, std::int16_t number, const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::int16_t> words;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    std::istringstream items(line);
    long value = 0;
    while (items >> value) words.push_back(static_cast<std::int16_t>(value));
  }
  setCurve(simulator, number, words);
  return true;
}

void writeCurveFixture(const std::filesystem::path& path, const std::vector<std::int16_t>& words) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "# word 0 id, 1 to 8 header, 9 to 88 levels (hundredths of a dB)\n";
  for (std::size_t i = 0; i < words.size(); ++i) out << words[i] << ((i + 1) % 10 == 0 ? "\n" : " ");
  out << "\n";
}

void setCurveOfState(InstrumentSimulator& simulator, std::int16_t state, std::int16_t number,
                     const std::vector<std::int16_t>& words) {
  std::vector<std::uint16_t> stored;
  for (std::int16_t w : words) stored.push_back(u16(w));
  simulator.withState([&](SimState& s) { s.blocks[stateCurveKey(state, number)] = stored; });
}

void setCurveDrift(InstrumentSimulator& simulator, std::int16_t number, std::int16_t hundredths) {
  simulator.withState([&](SimState& s) { s.values[driftKey(number)] = hundredths; });
}

void setMeasurementWord(InstrumentSimulator& simulator, std::int16_t word) {
  simulator.withState([&](SimState& s) { s.values[keyMeasurement] = word; });
}

void setCurveStatus(InstrumentSimulator& simulator, std::int16_t status) {
  simulator.withState([&](SimState& s) { s.values[keyCurveStatus] = status; });
}

void setCurveStatusScript(InstrumentSimulator& simulator, const std::vector<std::int16_t>& words) {
  simulator.withState([&](SimState& s) {
    s.blocks[blockStatusScript] = std::vector<std::uint16_t>(words.begin(), words.end());
    s.values[keyStatusNext] = 0;
  });
}

void installStockCurves(InstrumentSimulator& simulator) {
  installCurveStore(simulator);
  setCurve(simulator, 0, stockCurve(0, true, 9500));
  setCurve(simulator, 4, stockCurve(4, true, 9000));
  setCurve(simulator, 5, stockCurve(5, false, 8500));
}

}  // namespace orvalis::sim
