// The simulator's line work: the polling cycle, reading and checking the PC's
// packets, and answering them through the handler table.
#include "sim/InstrumentSimulator.h"

#include "serial/SerialPort.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace orvalis::sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReceivedLimit = 1 << 20;

// Noise bytes: none is a poll's first byte (0xFF or 0xFA), so the PC rejects
// every one.
const std::vector<std::uint8_t> kGarbage = {0x13, 0xA5, 0x00, 0x7E, 0xC3, 0x55};

bool isReplyFault(Fault f) { return f != Fault::GarbageBeforePoll; }

// An instrument has a processor of its own and answers on time whatever the
// PC is doing. The nearest a thread comes to that is the highest ordinary
// priority the process may set; where none is granted it keeps its own.
void raiseOwnPriority() {
  const pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
  const int current = ::getpriority(PRIO_PROCESS, tid);
  for (int nice = -20; nice < current; ++nice)
    if (::setpriority(PRIO_PROCESS, tid, nice) == 0) return;
}

}  // namespace

const std::vector<std::uint8_t>& InstrumentSimulator::garbledPoll() {
  // What a poll looks like to a receiver at the wrong rate: framing noise,
  // never a poll byte.
  static const std::vector<std::uint8_t> bytes = {0xE0, 0xE0, 0x80, 0x80, 0x80, 0x80};
  return bytes;
}

InstrumentSimulator::InstrumentSimulator(SimulatorConfig config) : config_(std::move(config)) {
  lineRate_ = config_.lineRate;
  replyDelayMs_ = config_.replyDelay.count();
  pollIntervalMs_ = config_.pollInterval.count();
  defaultHandler_ = [](const QpakPacket& command, SimContext&) { return replyTo(command); };
}

InstrumentSimulator::~InstrumentSimulator() { stop(); }

bool InstrumentSimulator::start() {
  if (master_ >= 0) return true;
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char name[128];
  if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
    ::close(fd);
    return false;
  }
  // The line starts raw (at 9600 bit/s, the PC's default), so nothing the
  // simulator sends is echoed back before the PC sets the line up.
  struct termios settings {};
  if (::tcgetattr(fd, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    ::tcsetattr(fd, TCSANOW, &settings);
  }
  if (!config_.portLink.empty()) {
    ::unlink(config_.portLink.c_str());
    if (::symlink(name, config_.portLink.c_str()) != 0) {
      ::close(fd);
      return false;
    }
  }
  master_ = fd;
  ptsName_ = name;
  devicePath_ = config_.portLink.empty() ? ptsName_ : config_.portLink;
  stopRequest_ = false;
  stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  thread_ = std::thread([this] {
    raiseOwnPriority();
    run();
  });
  return true;
}

void InstrumentSimulator::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(wakeMutex_);
      stopRequest_ = true;
    }
    wake_.notify_all();
    if (stopFd_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    }
    thread_.join();
  }
  if (stopFd_ >= 0) ::close(stopFd_);
  stopFd_ = -1;
  setPortBusy(false);
  // The link goes before the device does: nobody can open it on its way out.
  // A link that names another device by now is a later simulator's.
  if (!config_.portLink.empty() && master_ >= 0) {
    char target[128] = {};
    const ssize_t n = ::readlink(config_.portLink.c_str(), target, sizeof target - 1);
    if (n > 0 && ptsName_ == std::string(target, static_cast<std::size_t>(n))) ::unlink(config_.portLink.c_str());
  }
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// ---- Settings -------------------------------------------------------------

void InstrumentSimulator::setHandler(std::uint16_t code, CommandHandler handler) {
  std::lock_guard lock(mutex_);
  handlers_[code] = std::move(handler);
}

void InstrumentSimulator::removeHandler(std::uint16_t code) {
  std::lock_guard lock(mutex_);
  handlers_.erase(code);
}

void InstrumentSimulator::setDefaultHandler(CommandHandler handler) {
  std::lock_guard lock(mutex_);
  defaultHandler_ = std::move(handler);
}

void InstrumentSimulator::setProfile(ModelProfile profile) {
  std::lock_guard lock(mutex_);
  config_.profile = std::move(profile);
}

void InstrumentSimulator::withState(const std::function<void(SimState&)>& use) {
  std::lock_guard lock(mutex_);
  use(state_);
}

void InstrumentSimulator::injectFault(Fault fault, int times, std::optional<std::uint16_t> onlyCode, int after) {
  std::lock_guard lock(mutex_);
  faults_.push_back({fault, times, onlyCode, after});
}

