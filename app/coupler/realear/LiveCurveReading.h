// Following the analyzer live: while the response window's Connect button
// is down, the curve the analyzer is measuring is read again and again into
// one slot and the graph redrawn after each reading. One reading is one pass;
// the window's single-shot timer runs a pass and arms itself again 300 ms
// after it, so a pass never re-enters and nothing is sent once the reading
// has finished or the window is gone.
#pragma once

#include <cstdint>
#include <optional>

#include "coupler/response/ResponseTest.h"
#include "link/InstrumentIdentity.h"

namespace orvalis::realear {

// Which analyzer curve is followed and how its header is decoded: mode 0
// the choice failed, 1 no known instrument or another screen, 2 the main
// screen or state 14, 3 the real-ear screens.
struct LiveChoice {
  std::int16_t mode = 1;
  std::int16_t curve = 0;
};

// The choice by model and screen. `curveStatus` is asked for only on the
// Q3K and Q5K in real-ear screens (nullopt: it could not be read).
LiveChoice liveChoiceOf(InstrumentModelCode model, std::int16_t state, std::int16_t subState,
                        std::int16_t measurementWord, const std::optional<std::int16_t>& curveStatus,
                        std::int16_t onlineRealEarCurve);

class LiveCurveReading {
 public:
  explicit LiveCurveReading(response::ResponseTest& window) : w_(window) {}

  // The button went down: reads the analyzer's screen, advances the slot and
  // chooses the curve. False when the reading ended at once (the
  // visible-speech screen is read whole instead, and the button comes up).
  bool start();
  // One reading into the slot and the live redraw; false when the reading
  // has ended (the operator cancelled the communication box or released).
  bool pass();
  // Release, Cancel, New, Exit or closing: the full range, the grids, the
  // curve list and the flags, once.
  void finish();

  bool running() const { return running_; }
  const LiveChoice& choice() const { return choice_; }

 private:
  // The curve followed and how it is read; nullopt when the analyzer port
  // holds an audiometer, which the operator has been told.
  std::optional<LiveChoice> chooseCurve();
  void readCurve();

  response::ResponseTest& w_;
  LiveChoice choice_;
  int pointKind_ = 0;
  // A reading of this press held data and is in the slot.
  bool storedReading_ = false;
  bool running_ = false;
};

}  // namespace orvalis::realear
