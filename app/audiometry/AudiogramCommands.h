// The audiogram window's commands that work on its model alone: New, Save As
// New, the close question, deleting curves, copying one ear to the other, and
// the curve-box captions. Each asks its own questions through the message
// box and answers whether the grids changed (the window then redraws).
#pragma once

#include <array>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// Captions of the curve boxes of kind 0 to 8.
inline constexpr std::array<const char*, 9> kCurveBoxCaptions = {
    "Air - HTL", "Air - Mask", "Air - UCL", "Bone - HTL", "Bone - Mask", "Aided", "Unaided", "Other", "TARGET"};

// An empty test for `state.currentClientCode`: every value emptied, the
// client's name and picture, today's date and the present time.
void addNewAudiogram(AudiogramScreen& screen, AudiometryState& state);

// Offers to save a new test never stored, then starts an empty test for the
// test menu's current client. Goes on only when the save (if any) wrote;
// false when the operator cancelled or the save failed.
bool Audio_New(AudiogramScreen& screen, AudiometryState& state);

// Stores the screen as a further test of the client, dated now unless the
// person typed its date or time in this window: what was typed stands.
bool Audio_SaveAsNew(AudiogramScreen& screen, AudiometryState& state);

// The close's question: true when the window may close. Yes saves first and
// closes only when the save wrote; Cancel keeps the window.
bool confirmAudiogramClose(AudiogramScreen& screen, AudiometryState& state);

// What the close resets.
void audiogramClosed(AudiometryState& state);

// Curve deletions and copies; true when the grids changed.
bool Audio_DelAll(AudiogramScreen& screen);
bool Audio_DelREAll(AudiogramScreen& screen);
bool Audio_DelLEAll(AudiogramScreen& screen);
bool Audio_DelRECurrent(AudiogramScreen& screen, const AudiometryState& state);
bool Audio_DelLECurrent(AudiogramScreen& screen, const AudiometryState& state);
bool copyLtoR(AudiogramScreen& screen);
bool copyRtoL(AudiogramScreen& screen);

// The command word of a toolbar key or menu entry, lower-cased whole.
std::string commandWord(const std::string& key);

}  // namespace orvalis::audiometry
