// Choosing another stored audiometric test of the window's client: the lines
// of the client's audiometric tests, and opening one of them in the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// One line of "Client's Audiometric Tests".
struct AudiogramTestLine {
  std::string text = "Audiometric Test";
  std::string created;  // date, ". " and time, in the general formats
  std::string code;     // "Code: " + test code
  std::int32_t testCode = 0;
};

// Every audiometric test (kind 1) of the client, in stored order. Throws on a
// database failure.
std::vector<AudiogramTestLine> clientAudiogramTests(std::int32_t clientCode);

// Shows the stored test in the screen: emptied first, loaded, every curve box
// ticked, kind 0 current on both ears.
void OpenAudiogramTest(AudiogramScreen& screen, AudiometryState& state, std::int32_t testCode);

}  // namespace orvalis::audiometry
