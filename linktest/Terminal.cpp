#include "linktest/Terminal.h"

#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace orvalis::linktest {

namespace {

// Shared with the signal handlers, so plain and lock-free.
int gInFd = -1;
int gOutFd = -1;
bool gHaveSaved = false;
struct termios gSaved {};
volatile std::sig_atomic_t gRestored = 1;
volatile std::sig_atomic_t gStopSignal = 0;

constexpr char kShowCursor[] = "\x1b[?25h";
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Only async-signal-safe calls: the handlers use it too.
void restoreNow() {
  if (gRestored) return;
  gRestored = 1;
  if (gHaveSaved) tcsetattr(gInFd, TCSANOW, &gSaved);
  if (gOutFd >= 0) {
    ssize_t ignored = ::write(gOutFd, kShowCursor, sizeof kShowCursor - 1);
    (void)ignored;
  }
}

void onStopSignal(int signal) {
  if (gStopSignal != 0) {
    // Asked twice: the program did not get round to ending; end it now.
    restoreNow();
    _exit(128 + signal);
  }
  gStopSignal = signal;
  restoreNow();
}

}  // namespace

void Terminal::begin(int inFd, int outFd) {
  gInFd = inFd;
  gOutFd = outFd;
  gStopSignal = 0;
  if (isatty(inFd) && tcgetattr(inFd, &gSaved) == 0) {
    gHaveSaved = true;
    struct termios keys = gSaved;
    keys.c_lflag &= ~(ICANON | ECHO);  // Ctrl+C keeps its usual meaning (ISIG stays)
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(inFd, TCSANOW, &keys);
  }
  gRestored = 0;

  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaction(s, &action, nullptr);
  // A closed terminal must end writes with an error, not kill the program
  // before it has released the port.
  std::signal(SIGPIPE, SIG_IGN);
}

void Terminal::restore() { restoreNow(); }

int Terminal::stopSignal() { return gStopSignal; }

void Terminal::endBySignal(int signal) {
  restoreNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  _exit(128 + signal);
}

}  // namespace orvalis::linktest
