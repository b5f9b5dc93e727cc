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
  // The last run was a KL82, Q3K or Q5K run, which measures the RECD itself.
  bool analyzerRecd = false;
  // The source level (dB) the RECD was measured at: the level of a pure-tone
  // real-ear run, or the one the analyzer's own RECD curve says it measured
  // with. None until a run measured one. The transfer stores it with the
  // RECD, whatever the box shows since.
  std::optional<int> realEarLevel;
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
bool writeRECDToDSL();
// The closing questions; true when the window may close.
bool RECDTest_Exit();

// The source-level boxes (0 real ear, 1 coupler), by the one source-level
// rule of the real-ear windows (SourceLevel.h).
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
