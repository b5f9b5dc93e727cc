// The REDD measurement (real ear to dial difference) as plain data and
// routines: an AU47 or AU49 on the audiometer port presents a tone at a fixed
// dial level in the measured ear while the analyzer, its own source off, reads
// the level at its probe; the window `DSLREDDForm` shows this model.
#pragma once

#include <optional>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "fitting/measure/RecdMeasurement.h"

namespace orvalis::measure {

struct ReddWindowModel {
  // Row "Measurement" (dB SPL) and row "REDD" (dB).
  std::array<ValueLabel, 10> lblval1, lblval2;
  std::string Text1 = "50";
  StatusPanel pnlMsg{"", 0, 0, false};
  bool PnlCancelVisible = false;

  std::int32_t reddEar = 1;
  std::int32_t reddLevel = 50;
  bool cancelRequested = false;
  bool measurementMade = false;
  bool writtenToSession = false;
  bool running = false;

  std::function<void()> yield;
};

ReddWindowModel& reddWindow();

// Opening: the measured ear is the session's current ear.
void DSLREDDForm_Load();
void runREDDTest();
bool prepareAnalyzerREDD();
void SetUpAnalyzer();
bool resetAudiometerREDD();
// The probe's level in hundredths of a dB (-32768: no value); nullopt when
// the operator cancelled a reading that failed.
std::optional<float> readREDDPoint();
// Ends a run: the analyzer's signal off and its port released; only the
// port when the analyzer no longer answers (the operator cancelled its box).
void stopREDDTest(bool analyzerAnswers = true);
// What the window says under the values of a run that did not complete,
// and what Write says of them: they are only part of a run.
inline constexpr const char* kReddRunIncompleteText =
    "The last run did not complete: the values shown are only part of it and are not written. Run the test again.";
void clearREDDLabels();
// The REDD row into the measured ear's REDD curve, the NAL table and the
// grid; false (with a box) when there is no completed run to write.
bool writeREDDToDSL();
// The closing question; true when the window may close.
bool REDDTest_Exit();

}  // namespace orvalis::measure
