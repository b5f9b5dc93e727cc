#include "coupler/Ansi92TestBlock.h"

#include "instruments/YarvixCommandSet.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"

namespace orvalis::sim {

namespace {
constexpr std::int16_t noValue = -32768;
constexpr int curveWords = 88;
}  // namespace

std::int16_t ansi92BlockLevel(int n, int j) { return static_cast<std::int16_t>(6000 + 1000 * (n - 1) + 10 * j); }

std::vector<std::int16_t> ansi92TestBlock(std::int16_t testId) {
  std::vector<std::int16_t> b(1001, 0);
  b[2] = testId;
  b[4] = 4025;   // actual reference gain
  b[5] = 11550;  // NSPL90
  b[6] = 3225;   // FOG noise
  b[8] = 150;    // settling time, ms
  for (int n = 1; n <= 5; ++n) {
    const int header = 9 + curveWords * (n - 1);
    const int data = 18 + curveWords * (n - 1);
    const bool eightyPoints = n > 1;
    b[static_cast<std::size_t>(header)] = eightyPoints ? 0x0400 : 0;
    b[static_cast<std::size_t>(header + 4)] = static_cast<std::int16_t>(6000 + 1000 * (n - 1));
    b[static_cast<std::size_t>(header + 7)] = 4;  // averaged four times
    const int points = eightyPoints ? 79 : 63;
    for (int j = 0; j < points; ++j) b[static_cast<std::size_t>(data + j)] = ansi92BlockLevel(n, j);
    if (!eightyPoints) {
      // The distortion values share data word 63 with the last level.
      for (int m = 0; m < 16; ++m) b[static_cast<std::size_t>(data + 63 + m)] = static_cast<std::int16_t>(100 * (m + 1));
      b[static_cast<std::size_t>(data + 78)] = noValue;
    }
  }
  b[449] = 9000;
  b[450] = 9500;
  b[451] = b[452] = b[453] = noValue;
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
