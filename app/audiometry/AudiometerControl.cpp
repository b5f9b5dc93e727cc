/*
 * Drives the audiometer on its own link port through a block of state words: a change reads the
 * block, alters it in memory and writes the whole of it back. Word 0 holds the on/off bits, words
 * 2 to 6 the left ear and 8 to 12 the right. The panel settings live in one shared object, loaded
 * from and saved to the settings file, and feed the channel words. Replies arrive in a shared
 * buffer, so a command's answer has to be taken before the next command is sent.
 */
#include "audiometry/AudiometerControl.h"
#include "audiometry/TransducerLimits.h"
#include "link/LinkSettings.h"

#include <exception>
#include <string>

#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/SettingsKept.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::audiometry {
namespace {

constexpr const char* kSection = "Audiometer Control Panel";

int port() { return shellState().audiometerPortIndex; }

// Throws instead of wrapping. With the level sent times 100, 327 dB gives 32700 and fits, while
// 328 gives 32800 and throws.
std::int16_t word(std::int32_t value) {
  if (value < -32768 || value > 32767) throw std::overflow_error("Overflow");
  return static_cast<std::int16_t>(value);
}

void setBits(AudiometerState& state, std::uint16_t mask, bool on) {
  auto w = static_cast<std::uint16_t>(state[0]);
  w = on ? static_cast<std::uint16_t>(w | mask) : static_cast<std::uint16_t>(w & ~mask);
  state[0] = static_cast<std::int16_t>(w);
}

// A setting held to its range: input and simulator 0 to 7, output 0 to 4.
std::int16_t inRange(std::int32_t value, std::int32_t last, std::int16_t replacement) {
  // An outside value is not moved to the nearest end: an input of 9 becomes 0, but an output or
  // simulator of 9 becomes 1.
  return value < 0 || value > last ? replacement : static_cast<std::int16_t>(value);
}

// Words the change leaves alone go back as just read. If the read fails, or the change throws,
// nothing is written.
template <class Change>
bool readChangeWrite(Change change) {
  auto state = readAudiometerState();
  if (!state) return false;
  change(*state);
  return writeAudiometerState(*state);
}

}  // namespace

// Returns a reference to the one object, so a change made through it reaches the next
// audSetChannel.
AudiometerPanelSettings& audiometerPanelSettings() {
  static AudiometerPanelSettings settings;
  return settings;
}

// Fields are filled in order. A value that does not parse ends the loading with a message: fields
// before it have their new values, those after it keep what they held.
void getAUDControlPanelFromRegistery() {
  HourglassScope busy;
  const std::string& file = shellState().settingsFilePath;
  AudiometerPanelSettings& s = audiometerPanelSettings();
  try {
    auto number = [&](const char* key, int fallback) {
      const auto v = toInt32(ReadIniValue(file, kSection, key, IniValue(fallback)));
      if (!v) throw std::invalid_argument(std::string("Type mismatch: ") + key);
      return *v;
    };
    auto flag = [&](const char* key) {
      const auto v = parseBoolean(ReadIniValue(file, kSection, key, IniValue(false)));
      if (!v) throw std::invalid_argument(std::string("Type mismatch: ") + key);
      return *v;
    };
    s.leftInputSource = number("Left InputSource", 0);
    s.rightInputSource = number("Right InputSource", 0);
    s.leftOutputDestination = number("Left Output Destination", 1);
    s.rightOutputDestination = number("Right Output Destination", 1);
    s.leftSimulatorSelection = number("Left Simulator Selection", 0);
    s.rightSimulatorSelection = number("Right Simulator Selection", 0);
    s.pulsed = flag("Pulsed");
    s.warble = flag("Warble");
    s.outputReverse = flag("Output Reverse");
  } catch (const std::exception& e) {
    messageBox(std::string("getAUDControlPanelFromRegistery_ERROR: ") + e.what());
  }
}

