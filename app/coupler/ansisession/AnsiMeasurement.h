// The session's exchanges with the analyzer outside the running measurement:
// starting a measurement after checking that the chosen ANSI test is
// installed, fetching the result of a test run on the analyzer, reading the
// analyzer's settings of the sequence, clearing the measured data and checking
// the model.
#pragma once

#include <functional>

#include "ansisession/AnsiSession.h"
#include "shell/helpers/HookList.h"

namespace orvalis::ansi {

// What the session's window layer provides: the measuring window and the
// redrawing of the session window. Unset hooks say what is missing.
struct AnsiSessionHooks {
  std::function<void()> openMeasuringWindow;
  std::function<void()> displayANSITest;
  std::function<void()> displayANSISession;
};
AnsiSessionHooks& ansiSessionHooks();
// The session screen the two redraw hooks draw; a window that goes lets go of
// them only when they are still its own.
const void*& ansiSessionDisplayOwner();

// All three belong to the session window, which binds them to itself.
inline HookList hookList(const AnsiSessionHooks& h) {
  static_assert(holdsHooks<AnsiSessionHooks>(3), "a new hook joins this list");
  return HookList("ansiSessionHooks()")
      .add("openMeasuringWindow", h.openMeasuringWindow, HookSetBy::ItsWindow)
      .add("displayANSITest", h.displayANSITest, HookSetBy::ItsWindow)
      .add("displayANSISession", h.displayANSISession, HookSetBy::ItsWindow);
}

// True while the measuring window runs a sequence; Run and Get are refused then.
bool& measuringWindowOpen();

// Reads the analyzer's settings of the chosen sequence into `settings`. A
// failed exchange changes nothing; false then.
bool readANSITestSettings(AnsiTestSettings& settings);
// The same on the session.
bool readANSITestSettings();

// Reads the finished test from the analyzer. The read decodes into a copy of
// the session (its measured values cleared when `startCleared`) that replaces
// the session only when the result block was read and holds a measurement;
// true then. A block without one is said (kNoMeasuredResultText).
bool Ansi96Communication(bool startCleared);
inline constexpr const char* kNoMeasuredResultText = "The analyzer holds no measured ANSI test.";

bool startANSITest();
void getANSITestNew();
// Clears the measured data; asks first unless `noPrompt`.
void deleteANSITest(bool noPrompt = false);
void checkAnalyzerModelANSI();

}  // namespace orvalis::ansi
