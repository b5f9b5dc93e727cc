// Remote control of a Yarvix audiometer (AU47, AU49) on the audiometer port:
// its 14-word control-panel state read, changed in a few words and bits and
// written back whole; the nine control-panel settings kept in memory and in
// the settings file; stopping the outputs, taking control, presenting a tone
// on one ear, and the audiometer checks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace orvalis::audiometry {

// The audiometer's control-panel state: word 0 the control bits, 2 to 6 the
// left channel (frequency, level x 100, input, output, simulator), 8 to 12
// the right channel; the other words are carried as read.
using AudiometerState = std::array<std::int16_t, 14>;

// Word 0 bits.
inline constexpr std::uint16_t kAudControl = 0x8080;
inline constexpr std::uint16_t kAudRightOn = 0x0100;
inline constexpr std::uint16_t kAudLeftOn = 0x0001;
inline constexpr std::uint16_t kAudTalkForward = 0x0808;
inline constexpr std::uint16_t kAudReverse = 0x1010;
inline constexpr std::uint16_t kAudPulsed = 0x0202;
inline constexpr std::uint16_t kAudWarble = 0x0404;

// The control-panel choices ("Audiometer Control Panel" in the settings).
struct AudiometerPanelSettings {
  std::int32_t leftInputSource = 0;
  std::int32_t rightInputSource = 0;
  std::int32_t leftOutputDestination = 1;
  std::int32_t rightOutputDestination = 1;
  std::int32_t leftSimulatorSelection = 0;
  std::int32_t rightSimulatorSelection = 0;
  bool pulsed = false;
  bool warble = false;
  bool outputReverse = false;
};
AudiometerPanelSettings& audiometerPanelSettings();

// Settings file to memory and back.
void getAUDControlPanelFromRegistery();
void setAUDControlPanelToRegistery();

// Reads the state; nullopt when the exchange failed or came short, so that
// nothing is written back over the audiometer's settings.
std::optional<AudiometerState> readAudiometerState();
bool writeAudiometerState(const AudiometerState& state);

// The state routines: each reads the state, changes it and writes it back,
// and writes nothing when the read failed. False when nothing was written.
bool audStopOutputs();
bool audSaveStateAndTakeControl();
bool audRestoreState();
bool audSetToneLevel(std::int32_t frequency, std::int32_t level, int ear);
bool audSetChannel(std::int32_t frequency, std::int32_t level, int ear);

// The changes alone, for the routines above and the settings window.
void applyToneLevel(AudiometerState& state, std::int32_t frequency, std::int32_t level, int ear);
void applyChannel(AudiometerState& state, std::int32_t frequency, std::int32_t level, int ear,
                  const AudiometerPanelSettings& settings);
void applyPanelBits(AudiometerState& state, const AudiometerPanelSettings& settings);

// Reopens the audiometer port and tells whether an AU47 or AU49 answers.
bool checkAudiometer();
// Asks the open port for its identity: true for a sensible answer.
bool isAudiometerReady();
// The audiometer's error flag of an ear (1 right, any other left).
bool checkAudiometerErrorFlag(int ear);

}  // namespace orvalis::audiometry

namespace orvalis::audiometry {

struct AudiometryState;

// "Set Audiometer": the settings become the panel settings and are stored;
// the audiometer takes control with both channels off and the settings (held
// to their ranges) when its state could be read; the current curves follow
// the outputs (bone: BC, phone or speaker: AC). True when the audiometer was
// written.
bool setAudiometerPanel(const AudiometerPanelSettings& settings, AudiometryState& state);

}  // namespace orvalis::audiometry