// Values are stored as set, even outside their range; inRange is applied only when the state words
// are built.
void setAUDControlPanelToRegistery() {
  HourglassScope busy;
  const std::string& file = shellState().settingsFilePath;
  const AudiometerPanelSettings& s = audiometerPanelSettings();
  // The panel's keys go into the settings file in one replace.
  const std::string section(kSection);
  SettingsKept kept("The audiometer control panel's settings");
  WriteIniValues(file, {{section, "Left InputSource", IniValue(s.leftInputSource)},
                        {section, "Right InputSource", IniValue(s.rightInputSource)},
                        {section, "Left Output Destination", IniValue(s.leftOutputDestination)},
                        {section, "Right Output Destination", IniValue(s.rightOutputDestination)},
                        {section, "Left Simulator Selection", IniValue(s.leftSimulatorSelection)},
                        {section, "Right Simulator Selection", IniValue(s.rightSimulatorSelection)},
                        {section, "Pulsed", IniValue(s.pulsed)},
                        {section, "Warble", IniValue(s.warble)},
                        {section, "Output Reverse", IniValue(s.outputReverse)}});
}

// A send result above 0 counts as failure. The words are copied out of the shared reply buffer, so
// a later command cannot alter the returned state.
std::optional<AudiometerState> readAudiometerState() {
  if (sendCommand(cmdAudReadState, 0, {}, port()) > 0) return std::nullopt;
  const ReplyRead reply = getReplyData(port());
  if (reply.shortOf(14)) return std::nullopt;
  AudiometerState state{};
  for (std::size_t i = 0; i < state.size(); ++i) state[i] = replyBuffer()[i];
  return state;
}

bool writeAudiometerState(const AudiometerState& state) {
  return sendCommand(cmdAudWriteState, 14, std::span<const std::int16_t>(state.data(), state.size()), port()) <= 0;
}

bool audStopOutputs() {
  // The mask clears bits 15, 8, 7 and 0, the top and bottom bit of each byte, and keeps the rest
  // of word 0.
  return readChangeWrite([](AudiometerState& s) { s[0] = static_cast<std::int16_t>(s[0] & 0x7E7E); });
}

// Control is taken and both ears' on bits are cleared in the same write. The result tells of that
// write alone, not of the query after it.
bool audSaveStateAndTakeControl() {
  const bool written = readChangeWrite([](AudiometerState& s) {
    setBits(s, kAudControl, true);
    setBits(s, kAudRightOn | kAudLeftOn, false);
  });
  // The query's answer is awaited so the exchange is over; its words are not used.
  if (written && sendCommand(cmdAudQuery21, 0, {}, port()) <= 0) (void)getReplyData(port());
  return written;
}

// Works on the state as it is read now: the bits are set in word 0, and levels, frequencies and
// routing stay as they are.
bool audRestoreState() {
  return readChangeWrite([](AudiometerState& s) {
    setBits(s, kAudControl | kAudRightOn, true);
    setBits(s, kAudControl | kAudLeftOn, true);
    setBits(s, kAudTalkForward, true);
  });
}

// Both values are converted before the state is touched, so an overflow leaves it whole. Level 40
// is stored as 4000. The other ear's on bit is not cleared, so both can be on.
void applyToneLevel(AudiometerState& s, std::int32_t frequency, std::int32_t level, int ear) {
  const std::int16_t f = word(frequency);
  const std::int16_t l = word(level * 100);
  if (ear == 1) {
    setBits(s, kAudControl | kAudRightOn, true);
    s[8] = f;
    s[9] = l;
  } else {
    setBits(s, kAudControl | kAudLeftOn, true);
    s[2] = f;
    s[3] = l;
  }
}

// A setting that is off clears its bit, so the panel overrides what the audiometer had.
void applyPanelBits(AudiometerState& s, const AudiometerPanelSettings& settings) {
  setBits(s, kAudReverse, settings.outputReverse);
  setBits(s, kAudPulsed, settings.pulsed);
  setBits(s, kAudWarble, settings.warble);
}

// Ear 1 is the right and any other value the left. The right ear's words lie six after the left's:
// input 10 against 4, output 11 against 5, simulator 12 against 6.
void applyChannel(AudiometerState& s, std::int32_t frequency, std::int32_t level, int ear,
                  const AudiometerPanelSettings& settings) {
  applyToneLevel(s, frequency, level, ear);
  if (ear == 1) {
    s[10] = inRange(settings.rightInputSource, 7, 0);
    s[11] = inRange(settings.rightOutputDestination, 4, 1);
    s[12] = inRange(settings.rightSimulatorSelection, 7, 1);
  } else {
    s[4] = inRange(settings.leftInputSource, 7, 0);
    s[5] = inRange(settings.leftOutputDestination, 4, 1);
    s[6] = inRange(settings.leftSimulatorSelection, 7, 1);
  }
  applyPanelBits(s, settings);
}

