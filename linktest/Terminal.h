// The terminal the tester runs on: single keys without echo while it runs, and
// the operator's settings put back however it ends (normal exit, error exit,
// Ctrl+C or a termination signal).
#pragma once

namespace orvalis::linktest {

class Terminal {
 public:
  // Takes keys from inFd one by one without echo (when it is a terminal) and
  // installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT. The
  // handlers put the terminal back and show the cursor at once, then leave the
  // rest of the ending (closing the link) to the program's one thread; a
  // second signal ends the program on the spot.
  static void begin(int inFd, int outFd);

  // Puts the saved terminal settings back and shows the cursor. Safe to call
  // more than once and from the exit handler.
  static void restore();

  // The signal that asked the program to stop, 0 while none did.
  static int stopSignal();

  // After the link is released: ends the program the way the signal would have.
  [[noreturn]] static void endBySignal(int signal);
};

}  // namespace orvalis::linktest
