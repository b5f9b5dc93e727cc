/*
 * Runs the tester's side of a packet exchange over the driver's register interface. Most calls
 * share the register block in the link record, so each result must be read, and each input
 * register loaded again, before the next call. openLink checks the driver, opens the port and sets
 * the timers; after that, exchangePacket waits for readiness, sends, waits again and copies the
 * reply. Failures are mostly left as a code in linkError, and the waits are limited by a time
 * derived from the driver's watchdog.
 */
#include "linktest/DriverLink.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace orvalis::linktest {

namespace {

using tovrex::modeNoReplyPacket;
using tovrex::modePollStarted;
using tovrex::modeSeeking;
using tovrex::stsBadPacket;
using tovrex::stsBusy;
using tovrex::stsDone;
using tovrex::stsNoPoll;
using tovrex::stsReplyOverrun;

constexpr std::int64_t kOn = 0xFFFF;
constexpr std::int64_t kOff = 0xFF00;
// Between two calls of a driver that is being waited for.
constexpr std::uint32_t kWaitStepMs = 1;

}  // namespace

DriverLink::DriverLink(LinkRecord& link, Console& console) : link_(link), console_(console) {}

// Without an entry point nothing is called, and the block keeps the values it was loaded with.
void DriverLink::call(RegisterBlock& block) {
  if (entry_) entry_(&block);
}

RegisterBlock& DriverLink::call(std::int64_t function, std::int64_t dx) {
  RegisterBlock& r = link_.registers;
  r.ax = function;
  r.dx = dx;
  call(r);
  return r;
}

std::uint64_t DriverLink::nowMs() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A stop request counts as time run out, so every wait built on this ends early on a signal, and
// those that store an error then report errNoPoll.
bool DriverLink::timeIsUp(std::uint64_t startMs) const {
  return nowMs() - startMs > waitLimitMs_ || console_.stopRequested();
}

bool DriverLink::openLink(int port) {
  LinkRecord& l = link_;
  RegisterBlock& r = l.registers;
  l.driverVersion = 0;
  if (port < 1 || port > 15) port = 1;
  l.portIndex = static_cast<std::uint16_t>(port - 1);

  call(kDrvIdentify, 0);
  const std::uint8_t id = low8(r.ax);
  const std::uint16_t d = low16(r.dx);
  // Set before the checks, so the early returns below leave the right error behind.
  l.linkError = errNoDriver;
  if (id < 0x20 || id > 0x99) return false;
  if (id > 0x24 && d != 0xFFFF) return false;
  if (id < 0x50) {
    l.linkError = errBadDriver;
    return false;
  }
  // The id holds one decimal digit in each half: 0x52 gives (5 * 10 + 2) * 10 = 520.
  l.driverVersion = static_cast<std::uint16_t>(((id >> 4) * 10 + (id & 0x0F)) * 10);
  l.linkError = errNone;

  r.cx = kOff;
  call(kDrvOpenClose, l.portIndex);

  if (l.driverVersion >= 300) {
    // The driver copies its banner to the address in DX, whose low byte also
    // names the port of the call: a buffer on a 256-byte boundary keeps it 0.
    alignas(256) std::uint8_t banner[256] = {};
    r.si = 1;
    r.di = 1;
    call(kDrvCopyBanner, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(banner)));
    // The version in BX replaces the one worked out from the id and has to pass the lower limit
    // itself.
    l.driverVersion = low16(r.bx);
    if (l.driverVersion < 500) {
      l.linkError = errBadDriver;
      return false;
    }
  }

  r.cx = kOn;
  call(kDrvOpenClose, l.portIndex);

  std::int64_t rate = 0xE3;
  // A setting that does not end in 0, such as 9601, asks for the baud search and turns the rate
  // byte from 0xE3 into 0xF3. The byte goes into AL, below the service in AH.
  l.searchFlag = (l.baudSetting % 10) != 0;
  if (l.searchFlag) rate += 0x10;
  call(kDrvInitPort | rate, l.portIndex);

  r.cx = kOn;
  call(kDrvPacketMode, l.portIndex);
  l.linkOpen = true;

  r.cx = l.answerPolls ? kOn : kOff;
  call(kDrvIdleAnswer, l.portIndex);

  l.pollWatchdogTicks = 100;
  struct Timer {
    std::int64_t cx;
    std::int64_t ticks;
  } timers[] = {{0x00FF, l.pollWatchdogTicks}, {0x01FF, 20}, {0x02FF, 2}};
  // The high byte of CX picks the timer and the low byte 0xFF sets it; readTickCounter passes 0
  // there to read only. The wait limit is twice the watchdog, so a BX of 5500 gives 11000 ms and
  // the driver can report a missing poll before the tester gives up.
  for (const Timer& t : timers) {
    r.cx = t.cx;
    r.bx = t.ticks;
    call(kDrvSetTimer, l.portIndex);
    if (t.cx == 0x00FF && r.bx > 0) waitLimitMs_ = static_cast<std::uint32_t>(2 * r.bx);  // BX: watchdog in ms
  }

  return (readLinkStatus() & stsDone) != 0;
}

