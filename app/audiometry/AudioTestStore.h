// Saving, loading and checking one audiometric test against the office
// database. Each works on the audiogram screen model and the audiometry
// state it is given, on the current database.
#pragma once

#include <cstdint>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"
#include "jet/Value.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::audiometry {

// Stores the screen as a new test (`isNewAudiogram`) or over the stored test
// `currentTestCode`, with its converted target curves, in one transaction.
// On success the screen is bound to the saved test: `currentTestCode` holds
// it, the flags say stored, the date box shows the stored date, the curve
// cells show the stored points (rounded levels; nothing where no level was
// stored), and the test menu moves to the client (and lists a new test). On failure nothing is
// written, "AudSaveErr1: " + description + ". " + number is shown, and the
// screen and flags stay as they were. True when the test was written.
// A new audiogram that holds no value of a test (holdsNoTestValue) is not
// stored: kNoAudiogramValueText is shown and false returned.
bool AudioSave(AudiogramScreen& screen, AudiometryState& state);
inline constexpr const char* kNoAudiogramValueText = "There is nothing to save: the audiogram holds no value.";

// The test date (ISO) and time (HH:MM:SS) a save stores for what the date
// and time boxes show, each null for an empty box. A box left as the window
// filled it (opened, saved, new) stands for the value it was filled from;
// any other text is read in the office's date or time format. A box whose
// text is no date or time is named in `refusedBox` ("Dtext1", "TText1"):
// the save refuses it, and the change check counts it as a change.
struct TestDateAndTime {
  jet::Value date, time;
  const char* refusedBox = nullptr;
};
TestDateAndTime testDateAndTimeToStore(const AudiogramScreen& screen, const AudiometryState& state);

// Notes a test date or time the person typed: a box that differs from what
// the window put in it (testDateShown, testTimeShown).
void noteTypedTestDateAndTime(const AudiogramScreen& screen, AudiometryState& state);

// The client `currentClientCode` as stored: first and last name, picture and
// birth date (kept as stored in `clientBirthDate`, shown in the general date
// format); all empty when no such client is stored.
void loadTestClient(jet::Connection& db, AudiogramScreen& screen, AudiometryState& state);

// Fills the screen with the stored test `currentTestCode` of the client
// `currentClientCode`. Clears nothing first. A test without a Test row
// leaves `audiogramStored` false and makes the next save store a new test.
// A failure shows "AudioOpenErr1: " + description + ". " + number and keeps
// what was filled and the flags.
void AudioOpen(AudiogramScreen& screen, AudiometryState& state);

// True when the screen differs from the stored test `currentTestCode`; false
// when no such test is stored. Every value the window lets a person change
// is compared with what the save would store of it: the test's date, time,
// operator, audiometer and notes, both ears' boxes, the speech, sound-field
// and impedance pages, the target rules and every curve cell. A curve cell
// that holds no level ("*" alone) reads as empty, as the save stores no
// level for it. A check that fails shows its error and answers true, so a
// closing window asks rather than loses the operator's entries.
bool dataHasChanged(AudiogramScreen& screen, const AudiometryState& state);

// The second curve-header word of a converted target curve made by a rule
// (0 none, 1 NAL ... 6 one half): the target bit with the target kind.
std::int16_t targetCurveFlag1(int rule);

// Writes each ear's target column as a converted target curve of the test
// (codes 51 and 52, reference 1), on the caller's connection and inside the
// caller's transaction. Throws on failure.
void SaveTargetCurves(jet::Connection& db, const AudiogramScreen& screen, const AudiometryState& state,
                      std::int32_t testCode);

}  // namespace orvalis::audiometry
