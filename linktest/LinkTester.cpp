/*
 * Runs the tester's outer loop: each cycle resets the state, runs the port and driver tests, then
 * repeats monitoring passes until a port change or a quit request ends them. The driver link and
 * the info window hold references to the link_ and state_ kept here, so what one step stores the
 * next one sees. Keys and signals act by setting flags that the loops read, which lets a pass
 * finish and the link be closed in order. clearState has to run before readArguments, because it
 * resets the port and poll setting that the arguments change.
 */
#include "linktest/LinkTester.h"

#include <cctype>

#include "linktest/MessagePages.h"
#include "linktest/NumberText.h"
#include "linktest/Terminal.h"
#include "textcase/NameCase.h"

namespace orvalis::linktest {

namespace {

// The success check needs 25 counted passes, so it takes at least 25 * 80 ms = 2 seconds unless
// keys cut the waits short.
constexpr std::uint32_t kPassWaitMs = 80;

bool isHexDigit(std::uint8_t k) {
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'F') || (k >= 'a' && k <= 'f');
}

// The number in "COM12" or "c3": whatever lies from the first digit to the last.
int portNumberOf(const std::string& arg) {
  const auto first = arg.find_first_of("0123456789");
  if (first == std::string::npos) return 1;
  const auto last = arg.find_last_of("0123456789");
  const std::string digits = arg.substr(first, last - first + 1);
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 1;
    value = value * 10 + (c - '0');
    // Testing inside the loop keeps a long digit string from overflowing value. "COM16" falls back
    // to port 1; 15 is the highest port that fits the single hex digit of portChar.
    if (value > 15) return 1;
  }
  return value;
}

}  // namespace

// Members are built in the order the class declares them, whatever this list says: state_ and
// link_ must stay declared before the objects that refer to them, and info_ after screen_ and
// driver_.
LinkTester::LinkTester(Console& console)
    : console_(console), screen_(console, state_, link_), driver_(link_, console), info_(screen_, driver_, state_, link_) {}

void LinkTester::clearState() {
  state_.uartDivisor = 0;
  state_.errorRun = 0;
  state_.instrumentModel = kNoInstrument;
  state_.lastKey = kNoKey;
  state_.quitRequested = false;
  state_.portChanged = false;
  state_.driverId = 0;
  state_.driverBanner.clear();
  state_.driverDateText.clear();
  link_.portIndex = 0;
  state_.selectedPort = 1;
  link_.answerPolls = true;
}

void LinkTester::readArguments(const std::vector<std::string>& args) {
  // Going backwards lets the leftmost port argument win: "2 C3" sets 3, then 2. Each Q flips the
  // poll setting, so two of them cancel out.
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    const std::string& arg = *it;
    if (arg.empty()) continue;
    const char first = names::upperAscii(arg[0]);
    // Only the first character counts here, so "12" selects port 1; port 12 needs "C12".
    if (first >= '1' && first <= '9') {
      state_.selectedPort = static_cast<std::uint16_t>(first - '0');
    } else if (first == 'C') {
      state_.selectedPort = static_cast<std::uint16_t>(portNumberOf(arg));
    } else if (first == 'Q') {
      link_.answerPolls = !link_.answerPolls;
    } else if (first == 'Z') {
      state_.noSound = true;
    }
    // B and I (with a number) are accepted and change nothing; the link always
    // opens at 9600 baud with the baud search on. Anything else is ignored.
  }
  // "COM0" yields 0, and without this line the port index below would wrap to 65535.
  if (state_.selectedPort == 0) state_.selectedPort = 1;
  link_.portIndex = static_cast<std::uint16_t>(state_.selectedPort - 1);
  state_.soundPlayed = false;
}

// The flag is set even if the port is the current one, so pressing its key again restarts the
// cycle.
void LinkTester::selectPort(int port) {
  state_.selectedPort = static_cast<std::uint16_t>(port);
  link_.portIndex = static_cast<std::uint16_t>(port - 1);
  state_.portChanged = true;
}

void LinkTester::startCycle() {
  state_.linkTestsPassed = false;
  state_.testComplete = false;
  state_.successShown = false;
  state_.testError = errNone;
  state_.passCount = 0;
  state_.baudSearchPasses = 0;
  // Forgetting the last shown code lets a new cycle explain the same error again.
  state_.lastShownError = 0;
  state_.portChar = hexDigit(static_cast<std::uint8_t>(state_.selectedPort));
  screen_.emptyTextAreas();

  console_.clearScreen();
  console_.moveCursorTo(28, 1);
  console_.write("TovrexCHECK - Version 5.05  as of 08 Jan 2002");
  console_.moveCursorTo(28, 2);
  console_.write("Serial link test for Yarvix instruments");
  screen_.drawInfoWindow();
  screen_.drawHelpWindow();
  screen_.drawMessagesWindow();
  screen_.redrawHelpLines();
  screen_.redrawMessageLines();

  state_.driverId = 0;
  state_.driverBanner.clear();
  state_.driverVersionText.clear();
  state_.driverDateText.clear();
}

