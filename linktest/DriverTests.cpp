// The driver-facing steps of a cycle: releasing COM1 and COM2, test 3 (is a
// usable driver present), test 4 (can it open a packet link), the link check
// of every monitoring pass, and the choice of page for a link error.
#include "linktest/LinkTester.h"
#include "linktest/MessagePages.h"

namespace orvalis::linktest {

namespace {
// The run must exceed this number, so with 12 the page comes on the 13th failing pass in a row;
// one good pass sets the run back to 0.
constexpr std::uint16_t kErrorRunBeforePage = 12;
}  // namespace

// The query has to come first, because the parser works on the banner and id it has just stored.
// The query also clears state_.uartDivisor and sets it again only when the driver reports one, so
// calling this changes the Speed field too.
void LinkTester::readDriverInfo() {
  queryDriverIdentity(driver_, state_, state_.driverId, state_.driverBanner);
  parseDriverBanner(state_.driverBanner, state_.driverVersionText, state_.driverDateText, state_.driverId);
}

void LinkTester::releaseFirstPorts() {
  RegisterBlock& r = driver_.registers();
  driver_.call(kDrvIdentify, 0);
  const int id = r.al();
  // Ports are released only if the identify call left 0xFFFF in DX and an id from 0x24 to 0x99 in
  // AL; otherwise no open/close call is made.
  if (low16(r.dx) == 0xFFFF && id >= 0x24 && id <= 0x99) {
    for (int port : {0, 1}) {
      // CX is set inside the loop because r is the same register block that each driver call works
      // on, so a value from before the previous call can't be relied on.
      r.cx = 0xFF00;
      driver_.call(kDrvOpenClose, port);
    }
  }
}

// Writes testError only on failure and returns whether it is still errNone, so an error left by an
// earlier step also makes this return false. startCycle clears it.
bool LinkTester::testDriverPresence() {
  screen_.addTestMessage("Testing for presence of Tovrex driver.");
  console_.waitMsOrKey(kStepMessageWaitMs);

  state_.driverId = 0;
  state_.driverBanner.clear();
  state_.driverVersionText.clear();
  state_.driverDateText.clear();
  readDriverInfo();

  const std::uint16_t id = state_.driverId;
  const char* message = nullptr;
  std::vector<const char*> help;
  // The id ranges are 0 or above 0x99 for no driver, 0x01 to 0x20 and 0x21 to 0x4F for the two
  // kinds of bad driver, and 0x50 to 0x99 for a usable one, which leaves message null. An id of
  // 0x27, for example, ends in the last branch.
  if (id == 0 || id > 0x99) {
    state_.testError = errNoDriver;
    message = "** Warning: Tovrex driver was not detected **";
    help = {"The Tovrex driver must be loaded to properly support the Zentrick Instrument",
            "Packet Protocol. Install the driver that came with this test program to",
            "be able to correctly run this test."};
  } else if (id <= 0x20) {
    state_.testError = errBadDriver;
    message = "** Warning: Bad Tovrex driver detected **";
    help = {"A version of the Tovrex driver that does not properly support the Zentrick",
            "Instrument Packet Protocol has been detected. Install the driver that came",
            "with this test program to be able to correctly run this test."};
  } else if (id <= 0x4F) {
    state_.testError = errBadDriver;
    message = "** Warning: Bad Tovrex driver detected **";
    help = {"A version of the Tovrex driver that does not properly support the Zentrick",
            "Instrument Packet Protocol with protected mode (Windows/DPMI) has been",
            "detected. Install the Tovrex driver that came with this test program",
            "to be able to correctly run this test."};
  }
  if (message) {
    screen_.addTestMessage(message);
    for (const char* line : help) screen_.addHelpLine(line);
  }
  return state_.testError == errNone;
}

bool LinkTester::testDriverOperation() {
  screen_.addTestMessage("Testing Tovrex driver operation.");
  screen_.showOneMomentPlease();
  if (link_.baudSetting < 1200) link_.baudSetting = 9601;
  // The integer division by 10 drops the last digit of the setting: 9601 becomes 9600, and 115200
  // / 9600 gives a divisor of 12.
  state_.uartDivisor = static_cast<std::uint16_t>(115200 / (link_.baudSetting / 10 * 10));
  state_.testError = errNone;
  info_.refresh();
  if (!driver_.openLink(state_.selectedPort)) {
    // A failed open that left no link error still has to count as a failure, since the return
    // value looks only at testError; errNoPoll fills that gap.
    state_.testError = link_.linkError != 0 ? static_cast<std::int32_t>(link_.linkError) : std::int32_t{errNoPoll};
    showLinkErrorPage(false);
  }
  return state_.testError == errNone;
}

void LinkTester::checkLinkPass() {
  state_.instrumentVersion = 0;
  state_.instrumentWord1 = 0;
  state_.instrumentWord2 = 0;
  state_.instrumentModel = kNoInstrument;
  link_.linkError = 0;

  driver_.waitPollCycle();
  if (driver_.isExchangeReady()) {
    link_.sendCommand = cmdLinkProbe;
    link_.sendCount = 0;
    link_.linkError = 0;
    const bool probed = driver_.exchangePacket();
    // The echo is checked only when the probe exchange succeeded. A failed exchange passes here
    // and is stopped by the linkError test below.
    const bool echoed = !probed || driver_.checkReplyEcho();
    if (echoed && link_.linkError == 0 && driver_.isExchangeReady()) {
      state_.instrumentModel = kNoInstrument;
      link_.sendCommand = cmdIdentify;
      link_.sendCount = 0;
      link_.linkError = 0;
      if (driver_.exchangePacket() && driver_.checkReplyEcho()) {
        const std::uint16_t* reply = link_.reply;
        state_.instrumentVersion = reply[2];
        // The low word comes first: reply[3] = 1 and reply[4] = 2 give 0x00020001. The cast widens
        // the high word before the multiplication.
        state_.instrumentWord1 = reply[3] + static_cast<std::uint32_t>(reply[4]) * 65536u;
        state_.instrumentWord2 = reply[5] + static_cast<std::uint32_t>(reply[6]) * 65536u;
        state_.instrumentModel = reply[1] >= 6 ? reply[7] : 0;
      }
    }
  }

  state_.testError = link_.linkError;
  if (state_.testError != 0) {
    ++state_.errorRun;
  } else {
    state_.errorRun = 0;
  }
  if (state_.errorRun > kErrorRunBeforePage) showLinkErrorPage(true);
}

void LinkTester::showLinkErrorPage(bool quiet) {
  const std::int32_t code = link_.linkError;
  // Repeated passes with one error add its page once. startCycle sets lastShownError to 0, so code
  // 0 shows nothing until another code has been remembered.
  if (code == state_.lastShownError) return;
  const LinkErrorPage choice = pageForLinkError(code);
  if (choice.kind == LinkErrorPage::Kind::PacketReceived) explainPacketReceived(screen_, quiet);
  if (choice.kind == LinkErrorPage::Kind::Page) showPage(screen_, *choice.page);
  if (choice.remembered) state_.lastShownError = static_cast<std::int16_t>(code);
}

}  // namespace orvalis::linktest
