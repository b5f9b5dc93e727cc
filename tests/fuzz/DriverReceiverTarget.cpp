// The driver's receiver fed what a faulty instrument or a noisy line may send
// after a poll: the port is a pseudo-terminal whose other end plays the
// instrument, opened once for the whole run. For each input the driver is
// reset, a command is armed and sent at a poll, and the input's bytes come
// back as the reply; the reply is then read as the link reads it. Whatever
// the bytes, the receiver must keep to its buffers and go on answering
// polls: a command that does not go out at the next input's polls is a
// fault, never an input passed over. Each step waits for what the driver
// does, not for a fixed time, so an input costs about what the driver's
// own work does.
#include "FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "driver/QpakWire.h"
#include "driver/Tovrex32.h"

namespace {

using namespace orvalis;
using tovrex::RegisterBlock;
using Clock = std::chrono::steady_clock;

constexpr int kPort = 0;  // COM1
constexpr std::uint16_t kCommand = 0x0101;

RegisterBlock call(std::uint16_t word, std::int64_t bx = 0, std::int64_t cx = 0) {
  RegisterBlock r;
  r.ax = word;
  r.bx = bx;
  r.cx = cx;
  r.dx = kPort;
  CallTovrex(&r);
  return r;
}

void setTimer(std::uint8_t selector, std::int64_t value) { call(tovrex::drvSetTimer, value, (selector << 8) | 1); }

[[noreturn]] void giveUp(const char* what) {
  std::fprintf(stderr, "driver harness: %s\n", what);
  std::abort();
}

struct Line {
  int instrument = -1;  // the instrument's end of the line
  int watch = -1;       // a second descriptor on the port's end, to see what the driver has not read
  std::int64_t replyWords = 0;  // the words of the driver's reply buffer
};

const Line& line() {
  static const Line opened = [] {
    Line l;
    l.instrument = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (l.instrument < 0 || ::grantpt(l.instrument) != 0 || ::unlockpt(l.instrument) != 0) giveUp("no pseudo-terminal");
    const char* name = ::ptsname(l.instrument);
    ::setenv("TOVREX_COM1", name, 1);
    if (call(tovrex::drvOpenClose, 0, tovrex::openRequest).al() != 1) giveUp("the port did not open");
    if (call(tovrex::drvPacketMode, 0, 0xFFFF).al() != 1) giveUp("no packet mode");
    setTimer(tovrex::timerPacketTick, 2);
    setTimer(tovrex::timerPollWatchdog, 200);
    setTimer(tovrex::timerResponseTimeout, 50);
    setTimer(tovrex::timerReceiveTimeout, 25);
    RegisterBlock init;
    init.setAh(tovrex::biosInit);
    init.setAl(tovrex::rateCode9600);
    init.dx = kPort;
    CallTovrex(&init);
    l.watch = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (l.watch < 0) giveUp("the port cannot be watched");
    l.replyWords = call(tovrex::drvBufferSize, 0, 0x0100).ax;
    if (l.replyWords <= 0) giveUp("the driver keeps no reply buffer");
    return l;
  }();
  return opened;
}

void drainInstrumentSide(int fd) {
  std::uint8_t buffer[512];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

// Reads from the driver until `count` bytes came or the line stayed silent
// for `silence`; the bytes read.
std::size_t readFromDriver(int fd, std::size_t count, std::chrono::milliseconds silence) {
  std::size_t got = 0;
  std::uint8_t buffer[512];
  while (got < count) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(silence.count())) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  return got;
}

void writeToDriver(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    } else {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
  }
}

int unreadByDriver(int watch) {
  int n = 0;
  return ::ioctl(watch, FIONREAD, &n) == 0 ? n : 0;
}

void aMoment() { std::this_thread::sleep_for(std::chrono::microseconds(50)); }

// The receiver's state, as the driver's status gives it.
constexpr std::uint8_t kWaitingForAPoll = 1;

// Sends the armed command at a poll, polling as the instrument does until
// the whole packet has come. The first poll waits until the receiver looks
// for one (a poll sent while it still clears the line after the reset would
// be cleared with it). A poll goes only while no exchange is under way (one
// sent while the receiver awaits a reply would be taken for the reply) and
// the receiver has read all it was sent; a poll it refused or passed over
// (it skips one after an alternate poll) gets no packet, and the next goes
// once the line has been silent far longer than an answer takes. Gives up
// only after far longer than any driver that still works could take.
bool commandSentAtAPoll(const Line& l, std::size_t packetBytes) {
  constexpr std::uint16_t kExchangeUnderWay =
      tovrex::modeSent | tovrex::modeDraining | tovrex::modeAwaitReply | tovrex::modeReceiving;
  const auto end = Clock::now() + std::chrono::seconds(20);
  const auto firstPollBy = Clock::now() + std::chrono::seconds(1);
  for (bool first = true; Clock::now() < end; first = false) {
    for (;;) {
      const RegisterBlock status = call(tovrex::drvStatus);
      const bool looking = status.dh() == kWaitingForAPoll || !first || Clock::now() >= firstPollBy;
      if (looking && (status.cx & kExchangeUnderWay) == 0 && unreadByDriver(l.watch) == 0) break;
      if (Clock::now() >= end) return false;
      aMoment();
    }
    writeToDriver(l.instrument, qpak::pollBytes);
    const std::size_t got = readFromDriver(l.instrument, packetBytes, std::chrono::milliseconds(500));
    if (got >= packetBytes) return true;
    // A packet cut short would be no reply to answer: the line is cleared,
    // the driver's own time-out ends the exchange, and the poll goes again.
    if (got > 0) drainInstrumentSide(l.instrument);
  }
  return false;
}

// The next exchange begun: the driver reset, the command armed and sent at
// a poll. A driver that no longer sends its command after what it was given
// last has stopped answering its instrument.
void beginExchange(const Line& l) {
  call(tovrex::drvReset);
  drainInstrumentSide(l.instrument);
  call(tovrex::drvPutWord, kCommand, 0);
  call(tovrex::drvPutWord, 0, 1);
  call(tovrex::drvTransmit);
  if (!commandSentAtAPoll(l, qpak::encode({kCommand, {}}).size()))
    giveUp("after this input the driver sends its command at no poll");
}

const Line& lineWithAnExchangeBegun() {
  static const Line& l = []() -> const Line& {
    beginExchange(line());
    return line();
  }();
  return l;
}

}  // namespace

ORVALIS_FUZZ_TARGET(driver_receiver) {
  // Each input finds its command sent, the driver awaiting the reply.
  const Line& l = lineWithAnExchangeBegun();

  // The input is the instrument's reply, and whatever it sends after it.
  // The driver reads it all, or clears what it refuses; what it has read it
  // takes in at once.
  writeToDriver(l.instrument, bytes);
  while (unreadByDriver(l.watch) > 0) aMoment();
  aMoment();

  // Read the reply word by word, as the link does, up to what its count
  // says: a count that lies must not make the reads reach past the reply
  // buffer, which a few words past its end show as well as thousands.
  const RegisterBlock head = call(tovrex::drvPeekReply, 0, 1);
  const std::int64_t words = std::clamp<std::int64_t>(head.cx, 0, l.replyWords + 4);
  for (std::int64_t i = 0; i < words; ++i) (void)call(tovrex::drvPeekReply, 0, i + 2);

  beginExchange(l);
}
