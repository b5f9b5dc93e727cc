// termios implementation of the serial port layer.
#include "serial/SerialPort.h"

#include "serial/CustomLineRate.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvalis::serial {
namespace {

struct SpeedConstant {
  std::uint32_t rate;
  speed_t constant;
};

// Read both ways: classicSpeed looks for the rate, readLineRate for the constant. A rate missing
// here, such as 28800, goes through setCustomLineRate.
constexpr SpeedConstant kSpeeds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
    {921600, B921600},
};

// Leaves constant as it was when the rate is not listed; configure relies on that to keep its
// B9600.
bool classicSpeed(std::uint32_t rate, speed_t& constant) {
  for (const auto& s : kSpeeds)
    if (s.rate == rate) {
      constant = s.constant;
      return true;
    }
  return false;
}

SerialError openErrorFrom(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return SerialError::NotFound;
    // Opening a terminal that another opener holds in exclusive mode fails with EBUSY.
    case EBUSY: return SerialError::Busy;
    case EACCES:
    case EPERM: return SerialError::AccessDenied;
    default: return SerialError::IoError;
  }
}

}  // namespace

SerialPort::~SerialPort() { close(); }

SerialError SerialPort::open(const std::string& devicePath) {
  // An object that is already open keeps its device, whatever path is given.
  if (fd_ >= 0) return SerialError::None;
  // O_NONBLOCK keeps the open from waiting for a carrier and lets read and write return at once;
  // O_NOCTTY keeps the terminal from becoming the process's controlling one.
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return openErrorFrom(errno);
  if (!::isatty(fd)) {
    ::close(fd);
    return SerialError::NotATerminal;
  }
  // Exclusive mode keeps ordinary openers out; the advisory lock also keeps out
  // a second driver running with privileges that pass exclusive mode.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return SerialError::Busy;
  }
  if (::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return SerialError::IoError;
  }
  // Exclusive mode belongs to the terminal and not to the descriptor, so a failure here switches
  // it off before closing.
  if (::tcgetattr(fd, &saved_) != 0) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return SerialError::IoError;
  }
  haveSaved_ = true;
  // Set only after the steps that can fail, so a failed open leaves the object closed.
  fd_ = fd;
  LineErrors ignored;
  haveCounters_ = false;
  // Takes the present counters as the baseline: errors counted before the open are not reported
  // later.
  takeLineErrors(ignored);
  return SerialError::None;
}

void SerialPort::close() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIOFLUSH);
  // The flush comes first, so that bytes still queued are not sent under the restored settings.
  if (haveSaved_) ::tcsetattr(fd_, TCSANOW, &saved_);
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  haveSaved_ = false;
  haveCounters_ = false;
}

SerialError SerialPort::configure(std::uint32_t bitsPerSecond) {
  if (fd_ < 0) return SerialError::NotOpen;
  struct termios settings {};
  if (::tcgetattr(fd_, &settings) != 0) return SerialError::ConfigFailed;
  ::cfmakeraw(&settings);
  settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK | BRKINT | PARMRK);
  // Without IGNPAR a byte with a framing error would be read as a zero byte; with it the byte is
  // dropped.
  settings.c_iflag |= IGNPAR;
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  // With both at 0 a read returns at once with what is queued, possibly nothing.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  // Serves a rate without a constant for a moment: 28800 is first set as 9600, then replaced
  // through termios2.
  speed_t constant = B9600;
  const bool classic = classicSpeed(bitsPerSecond, constant);
  ::cfsetispeed(&settings, constant);
  ::cfsetospeed(&settings, constant);
  if (::tcsetattr(fd_, TCSANOW, &settings) != 0) return SerialError::ConfigFailed;
  // Must follow tcsetattr, which would put the speed back to B9600. setCustomLineRate reads the
  // settings just made and changes the rate alone.
  if (!classic && !detail::setCustomLineRate(fd_, bitsPerSecond)) return SerialError::ConfigFailed;
  // DTR and RTS on. A pseudo-terminal has no modem lines and refuses this.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &lines);
  return SerialError::None;
}


IoResult SerialPort::readAvailable(std::uint8_t* buffer, std::size_t room) {
  if (fd_ < 0) return {SerialError::NotOpen, 0};
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, room);
    if (n >= 0) return {SerialError::None, static_cast<std::size_t>(n)};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {SerialError::None, 0};
    return {SerialError::IoError, 0};
  }
}

// Writes first and waits only when the device takes nothing, so even a timeout of 0 sends what
// fits at once. A negative timeout waits without limit.
IoResult SerialPort::write(const std::uint8_t* bytes, std::size_t length, int timeoutMs) {
  if (fd_ < 0) return {SerialError::NotOpen, 0};
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd_, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return {SerialError::IoError, done};
    int waitMs = -1;
    if (timeoutMs >= 0) {
      // Measured anew before each wait, so an interrupted poll does not restart the timeout. Cut
      // to whole milliseconds: 0.6 ms left counts as 0 and ends the write.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return {SerialError::TimedOut, done};
      waitMs = static_cast<int>(left.count());
    }
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, waitMs) < 0 && errno != EINTR) return {SerialError::IoError, done};
    // revents starts at 0, so after an interrupted or expired poll the loop goes round and tries
    // to write again.
    if (p.revents & (POLLERR | POLLNVAL)) return {SerialError::IoError, done};
  }
  return {SerialError::None, done};
}

int SerialPort::outputQueueCount() const {
  // A closed port also gives -1, which keeps 0 for an empty queue.
  if (fd_ < 0) return -1;
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return -1;
  return queued;
}

SerialError SerialPort::purgeInput() {
  if (fd_ < 0) return SerialError::NotOpen;
  return ::tcflush(fd_, TCIFLUSH) == 0 ? SerialError::None : SerialError::IoError;
}

SerialError SerialPort::purgeBoth() {
  if (fd_ < 0) return SerialError::NotOpen;
  return ::tcflush(fd_, TCIOFLUSH) == 0 ? SerialError::None : SerialError::IoError;
}

SerialError SerialPort::takeLineErrors(LineErrors& errors) {
  errors = {};
  if (fd_ < 0) return SerialError::NotOpen;
  struct serial_icounter_struct now {};
  if (::ioctl(fd_, TIOCGICOUNT, &now) != 0) return SerialError::None;  // no counters kept
  // Keeps the comparison and the storing of the new baseline together when two threads ask.
  std::lock_guard lock(countersMutex_);
  if (haveCounters_) {
    // Any difference counts: overrun going from 3 to 5 sets the flag once, and a full receive
    // buffer sets the same flag.
    errors.overrun = now.overrun != counters_.overrun || now.buf_overrun != counters_.bufOverrun;
    errors.parity = now.parity != counters_.parity;
    errors.framing = now.frame != counters_.frame;
    errors.breakSeen = now.brk != counters_.brk;
  }
  counters_ = {now.overrun, now.parity, now.frame, now.brk, now.buf_overrun};
  haveCounters_ = true;
  return SerialError::None;
}

std::uint32_t readLineRate(int fd) {
  // A 0 from termios2 falls through to the classic constant; one that kSpeeds does not list gives
  // 0 too.
  if (const std::uint32_t rate = detail::readKernelLineRate(fd)) return rate;
  struct termios settings {};
  if (::tcgetattr(fd, &settings) != 0) return 0;
  const speed_t constant = ::cfgetospeed(&settings);
  for (const auto& s : kSpeeds)
    if (s.constant == constant) return s.rate;
  return 0;
}

}  // namespace orvalis::serial
