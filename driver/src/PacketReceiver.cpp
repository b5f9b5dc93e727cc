// The receiver thread: with packet mode on it runs the QPAK poll and reply
// state machine; with it off it moves raw bytes into the byte ring.
//
// The instrument is the master of the line. The PC speaks only in answer to a
// complete poll: with the armed packet, or with the null packet when nothing
// is armed and idle answering is on. A failed attempt leaves the packet armed
// so it goes out again at the next poll, until the retry limit.
//
// The thread waits for input with poll() on the device and on a wake-up
// descriptor, so an exchange costs no added latency and an idle port no CPU.
// Whoever changes what the receiver must do next (a stop or pause request,
// packet mode, the receiver state) wakes it.
#include "TTovrexIO.h"

#include "driver/QpakWire.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace orvalis::tovrex::detail {
namespace {

enum ReceiverState {
  stFlush = 0,
  stPoll1,
  stPoll2,
  stPoll3,
  stPoll4,
  stPoll5,
  stPoll6,
  stDrain,
  stCodeLo,
  stCodeHi,
  stCountLo,
  stCountHi,
  stDataLo,
  stDataHi,
  stSumLo,
  stSumHi,
};

// How long an idle receiver waits before looking at its requests again, when
// nobody wakes it. Only a safety net: every request wakes it at once.
constexpr int kIdleWaitMs = 1000;
// The wait of the original loop, kept where the loop has nothing to wait on
// but room in the ring.
constexpr int kPassSleepMs = 10;

}  // namespace

void TTovrexIO::trace(int position, int value) {
  if (position < 0 || position >= kTraceSize) return;
  receiveTrace_[position] = value;
  traceIndex_ = position;
}

void TTovrexIO::WaitForWake(int timeoutMs) {
  pollfd p{wakeFd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
    std::uint64_t count;
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
  }
}

