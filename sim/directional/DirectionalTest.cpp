#include "directional/DirectionalTest.h"

#include <string>

#include "coupler/AnsiSequenceParameters.h"
#include "instruments/YarvixCommandSet.h"
#include "link/InstrumentCommands.h"

namespace orvalis::sim {

namespace {

constexpr std::int16_t kDirectionalState = 38;
constexpr int kSettingsWords = 12;  // [38, n] echo and the curve's settings
// The probe ear the curve store answers cmdReadCurveSetup with.
constexpr const char* keyEar = "curves.ear";
constexpr const char* blockSelected = "directional.selected";

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

std::optional<QpakPacket> answerSelectCurve(const QpakPacket& command, SimContext& context) {
  context.state.blocks[blockSelected].push_back(command.data.empty() ? 0 : command.data[0]);
  return replyTo(command);
}

}  // namespace

void installDirectionalTest(InstrumentSimulator& simulator) {
  installSequenceParameters(simulator);
  setEchoedParameters(simulator, kDirectionalState, kSettingsWords);
  simulator.setHandler(u16(cmdSelectCurve), answerSelectCurve);
  // Clearing an error message or leaving a menu screen returns to the main state.
  setLeaveTarget(simulator, 21, 1);
  setLeaveTarget(simulator, 22, 1);
}

void setDirectionalSettings(InstrumentSimulator& simulator, int n, const std::vector<std::int16_t>& wordsFrom2) {
  setCurveParameters(simulator, kDirectionalState, n, wordsFrom2);
}

void setDirectionalEcho(InstrumentSimulator& simulator, int n, std::int16_t state, std::int16_t curve) {
  setParameterEcho(simulator, kDirectionalState, n, state, curve);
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
