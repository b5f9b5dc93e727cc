// The RECD measurement (real ear to coupler difference) as plain data and
// routines: the window's rows, boxes and flags under their given names, the
// run and its sequences per analyzer model, the RECD computation, the coupler
// file `coupler.dat` of the program folder, the transfer into the fitting
// session and the closing questions. The Qt window `FrmRECD` shows this model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kRed = rgb(255, 0, 0);
inline constexpr std::int32_t kBlue = rgb(0, 0, 255);

// One value label: its text ("" no value) and colour.
struct ValueLabel {
  std::string Caption;
  std::int32_t ForeColor = kBlack;
};

struct RecdWindowModel {
  // Rows: lblval1 real ear, lblval2 coupler, lblval3 RECD.
  std::array<ValueLabel, 10> lblval1, lblval2, lblval3;
  // Row titles: "Real  Ear", "Coupler", "RECD".
  std::array<std::string, 3> Label4{"Real  Ear", "Coupler", "RECD"};
  // Source-level boxes of the real-ear and coupler rows (dB HL).
  std::array<std::string, 2> Text1{"70", "70"};
  // Run type: (0) real ear, (1) coupler.
  std::array<bool, 2> SSOption1{true, false};
  StatusPanel pnlMsg{"", 0, 0, false};
  bool PnlCancelVisible = false;

  bool layoutCompact = false;
  bool cancelRequested = false;
  bool measurementMade = false;
  bool writtenToSession = false;
  bool couplerUnsaved = false;
  // The ear the last real-ear run measured (the transfer stores into it).
  std::int16_t measuredEar = 1;
  // The last run was a KL82, Q3K or Q5K run: its RECD has no source level.
  bool analyzerRecd = false;
  bool running = false;

  // What only the window can do.
  std::function<void()> yield, applyCompactLayout, closeWindow;
};

RecdWindowModel& recdWindow();

// The RECD last read from a Q3K or Q5K, dB (-999 none); kept across openings.
std::array<float, 10>& recdValues();
// The analyzer's average RECD at the ten fitting frequencies.
const std::array<float, 10>& averageRECD();

// ---- the window's routines ------------------------------------------------------

// Opening: flags cleared, the coupler row loaded from coupler.dat, the real-ear
// run chosen, the compact layout for an analyzer that measures the RECD itself.
void FrmRECD_Load();
void runRECDTest();
void computeRECD();
// 0 all rows, 1 the real-ear and coupler rows, 2 the RECD row.
void clearRECDValues(int which);
bool ReadFromFile();
// True when the file was written.
bool SaveToFile();
void writeRECDToDSL();
// The closing questions; true when the window may close.
bool RECDTest_Exit();

// Source-level entry: digits only, read as the program reads every typed
// number: a separator is refused with the digits typed after it until the
// box is left, so "6,5" never becomes 65; 50 to 70 on leaving; spin steps
// of 5. The REDD window's level box follows the same rules (one box of each
// window, ui/SourceLevelBox).
bool acceptLevelKey(char key, bool& refusingDigits);
// Whether a key that types `text` (UTF-8) into a level box is refused: a
// character that is not a digit, or a digit after a refused separator. Keys
// that type no character, a control character (Tab, Backspace, Return,
// Escape) and commands (paste) keep their work; they also end the refusal.
bool levelKeyRefused(const std::string& text, bool& refusingDigits);
// Whether a whole text may stand in a level box, whatever put it there (a
// paste, a drop): digits, or nothing yet. Any other text is refused whole
// and the box keeps what it showed: a pasted "abc" or "6,5" is never taken
// in part, nor read as some level on leaving.
bool levelTextTaken(const std::string& text);
// The box's text after leaving it, and after the spin's down and up arrows.
std::string levelLeft(const std::string& text);
std::string levelSteppedDown(const std::string& text);
std::string levelSteppedUp(const std::string& text);
void levelLostFocus(int index);
void levelSpinDown(int index);
void levelSpinUp(int index);
void runTypeClicked(int index);

// ---- the sequences ----------------------------------------------------------------

void RECDtestQ3K();
void RECDtestKL82();
void RECDtestPureTone(int runType);
// Reads curve n into recdValues; false when it was not read.
bool getCurrentRECDCurve(std::int16_t curve);
// One pure-tone point (hundredths of a dB; -32768: no value); nullopt when
// the operator cancelled a reading that failed.
std::optional<float> measureRECDPoint(std::int16_t frequency);
// The analyzer must not be levelled for a pure-tone run: false once it
// reports itself unlevelled, true when the operator gave up (or on an error).
// The REDD window asks without a sync before each read.
bool StillLevelled(bool syncFirst = true);
// Ends a run: the analyzer's signal off and its port released; only the
// port when the analyzer no longer answers (the operator cancelled its box).
void stopRECDRun(bool analyzerAnswers = true);

}  // namespace orvalis::measure