void TTovrexIO::WaitForInput(int timeoutMs) {
  pollfd p[2] = {{serial_.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  const int n = ::poll(p, 2, timeoutMs);
  if (n <= 0) return;
  if (p[1].revents & POLLIN) {
    std::uint64_t count;
    [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
  }
  // A line that has hung up (a USB adapter pulled, the other end of a
  // pseudo-terminal closed) stays hung up and reports itself readable for
  // ever, with nothing to read. The receiver stops looking at it: from now on
  // it sleeps until a request wakes it, and the watchdog reports the polls
  // that no longer come, as for a silent instrument.
  if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) inputHungUp_ = true;
}

void TTovrexIO::InitReceiver() {
  inputHungUp_ = false;
  state_ = 0;
  pollStartTime_ = 0;
  previousPollStartTime_ = 0;
  resyncTime_ = 0;
  restartWatchdog();
  restartActiveTimeout();
  timeoutPhase_ = 1;
  mode_ = 0;
  control_ = 0;
  pollPosition_ = 0;
  lastBadByte_ = 0;
  lastBadPosition_ = 0;
  wordsRemaining_ = 0;
  stagedCount_ = 0;
  stagedPosition_ = 0;
  inputStaged_ = false;
  syncErrors_ = 0;
  badByteRun_ = 0;
  badByteLimit_ = 6;
  lineErrors_ = 0;
  retryCounter_ = 0;
  lastReadCount_ = 0;
  lastWriteCount_ = 0;
  for (auto* c : {&pollsAnswered_, &badBytes_, &failedExchanges_, &readCalls_, &readFailures_,
                  &nullPacketsSent_, &syncPacketsSent_, &alternatePolls_, &normalPacketsSent_})
    *c = 0;
  totalReceived_ = 0;
  ringWrite_ = 0;
  ringRead_ = 0;
  ringCount_ = 0;
  traceIndex_ = 0;
  lastTransmitLength_ = 0;
  for (auto& t : receiveTrace_) t = 0;
  for (auto& t : transmitTrace_) t = 0;
  wakeTimer();
}

void TTovrexIO::ReceiverLoop() {
  InitReceiver();
  serial_.purgeBoth();
  serial::LineErrors ignored;
  serial_.takeLineErrors(ignored);
  lastReadCount_ = 0;
  lastWriteCount_ = 0;
  receiverInitialized_ = true;

  while (!receiverStopRequest_) {
    if (pauseRequest_) {
      receiverPaused_ = true;
      WaitForWake(kIdleWaitMs);  // resuming wakes it
      continue;
    }
    receiverPaused_ = false;
    if (inputHungUp_) {
      // Only a stop (the port released) ends this state; a new open starts a
      // new receiver on a new device.
      WaitForWake(kIdleWaitMs);
      continue;
    }
    bool goOnAtOnce = false;
    bool ringFull = false;
    if (packetMode_) {
      goOnAtOnce = RunReceiverStep();
    } else {
      state_ = 0;
      RunRawStep(ringFull);
    }
    if (ringFull) {
      WaitForWake(kPassSleepMs);
    } else if (stagedCount_ == 0 && !goOnAtOnce) {
      inputStaged_ = false;  // every byte taken is dealt with
      if (packetMode_ && state_ == stDrain)
        WaitForWake(1);  // the packet is still leaving the device
      else
        WaitForInput(kIdleWaitMs);
    }
  }
  receiverRunning_ = false;
}

void TTovrexIO::RunRawStep(bool& ringFull) {
  const int ringBytes = 2 * receiveSize_;
  if (!receive_.present() || ringBytes <= 0) {
    ringFull = true;
    return;
  }
  if (ringCount_ >= ringBytes) {
    ringFull = true;
    return;
  }
  const int b = ReadByte();
  if (b < 0) return;
  int at = ringWrite_;
  if (at >= ringBytes) at = 0;
  receive_.setByte(at, static_cast<std::uint8_t>(b));
  ringWrite_ = (at + 1 >= ringBytes) ? 0 : at + 1;
  ringCount_.fetch_add(1);
}

int TTovrexIO::ReadByte() {
  if (stagedCount_ == 0) {
    addSaturating(readCalls_, 1);
    stagedPosition_ = 0;
    inputStaged_ = true;
    const auto result = serial_.readAvailable(staging_, kStagingSize);
    if (!result.ok() || result.count == 0) inputStaged_ = false;
    if (!result.ok()) {
      addSaturating(readFailures_, 1);
      serial::LineErrors errors;
      if (serial_.takeLineErrors(errors) != serial::SerialError::None) return -1;
      if (errors.any()) NoteDeviceErrors(errors);
      return -2;
    }
    stagedCount_ = static_cast<int>(result.count);
    if (stagedCount_ > 0) {
      lastReadCount_ = stagedCount_;
      addSaturating(totalReceived_, stagedCount_);
    }
  }
  if (stagedCount_ > 0) {
    const int b = staging_[stagedPosition_++];
    --stagedCount_;
    restartActiveTimeout();  // every byte restarts the running time-out
    lastValue_ = b;
    return b;
  }
  return -1;
}

void TTovrexIO::NoteLineErrors(std::uint8_t bits) {
  lineErrors_.fetch_or(bits);
  setStatus(stsIoError);
}

void TTovrexIO::NoteDeviceErrors(const serial::LineErrors& e) {
  std::uint8_t bits = 0;
  if (e.breakSeen) bits |= lineBreak;
  if (e.framing) bits |= lineFraming;
  if (e.overrun) bits |= lineOverrun;
  if (e.parity) bits |= lineParity;
  NoteLineErrors(bits);
}

void TTovrexIO::ResetToPoll() {
  badByteLimit_ = 6;
  activeTimeout_ = responseTimeout_.load();
  timeoutPhase_ = 0;
  restartActiveTimeout();
  clearMode(0x001F);
  transition(stPoll1);
  pollPosition_ = 0;
  resyncTime_ = millisecondClock();
  previousPollStartTime_ = pollStartTime_.load();
}

void TTovrexIO::RejectByte(int b) {
  addWrapping(badBytes_);
  lastBadByte_ = static_cast<std::uint8_t>(b);
  control_.fetch_and(static_cast<std::uint8_t>(~ctlAltPoll));
  if (!hasMode(modeTryingRate | modeNoPollYet)) addSaturating(syncErrors_, 1);
  if (badByteRun_ < 255) badByteRun_.fetch_add(1);
  if (badByteRun_ >= badByteLimit_) {
    clearMode(modeTryingRate);
    setMode(modeSeeking);
  }
  lastBadPosition_ = static_cast<std::uint8_t>(pollPosition_);
  serial_.purgeInput();
  ResetToPoll();
}

void TTovrexIO::FinishReply() {
  if (status_.load() & 0xFF80) {
    addWrapping(failedExchanges_);
    setStatus(stsFailed);
    if (retryCounter_.fetch_add(1) + 1 >= 10) {
      setStatus(stsRetryLimit | stsDone);
      clearStatus(stsReplyReady);
    }
  } else {
    setStatus(stsReplyReady | stsDone);
  }
  ResetToPoll();
}

void TTovrexIO::RecoverRead() {
  setStatus(stsFailed);
  serial::LineErrors errors;
  if (serial_.takeLineErrors(errors) == serial::SerialError::None && errors.any()) NoteDeviceErrors(errors);
  serial_.purgeBoth();
  resyncTime_ = millisecondClock();
  previousPollStartTime_ = pollStartTime_.load();
}

bool TTovrexIO::StoreReplyWord(std::uint16_t word) {
  const int index = receiveIndex_;
  // No buffer, or no room: the reply cannot be kept; treated as an overflow.
  if (!receive_.present() || index < 0 || index >= receive_.size()) {
    setStatus(stsOverflow);
    FinishReply();
    return false;
  }
  receive_.set(index, word);
  receiveSum_ = static_cast<std::uint16_t>(receiveSum_ + word);
  receiveIndex_ = index + 1;
  return true;
}

void TTovrexIO::transition(int next) {
  // The timer may have sent the receiver back to state 0 while this step ran;
  // that change wins, so the next step starts over.
  int expected = stepState_;
  if (state_.compare_exchange_strong(expected, next)) stepState_ = next;
}

bool TTovrexIO::RunReceiverStep() {
  const int state = state_;
  stepState_ = state;
  if (state > stSumHi || state < 0) {
    transition(stFlush);
    pollPosition_ = 0;
    resyncTime_ = millisecondClock();
    previousPollStartTime_ = pollStartTime_.load();
    return true;
  }
  auto expectPollByte = [&](int position, int limit, int expected, int next) {
    badByteLimit_ = limit;
    pollPosition_ = position;
    const int b = ReadByte();
    if (b < 0) return;
    trace(position, b);
    if (b == expected)
      transition(next);
    else
      RejectByte(b);
  };

  switch (state) {
    case stFlush:
      serial_.purgeInput();
      ResetToPoll();
      return true;

    case stPoll1: {
      badByteLimit_ = 6;
      pollPosition_ = 0;
      control_.fetch_and(static_cast<std::uint8_t>(~ctlAltPoll));
      const int b = ReadByte();
      trace(0, b);
      if (b < 0) return false;
      pollPosition_ = 1;
      trace(1, b);
      if (!hasMode(modeSeeking) && (control_ & (ctlNullSent | ctlSyncSent)) && b == 0xFA) {
        control_.fetch_or(ctlAltPoll);
        setMode(modePollStarted);
        transition(stPoll2);
      } else if (b == 0xFF) {
        pollStartTime_ = millisecondClock();
        setMode(modePollStarted);
        transition(stPoll2);
      } else {
        RejectByte(b);
      }
      return false;
    }
    case stPoll2: expectPollByte(2, 6, 0xFF, stPoll3); return false;
    case stPoll3: expectPollByte(3, 3, 0x00, stPoll4); return false;
    case stPoll4: expectPollByte(4, 3, 0x00, stPoll5); return false;
    case stPoll5: {
      const int expected = ((control_ & ctlAltPoll) && !hasMode(modeSeeking)) ? 0x05 : 0x00;
      expectPollByte(5, 3, expected, stPoll6);
      return false;
    }
    case stPoll6: {
      badByteLimit_ = 3;
      pollPosition_ = 6;
      const int b = ReadByte();
      if (b < 0) return false;
      trace(6, b);
      if (b != 0x00) {
        RejectByte(b);
        return false;
      }
      CompletePoll();
      return true;
    }
    case stDrain:
      StepDrain();
      return state_ != stDrain;

    case stCodeLo: {
      const int b = ReadByte();
      if (b < 0) return false;
      trace(7, b);
      lowByte_ = static_cast<std::uint8_t>(b);
      receiveSum_ = 0;
      receiveIndex_ = 0;
      clearMode(modeAwaitReply);
      setMode(modeReceiving);
      activeTimeout_ = receiveTimeout_.load();
      timeoutPhase_ = 1;
      restartActiveTimeout();
      wakeTimer();  // the receive time-out may end sooner than the response time-out
      if (hasStatus(stsReplyReady))
        setStatus(stsReplyOverrun);
      else
        clearStatus(stsReplyOverrun);
      transition(stCodeHi);
      return false;
    }
    case stCodeHi: {
      const int b = ReadByte();
      if (b < 0) return false;
      trace(8, b);
      const auto word = static_cast<std::uint16_t>(b * 256 + lowByte_);
      if (!StoreReplyWord(word)) return true;
      clearStatus(stsPollAsReply | stsNak);
      if (word == replyNak) setStatus(stsNak);
      if (word == replyPoll) setStatus(stsPollAsReply);
      transition(stCountLo);
      return false;
    }
    case stCountLo: {
      const int b = ReadByte();
      if (b < 0) return false;
      trace(traceIndex_ + 1, b);
      lowByte_ = static_cast<std::uint8_t>(b);
      transition(stCountHi);
      return false;
    }
    case stCountHi:
    case stDataLo:
    case stDataHi:
    case stSumLo:
    case stSumHi: {
      const int b = ReadByte();
      if (b == -1) return false;
      if (b == -2) {
        RecoverRead();
        return false;
      }
      if (state == stDataLo || state == stSumLo) {
        lowByte_ = static_cast<std::uint8_t>(b);
        transition(state + 1);
        return false;
      }
      const auto word = static_cast<std::uint16_t>(b * 256 + lowByte_);
      if (state == stCountHi) {
        if (!StoreReplyWord(word)) return true;
        wordsRemaining_ = word;
        clearStatus(stsOverflow);
        if (int{word} + 3 >= receiveSize_) {
          setStatus(stsOverflow);
          FinishReply();
        } else {
          transition(word > 0 ? stDataLo : stSumLo);
        }
      } else if (state == stDataHi) {
        if (!StoreReplyWord(word)) return true;
        --wordsRemaining_;
        transition(wordsRemaining_ == 0 ? stSumLo : stDataLo);
      } else {  // stSumHi
        const int index = receiveIndex_;
        if (receive_.present() && index >= 0 && index < receive_.size()) receive_.set(index, word);
        if (word != static_cast<std::uint16_t>(~receiveSum_.load())) setStatus(stsChecksum);
        FinishReply();
      }
      return false;
    }
  }
  return false;
}

void TTovrexIO::CompletePoll() {
  badByteRun_ = 0;
  restartWatchdog();
  clearStatus(stsNoPoll);
  clearMode(modePollStarted | modeSeeking | modeTryingRate | modeNoPollYet | modeNoPollSinceOn);

  if (control_ & ctlAltPoll) {
    addWrapping(alternatePolls_);
    setMode(modeSkipPoll | modeAltPoll);
    std::uint8_t c = control_;
    std::uint8_t next;
    do {
      if ((c & ctlAltPollCounter) == ctlAltPollCounter)
        next = 0xB0;
      else
        next = static_cast<std::uint8_t>((c & ~ctlAltPollCounter) | ((c & ctlAltPollCounter) + 0x10));
      next &= static_cast<std::uint8_t>(~0x0E);
    } while (!control_.compare_exchange_weak(c, next));
    ResetToPoll();
    return;
  }
  if (hasMode(modeSkipPoll)) {
    clearMode(modeSkipPoll);
    control_.fetch_and(static_cast<std::uint8_t>(~0x0E));
    ResetToPoll();
    return;
  }

  addWrapping(pollsAnswered_);
  clearMode(modeNoReplyPacket);
  control_.fetch_and(static_cast<std::uint8_t>(~0x0E));

  std::vector<std::uint8_t> bytes;
  std::vector<std::uint16_t> head;
  if (hasStatus(stsDone)) {
    if (!(control_ & ctlAnswerIdle)) {
      ResetToPoll();
      return;
    }
    addWrapping(nullPacketsSent_);
    clearMode(modeAltPoll);
    setMode(modeNoReplyPacket);
    control_.fetch_or(ctlNullSent);
    bytes.assign(qpak::nullPacketBytes.begin(), qpak::nullPacketBytes.end());
    head = {0x7FFF, 0x0000, 0x8000};
  } else {
    clearMode(modeAltPoll);
    {
      std::lock_guard lock(armedMutex_);
      bytes = armedBytes_;
      head = armedHead_;
    }
    if (!head.empty() && head[0] == syncCommand) {
      addWrapping(syncPacketsSent_);
      setMode(modeNoReplyPacket);
      control_.fetch_or(ctlSyncSent);
    } else {
      control_.fetch_and(static_cast<std::uint8_t>(~ctlAltPollCounter));
      addWrapping(normalPacketsSent_);
    }
  }

  serial_.purgeInput();
  const auto written = serial_.write(bytes.data(), bytes.size(), writeTimeoutMs(bytes.size()));
  if (written.error != serial::SerialError::None && written.count == 0) {
    setMode(modeWriteFailed);
    NoteLineErrors(lineIoError);
    ResetToPoll();
    return;
  }
  lastWriteCount_ = static_cast<std::int32_t>(written.count);
  for (std::size_t i = 0; i < 6; ++i) transmitTrace_[i] = i < head.size() ? head[i] : 0;
  lastTransmitLength_ = static_cast<std::int32_t>(bytes.size());
  if (written.count < bytes.size()) {
    NoteLineErrors(lineOverrun);
    ResetToPoll();
    return;
  }
  lineErrors_ = 0;
  status_.fetch_and(0x007F);
  setMode(modeSent | modeDraining);
  wakeTimer();  // the exchange's time-out now counts
  transition(stDrain);
}

void TTovrexIO::StepDrain() {
  const int queued = serial_.outputQueueCount();
  if (queued < 0) {
    NoteLineErrors(lineIoError);
    ResetToPoll();
    return;
  }
  if (queued > 0) return;
  const std::uint8_t c = control_;
  if (c & ctlSyncSent) {
    setStatus(stsDone);
    ResetToPoll();
    return;
  }
  if (c & ctlNullSent) {
    ResetToPoll();
    return;
  }
  activeTimeout_ = responseTimeout_.load();
  timeoutPhase_ = 1;
  restartActiveTimeout();
  clearMode(modeDraining);
  setMode(modeAwaitReply);
  wakeTimer();
  transition(stCodeLo);
}

}  // namespace orvalis::tovrex::detail
