// The REDD measurement (real ear to dial difference) as plain data and
// routines: an AU47 or AU49 on the audiometer port presents a tone at a fixed
// dial level in the measured ear while the analyzer, its own source off, reads
// the level at its probe; the window `DSLREDDForm` shows this model.
#pragma once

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
float readREDDPoint();
void stopREDDTest();
void clearREDDLabels();
// The REDD row into the measured ear's REDD curve, the NAL table and the
// grid; false (with a box) when there is no completed run to write.
bool writeREDDToDSL();
// The closing question; true when the window may close.
bool REDDTest_Exit();

}  // namespace orvalis::measure
