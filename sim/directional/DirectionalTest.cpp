#include "directional/DirectionalTest.h"

#include <cmath>
#include <string>

#include "coupler/AnsiSequenceParameters.h"
#include "curves/CurveStore.h"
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

void setCurveSetupEar(InstrumentSimulator& simulator, std::int16_t ear) {
  simulator.withState([&](SimState& s) { s.values[keyEar] = ear; });
}

void holdPolarMeasurements(InstrumentSimulator& simulator, const std::vector<HeldPolarCurve>& curves) {
  constexpr std::int16_t kCustomCount = 0x1000;
  constexpr std::int16_t k80Points = 0x0400;
  for (const HeldPolarCurve& p : curves) {
    const int n = p.curve;
    // Words 2 to 11 of [38, n]: the angle count, automatic plot signal,
    // delays of 2 and 1, forward 0 and reverse 180 degrees, the test
    // frequency, sequential.
    setDirectionalSettings(simulator, n,
                           {0, static_cast<std::int16_t>(p.angles), 0, 2, 1, 0, 0, static_cast<std::int16_t>(180 * 64),
                            p.frequency, 0});
    std::vector<std::int16_t> header(9, noValueWord);
    header[1] = kCustomCount;  // a tone at the test frequency, the custom count in w5
    header[2] = 0;
    header[5] = 6500;  // 65 dB
    header[6] = static_cast<std::int16_t>(p.angles);
    std::vector<std::int16_t> output = header, angle = header;
    output[0] = static_cast<std::int16_t>(3 + n);
    angle[0] = static_cast<std::int16_t>(23 + n);
    for (int j = 0; j < p.angles; ++j) {
      const double degrees = static_cast<double>(p.step) * j;
      // A cardioid: the front level ahead, the back level behind.
      const double level = p.back + (p.front - p.back) * (1.0 + std::cos(degrees * 3.14159265358979 / 180.0)) / 2.0;
      output.push_back(static_cast<std::int16_t>(std::lround(level * 100.0)));
      angle.push_back(static_cast<std::int16_t>(std::lround(degrees * 64.0)));
    }
    std::vector<std::int16_t> difference(kCurveWords, noValueWord);
    difference[0] = static_cast<std::int16_t>(43 + n);
    difference[1] = k80Points;
    difference[5] = 6500;
    // Little rejection at the lowest and highest frequencies, most between;
    // at the polar curve's own frequency the difference between forward (0
    // degrees) and reverse (180 degrees) is the one its polar curve shows, as
    // both come from one measurement.
    auto shape = [](double f) { return std::exp(-std::pow(std::log2(f / 1500.0), 2) / 4.0); };
    const double rejection = (p.front - p.back - 2.0) / shape(p.frequency);
    for (int j = 1; j <= 79; ++j) {
      const double f = (j + 1) * 100.0;
      difference[static_cast<std::size_t>(9 + j)] = static_cast<std::int16_t>(std::lround(100.0 * (2.0 + rejection * shape(f))));
    }
    setCurveOfState(simulator, kDirectionalState, static_cast<std::int16_t>(3 + n), output);
    setCurveOfState(simulator, kDirectionalState, static_cast<std::int16_t>(23 + n), angle);
    setCurveOfState(simulator, kDirectionalState, static_cast<std::int16_t>(43 + n), difference);
  }
}

void holdPolarMeasurements(InstrumentSimulator& simulator) {
  holdPolarMeasurements(simulator, {{1, 1000, 96.0, 82.0, 24, 15}, {2, 2000, 98.0, 80.0, 24, 15}});
}

std::vector<std::int16_t> selectedCurves(InstrumentSimulator& simulator) {
  std::vector<std::int16_t> result;
  simulator.withState([&](SimState& s) {
    for (std::uint16_t w : s.blocks[blockSelected]) result.push_back(static_cast<std::int16_t>(w));
  });
  return result;
}

}  // namespace orvalis::sim
