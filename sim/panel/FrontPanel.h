// The analyzer's front panel as the simulated KL82 and Q3K keep it: the
// source frequency and level the panel keys step, the current curve (C1 to
// C5), the measuring flag START toggles, the last panel function and the
// remote-control switch. While the analyzer measures, every read of its
// current curve moves the curve's levels a little, as a live measurement does.
// Steps and limits come from the model profile ("panel.levelStep",
// "panel.levelMin", "panel.levelMax" in hundredths of a dB).
#pragma once

#include <cstdint>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

// Answers cmdReadFrequency, cmdReadSourceLevel, cmdPressKey, cmdQuery55,
// cmdOption56 and cmdSetRemoteControl.
void installFrontPanel(InstrumentSimulator& simulator);

struct FrontPanelState {
  std::int16_t frequency = 1000;     // Hz
  std::int16_t sourceLevel = 6000;   // hundredths of a dB
  bool measuring = false;
  std::int16_t remoteControl = 0;    // 1 on, 0 off
  std::int16_t ear = 1;              // 1 right, 0 left
  std::int16_t lastFunction = -1;    // last cmdOption56 word
};

void setFrontPanel(InstrumentSimulator& simulator, const FrontPanelState& state);
FrontPanelState frontPanel(InstrumentSimulator& simulator);

// The standard source frequencies the frequency keys step through.
inline constexpr std::int16_t kPanelFrequencies[] = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600,
                                                     2000, 2500, 3150, 4000, 5000, 6300, 8000};

}  // namespace orvalis::sim
