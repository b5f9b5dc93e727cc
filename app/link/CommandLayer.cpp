// The command layer over the driver's register-block interface.
#include "link/CommandLayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "link/InstrumentCommands.h"
#include "shell/Clock.h"
#include "shell/ShellTables.h"

namespace orvalis {

namespace {

// Poll watchdog after opening, and the reply time-outs (55 ms ticks).
constexpr std::int64_t openWatchdogTicks = 100;
constexpr std::int64_t analyzerTimeoutTicks = 20;
constexpr std::int64_t audiometerTimeoutTicks = 10;
constexpr std::chrono::milliseconds baudSearchWindow{5000};
// An exchange is never given up sooner than this.
constexpr std::chrono::milliseconds shortestGivingUp{8000};
// The slowest rate a line is set to, and the bits a byte takes on it (start,
// eight data bits, stop).
constexpr std::int64_t slowestLineRate = 9600;
constexpr std::int64_t bitsPerByte = 10;

// An exchange is over (or cannot go on) once the driver shows one of these.
constexpr std::uint16_t exchangeEndedMask = stsDone | stsNotReady | stsNoPoll;

std::function<bool()>& waitInterrupt() {
  static std::function<bool()> interrupted;
  return interrupted;
}

// One turn of a wait on the line: the processor given away for a moment;
// false when whoever set the interrupt wants the wait ended.
bool waitTurn() {
  programClock().pause();
  const std::function<bool()>& interrupted = waitInterrupt();
  return !(interrupted && interrupted());
}

LinkRegisters& driverCall(std::int32_t function, int port) {
  LinkRegisters& r = linkState().registers;
  // The extended function word goes into ax sign-extended from 16 bits.
  r.ax = static_cast<std::int16_t>(function);
  r.dx = port;
  callTovrex(r);
  return r;
}

LinkRegisters& driverCall(std::int32_t function, int port, std::int64_t bx, std::int64_t cx) {
  LinkRegisters& r = linkState().registers;
  r.ax = static_cast<std::int16_t>(function);
  r.bx = bx;
  r.cx = cx;
  r.dx = port;
  callTovrex(r);
  return r;
}

std::uint16_t readStatus(int port, std::int64_t* rate = nullptr) {
  LinkRegisters& r = driverCall(drvStatus, port);
  if (rate) *rate = r.si;
  return r.axWord();
}

void setTimer(int port, int selector, std::int64_t ticks) {
  driverCall(drvSetTimer, port, ticks, (selector << 8) | 0xFF);
}

void acknowledgeReply(int port) { driverCall(drvAcknowledge, port); }

void clearReplyBuffer(std::size_t from = 0) {
  ReplyBuffer& buffer = linkState().replyBuffer;
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(std::min(from, buffer.size())), buffer.end(), 0);
}

// Follows the driver's baud-rate search until it has settled, then keeps the
// rate it settled on as the port's baud code. The rates are tried on the
// driver's threads against the instrument's own polls, in real time, so the
// window is measured in real time too: a clock that runs ahead of the line
// would give up while the rate that answers is still to come.
LinkErrorCode waitBaudSearch(int port) {
  LinkState& link = linkState();
  if (!link.linkOpen) return linkNotOpen;
  using std::chrono::steady_clock;
  const auto start = steady_clock::now();
  for (;;) {
    LinkRegisters& r = driverCall(drvBaudSearchStep, port, 0, link.registers.cx);
    if ((static_cast<std::uint16_t>(r.cx) & modeSeeking) == 0) break;
    if (steady_clock::now() - start > baudSearchWindow) return linkBaudSearchFailed;
    if (!waitTurn()) return linkNotReady;
  }
  std::int64_t rate = 0;
  readStatus(port, &rate);
  if (rate > 0) setBaudCodeOfPort(port, lineCodeForRate(static_cast<std::int32_t>(rate)));
  return linkOk;
}

// An exchange that polls stopping ended is over for the program, but the
// driver still holds its packet armed and sends it at the instrument's first
// poll once it comes back: a command or key press carried out long after the
// program gave up on it, while the driver, busy with it, refuses the next
// command the person gives. Such an exchange is reset as it is given up.
void dropPacketLeftArmed(int port, std::uint16_t status) {
  if ((status & stsNoPoll) != 0 && (status & stsDone) == 0) driverCall(drvReset, port);
}

// Ready for a new packet: the last exchange is over, or the driver says it
// cannot run one (the send then reports why).
bool isLinkReady(int port, LinkErrorCode& error) {
  error = linkOk;
  if (shellTables().autoBaudSearch) {
    error = waitBaudSearch(port);
    if (error != linkOk) return false;
  }
  const std::uint16_t status = readStatus(port);
  if ((status & exchangeEndedMask) == 0) return false;
  dropPacketLeftArmed(port, status);
  return true;
}

LinkErrorCode waitLinkReady(int port) {
  if (!linkState().linkOpen) return linkNotOpen;
  LinkErrorCode error = linkOk;
  while (!isLinkReady(port, error)) {
    if (error != linkOk) return error;
    if (!waitTurn()) return linkNotReady;
  }
  return linkOk;
}

void setPollTimeout(int port, std::int32_t timeoutMs) {
  if (timeoutMs <= 0) return;
  // Whole ticks of 55 ms, rounded to the nearest with halves to even.
  const double ticks = std::nearbyint((static_cast<double>(timeoutMs) + 54.0) / 55.0);
  setTimer(port, timerPollWatchdog, static_cast<std::int64_t>(ticks));
}

LinkErrorCode sendPacket(std::int16_t code, std::int16_t wordCount, std::span<const std::int16_t> data, int port,
                         std::int32_t timeoutMs) {
  LinkErrorCode error = waitLinkReady(port);
  if (error != linkOk) return error;
  acknowledgeReply(port);
  const int count = std::max<int>(wordCount, 0);
  for (int i = 0; i < count + 2; ++i) {
    std::int16_t value = 0;
    if (i == 0) {
      value = code;
    } else if (i == 1) {
      value = wordCount;
    } else if (static_cast<std::size_t>(i - 2) < data.size()) {
      value = data[static_cast<std::size_t>(i - 2)];
    }
    driverCall(drvPutWord, port, value, i);
  }
  LinkRegisters& r = linkState().registers;
  r.cx = 0;
  driverCall(drvTransmit, port);
  // The driver arms a packet only when it answers with the words it will
  // send; busy, a bad packet or a port not in packet mode is a refusal.
  if (r.cx == 0 || (r.al() & (stsBusy | stsBadPacket | stsNotReady)) != 0) return linkTransmitRefused;
  setPollTimeout(port, timeoutMs);
  if (code != cmdSync) linkState().replyPending = true;
  return linkOk;
}

// The longest one whole attempt can take on the port: the instrument's time
// to start answering (the response time-out) and the largest reply the
// program reads, sent at the line's rate.
std::chrono::milliseconds wholeAttemptSpan(int port) {
  std::int64_t rate = 0;
  readStatus(port, &rate);
  if (rate <= 0) rate = slowestLineRate;
  const std::int64_t replyBits = std::int64_t{replyBufferWords + 3} * 2 * bitsPerByte;
  const std::int64_t responseMs = driverCall(drvSetTimer, port, 0, timerResponse << 8).bx;
  return std::chrono::milliseconds(std::max<std::int64_t>(responseMs, 0) + replyBits * 1000 / rate);
}

// Waits until the exchange is over, then says how it ended. The wait does not
// stop at a failed attempt: the driver keeps the packet armed and sends it
// again, so only done, not-ready or no-poll end it. But a reply cut short is
// never failed at all while the instrument's polls keep coming, as the
// receiver takes them for the rest of the reply, and the caller would wait
// half a minute without a word. So an exchange that has run as long as two
// whole attempts at the largest reply can take, and never less than a few
// seconds, is given up, and the caller's box comes within seconds. The
// attempts run on the driver's own threads in real time, so this span is
// measured in real time too.
LinkErrorCode waitReplyStatus(int port) {
  if (!linkState().linkOpen) return linkNotOpen;
  using std::chrono::steady_clock;
  const auto started = steady_clock::now();
  const auto longest = std::max<steady_clock::duration>(shortestGivingUp, 2 * wholeAttemptSpan(port));
  std::uint16_t status = 0;
  for (;;) {
    status = readStatus(port);
    if ((status & exchangeEndedMask) != 0) break;
    if (steady_clock::now() - started >= longest) {
      driverCall(drvReset, port);
      return linkExchangeFailed;
    }
    if (!waitTurn()) return linkNotReady;
  }
  if (status & stsNotReady) return linkNotReady;
  if (status & stsNoPoll) {
    dropPacketLeftArmed(port, status);
    return linkNoPoll;
  }
  if (status & ~static_cast<std::uint16_t>(stsDone | stsReplyReady)) return linkExchangeFailed;
  if ((status & (stsDone | stsReplyReady)) == (stsDone | stsReplyReady)) return linkOk;
  return linkNoReply;
}

// Reads the reply the driver holds into the reply buffer. Refusal words and
// no-data replies leave the buffer all zero.
ReplyRead readReply(int port) {
  ReplyRead read;
  LinkRegisters& r = driverCall(drvPeekReply, port, linkState().registers.bx, 0);
  const int count = LinkRegisters::lowWord(r.cx);
  const std::int16_t code = static_cast<std::int16_t>(r.dx);
  // Data words 2..N+1 and the checksum N+2, as far as the buffer holds them.
  const int toCopy = std::min(count + 1, replyBufferWords);
  ReplyBuffer incoming{};
  for (int i = 0; i < toCopy; ++i) {
    LinkRegisters& word = driverCall(drvPeekReply, port, linkState().registers.bx, i + 2);
    incoming[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(word.dx);
  }
  acknowledgeReply(port);
  if (code == replyRefused || code == replyNotAcknowledged || code == replyNoData) {
    clearReplyBuffer();
    read.error = code == replyRefused ? linkInstrumentRefused
                 : code == replyNotAcknowledged ? linkNotAcknowledged
                                                : linkOk;
    return read;
  }
  ReplyBuffer& buffer = linkState().replyBuffer;
  std::copy(incoming.begin(), incoming.begin() + toCopy, buffer.begin());
  clearReplyBuffer(static_cast<std::size_t>(toCopy));
  read.wordCount = count;
  read.truncated = count + 1 > replyBufferWords;
  return read;
}

}  // namespace

void setLinkWaitInterrupt(std::function<bool()> interrupted) { waitInterrupt() = std::move(interrupted); }

LinkErrorCode setBaudRate(int port, std::int32_t rate) {
  LinkRegisters& r = linkState().registers;
  r.ax = lineCodeForRate(rate);  // ah = 0: the line set-up service; al = the code
  r.dx = port;
  callTovrex(r);
  return linkOk;
}

LinkErrorCode openInstrumentPort(int port, int isAudiometer) {
  LinkState& link = linkState();
  const std::int32_t rate = getBaudFromCode(baudCodeOfPort(port));
  link.currentPortIndex = static_cast<std::int16_t>(port);
  link.linkOpen = false;
  link.replyPending = false;

  driverCall(drvOpenClose, port, link.registers.bx, drvParamOff);
  if (driverCall(drvOpenClose, port, link.registers.bx, drvParamOn).al() == 0) return linkPortOpenFailed;
  if (driverCall(drvPacketMode, port, link.registers.bx, drvParamOn).al() != 1) return linkNotReady;

  const std::int64_t timeout = isAudiometer == 1 ? audiometerTimeoutTicks : analyzerTimeoutTicks;
  setTimer(port, timerPollWatchdog, openWatchdogTicks);
  setTimer(port, timerResponse, timeout);
  setTimer(port, timerReceive, timeout);
  setBaudRate(port, rate);
  link.linkOpen = true;
  return sendCommand(cmdSync, 0, std::span<const std::int16_t>{}, port);
}

void closeInstrumentPort(int port) {
  LinkRegisters& r = linkState().registers;
  driverCall(drvPacketMode, port, r.bx, drvParamOff);
  driverCall(drvOpenClose, port, r.bx, drvParamOff);
}

LinkErrorCode sendCommand(std::int16_t code, std::int16_t wordCount, std::span<const std::int16_t> data, int port,
                          bool getReply, std::int32_t timeoutMs) {
  // The watchdog is a 16-bit tick count: longer waits than 32767 ms are cut.
  const std::int32_t timeout = std::min<std::int32_t>(timeoutMs, 32767);
  const LinkErrorCode result = sendPacket(code, wordCount, data, port, timeout);
  if (result != linkOk || !getReply) return result;
  return receiveReply();
}

LinkErrorCode sendCommand(std::int16_t code, std::int16_t wordCount, std::initializer_list<std::int16_t> data,
                          int port, bool getReply, std::int32_t timeoutMs) {
  return sendCommand(code, wordCount, std::span<const std::int16_t>(data.begin(), data.size()), port, getReply,
                     timeoutMs);
}

LinkErrorCode sendSyncCommand(int port) {
  return sendCommand(cmdSync, 0, std::span<const std::int16_t>{}, port);
}

ReplyRead getReplyData(int port) {
  const LinkErrorCode error = waitReplyStatus(port);
  linkState().replyPending = false;
  if (error != linkOk) {
    clearReplyBuffer();
    return ReplyRead{error, 0, false};
  }
  return readReply(port);
}

const ReplyBuffer& replyOrNothing(const ReplyRead& read, int wordsNeeded) {
  static const ReplyBuffer nothing{};
  return read.shortOf(wordsNeeded) ? nothing : linkState().replyBuffer;
}

LinkErrorCode receiveReply() {
  LinkState& link = linkState();
  if (!link.replyPending) return linkOk;
  const int port = link.currentPortIndex;
  const LinkErrorCode error = waitReplyStatus(port);
  link.replyPending = false;
  if (error != linkOk) {
    clearReplyBuffer();
    return error;
  }
  return readReply(port).error;
}

void wait100ms() { waitMilliseconds(100.0f); }

void wait300ms() { waitMilliseconds(300.0f); }

void waitMilliseconds(float ms) {
  Clock& clock = programClock();
  const std::int64_t start = clock.ticksMs();
  while (static_cast<double>(ms) >= static_cast<double>(clock.ticksMs() - start)) clock.pause();
}

void waitSeconds(float seconds) {
  Clock& clock = programClock();
  constexpr double secondsPerDay = 86400.0;
  const double start = std::nearbyint(secondsOfDay(clock.now()));
  for (;;) {
    double elapsed = std::nearbyint(secondsOfDay(clock.now())) - start;
    // Past midnight the time of day starts again from 0.
    if (elapsed < 0) elapsed += secondsPerDay;
    if (static_cast<double>(seconds) < elapsed) break;
    clock.pause();
  }
}

}  // namespace orvalis
