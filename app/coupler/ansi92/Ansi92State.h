// The ANSI S3.42-1992 test window `FrmAnsi92` as plain state: its flags and
// the battery values of the last capture, what its boxes, captions, curve
// boxes and graphs show, and the client and aid it was opened for. The curve
// tables and the test-data window (`ujoremhit`) are the ones coupler-test
// window I uses; only one of the two windows is open at a time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "coupler/CouplerTestState.h"
#include "coupler/ShownRun.h"
#include "link/InstrumentIdentity.h"
#include "shell/graph/GraphModels.h"

namespace orvalis::ansi92 {

// The crest factor in dB the analyzer measures with: 10 for the Q2K and the
// two crest-factor-10 codes, 6 for every other analyzer.
int crestFactorOf(InstrumentModelCode model);

struct Ansi92Flags {
  // The window holds a new test rather than a stored one.
  bool ansi92NewTestFlag = false;
  // A test has been captured into the window.
  bool ansi92CapturedFlag = false;
  // The test has been stored since its last capture.
  bool ansi92SavedFlag = false;
  // cmdQuery19 of the last capture: battery current (mA) and type code.
  float ansi92BatteryCurrent = 0;
  float ansi92BatteryType = 0;
};

Ansi92Flags& ansi92Flags();

// The boxes, captions and graphs of `FrmAnsi92`.
struct Ansi92WindowModel : AnsiGraphModel {
  std::string caption = "Orvalis - Ansi 92 Test";
  std::map<std::string, std::string> boxes;  // HTType, HNspl90, HDate, ...
  std::map<int, std::string> label2;         // label2(i) captions
  IOGraphModel ioGraph;
  std::string status1 = "Client: ", status2 = "Hearing Aid: ";  // StatusBar1 panels
  std::optional<std::int64_t> perCode, insCode;                  // operator and analyzer chosen
  std::optional<std::int64_t> clientCode, aidCode;               // fixed when the window opens
  std::optional<std::int64_t> storedTestCode;                    // Data1's row; none for a new test
  ShownRun shownRun;  // when the test shown was measured; whether the last run failed

  Ansi92WindowModel();
  std::string box(const std::string& name) const;
};

Ansi92WindowModel& ansi92Window();

// A fresh window model, as the window is designed.
void resetAnsi92Window();

// The window's design texts of the eight measurement-setting boxes.
void ClearTSAnsi92(Ansi92WindowModel& window);

// What the window says after a run that measured nothing (ShownRun.h);
// empty while the last run did not fail.
std::string failedRunNoticeOfAnsi92();

// The Start New Test checks after the analyzer was identified: the message
// that refuses the run, or nullopt when the test may run.
std::optional<std::string> ansi92RunRefusal(std::int32_t testState, const AnalyzerInfo& info);

}  // namespace orvalis::ansi92