bool audSetToneLevel(std::int32_t frequency, std::int32_t level, int ear) {
  return readChangeWrite([&](AudiometerState& s) { applyToneLevel(s, frequency, level, ear); });
}

bool audSetChannel(std::int32_t frequency, std::int32_t level, int ear) {
  return readChangeWrite(
      [&](AudiometerState& s) { applyChannel(s, frequency, level, ear, audiometerPanelSettings()); });
}

// Reopens the port before asking, so it is the heavier check beside isAudiometerReady. The first
// identify's result is ignored; the second must succeed and be answered in full.
bool checkAudiometer() {
  HourglassScope busy;
  try {
    closeCommPort(static_cast<std::int16_t>(port()));
    if (openInstrumentPort(port(), 0) != 0) return false;
    sendCommand(cmdIdentify, 0, {}, port());
    if (sendCommand(cmdIdentify, 0, {}, port()) > 0) return false;
    if (getReplyData(port()).shortOf(identifyLeastWords)) return false;
    if (replyBuffer()[0] <= 1 && replyBuffer()[5] == 0) return false;
    const InstrumentModelCode code = identifyAnalyzer(port());
    // The model is recorded before it is judged, so another instrument's code stays here even
    // though the answer is false.
    linkState().audiometerPortModel = code;
    // The office's audiometer: its limits stand for a test that names none.
    rememberOfficeAudiometer(code);
    return code == modelAU47 || code == modelAU49;
  } catch (const std::exception& e) {
    messageBox(std::string("checkAudiometer_Error: ") + e.what());
    return false;
  }
}

// Uses the port as it stands. Word 0 above 1 or a nonzero word 5 counts as ready: 1 and 0 fail, 1
// and 3 pass.
bool isAudiometerReady() {
  HourglassScope busy;
  if (sendCommand(cmdIdentify, 0, {}, port()) > 0) return false;
  if (getReplyData(port()).shortOf(identifyLeastWords)) return false;
  return replyBuffer()[0] > 1 || replyBuffer()[5] != 0;
}

// False means either that the ear's flag is clear or that the flags could not be read; callers
// cannot tell the two apart.
bool checkAudiometerErrorFlag(int ear) {
  sendSyncCommand(port());
  if (sendCommand(cmdAudReadErrorFlag, 0, {}, port()) > 0) return false;
  if (getReplyData(port()).shortOf(2)) return false;
  const auto flags = static_cast<std::uint16_t>(replyBuffer()[1]);
  return ear == 2 ? (flags & 0x0080) != 0 : (flags & 0x8000) != 0;
}

}  // namespace orvalis::audiometry

#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

bool setAudiometerPanel(const AudiometerPanelSettings& settings, AudiometryState& state) {
  HourglassScope busy;
  audiometerPanelSettings() = settings;
  // Output 2 selects curve 3, outputs 1 and 3 select curve 0, and other values leave the current
  // curve alone. This looks at the raw setting: an output of 9 changes no curve, though the
  // audiometer is sent 1.
  auto follow = [](std::int32_t output, std::int16_t& current) {
    if (output == 2) current = 3;
    else if (output == 1 || output == 3) current = 0;
  };
  follow(settings.leftOutputDestination, state.currentCurveLeft);
  follow(settings.rightOutputDestination, state.currentCurveRight);
  bool written = false;
  if (auto panel = readAudiometerState()) {
    AudiometerState& s = *panel;
    setBits(s, kAudControl, true);
    // The ears are switched off in the same write that changes their routing; the frequency and
    // level words go back as read.
    setBits(s, kAudRightOn | kAudLeftOn, false);
    s[4] = inRange(settings.leftInputSource, 7, 0);
    s[5] = inRange(settings.leftOutputDestination, 4, 1);
    s[6] = inRange(settings.leftSimulatorSelection, 7, 1);
    s[10] = inRange(settings.rightInputSource, 7, 0);
    s[11] = inRange(settings.rightOutputDestination, 4, 1);
    s[12] = inRange(settings.rightSimulatorSelection, 7, 1);
    applyPanelBits(s, settings);
    written = writeAudiometerState(s);
  }
  // The settings are saved even when the audiometer could not be read or written; the result
  // speaks only of the audiometer.
  setAUDControlPanelToRegistery();
  return written;
}

}  // namespace orvalis::audiometry