void InstrumentSimulator::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void InstrumentSimulator::setAlternatePollsAfterSync(int polls) { altPollsAfterSync_ = polls; }
void InstrumentSimulator::setPollsStopped(bool stopped) {
  pollsStopped_ = stopped;
  if (!stopped || !thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
  // A cycle ends within its answer window and byte gaps once the simulator's
  // thread runs, however long that takes on a busy machine.
  const std::uint64_t cycle = cycles_;
  while (inCycle_ && cycles_ == cycle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
void InstrumentSimulator::setLineRate(std::uint32_t bitsPerSecond) { lineRate_ = bitsPerSecond; }

std::uint32_t InstrumentSimulator::pcLineRate() const {
  return master_ < 0 ? 0 : serial::readLineRate(master_);
}

bool InstrumentSimulator::setPortBusy(bool busy) {
  if (!busy) {
    if (busyFd_ >= 0) ::close(busyFd_);
    busyFd_ = -1;
    return true;
  }
  if (busyFd_ >= 0) return true;
  if (devicePath_.empty()) return false;
  const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  busyFd_ = fd;
  return true;
}

void InstrumentSimulator::sendRaw(const std::vector<std::uint8_t>& bytes) { writeLine(bytes); }

// ---- Observation ----------------------------------------------------------

std::vector<LoggedPacket> InstrumentSimulator::packetLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void InstrumentSimulator::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
  received_.clear();
}

bool InstrumentSimulator::waitForPackets(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return logChanged_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

bool InstrumentSimulator::lineHoldsUnread() const {
  std::lock_guard reading(lineMutex_);
  if (master_ < 0 || busyFd_ >= 0) return false;
  // poll() hands the line's pending bytes to the reader before it answers.
  // A line whose PC side is closed is not read: what lies on it stays there.
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  return (p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

std::vector<std::uint8_t> InstrumentSimulator::receivedBytes() const {
  std::lock_guard lock(mutex_);
  return received_;
}

SimStats InstrumentSimulator::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

// ---- The line ---------------------------------------------------------------

bool InstrumentSimulator::pcSideOpen() const {
  // The master side reports a hang-up while no slave is open.
  if (busyFd_ >= 0) return false;
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, 0) < 0) return false;
  return !(p.revents & POLLHUP);
}

bool InstrumentSimulator::waitReadable(std::chrono::milliseconds timeout) const {
  pollfd p[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  const int n = ::poll(p, stopFd_ >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  return n > 0 && (p[0].revents & POLLIN) && !stopRequest_;
}

void InstrumentSimulator::noteReceived(const std::uint8_t* bytes, std::size_t n) {
  std::lock_guard lock(mutex_);
  if (received_.size() + n <= kReceivedLimit) received_.insert(received_.end(), bytes, bytes + n);
}

void InstrumentSimulator::discardInput(bool logLatePackets) {
  std::lock_guard reading(lineMutex_);
  std::uint8_t buffer[512];
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;  // nothing more, or no PC on the line (EIO)
    noteReceived(buffer, static_cast<std::size_t>(n));
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // Packets that came too late to be answered still go into the log; what
  // comes while the rates differ is noise to the instrument.
  if (!logLatePackets) return;
  std::size_t at = 0;
  std::vector<LoggedPacket> late;
  while (at < bytes.size()) {
    const auto r = qpak::parse(std::span(bytes).subspan(at), config_.maxDataWords);
    if (r.status != qpak::ParseStatus::Complete && r.status != qpak::ParseStatus::BadChecksum) break;
    late.push_back({r.packet, r.status == qpak::ParseStatus::Complete, r.checksum,
                    std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(at + r.consumed)),
                    true});
    at += r.consumed;
  }
  if (late.empty()) return;
  lastReplyLate_ = false;  // a packet not answered comes between
  {
    std::lock_guard lock(mutex_);
    log_.insert(log_.end(), late.begin(), late.end());
  }
  logChanged_.notify_all();
}

void InstrumentSimulator::writeLine(const std::vector<std::uint8_t>& bytes) {
  std::lock_guard lock(writeMutex_);
  std::size_t done = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  while (done < bytes.size() && master_ >= 0) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (Clock::now() >= deadline) return;  // the PC is not reading; the bytes are lost
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  // A pseudo-terminal moves bytes at once; a real line takes ten bit times
  // per byte (8N1).
  if (config_.paceAtLineRate && lineRate_ > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(done * 10 * 1000000 / lineRate_));
}

std::optional<Fault> InstrumentSimulator::takeFault(bool forPoll, std::optional<std::uint16_t> code) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (isReplyFault(it->fault) == forPoll) continue;
    if (it->onlyCode && it->onlyCode != code) continue;
    if (it->after > 0) {
      --it->after;
      continue;
    }
    const Fault f = it->fault;
    if (it->times != kAlways && --it->times <= 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> InstrumentSimulator::readPacketBytes(std::optional<qpak::ParseResult>& parsed,
                                                               std::unique_lock<std::recursive_mutex>& reading) {
  std::vector<std::uint8_t> bytes;
  if (!waitReadable(config_.answerWindow)) return bytes;
  reading.lock();
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      noteReceived(buffer, static_cast<std::size_t>(n));
      bytes.insert(bytes.end(), buffer, buffer + n);
      auto result = qpak::parse(bytes, config_.maxDataWords);
      if (result.status == qpak::ParseStatus::TooLong) {
        discardInput(false);
        return {};
      }
      if (result.status != qpak::ParseStatus::Incomplete) {
        parsed = std::move(result);
        return bytes;
      }
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return {};
    if (stopRequest_ || !waitReadable(config_.byteGap)) return {};  // the PC stopped halfway
  }
}

void InstrumentSimulator::run() {
  auto nextPoll = Clock::now();
  while (!stopRequest_) {
    {
      std::unique_lock lock(wakeMutex_);
      wake_.wait_until(lock, nextPoll, [this] { return stopRequest_.load(); });
    }
    if (stopRequest_) break;
    inCycle_ = true;
    serveOnePoll();
    inCycle_ = false;
    ++cycles_;
    nextPoll = Clock::now() + std::chrono::milliseconds(pollIntervalMs_.load());
  }
}

void InstrumentSimulator::serveOnePoll() {
  if (!pcSideOpen()) {
    altPollsPending_ = 0;
    return;
  }
  const bool inStep = pcLineRate() == lineRate_;
  discardInput(inStep);  // whatever the PC sent unasked, or too late
  if (pollsStopped_) return;

  if (!inStep) {
    writeLine(garbledPoll());
    {
      std::lock_guard lock(mutex_);
      ++stats_.garbledPolls;
    }
    if (waitReadable(config_.answerWindow)) discardInput(false);
    return;
  }

  if (takeFault(true)) writeLine(kGarbage);
  const bool alternate = altPollsPending_ > 0;
  if (alternate) --altPollsPending_;
  const auto& poll = alternate ? qpak::altPollBytes : qpak::pollBytes;
  writeLine(std::vector<std::uint8_t>(poll.begin(), poll.end()));
  {
    std::lock_guard lock(mutex_);
    ++(alternate ? stats_.alternatePolls : stats_.polls);
  }

  std::optional<qpak::ParseResult> parsed;
  std::unique_lock reading(lineMutex_, std::defer_lock);
  std::vector<std::uint8_t> bytes = readPacketBytes(parsed, reading);
  if (!parsed) return;
  const auto came = Clock::now();

  LoggedPacket received{parsed->packet, parsed->status == qpak::ParseStatus::Complete, parsed->checksum,
                        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + parsed->consumed)};
  received.repeat = lastReplyLate_ && received.bytes == lastAnswered_;
  // The packet is logged and carried out under one lock, and only then are
  // waiters woken: whoever sees a command in the log also sees its effect.
  std::optional<QpakPacket> reply;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(received);
    if (received.checksumOk && received.packet.code == qpak::nullCommand) ++stats_.syncsReceived;
    if (received.checksumOk && received.packet.code != qpak::nullCommand) {
      const auto it = handlers_.find(received.packet.code);
      const CommandHandler& handler = it != handlers_.end() ? it->second : defaultHandler_;
      SimContext context{config_.profile, state_, log_};
      if (handler) reply = handler(received.packet, context);
    }
  }
  reading.unlock();
  logChanged_.notify_all();
  const bool answered = answer(received, std::move(reply));
  lastAnswered_ = received.bytes;
  lastReplyLate_ = answered && Clock::now() - came > config_.replyWindow;
}

bool InstrumentSimulator::answer(const LoggedPacket& received, std::optional<QpakPacket> reply) {
  if (!received.checksumOk) {
    writeLine(qpak::encode(QpakPacket{qpak::nakCode, {}}));
    std::lock_guard lock(mutex_);
    ++stats_.naksSent;
    return false;
  }
  if (received.packet.code == qpak::nullCommand) {  // sync (or null) packet: never answered
    altPollsPending_ = altPollsAfterSync_;
    return false;
  }

  const std::optional<Fault> fault = takeFault(false, received.packet.code);
  if (!reply || fault == Fault::Silence) return false;

  if (replyDelayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(replyDelayMs_.load()));
  std::vector<std::uint8_t> bytes;
  if (fault == Fault::Nak) {
    bytes = qpak::encode(QpakPacket{qpak::nakCode, {}});
  } else {
    if (fault == Fault::WrongEcho) reply->code = static_cast<std::uint16_t>(reply->code + 1);
    if (fault == Fault::ShortReply && reply->data.size() > 1) reply->data.resize(1);
    bytes = qpak::encode(*reply);
    if (fault == Fault::BadReplyChecksum) bytes.back() ^= 0x01;
    if (fault == Fault::TruncatedReply) bytes.resize(bytes.size() / 2);
  }
  writeLine(bytes);
  std::lock_guard lock(mutex_);
  ++stats_.replies;
  return true;
}

}  // namespace orvalis::sim
