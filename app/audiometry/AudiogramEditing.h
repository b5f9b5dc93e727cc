// Entering values on the audiograms with the pointer: the snapped level and
// frequency under the pointer, and a left-button press that writes the level
// into the ear's current curve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// The pointer's level on the 5 dB steps: 7 gives 10, 6 gives 5, -3 gives 0,
// -8 gives -5.
std::int32_t snapLevel(double y);

// The audiogram frequency under x on a picture `width` units wide; sets
// `state.audFreqColumn`.
std::int32_t snapFrequency(double x, double width, AudiometryState& state);

// The status text of a pointer position.
std::string pointerStatusText(std::int32_t frequency, std::int32_t level);

// A left-button press at (x, y) on the audiogram of an ear (1 right, 2
// left): the snapped level goes into the ear's current curve at the snapped
// frequency and that curve's box is ticked. False (nothing written) when the
// ear's current curve is out of range.
bool enterPressedLevel(AudiogramScreen& screen, AudiometryState& state, int ear, double x, double y, double width);

}  // namespace orvalis::audiometry

namespace orvalis::audiometry {

// A tone presented from a press on an audiogram: where its level goes.
struct Stimulus {
  int ear = 1;
  std::int32_t frequency = 0;
  std::int32_t level = 0;
  int kind = 0;        // the ear's current curve at the press
  int column = 1;      // frequency column 1 to 13
  bool noResponse = false;
};

// A right- or middle-button press: the tone goes on at the snapped frequency
// and level on the ear's channel. nullopt, with `status` saying why, when no
// audiometer answers; otherwise `status` is the stimulus text.
std::optional<Stimulus> startTone(AudiometryState& state, int ear, double x, double y, double width,
                                  std::string& status);

// The tone's release: the audiometer taken back and its outputs stopped.
void stopTone();

// The presented level entered into the ear's current curve ("*" in front
// when the audiometer flagged no response) and that curve's box ticked.
void enterStimulus(AudiogramScreen& screen, const Stimulus& stimulus);

// A curve-box click: the kind becomes the ear's current curve (a click that
// unticked a visible curve that was not current ticks it again), and the
// air and bone kinds route the ear's output to the phone or bone conductor.
void curveBoxClick(AudiogramScreen& screen, AudiometryState& state, int ear, int kind, bool checked);

}  // namespace orvalis::audiometry

namespace orvalis::audiometry {

// One look at the patient's response switch: the audiometer's status, then
// its data words; bit 0x20 of word 1 is the response.
enum class PatientResponse { Responded, NotYet, LinkFailed };
PatientResponse pollPatientResponse();

// How long a response wait of an ear may run: 20 s right, 15 s left.
inline std::int64_t responseWaitLimitMs(int ear) { return ear == 1 ? 20000 : 15000; }

}  // namespace orvalis::audiometry