void DriverLink::closeLink() {
  RegisterBlock& r = link_.registers;
  r.cx = kOff;
  call(kDrvPacketMode, link_.portIndex);
  r.cx = kOff;
  call(kDrvOpenClose, link_.portIndex);
  link_.linkOpen = false;
}

std::uint8_t DriverLink::readLinkStatus() {
  LinkRecord& l = link_;
  RegisterBlock& r = l.registers;
  call(kDrvStatus, l.portIndex);
  l.statusSnapshot[0] = low16(r.ax);
  l.statusSnapshot[1] = low16(r.bx);
  l.statusSnapshot[2] = low16(r.cx);
  l.statusSnapshot[3] = low16(r.dx);
  l.statusHigh = r.ah();
  l.mode = low16(r.cx);
  if (l.driverVersion < 400) l.mode &= 0xFF;
  // Kept now because the next call overwrites AX; callers get this low byte, while the whole word
  // stays in statusSnapshot[0].
  const std::uint8_t al = low8(r.ax);

  r.cx = 0;
  call(kDrvSyncErrors, l.portIndex);
  l.counterSnapshot[0] = low16(r.ax);
  l.counterSnapshot[1] = low16(r.bx);
  l.counterSnapshot[2] = low16(r.cx);
  l.counterSnapshot[3] = low16(r.dx);
  l.counterSnapshot[4] = low16(r.ax);
  return al;
}

bool DriverLink::checkNoPoll() {
  if (readLinkStatus() & stsNoPoll) {
    link_.linkError = errNoPoll;
    return true;
  }
  return false;
}

std::uint16_t DriverLink::readTickCounter() {
  RegisterBlock& r = link_.registers;
  r.cx = 0x0300;
  call(kDrvSetTimer, link_.portIndex);
  return low16(r.ax);
}

void DriverLink::stepBaudSearch() {
  if (!link_.linkOpen) return;
  std::uint16_t s = 0;
  if (link_.driverVersion >= 400) {
    RegisterBlock& r = link_.registers;
    r.bx = 0;
    call(kDrvBaudSearchStep, link_.portIndex);
    s = low16(r.cx);
  }
  link_.seeking = (s & modeSeeking) != 0;
  // While the search goes on, each step is followed by a wait until the tick counter changes, so
  // steps come no faster than the ticks. Only a difference is tested, so a wrap of the 16-bit
  // count does no harm.
  if (link_.seeking) {
    const std::uint16_t t = readTickCounter();
    const std::uint64_t start = nowMs();
    for (;;) {
      if (readTickCounter() != t) break;
      if (checkNoPoll()) break;
      if (timeIsUp(start)) {
        link_.linkError = errNoPoll;
        break;
      }
      console_.pause(kWaitStepMs);
    }
  }
}

// Takes one step of the baud search first, and is never ready while the driver still seeks.
// errNoPoll may be stored even when the result is true, as the two bits are tested separately.
bool DriverLink::isExchangeReady() {
  stepBaudSearch();
  const std::uint8_t st = readLinkStatus();
  if (link_.mode & modeSeeking) return false;
  if (link_.statusSnapshot[0] & stsNoPoll) link_.linkError = errNoPoll;
  return (st & stsDone) != 0;
}

// Gives no result: a missing poll or a time-out shows only as errNoPoll in linkError.
void DriverLink::waitExchangeReady() {
  const std::uint64_t start = nowMs();
  for (;;) {
    if (checkNoPoll()) return;
    if (isExchangeReady()) return;
    if (timeIsUp(start)) {
      link_.linkError = errNoPoll;
      return;
    }
    console_.pause(kWaitStepMs);
  }
}

