#include "coupler/Ansi92TestBlock.h"

#include <cmath>

#include "instruments/YarvixCommandSet.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"

namespace orvalis::sim {

namespace {
constexpr int curveWords = 88;
constexpr int kCompositeSignal = 0x0001;

// The frequency of data word j of a curve: 80-point curves carry their
// points from 200 Hz, 64-point curves follow the shared placement rule.
double dataWordFrequency(bool eightyPoints, int j) {
  static constexpr int kTail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  if (eightyPoints || j < 55) return (j + 2) * 100.0;
  return kTail[j - 55];
}

// One compression aid measured with noise at 50 to 90 dB SPL: its gain
// highest (38 dB) at 1600 Hz, falling off an octave at a time on both sides;
// linear up to 60 dB SPL in, then 2:1.
int gainAt(double frequency) {
  return 3800 - 9 * static_cast<int>(std::lround(100.0 * std::fabs(std::log2(frequency / 1600.0))));
}
int inputOf(int n) { return 5000 + 1000 * (n - 1); }
std::int16_t outputAt(double frequency, int input) {
  const int knee = 6000;
  return static_cast<std::int16_t>(input <= knee ? input + gainAt(frequency) : knee + gainAt(frequency) + (input - knee) / 2);
}
// A curve's average at the HFA frequencies, as the analyzer reports it.
std::int16_t hfaAt(int input) {
  return static_cast<std::int16_t>(
      std::lround((outputAt(1000, input) + outputAt(1600, input) + outputAt(2500, input)) / 3.0));
}
}  // namespace

std::int16_t ansi92BlockLevel(int n, int j) { return outputAt(dataWordFrequency(n > 1, j), inputOf(n)); }

std::vector<std::int16_t> ansi92TestBlock(std::int16_t testId) {
  std::vector<std::int16_t> b(1001, 0);
  b[2] = testId;
  b[4] = static_cast<std::int16_t>(hfaAt(6000) - 6000);  // actual reference gain: HFA gain at 60 dB SPL
  b[5] = hfaAt(9000);                                      // NSPL90: HFA output at 90 dB SPL
  b[6] = static_cast<std::int16_t>(b[4] + 600);           // FOG noise: the gain control full on, 6 dB higher
  b[8] = 150;    // settling time, ms
  for (int n = 1; n <= 5; ++n) {
    const int header = 9 + curveWords * (n - 1);
    const int data = 18 + curveWords * (n - 1);
    const bool eightyPoints = n > 1;
    // Measured with the analyzer's pseudo-random composite noise (bit 0 of
    // the signal code), as the standard asks, not with tones.
    b[static_cast<std::size_t>(header)] = static_cast<std::int16_t>((eightyPoints ? 0x0400 : 0) | kCompositeSignal);
    b[static_cast<std::size_t>(header + 4)] = static_cast<std::int16_t>(inputOf(n));
    b[static_cast<std::size_t>(header + 7)] = 4;  // averaged four times
    const int points = eightyPoints ? 79 : 64;
    for (int j = 0; j < points; ++j) b[static_cast<std::size_t>(data + j)] = ansi92BlockLevel(n, j);
    if (!eightyPoints) {
      // The distortion values at 400 to 1800 Hz follow the last level, in
      // data words 64 to 78: 1 to 15 %, rising with frequency.
      for (int m = 0; m < 15; ++m) b[static_cast<std::size_t>(data + 64 + m)] = static_cast<std::int16_t>(100 * (m + 1));
    }
  }
  // The input/output values: each curve's HFA output at its input level.
  for (int n = 1; n <= 5; ++n) b[448 + static_cast<std::size_t>(n)] = hfaAt(inputOf(n));
  return b;
}

void setBatteryReply(InstrumentSimulator& simulator, std::int16_t currentHundredths, std::int16_t typeCode) {
  setReplyData(simulator, static_cast<std::uint16_t>(cmdQuery19),
               {static_cast<std::uint16_t>(currentHundredths), static_cast<std::uint16_t>(typeCode)});
}

ModelProfile ansi92Profile(const std::string& name) {
  auto named = [&](ModelProfile p) {
    p.name = name;
    return p;
  };
  // The Q9K's ANSI 87 bit is bit 0 of test word 1.
  auto withoutAnsi87 = [](ModelProfile p) {
    p.installedTests.at(0) &= static_cast<std::uint16_t>(~0x0001u);
    return p;
  };
  if (name == "KL82 v231") return named(withVersion(yarvixProfile("KL82"), 231));
  if (name == "KL82 v232") return named(withVersion(yarvixProfile("KL82"), 232));
  if (name == "Q9K v472") return named(withVersion(yarvixProfile("Q9K"), 472));
  if (name == "Q9K v473") return named(withVersion(yarvixProfile("Q9K"), 473));
  if (name == "Q9K v472 no ANSI 87") return named(withoutAnsi87(withVersion(yarvixProfile("Q9K"), 472)));
  if (name == "Q9K v473 no ANSI 87") return named(withoutAnsi87(withVersion(yarvixProfile("Q9K"), 473)));
  if (name == "crest 10 A" || name == "crest 10 B") {
    ModelProfile p = named(yarvixProfile("KL86"));
    p.modelCode = name == "crest 10 A" ? modelCrest10A : modelCrest10B;
    return p;
  }
  return yarvixProfile(name);
}

}  // namespace orvalis::sim
