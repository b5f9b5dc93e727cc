// Port object: construction, the device and its line, the rate table, the
// buffers and the two worker threads.
#include "TTovrexIO.h"

#include "driver/QpakWire.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvalis::tovrex::detail {

TTovrexIO::TTovrexIO(int portIndex) : portIndex_(portIndex) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  SetSendBufferSize(defaultBufferWords);
  SetReceiveBufferSize(defaultBufferWords);
}

TTovrexIO::~TTovrexIO() {
  Close();
  SetReceiveBufferSize(0);
  SetSendBufferSize(0);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TTovrexIO::addSaturating(std::atomic<std::int32_t>& counter, std::int32_t n) {
  std::int32_t v = counter.load();
  std::int32_t next;
  do {
    next = (v > kCounterMax - n) ? kCounterMax : v + n;
  } while (!counter.compare_exchange_weak(v, next));
}

void TTovrexIO::addWrapping(std::atomic<std::int32_t>& counter) {
  std::int32_t v = counter.load();
  while (!counter.compare_exchange_weak(v, v == kCounterMax ? 0 : v + 1)) {
  }
}

std::uint32_t TTovrexIO::millisecondClock() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TTovrexIO::flagRelease() { flagPortRelease(portIndex_); }

void TTovrexIO::wakeReceiver() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void TTovrexIO::setReceiverState(int state) {
  state_.store(state);
  wakeReceiver();
}

// ---- Device -----------------------------------------------------------------

bool TTovrexIO::Open(RegisterBlock& r) {
  if (!serial_.isOpen()) {
    // The whole of dx names the port: dx + 1 is the COM number.
    const std::string name = "COM" + std::to_string(r.dx + 1);
    if (serial_.open(serial::resolvePortName(name)) != serial::SerialError::None) return false;
    // Queue sizes are the kernel's business here; nothing to set.
    if (!SetTimeouts() || !SetLine()) {
      flagRelease();
      return false;
    }
  }
  setReceiverState(0);
  if (!timerRunning_) StartTimer();
  if (!receiverRunning_) StartReceiver();
  if (timerRunning_ && receiverRunning_) return true;
  flagRelease();
  return false;
}

bool TTovrexIO::SetTimeouts() {
  if (!serial_.isOpen()) return false;
  // Reads never wait (the device is non-blocking). The write time-out of raw
  // mode, with the factor and tick of this moment, stays for the life of the
  // open device.
  writeTimeoutPerByteMs_ = sendWaitFactor_ * rawTick_;
  writeTimeoutExtraMs_ = rawTick_;
  return true;
}

int TTovrexIO::writeTimeoutMs(std::size_t bytes) const {
  return static_cast<int>(bytes) * writeTimeoutPerByteMs_ + writeTimeoutExtraMs_;
}

bool TTovrexIO::SetLine() {
  std::int64_t rate = rate_;
  FindRateIndex(rate, rateIndex_);
  if (!serial_.isOpen()) return false;
  const std::int32_t wanted = rate_;
  if (wanted <= 0) return false;
  if (serial_.configure(static_cast<std::uint32_t>(wanted)) != serial::SerialError::None) return false;
  badByteRun_ = 0;
  return true;
}

bool TTovrexIO::FindRateIndex(std::int64_t& rate, std::int32_t& index) {
  if (index < 0 || index >= rateTableSize) index = 0;
  if (rate < 0) rate = -rate;
  if (rate < 11) {
    rate = 0;
    index = index + 1;
    if (index == rateTableSize) index = 0;
    return true;
  }
  for (int i = 0; i < rateTableSize; ++i)
    if (rate <= rateTable[i]) {
      index = i;
      return true;
    }
  return false;
}

bool TTovrexIO::IsReady() const {
  return serial_.isOpen() && receiverRunning_ && timerRunning_ && !receiverStopRequest_ &&
         !timerStopRequest_;
}

void TTovrexIO::Close() {
  if (!hasStatus(stsDone)) setMode(modeAborted);
  StopReceiver();
  StopTimer();
  state_ = 0;
  clearMode(0x001F);
  setMode(modeTryingRate | modeNoPollYet);
  status_ = 0x00A0;
  packetMode_ = false;
  receiverPaused_ = true;
  pauseRequest_ = false;
  serial_.close();  // purges, restores the kept line settings, closes
}

// ---- Threads ----------------------------------------------------------------

void raiseThreadPriority() {
  // The highest ordinary priority allowed: try the strongest nice value first
  // and settle for what the limits grant. Never a real-time policy: a real-time
  // thread run with privileges could starve the machine.
  const pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
  const int current = ::getpriority(PRIO_PROCESS, tid);
  for (int nice = -20; nice < current; ++nice)
    if (::setpriority(PRIO_PROCESS, tid, nice) == 0) return;
}

bool TTovrexIO::StartReceiver() {
  receiverStopRequest_ = false;
  receiverRunning_ = true;
  receiverInitialized_ = false;
  try {
    receiverThread_ = std::thread([this] {
      raiseThreadPriority();
      ReceiverLoop();
    });
  } catch (...) {
    receiverRunning_ = false;
    return false;
  }
  // The receiver starts by resetting the exchange words; wait for that, so a
  // call that follows the open (packet mode on, say) is not undone by it.
  for (int i = 0; i < 2000 && !receiverInitialized_; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  return true;
}

bool TTovrexIO::StartTimer() {
  timerStopRequest_ = false;
  timerRunning_ = true;
  try {
    timerThread_ = std::thread([this] {
      raiseThreadPriority();
      TimerLoop();
    });
  } catch (...) {
    timerRunning_ = false;
    return false;
  }
  return true;
}

void TTovrexIO::StopReceiver() {
  // The receiver checks its stop request at every pass and never blocks for
  // long, so it is always joined: nothing of it can outlive the object.
  if (receiverThread_.joinable()) {
    receiverStopRequest_ = true;
    wakeReceiver();
    receiverThread_.join();
  }
  receiverRunning_ = false;
  receiverStopRequest_ = false;
  packetMode_ = false;
  receiverPaused_ = true;
}

void TTovrexIO::StopTimer() {
  if (timerThread_.joinable()) {
    {
      std::lock_guard lock(timerMutex_);
      timerStopRequest_ = true;
    }
    timerWake_.notify_all();
    timerThread_.join();
  }
  timerRunning_ = false;
  timerStopRequest_ = false;
}

void TTovrexIO::PauseReceiver() {
  pauseRequest_ = true;
  if (!receiverRunning_) {
    receiverPaused_ = true;
    return;
  }
  wakeReceiver();
  // The receiver pauses within microseconds of its wake-up; looked at in
  // short steps, a reset costs that rather than a millisecond. The limit
  // stays about two seconds.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(2010);
  while (!receiverPaused_ && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  receiverPaused_ = true;
}

void TTovrexIO::ResumeReceiver() {
  pauseRequest_ = false;
  wakeReceiver();
}

// ---- Buffers ----------------------------------------------------------------

void TTovrexIO::SetSendBufferSize(int words) {
  sendBuffer_.clear();
  sendBuffer_.shrink_to_fit();
  sendBufferPresent_ = false;
  sendSize_ = words;
  if (words <= 0) return;
  try {
    sendBuffer_.resize(static_cast<std::size_t>(words));
    sendBufferPresent_ = true;
    return;
  } catch (const std::bad_alloc&) {
  }
  sendSize_ = 0;
  try {
    sendBuffer_.resize(defaultBufferWords);
    sendBufferPresent_ = true;
    sendSize_ = defaultBufferWords;
  } catch (const std::bad_alloc&) {
    sendBuffer_.clear();
  }
}

void TTovrexIO::SetReceiveBufferSize(int words) {
  ringWrite_ = 0;
  ringRead_ = 0;
  ringCount_ = 0;
  receiveSize_ = words;
  if (receive_.allocate(words)) return;
  receiveSize_ = 0;
  if (words > 0 && receive_.allocate(defaultBufferWords)) receiveSize_ = defaultBufferWords;
}

bool TTovrexIO::ComputeChecksum() {
  sendChecksum_ = 0;
  const int count = sendCount_;
  if (count < 0 || count + 1 > sendSize_ || !sendBufferPresent_) return false;
  const std::uint16_t sum = qpak::checksumOf(std::span(sendBuffer_.data(), static_cast<std::size_t>(count)));
  sendChecksum_ = sum;
  sendBuffer_[static_cast<std::size_t>(count)] = sum;
  return true;
}

}  // namespace orvalis::tovrex::detail