void LinkTester::runLinkTests() {
  while (!state_.quitRequested) {
    startCycle();
    releaseFirstPorts();
    if (testPortHardware() && testPortOperation()) testDriverPresence();
    info_.refresh();
    // Set before the driver operation test, so a link that fails to open is still checked on every
    // monitoring pass and closed at the end of the cycle.
    state_.linkTestsPassed = state_.testError == errNone;
    if (state_.linkTestsPassed) testDriverOperation();
    readDriverInfo();
    info_.refresh();
    console_.setCursorVisible(false);

    state_.portChanged = false;
    state_.interruptDigitPending = false;
    do {
      monitoringPass();
    } while (!state_.quitRequested && !state_.portChanged);

    state_.soundPlayed = false;
    state_.passCount = 0;
    state_.testComplete = true;
    state_.successShown = false;
    info_.refresh();
    state_.lastKey = kNoKey;
    if (state_.linkTestsPassed) driver_.closeLink();
    console_.setCursorVisible(true);
  }
}

void LinkTester::monitoringPass() {
  if (state_.linkTestsPassed) checkLinkPass();
  // With a divisor of 0 the driver is asked again only once passCount is above 25.
  if (state_.uartDivisor > 0 || state_.passCount > 25) readDriverInfo();
  info_.refresh();
  readKeys();
  // Passes spent seeking the baud rate don't count towards success or completion.
  if (!(link_.mode & tovrex::modeSeeking)) ++state_.passCount;
  console_.waitMsOrKey(kPassWaitMs);

  if (state_.passCount == 25 && state_.testError == errNone && state_.linkTestsPassed && link_.linkError == 0) {
    state_.baudSearchPasses = 0;
    state_.successShown = true;
    screen_.addHelpLine("");
    screen_.addHelpLine(std::string("Success!   The Tovrex RS232 communication link on COM ") + state_.portChar +
                        " is operational.");
    // passCount can stay at 25 while the driver seeks; soundPlayed still limits the bell to one
    // per cycle.
    if (!state_.soundPlayed && !state_.noSound) playSuccessSound();
    state_.soundPlayed = true;
  }
  if (link_.mode & tovrex::modeSeeking) {
    ++state_.baudSearchPasses;
    // Seeking passes add up over the cycle until a success clears them. The 99th shows the page,
    // and moving on to 100 keeps the next pass from matching again.
    if (state_.baudSearchPasses == 99) {
      state_.baudSearchPasses = 100;
      explainBaudRateNotFound(screen_);
    }
  }
  if (state_.passCount == 50) state_.passCount = 51;
  if (state_.passCount > 10000) state_.passCount = 10000;
  if (state_.passCount > 50) state_.testComplete = true;

  if (Terminal::stopSignal() != 0) state_.quitRequested = true;
}

void LinkTester::readKeys() {
  if (!console_.isKeyPressed()) return;
  std::uint8_t key = kNoKey;
  while (console_.isKeyPressed()) {
    int k = console_.readKeyChar();
    // A 0 announces a second character, which is moved up by 128 to keep it apart from plain keys:
    // 59 becomes 187. Only the last key waiting takes effect.
    if (k == 0) k = (console_.readKeyChar() + 128) % 256;
    key = static_cast<std::uint8_t>(k);
  }
  state_.lastKey = key;
  if (key != kNoKey) applyKey(key);
}

void LinkTester::applyKey(std::uint8_t key) {
  if (key == 'Q' || key == 'q' || key == 'X' || key == 'x' || key == 27 || key == 3 || key == 0) {
    state_.quitRequested = true;
  } else if (state_.interruptDigitPending && isHexDigit(key)) {
    state_.interruptDigitPending = false;
    state_.portChanged = true;
  } else if (key >= '1' && key <= '9') {
    selectPort(key - '0');
  } else if (key >= 'A' && key <= 'F') {
    selectPort(key - 'A' + 10);
  } else if (key == 'I' || key == 'i') {
    state_.interruptDigitPending = true;
  } else {
    state_.interruptDigitPending = false;
  }
}

void LinkTester::playSuccessSound() {
  // The terminal's bell stands in for the success sound; it does not hold the tester up.
  console_.write("\a");
}

void LinkTester::finishScreen() {
  console_.moveCursorTo(1, 25);
  // 79 blanks leave the last cell of an 80-column row alone, as writing there can make a terminal
  // wrap or scroll.
  console_.write(std::string(79, ' '));
  console_.moveCursorTo(1, 24);
}

void LinkTester::releaseLinkAtExit() {
  // Goes by linkOpen rather than the test results, so it also serves an exit in the middle of a
  // cycle.
  if (link_.linkOpen) driver_.closeLink();
  console_.setCursorVisible(true);
}

}  // namespace orvalis::linktest
