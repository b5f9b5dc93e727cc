// TovrexCHECK as a whole: the command line, the cycle of four tests per port,
// the monitoring loop that keeps exchanging packets with the instrument, the
// keys, the success message and sound, and the exit.
#pragma once

#include <string>
#include <vector>

#include "linktest/Console.h"
#include "linktest/DriverLink.h"
#include "linktest/InfoWindow.h"
#include "linktest/TesterScreen.h"
#include "linktest/TesterState.h"

namespace orvalis::linktest {

// How long a test step's message stays before the step runs (a key cuts it short).
inline constexpr std::uint32_t kStepMessageWaitMs = 250;

class LinkTester {
 public:
  explicit LinkTester(Console& console);

  TesterState& state() { return state_; }
  LinkRecord& link() { return link_; }
  TesterScreen& screen() { return screen_; }
  DriverLink& driver() { return driver_; }
  InfoWindow& infoWindow() { return info_; }

  // Start-up step 5: the state before the command line is read.
  void clearState();
  // Reads the arguments (without the program name), last to first.
  void readArguments(const std::vector<std::string>& args);

  // The cycles until the operator quits (or a signal asks to stop).
  void runLinkTests();
  // The last screen writes before the program ends with code 0.
  void finishScreen();
  // At any end of the program: closes a link still open and shows the cursor.
  void releaseLinkAtExit();

  // One cycle's steps, usable on their own.
  void startCycle();
  bool testPortHardware();
  bool testPortOperation();
  void releaseFirstPorts();
  bool testDriverPresence();
  bool testDriverOperation();
  void readDriverInfo();
  void checkLinkPass();
  void showLinkErrorPage(bool quiet);
  void monitoringPass();
  void readKeys();
  void applyKey(std::uint8_t key);

 private:
  void selectPort(int port);
  void playSuccessSound();

  Console& console_;
  TesterState state_;
  LinkRecord link_;
  TesterScreen screen_;
  DriverLink driver_;
  InfoWindow info_;
};

}  // namespace orvalis::linktest
