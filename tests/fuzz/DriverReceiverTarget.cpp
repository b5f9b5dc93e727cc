// The driver's receiver fed what a faulty instrument or a noisy line may send
// after a poll: the port is a pseudo-terminal whose other end plays the
// instrument. For each input the driver is reset, a command is armed and sent
// at a poll, and the input's bytes come back as the reply; the reply is then
// read as the link reads it. Whatever the bytes, the receiver must keep to
// its buffers and go on answering polls.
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
// More reply words than any buffer the driver keeps: a count word that lies
// must not make the link's reads reach past the reply.
constexpr std::int64_t kMostWordsRead = 5000;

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
    return l;
  }();
  return opened;
}

void drainInstrumentSide(int fd) {
  std::uint8_t buffer[512];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

// Waits up to `limit` for `count` bytes from the driver.
bool readFromDriver(int fd, std::size_t count, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  std::size_t got = 0;
  std::uint8_t buffer[512];
  while (got < count && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  return got >= count;
}

void writeToDriver(int fd, std::span<const std::uint8_t> bytes) {
  const auto end = Clock::now() + std::chrono::seconds(2);
  while (!bytes.empty() && Clock::now() < end) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) bytes = bytes.subspan(static_cast<std::size_t>(n));
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int unreadByDriver(int watch) {
  int n = 0;
  return ::ioctl(watch, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

ORVALIS_FUZZ_TARGET(driver_receiver) {
  const Line& l = line();
  call(tovrex::drvReset);
  drainInstrumentSide(l.instrument);

  // The command goes out at the next whole poll.
  call(tovrex::drvPutWord, kCommand, 0);
  call(tovrex::drvPutWord, 0, 1);
  call(tovrex::drvTransmit);
  const std::size_t packetBytes = qpak::encode({kCommand, {}}).size();
  bool sent = false;
  for (int poll = 0; poll < 50 && !sent; ++poll) {
    writeToDriver(l.instrument, qpak::pollBytes);
    sent = readFromDriver(l.instrument, packetBytes, std::chrono::milliseconds(20));
  }
  if (!sent) return;

  // The input is the instrument's reply, and whatever it sends after it.
  writeToDriver(l.instrument, bytes);
  const auto end = Clock::now() + std::chrono::milliseconds(500);
  while (unreadByDriver(l.watch) > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto settle = Clock::now() + std::chrono::milliseconds(5);
  while (!(call(tovrex::drvStatus).ax & tovrex::stsDone) && Clock::now() < settle)
    std::this_thread::sleep_for(std::chrono::microseconds(200));

  // Read the reply word by word, as the link does, up to what its count says.
  const RegisterBlock head = call(tovrex::drvPeekReply, 0, 1);
  const std::int64_t words = std::clamp<std::int64_t>(head.cx, 0, kMostWordsRead);
  for (std::int64_t i = 0; i < words; ++i) (void)call(tovrex::drvPeekReply, 0, i + 2);
}