void DriverLink::acknowledgeReply() { call(kDrvAcknowledge, link_.portIndex); }

bool DriverLink::sendLinkPacket() {
  LinkRecord& l = link_;
  RegisterBlock& r = l.registers;
  // Word 0 is the command, word 1 the count, and the data follow: a sendCount of 3 makes 5 words,
  // with sendData[0] as word 2.
  const int words = l.sendCount + 2;
  for (int i = 0; i < words; ++i) {
    if (i - 2 >= static_cast<int>(std::size(l.sendData))) break;
    std::uint16_t word = i == 0 ? l.sendCommand : (i == 1 ? l.sendCount : l.sendData[i - 2]);
    r.bx = word;
    r.cx = i;
    call(kDrvPutWord, l.portIndex);
  }
  call(kDrvTransmit, l.portIndex);
  const std::uint16_t status = low16(r.ax);
  if (status & stsBadPacket) l.linkError = errSendOverflow;
  // Tested last, so errSendOverrun wins when both bits are set.
  if (status & stsBusy) l.linkError = errSendOverrun;
  return (status & (stsBadPacket | stsBusy)) == 0;
}

bool DriverLink::readLinkReply() {
  LinkRecord& l = link_;
  RegisterBlock& r = l.registers;
  r.cx = 0;
  call(kDrvPeekReply, l.portIndex);
  // Taken before the loop, which reloads CX with each index. A count of 3 copies words 0 to 4, and
  // the end of the reply array caps the copy.
  const int n = low16(r.cx);
  const int last = std::min(n + 1, static_cast<int>(std::size(l.reply)) - 1);
  for (int i = 0; i <= last; ++i) {
    r.cx = i;
    call(kDrvPeekReply, l.portIndex);
    l.reply[i] = low16(r.dx);
  }
  // Acknowledged only after the words are copied out; on an overrun the copied words stay in reply
  // although the result is false.
  call(kDrvAcknowledge, l.portIndex);
  if (low16(r.ax) & stsReplyOverrun) {
    l.linkError = errReceiveOverrun;
    return false;
  }
  return true;
}

bool DriverLink::checkReplyEcho() {
  // The top bit of the reply's first word is ignored: 0x8005 answers command 0x0005.
  if ((link_.reply[0] & 0x7FFF) == link_.sendCommand) return true;
  link_.linkError = link_.reply[0] == 0xFFFA ? errIllegalPacket : errBadPacket;
  return false;
}

bool DriverLink::exchangePacket() {
  waitExchangeReady();
  acknowledgeReply();
  if (!sendLinkPacket()) return false;
  waitExchangeReady();
  return readLinkReply();
}

bool DriverLink::waitPollCycle() {
  // A block of its own leaves the registers in the link record untouched.
  RegisterBlock r {};
  r.ax = kDrvSetTimer;
  r.cx = 0x03FF;
  r.bx = 0;
  r.dx = link_.portIndex;
  call(r);
  if (link_.driverVersion >= 400) {
    r = {};
    r.ax = kDrvSkipPoll;
    r.cx = 0xFFFF;
    r.dx = link_.portIndex;
    call(r);
  }
  // One start time covers both phases, so arrival and end of the poll share a single limit.
  const std::uint64_t start = nowMs();
  // First the poll's arrival, then its end.
  for (bool arriving : {true, false}) {
    for (;;) {
      r = {};
      r.ax = kDrvStatus;
      r.dx = link_.portIndex;
      call(r);
      const std::uint16_t status = low16(r.ax);
      const std::uint16_t mode = low16(r.cx);
      // Tested before the reasons to give up, so a phase that has just been reached counts even if
      // one of them holds as well. A false result leaves linkError as it was.
      if (((mode & modePollStarted) != 0) == arriving) break;
      if (low16(r.bx) > 1 || (status & stsNoPoll) ||
          (link_.driverVersion >= 400 && !(mode & modeNoReplyPacket)) || timeIsUp(start)) {
        return false;
      }
      console_.pause(kWaitStepMs);
    }
  }
  return true;
}

bool DriverLink::isPollAnswerOn() {
  RegisterBlock& r = link_.registers;
  r.cx = 0;
  call(kDrvIdleAnswer, link_.portIndex);
  std::uint16_t ax = low16(r.ax);
  if (ax == 0xFF1A) ax = 0;
  return ax != 0;
}

}  // namespace orvalis::linktest
