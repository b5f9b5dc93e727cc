// The operator prompt of a running ANSI measurement: the instruction, and for
// the gain-setting step the reference test gain target read from the analyzer
// and the gain it measures now, blue within the tolerance and dark red
// outside. The prompt window shows this model.
#pragma once

#include <string>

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
};

// The instruction as the prompt shows it.
std::string promptTextFor(const std::string& instruction);

// Lays the prompt out and, for a live prompt with a target, reads the target.
// A target read the operator gives up on shows no target.
void prepareMessage(AnsiPromptModel& prompt);
// One live reading (every 100 ms while the prompt is live).
void readLiveValue(AnsiPromptModel& prompt);

}  // namespace orvalis::ansi
