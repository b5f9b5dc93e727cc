#include "directional/DirectionalTest.h"

#include <string>

#include "instruments/YarvixCommandSet.h"
#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr std::int16_t kNoValueWord = -32768;
constexpr std::int16_t kDirectionalState = 38;
constexpr int kSettingsWords = 12;
// The probe ear the curve store answers cmdReadCurveSetup with.
constexpr const char* keyEar = "curves.ear";
constexpr const char* blockSelected = "directional.selected";

std::string settingsKey(int n) { return "directional.settings." + std::to_string(n); }
std::string echoKey(int n) { return "directional.echo." + std::to_string(n); }
std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

std::optional<QpakPacket> answerReadParameter(const QpakPacket& command, SimContext& context) {
  const auto state = static_cast<std::int16_t>(command.data.empty() ? 0 : command.data[0]);
  const auto n = static_cast<std::int16_t>(command.data.size() < 2 ? 0 : command.data[1]);
  std::vector<std::uint16_t> words(kSettingsWords, u16(kNoValueWord));
  words[0] = u16(state);
  words[1] = u16(n);
  if (state == kDirectionalState) {
    if (auto it = context.state.blocks.find(settingsKey(n)); it != context.state.blocks.end())
      for (std::size_t i = 0; i < it->second.size() && i + 2 < words.size(); ++i) words[i + 2] = it->second[i];
    if (auto it = context.state.blocks.find(echoKey(n)); it != context.state.blocks.end() && it->second.size() == 2) {
      words[0] = it->second[0];
      words[1] = it->second[1];
    }
  }
  return replyTo(command, std::move(words));
}

std::optional<QpakPacket> answerSelectCurve(const QpakPacket& command, SimContext& context) {
  context.state.blocks[blockSelected].push_back(command.data.empty() ? 0 : command.data[0]);
  return replyTo(command);
}

}  // namespace

void installDirectionalTest(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadParameter), answerReadParameter);
  simulator.setHandler(u16(cmdSelectCurve), answerSelectCurve);
  // Clearing an error message or leaving a menu screen returns to the main state.
  setLeaveTarget(simulator, 21, 1);
  setLeaveTarget(simulator, 22, 1);
}

void setDirectionalSettings(InstrumentSimulator& simulator, int n, const std::vector<std::int16_t>& wordsFrom2) {
  std::vector<std::uint16_t> words;
  for (std::int16_t w : wordsFrom2) words.push_back(u16(w));
  simulator.withState([&](SimState& s) { s.blocks[settingsKey(n)] = words; });
}

void setDirectionalEcho(InstrumentSimulator& simulator, int n, std::int16_t state, std::int16_t curve) {
  simulator.withState([&](SimState& s) { s.blocks[echoKey(n)] = {u16(state), u16(curve)}; });
}

void setCurveSetupEar(InstrumentSimulator& simulator, std::int16_t ear) {
  simulator.withState([&](SimState& s) { s.values[keyEar] = ear; });
}

std::vector<std::int16_t> selectedCurves(InstrumentSimulator& simulator) {
  std::vector<std::int16_t> result;
  simulator.withState([&](SimState& s) {
    for (std::uint16_t w : s.blocks[blockSelected]) result.push_back(static_cast<std::int16_t>(w));
  });
  return result;
}

}  // namespace orvalis::sim
