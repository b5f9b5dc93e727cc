// Sending an audiogram curve of one ear to the analyzer: the analyzer is
// identified, brought into state 25 and set to the ear's curve setup, and
// the curve goes as one 25-word transfer block, levels in hundredths of a
// dB with -32768 for no value. The state retry loop and the curve-setup
// check serve the target transfer too.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/AudiogramScreen.h"

namespace orvalis::audiometry {

inline constexpr std::int16_t kNoLevel = -32768;

// cmdSetState with the two words, asking Retry or Cancel while the link
// fails; false after Cancel.
bool setAnalyzerStateWithRetry(std::int16_t state, std::int16_t parameter);

// Sets the analyzer's curve setup to `code` unless it already is.
// False when the setup could not be read: nothing is then sent on a guess.
bool checkCurveSetup(std::int16_t code, std::initializer_list<std::int16_t> setupData);

// A grid cell as a level word: the whole number of dB (halves to even) when
// the text is a number, else nullopt.
std::optional<std::int16_t> cellLevel(const std::string& text);

// Sends the curve kind `kind` (0 AC, 1 masked AC, 2 UCL, 3 BC) of the ear
// (1 right, 2 left) and says how it went in a message box.
void sendAudiogramToAnalyzer(const AudiogramScreen& screen, int ear, int kind);

}  // namespace orvalis::audiometry

namespace orvalis::audiometry {

// The rule bits of a target curve's second header word.
std::uint16_t targetRuleBits(int rule);

// Fills the gaps of an 89-word target curve (words 9 to 88, whole dB):
// flat before the first value and after the last, straight between values.
void fillTargetCurve(std::vector<std::optional<double>>& words);

// How a target transfer ended.
enum class TargetSend { Sent, NoData, Cancelled, Refused };

// Sends the target column of the right (index 0) or left (1) ear to the
// analyzer and says how it went; Cancelled when the operator cancelled a
// state command (the target window then closes).
TargetSend SendTargets(const AudiogramScreen& screen, int index, int rule);

}  // namespace orvalis::audiometry
