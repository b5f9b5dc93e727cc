// Tests 1 and 2 of a cycle: can the driver open the selected port at all, and
// do status requests and single-byte writes come back in time.
#include <chrono>

#include "linktest/LinkTester.h"

namespace orvalis::linktest {

namespace {
constexpr int kSerialTurns = 61;
// For all turns together: 250 ms over 61 turns leaves about 4 ms a turn.
constexpr auto kSerialBudget = std::chrono::milliseconds(250);
}  // namespace

// The result is read from state_.testError, not from the driver's answer alone, so an error still
// set from before makes this step fail too: testError must be errNone on entry.
bool LinkTester::testPortHardware() {
  screen_.addTestMessage("Testing for presence of RS232 port hardware.");
  console_.waitMsOrKey(kStepMessageWaitMs);

  RegisterBlock& r = driver_.registers();
  // CX goes in and AL comes back through the same register block, so the load, the call and the
  // test must stay in this order.
  r.cx = 0xFFFF;
  driver_.call(kDrvOpenClose, link_.portIndex);
  if (r.al() == 0) {
    state_.testError = errNoHardware;
    screen_.addTestMessage(std::string("** Error: Could not find COM ") + state_.portChar + " port hardware **");
    // Eight lines fill the help area exactly and push out whatever stood there.
    for (const char* line : {"The hardware for the selected RS232 port is either not in the computer,",
                             "or it is not functioning correctly. Either use an alternate COM port,",
                             "or have a qualified service technician correct the problem with your",
                             "selected Windows RS232 COM port.",
                             "If another program is running that uses the selected serial port,",
                             "you must exit that program before you can test the serial port operation.",
                             "If the program is an MSDOS program, you must also close the Window",
                             "that the MSDOS program was using in Windows 95."}) {
      screen_.addHelpLine(line);
    }
  }
  return state_.testError == errNone;
}

// Judges the port by time alone: the turns must finish within the budget, and the status answers
// only decide whether a byte is sent. As in the hardware test, testError must be errNone on entry.
bool LinkTester::testPortOperation() {
  screen_.addTestMessage("Testing RS232 port operation.");
  console_.waitMsOrKey(kStepMessageWaitMs);

  // Taken after the message pause, which would otherwise use up the budget.
  const auto start = std::chrono::steady_clock::now();
  RegisterBlock& r = driver_.registers();
  for (int turn = 0; turn < kSerialTurns; ++turn) {
    driver_.call(kDrvLineStatus, link_.portIndex);
    // A turn without this bit sends nothing but still counts as a turn.
    if (r.ax & 0x20) driver_.call(kDrvSendByte | 0x00, link_.portIndex);
    // Checked after the calls of each turn, so a slow call is noticed only once it has returned,
    // and even the last turn can fail the test.
    if (std::chrono::steady_clock::now() - start > kSerialBudget) {
      state_.testError = errSerialTooSlow;
      break;
    }
  }
  if (state_.testError == errSerialTooSlow) {
    screen_.addTestMessage(std::string("** Error: Windows API is not working on COM ") + state_.portChar + " **");
    for (const char* line : {"The hardware for the selected RS232 port is either not in the computer,",
                             "is not functioning correctly, or Windows is incorrectly configured.",
                             "Either use an alternate COM port, or have a qualified service technician",
                             "correct the problem with your selected Windows RS232 COM port hardware."}) {
      screen_.addHelpLine(line);
    }
  }
  return state_.testError == errNone;
}

}  // namespace orvalis::linktest
