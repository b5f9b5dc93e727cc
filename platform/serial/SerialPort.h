// One serial device on POSIX termios: a real port (/dev/ttyS0, /dev/ttyUSB0) or
// the PC side of a pseudo-terminal, which the instrument simulator offers.
//
// The driver asks little of a port: open it for itself alone, put the line in
// raw 8N1 at a rate from its table, read without waiting, write with a bound,
// see how much output is still queued, purge, and give the line back as it was
// found. Every operation returns its error as a value; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <termios.h>

namespace orvalis::serial {

enum class SerialError {
  None = 0,
  NotFound,      // no such device
  Busy,          // another opener holds the device
  AccessDenied,  // no permission
  NotATerminal,  // the name is not a terminal device
  NotOpen,       // the operation needs an open device
  ConfigFailed,  // the line settings were refused
  IoError,       // a read, write or query failed
  TimedOut,      // a bounded write did not finish in time
};

// Line conditions a device can report since the last query.
struct LineErrors {
  bool overrun = false;
  bool parity = false;
  bool framing = false;
  bool breakSeen = false;
  bool any() const { return overrun || parity || framing || breakSeen; }
};

struct IoResult {
  SerialError error = SerialError::None;
  std::size_t count = 0;
  bool ok() const { return error == SerialError::None; }
};

// "COMn" resolves to $TOVREX_COMn when that is set and not empty, else to
// /dev/ttyS<n-1>. Any other name (a path) is returned as it stands.
std::string resolvePortName(const std::string& name);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device for this object alone (exclusive mode and an advisory
  // lock) and keeps its line settings for close(). Non-blocking from the start.
  SerialError open(const std::string& devicePath);
  // Purges, gives the device back its kept settings and closes it. Safe to call
  // on a closed port.
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Raw 8N1 without flow control at bitsPerSecond, DTR and RTS on. Any rate is
  // accepted; those without a classic speed constant are set through termios2.
  // A device that refuses modem-control requests (a pseudo-terminal) is fine.
  SerialError configure(std::uint32_t bitsPerSecond);

  // Takes whatever is queued, at most `room` bytes, without waiting.
  // count 0 with no error means nothing was there.
  IoResult readAvailable(std::uint8_t* buffer, std::size_t room);
  // Writes all bytes unless timeoutMs runs out first (count says how many went).
  IoResult write(const std::uint8_t* bytes, std::size_t length, int timeoutMs);
  // Bytes written but not yet sent; -1 when the query fails.
  int outputQueueCount() const;

  SerialError purgeInput();
  SerialError purgeBoth();
  // Line errors since the previous query. A device that keeps no counters
  // (a pseudo-terminal) reports none. Safe to call from two threads.
  SerialError takeLineErrors(LineErrors& errors);

 private:
  int fd_ = -1;
  struct termios saved_ {};
  bool haveSaved_ = false;
  struct Counters {
    int overrun = 0, parity = 0, frame = 0, brk = 0, bufOverrun = 0;
  } counters_;
  bool haveCounters_ = false;
  std::mutex countersMutex_;
};

// Line rate of any terminal descriptor, also the master side of a
// pseudo-terminal, where it reads what the slave side was set to. 0 on failure.
std::uint32_t readLineRate(int fd);

}  // namespace orvalis::serial
