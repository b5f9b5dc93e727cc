// The operator prompt of a running ANSI measurement: the instruction, and for
// the gain-setting step the reference test gain target read from the analyzer
// and the gain it measures now, blue within the tolerance and dark red
// outside. The prompt window shows this model.
#pragma once

#include <string>

#include "link/FailingExchanges.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis::ansi {

inline constexpr GraphColour promptBlue = 16711680;
inline constexpr GraphColour promptDarkRed = 192;
inline constexpr float noTarget = 999.0f;

struct AnsiPromptModel {
  std::string promptText;
  bool liveMode = false;
  bool showTarget = false;

  float target = noTarget;
  std::string targetText;
  bool targetVisible = false;
  bool frameVisible = false;
  bool lowerContinueVisible = true;
  bool timerRunning = false;
  std::string measuredText;
  GraphColour measuredColour = promptDarkRed;
  // The live readings failing without a break (one every 100 ms).
  FailingExchanges liveFailing{100};
  // The operator cancelled the box of an analyzer that does not answer:
  // the prompt closes and the run ends with it.
  bool linkGivenUp = false;
};

// The instruction as the prompt shows it.
std::string promptTextFor(const std::string& instruction);

// Lays the prompt out and, for a live prompt with a target, reads the target.
// A target read the operator gives up on (Cancel in its box) ends the run:
// `linkGivenUp`.
void prepareMessage(AnsiPromptModel& prompt);
// One live reading (every 100 ms while the prompt is live). A failed reading
// shows no value and the next tries again; readings failing for about five
// seconds ask the operator, whose Cancel ends the run (`linkGivenUp`).
void readLiveValue(AnsiPromptModel& prompt);

}  // namespace orvalis::ansi
