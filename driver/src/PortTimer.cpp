// The timer thread: the poll watchdog, the response and receive time-outs
// that end an attempt, and the free tick counter. It counts in ticks (the
// packet tick with packet mode on, the raw tick with it off), but it does not
// wake on every tick: each countdown is kept as the time it runs out, and the
// thread sleeps until the earliest one that matters, so an idle port costs
// no CPU. Whoever brings a deadline forward, or makes one matter, wakes it;
// a stop request ends its sleep at once.
//
// A countdown that runs out is acted on only once the line has been looked
// at and found quiet. On a busy machine the timer can wake while the reply,
// or the poll, lies on the line unread because the receiver has not been
// given the processor yet; that is not an instrument that stopped answering,
// so the timer wakes the receiver and looks again a tick later.
#include "TTovrexIO.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <poll.h>

namespace orvalis::tovrex::detail {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// Modes in which the running time-out can end an attempt.
constexpr std::uint16_t kAttemptModes = modeAwaitReply | modeDraining | modeReceiving;

}  // namespace

std::int64_t TTovrexIO::steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int TTovrexIO::currentTickMs() const {
  const int tick = packetMode_ ? packetTick_ : rawTick_;
  return tick == 0 ? 1 : tick;
}

void TTovrexIO::restartWatchdog() {
  watchdogDeadlineMs_ = steadyMs() + std::int64_t{pollWatchdog_} * currentTickMs();
}

void TTovrexIO::restartActiveTimeout() {
  activeDeadlineMs_ = steadyMs() + std::int64_t{activeTimeout_} * currentTickMs();
}

std::int32_t TTovrexIO::watchdogTicksLeft() const {
  const std::int64_t left = watchdogDeadlineMs_ - steadyMs();
  if (pollWatchdog_ == 0 || left <= 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>((left + currentTickMs() - 1) / currentTickMs(), kCounterMax));
}

bool TTovrexIO::receiverBehind() const {
  // Only the packet receiver takes every byte as it comes; a paused receiver,
  // or a raw one with its ring full, leaves bytes on the line on purpose.
  if (!packetMode_ || pauseRequest_) return false;
  if (inputStaged_) return true;
  // poll() hands the line's pending bytes to the reader before it answers,
  // so bytes written before this look are seen. A hung-up line reports
  // itself readable with nothing to read: that is silence.
  pollfd p{serial_.fd(), POLLIN, 0};
  if (p.fd < 0 || ::poll(&p, 1, 0) <= 0) return false;
  return (p.revents & POLLIN) && !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void TTovrexIO::wakeTimer() {
  // Taking the lock orders this change before the timer's next look at its
  // deadlines: it is either not yet looking, or asleep and woken here.
  { std::lock_guard lock(timerMutex_); }
  timerWake_.notify_all();
}

void TTovrexIO::rescaleDeadlines(int oldTickMs, int newTickMs) {
  if (oldTickMs == newTickMs) return;
  const std::int64_t now = steadyMs();
  for (auto* deadline : {&watchdogDeadlineMs_, &activeDeadlineMs_}) {
    const std::int64_t left = *deadline - now;
    if (left > 0) *deadline = now + left * newTickMs / oldTickMs;
  }
}

std::int32_t TTovrexIO::freeTicks() {
  std::lock_guard lock(freeTicksMutex_);
  std::int64_t ticks = freeTicksBase_;
  if (freeTicksRunning_) ticks += (steadyMs() - freeTicksBaseMs_) / freeTicksTickMs_;
  return static_cast<std::int32_t>(ticks % (std::int64_t{kCounterMax} + 1));
}

void TTovrexIO::setFreeTicks(std::int32_t value) {
  std::lock_guard lock(freeTicksMutex_);
  freeTicksBase_ = value;
  freeTicksBaseMs_ = steadyMs();
  freeTicksTickMs_ = currentTickMs();
}

void TTovrexIO::rebaseFreeTicks(bool running) {
  std::lock_guard lock(freeTicksMutex_);
  const std::int64_t now = steadyMs();
  if (freeTicksRunning_) {
    const std::int64_t ticks = (now - freeTicksBaseMs_) / freeTicksTickMs_;
    freeTicksBase_ = (freeTicksBase_ + ticks) % (std::int64_t{kCounterMax} + 1);
    freeTicksBaseMs_ += ticks * freeTicksTickMs_;
  } else {
    freeTicksBaseMs_ = now;
  }
  freeTicksTickMs_ = currentTickMs();
  freeTicksRunning_ = running;
}

void TTovrexIO::changeTick(const std::function<void()>& change) {
  const int before = currentTickMs();
  rebaseFreeTicks(timerRunning_);  // the ticks of the old length
  change();
  rebaseFreeTicks(timerRunning_);  // counting on in the new length
  rescaleDeadlines(before, currentTickMs());
  wakeTimer();
}

void TTovrexIO::TimerLoop() {
  restartWatchdog();
  restartActiveTimeout();
  rebaseFreeTicks(true);

  std::unique_lock lock(timerMutex_);
  while (!timerStopRequest_) {
    const std::int64_t now = steadyMs();
    const int tick = currentTickMs();
    std::int64_t next = kNever;

    // The poll watchdog: polls have stopped when it runs out. It does not end
    // an exchange under way (a packet sent and its reply awaited); it waits
    // for its end, looking again every tick. Once it has reported, it needs
    // nothing more until a poll, or a request, starts it again.
    if (pollWatchdog_ != 0) {
      const std::int64_t due = watchdogDeadlineMs_;
      if (now < due)
        next = std::min(next, due);
      else if (hasMode(modeSent) || receiverBehind())
        next = std::min(next, now + tick);
      else
        setStatus(stsNoPoll);
    }

    // The running time-out ends an attempt that is taking too long.
    if (activeTimeout_ != 0 && (mode_.load() & kAttemptModes)) {
      const std::int64_t due = activeDeadlineMs_;
      if (now < due) {
        next = std::min(next, due);
      } else if (receiverBehind()) {
        wakeReceiver();
        next = std::min(next, now + tick);
      } else {
        activeDeadlineMs_ = now + std::int64_t{activeTimeout_} * tick;
        const std::uint16_t mode = mode_;
        int state = state_;
        // Ending the attempt starts by taking the receiver back to state 0
        // from the very state it was seen in; a receiver that has just ended
        // the attempt itself has moved on, and the time-out is then void.
        if ((mode & kAttemptModes) && state != 0 && state_.compare_exchange_strong(state, 0)) {
          if (mode & modeAwaitReply)
            setStatus(stsRespTimeout | stsFailed);
          else
            setStatus(stsRecvTimeout | stsFailed);
          if (retryCounter_.fetch_add(1) + 1 > 10) {
            setStatus(stsRetryLimit | stsDone);
            clearStatus(stsReplyReady);
          }
          clearMode(0x001F);
          wakeReceiver();
        } else {
          next = std::min(next, activeDeadlineMs_.load());  // void this time: the next round counts
        }
      }
    }

    // Any wake-up, a request's or a spurious one, only makes it look again.
    if (timerStopRequest_) break;
    if (next == kNever)
      timerWake_.wait(lock);
    else
      timerWake_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(next)));
  }
  rebaseFreeTicks(false);
  timerRunning_ = false;
}

}  // namespace orvalis::tovrex::detail
