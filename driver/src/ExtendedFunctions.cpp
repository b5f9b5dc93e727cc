// The extended driver functions (ah = 0xFF): the contract of every function
// word that reaches a port object.
#include "TTovrexIO.h"

#include "CallerMemory.h"
#include "driver/QpakWire.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvalis::tovrex::detail {
namespace {

// 0xFFFF becomes -1 and 0x7FFF stays 32767.
std::int64_t signExtend16(std::uint16_t w) { return static_cast<std::int16_t>(w); }
// A thread that was never started or is already joined has no handle and answers 0.
std::int64_t threadHandle(std::thread& t) {
  return t.joinable() ? static_cast<std::int64_t>(t.native_handle()) : 0;
}

}  // namespace

// Guard for the functions that work on the packet buffers. When it returns false, ax already holds
// the status and the caller has only to return.
bool TTovrexIO::needsPacketMode(RegisterBlock& r) {
  if (packetMode_) return true;
  setStatus(stsNotReady);
  r.ax = status_;
  return false;
}

// Needs a checksummed packet and room for sendCount_ + 1 words in the send buffer, since one word
// past the count is copied too.
void TTovrexIO::armSendBuffer() {
  // The receiver sends only this copy, so whatever the caller stores in the
  // send buffer while the exchange runs cannot change a packet that may still
  // be sent again.
  const int words = sendCount_ + 1;
  std::vector<std::uint16_t> packet(sendBuffer_.begin(), sendBuffer_.begin() + words);
  {
    // Bytes and head change under one lock, so a reader that holds it never sees the bytes of one
    // packet with the head of another.
    std::lock_guard lock(armedMutex_);
    armedBytes_ = qpak::bytesOfWords(packet);
    armedHead_.assign(packet.begin(), packet.begin() + std::min(words, 6));
  }
  retryCounter_ = 0;
  // stsDone falls only when the copy is complete. From then on drvTransmit and drvLoadPacket
  // answer busy until it is set again.
  clearStatus(stsDone | stsBusy | stsBadPacket);
  clearMode(modeAborted);
}

// ch zero is a query, ch alone a close, ch and cl together an open. Query and open share the
// answer at the end, so a failed open shows as al = 0.
void TTovrexIO::drvOpenClose(RegisterBlock& r) {
  const std::uint8_t ch = r.ch(), cl = r.cl();
  if (ch != 0 && cl == 0) {
    flagRelease();
    r.setAl(0);
    r.dx = -1;
    return;
  }
  if (ch != 0) Open(r);
  r.setAl(IsReady() ? 1 : 0);
  r.dx = serial_.isOpen() ? serial_.fd() : 0;
}

// ch picks the value and cl carries the new one. A cl of zero only asks, so the tick and the two
// wait factors cannot be set to zero here.
void TTovrexIO::drvRawTiming(RegisterBlock& r) {
  const std::uint8_t cl = r.cl();
  switch (r.ch()) {
    case rawTick:
      if (cl != 0) changeTick([&] { rawTick_ = cl; });
      r.setAl(rawTick_);
      break;
    case rawSendWaitFactor:
      if (cl != 0) sendWaitFactor_ = cl;
      r.cx = sendWaitFactor_;
      break;
    case rawReceiveWaitFactor:
      if (cl != 0) receiveWaitFactor_ = cl;
      r.cx = receiveWaitFactor_;
      break;
    case rawDelay:
      // Blocks the calling thread: cl = 10 with a raw tick of 55 sleeps 550 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(int{cl} * rawTick_));
      break;
    case rawFreeTicks:
      if (cl == 0)
        r.ax = freeTicks();
      else
        setFreeTicks(static_cast<std::int32_t>(r.bx));
      break;
    default: break;
  }
}

void TTovrexIO::drvPortState(RegisterBlock& r) {
  if (r.cl() != 0) {
    r.ax = 0;
    // Only raises a flag. Dispatch deletes the port after the function has returned, because
    // deleting it here would destroy the object whose method is still running.
    flagPortRelease(r.dx);
    return;
  }
  if (receiverRunning_)
    r.ax = 3;
  else if (serial_.isOpen())
    r.ax = 1;
}

// Acts only on a real change: switching on what is already on leaves a running exchange, its
// counters and its timeouts alone. A port that is not ready loses packet mode even on a query.
void TTovrexIO::drvPacketMode(RegisterBlock& r) {
  if (!IsReady()) {
    r.setAl(0);
    r.dx = serial_.isOpen() ? serial_.fd() : 0;
    packetMode_ = false;
    setReceiverState(0);
    return;
  }
  const std::uint8_t ch = r.ch(), cl = r.cl();
  if (ch != 0 && cl == 0 && packetMode_) {
    changeTick([&] { packetMode_ = false; });
    setReceiverState(0);
    status_ = 0x00A0;
    wakeTimer();
  } else if (ch != 0 && cl != 0 && !packetMode_) {
    badByteRun_ = 0;
    rateIndex_ = 0;
    control_ = 0;
    retryCounter_ = 0;
    receiveTimeout_ = 100;
    responseTimeout_ = 100;
    activeTimeout_ = 100;
    timeoutPhase_ = 0;
    // No packet is pending at the start, so the first drvTransmit is accepted.
    status_ = stsDone;
    mode_ = modeNoPollYet | modeNoPollSinceOn;
    state_ = 0;
    // Packet mode goes on after the counters, timeouts and status are reset, so a thread that sees
    // the flag does not start from the values of the last session. Both threads are woken last.
    changeTick([&] { packetMode_ = true; });
    restartActiveTimeout();
    restartWatchdog();
    wakeTimer();
    wakeReceiver();
  }
  r.setAl(packetMode_ ? 1 : 0);
  r.dx = serial_.isOpen() ? serial_.fd() : 0;
}

// Load, checksum and arm in one call. A cx of zero after the load means it failed, and ax already
// says why. A packet whose checksum fails is not armed, so stsDone stays set.
void TTovrexIO::drvTransmitFrom(RegisterBlock& r) {
  drvLoadPacket(r);
  if (r.cx == 0) return;
  if (!ComputeChecksum()) {
    setStatus(stsBadPacket);
  } else {
    armSendBuffer();
  }
  r.ax = status_;
}

// The reply is acknowledged only after it has reached the caller, so a failed copy leaves
// stsReplyReady as it was and the call can be repeated. An empty reply also gives cx = 0 and
// counts as a failure.
void TTovrexIO::drvReceiveTo(RegisterBlock& r) {
  drvCopyReply(r);
  if (r.cx == 0)
    setStatus(stsFailed | stsReplyOverrun);
  else
    clearStatus(stsReplyReady);
  r.ax = status_;
}

void TTovrexIO::drvStatus(RegisterBlock& r) {
  r.ax = status_;
  r.bx = freeTicks();
  r.cx = mode_;
  r.setDl(lineErrors_);
  r.setDh(static_cast<std::uint8_t>(state_.load()));
  r.si = rate_;
  r.di = totalReceived_;
}

void TTovrexIO::drvReset(RegisterBlock& r) {
  // The receiver is held while status, mode and counters are rewritten, so it does not work on a
  // half-reset state.
  PauseReceiver();
  clearMode(0x001F);
  // Has to come before status_ is overwritten: a missing stsDone is the only sign here that an
  // exchange was cut off.
  if (!hasStatus(stsDone)) setMode(modeAborted);
  status_ = stsDone;
  setMode(modeTryingRate | modeNoPollYet);
  badByteRun_ = 0;
  retryCounter_ = 0;
  control_ = 0;
  state_ = 0;
  wakeTimer();  // a watchdog that has run out reports the missing polls again
  ResumeReceiver();
}

// Sends what already lies in the send buffer, whether it came from drvLoadPacket or word by word
// from drvPutWord. cx is the word count on success and zero on every refusal.
void TTovrexIO::drvTransmit(RegisterBlock& r) {
  r.cx = 0;
  r.ax = -1;
  if (!sendBufferPresent_ || !packetMode_) {
    setMode(modeAborted);
    setStatus(stsFailed | stsNotReady);
    r.ax = status_;
    return;
  }
  // One exchange at a time: a second request is turned away with stsBusy and the armed packet
  // stays untouched.
  if (!hasStatus(stsDone)) {
    r.cx = 0;
    setStatus(stsBusy);
    r.ax = status_;
    return;
  }
  // The length comes from word 1, which does not count the first two words: a 10 there gives
  // sendCount_ = 12, and armSendBuffer then copies 13 words.
  sendCount_ = sendSize_ >= 2 ? sendBuffer_[1] + 2 : 2;
  if (!ComputeChecksum()) {
    sendCount_ = 0;
    r.cx = 0;
    setStatus(stsBadPacket);
    r.ax = status_;
    return;
  }
  r.cx = sendCount_;
  armSendBuffer();
  r.ax = status_;
}

void TTovrexIO::drvAcknowledge(RegisterBlock& r) {
  clearStatus(stsReplyReady);
  r.ax = status_;
}

// A nonzero cl stores bx first. Set and query then both answer with the value now in force, in
// ticks in ax and multiplied by the packet tick in bx: 100 ticks at a tick of 20 give 2000.
void TTovrexIO::drvSetTimer(RegisterBlock& r) {
  const std::uint8_t ch = r.ch();
  if (r.cl() != 0) {
    std::int32_t value = static_cast<std::int32_t>(r.bx);
    if (ch <= 2 && value < 0) value = 0;
    switch (ch) {
      case timerPollWatchdog:
        pollWatchdog_ = value;
        restartWatchdog();
        break;
      case timerResponseTimeout:
        responseTimeout_ = value;
        // Phase 0 runs on the response timeout and phase 1 on the receive timeout. Only the one
        // now running is restarted; the other value waits for its phase.
        if (timeoutPhase_ == 0) {
          activeTimeout_ = value;
          restartActiveTimeout();
        }
        break;
      case timerReceiveTimeout:
        receiveTimeout_ = value;
        if (timeoutPhase_ == 1) {
          activeTimeout_ = value;
          restartActiveTimeout();
        }
        break;
      case timerFreeTicks: setFreeTicks(value); break;
      case timerPacketTick:
        // Clamped before the cast, because the tick is one byte and must not be zero: 300 becomes
        // 255, not 44.
        changeTick([&] { packetTick_ = static_cast<std::uint8_t>(std::clamp<std::int64_t>(r.bx, 1, 255)); });
        break;
      default: break;
    }
    wakeTimer();
  }
  const std::int64_t tick = packetTick_;
  switch (ch) {
    case timerPollWatchdog:
      r.ax = pollWatchdog_;
      r.bx = r.ax * tick;
      break;
    case timerResponseTimeout:
      r.ax = responseTimeout_;
      r.bx = r.ax * tick;
      break;
    case timerReceiveTimeout:
      r.ax = receiveTimeout_;
      r.bx = r.ax * tick;
      break;
    case timerFreeTicks: r.ax = r.bx = freeTicks(); break;
    case timerPacketTick: r.ax = r.bx = tick; break;
    default: break;
  }
}

void TTovrexIO::drvBufferSize(RegisterBlock& r) {
  r.ax = -1;
  // The corrected size goes back to the caller in bx, on a query as well.
  if (r.bx < 3 || r.bx > 9999) r.bx = defaultBufferWords;
  const bool sendSide = r.ch() == 0;
  if (r.cl() != 0) {
    // The receiver must be paused before a buffer is replaced, or it could use storage that is
    // being exchanged.
    PauseReceiver();
    int words = static_cast<int>(r.bx);
    // Sizes from 3 to 255 pass the range check above but still get the default; 256 to 9999 are
    // taken as given.
    if (words < 256) words = defaultBufferWords;
    if (sendSide)
      SetSendBufferSize(words);
    else
      SetReceiveBufferSize(words);
    ResumeReceiver();
    setReceiverState(0);
  }
  if (sendSide) {
    r.ax = sendSize_;
    r.di = sendBufferPresent_ ? reinterpret_cast<std::int64_t>(sendBuffer_.data()) : 0;
  } else {
    r.ax = receiveSize_;
    r.di = receive_.address();
  }
}

void TTovrexIO::drvSyncErrors(RegisterBlock& r) {
  std::int64_t value = r.bx;
  if (value < 0) value = 0;
  if (r.cl() != 0) syncErrors_ = static_cast<std::int32_t>(std::min<std::int64_t>(value, kCounterMax));
  r.ax = syncErrors_;
  // Two counters share one register: a run of 3 bad bytes and 2 retries give 3 + 256 * 2 = 515. dx
  // is packed the same way.
  r.bx = badByteRun_ + 256 * retryCounter_;
  r.cx = status_;
  r.dx = lastBadByte_ + 256 * lastBadPosition_;
  r.si = failedExchanges_;
  r.di = normalPacketsSent_;
}

void TTovrexIO::drvIdleAnswer(RegisterBlock& r) {
  if (r.ch() != 0) {
    // Only the lowest bit of cl counts, so 3 stores 1 and 2 stores 0.
    control_ = static_cast<std::uint8_t>(r.cl() & 1);
    clearMode(modeAltPoll);
  }
  r.ax = control_;
  r.bx = nullPacketsSent_;
  r.cx = syncPacketsSent_;
  r.dx = alternatePolls_;
  r.si = badBytes_;
  r.di = pollsAnswered_;
}

// One step of the search for the line rate. ax tells why no step was made: -1 port not ready, -2
// packet mode off, 1 a rate is still being tried, 0 no search running, -3 no rate index found.
// After a step it holds the answer of biosInit.
void TTovrexIO::drvBaudSearchStep(RegisterBlock& r) {
  std::int64_t request = r.bx;
  r.bx = 0;
  r.cx = mode_;
  r.ax = -1;
  if (!IsReady()) return;
  r.ax = -2;
  if (!packetMode_) return;
  // A negative request starts the search. Clearing modeTryingRate lets this same call go on to the
  // first rate instead of answering 1.
  if (request < 0 && !hasMode(modeSeeking)) {
    setMode(modeSeeking);
    clearMode(modeTryingRate);
  }
  r.ax = 1;
  if (hasMode(modeTryingRate)) return;
  r.ax = 0;
  if (!hasMode(modeSeeking)) return;
  r.ax = -3;
  if (!FindRateIndex(request, rateIndex_)) return;
  badByteRun_ = 0;
  setMode(modeTryingRate);
  const std::int32_t tried = rateIndex_;
  // biosInit takes the rate code from al and then overwrites ax with its result.
  r.ax = rateCodeTable[tried];
  biosInit(r);
  // Setting the line takes the index from the rate set, and the sixth step's
  // 28800 bit/s sits below 38400 in the table: the search keeps its own
  // place, so that the next step goes on to 9600 and every rate keeps its turn.
  rateIndex_ = tried;
  r.cx = mode_;
  r.bx = request;
}

void TTovrexIO::drvSkipPoll(RegisterBlock& r) {
  if (!packetMode_) {
    setStatus(stsNotReady);
    r.ax = -1;
    return;
  }
  if (r.ch() != 0) {
    if (r.cl() != 0)
      setMode(modeSkipPoll);
    else
      clearMode(modeSkipPoll);
  }
  r.ax = hasMode(modeSkipPoll) ? 1 : 0;
  r.bx = watchdogTicksLeft();
  r.cx = previousPollStartTime_;
  r.dx = resyncTime_;
  r.si = readFailures_;
  r.di = readCalls_;
}

void TTovrexIO::drvTrace(RegisterBlock& r) {
  r.ax = traceIndex_;
  r.bx = lastTransmitLength_;
  r.cx = lastReadCount_;
  r.dx = lastWriteCount_;
  // These are the addresses of the live traces, not copies. They must not be used once the port is
  // released.
  r.si = reinterpret_cast<std::int64_t>(&transmitTrace_[0]);
  r.di = reinterpret_cast<std::int64_t>(&receiveTrace_[0]);
}

// Reads the two head words first to learn the length, then the whole packet. cx stays zero on
// every failure, which drvTransmitFrom relies on.
void TTovrexIO::drvLoadPacket(RegisterBlock& r) {
  r.cx = 0;
  r.ax = -1;
  if (r.bx == 0) return;
  if (!sendBufferPresent_) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  if (!hasStatus(stsDone)) {
    setStatus(stsFailed | stsBusy);
    r.ax = status_;
    return;
  }
  std::uint16_t head[2];
  if (!readCallerMemory(r.bx, head, sizeof head)) {
    setStatus(stsFailed);
    r.ax = status_;
    r.cx = 0;
    return;
  }
  const std::uint16_t n = static_cast<std::uint16_t>(head[1] + 2);
  // One word more than the packet must fit, because armSendBuffer copies sendCount_ + 1 words: a
  // length word of 10 gives n = 12 and needs a buffer of 13.
  if (int{n} + 1 > sendSize_) {
    setStatus(stsBadPacket);
    r.ax = status_;
    return;
  }
  // Read into a temporary first, so a bad address halfway through leaves the send buffer and
  // sendCount_ unchanged.
  std::vector<std::uint16_t> words(n);
  if (!readCallerMemory(r.bx, words.data(), words.size() * 2)) {
    setStatus(stsFailed);
    r.ax = status_;
    r.cx = 0;
    return;
  }
  std::copy(words.begin(), words.end(), sendBuffer_.begin());
  sendCount_ = n;
  r.cx = n;
  r.ax = status_;
}

void TTovrexIO::drvCopySendBuffer(RegisterBlock& r) {
  // The caller's room is counted in words, and only the low 16 bits of cx are used. Too little
  // room copies nothing rather than a part.
  const int room = static_cast<int>(r.cx & 0xFFFF);
  r.cx = 0;
  r.ax = -1;
  if (r.bx == 0) return;
  if (!sendBufferPresent_) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  const int count = std::clamp<int>(sendCount_, 0, sendSize_);
  if (room < count) {
    setStatus(stsBadPacket);
    r.ax = status_;
    return;
  }
  if (!writeCallerMemory(r.bx, sendBuffer_.data(), static_cast<std::size_t>(count) * 2)) {
    r.ax = -1;
    r.cx = 0;
    return;
  }
  r.cx = count;
  r.ax = status_;
}

void TTovrexIO::drvCopyReply(RegisterBlock& r) {
  const int room = static_cast<int>(r.cx & 0xFFFF);
  r.cx = 0;
  r.ax = -1;
  if (r.bx == 0) return;
  if (!receive_.present()) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  // The clamp keeps the loop below inside the buffer whatever receiveIndex_ holds.
  const int count = std::clamp<int>(receiveIndex_, 0, receive_.size());
  if (room < count) {
    setStatus(stsOverflow);
    r.ax = status_;
    return;
  }
  // The words are gathered into one block so that a single checked copy can deliver them.
  std::vector<std::uint16_t> words(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) words[static_cast<std::size_t>(i)] = receive_.get(i);
  if (!writeCallerMemory(r.bx, words.data(), words.size() * 2)) {
    r.ax = -1;
    r.cx = 0;
    return;
  }
  r.cx = count;
  r.ax = status_;
}

void TTovrexIO::drvPutWord(RegisterBlock& r) {
  r.ax = -1;
  if (!sendBufferPresent_) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  // Stored all the same while an exchange runs; the armed copy is not touched.
  if (!hasStatus(stsDone)) setStatus(stsBusy);
  const auto value = static_cast<std::uint16_t>(r.bx & 0xFFFF);
  // An index outside the buffer addresses the checksum instead: with 300 words, cx = 299 stores
  // the last word, while 300 or -1 sets sendChecksum_.
  if (r.cx >= 0 && r.cx < sendSize_)
    sendBuffer_[static_cast<std::size_t>(r.cx)] = value;
  else
    sendChecksum_ = value;
  r.ax = status_;
}

void TTovrexIO::drvPutReplyWord(RegisterBlock& r) {
  r.ax = -1;
  if (!receive_.present()) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  // An unread reply is marked as overrun, but the word is stored all the same.
  if (hasStatus(stsReplyReady)) setStatus(stsReplyOverrun);
  const auto value = static_cast<std::uint16_t>(r.bx & 0xFFFF);
  if (r.cx >= 0 && r.cx < receive_.size())
    receive_.set(static_cast<int>(r.cx), value);
  else
    receiveSum_ = value;
  r.ax = status_;
}

void TTovrexIO::drvPeekSend(RegisterBlock& r) {
  // cx is both the index asked for and an answer, so it is saved before the registers are cleared.
  const std::int64_t index = r.cx;
  r.ax = -1;
  r.bx = r.cx = r.dx = 0;
  if (!sendBufferPresent_ || sendSize_ < 2) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  r.bx = sendBuffer_[0];
  r.cx = sendBuffer_[1];
  // Only dx is sign extended: a word of 0x8000 shows as -32768 here but as 32768 in bx or cx.
  r.dx = signExtend16(index >= 0 && index < sendSize_ ? sendBuffer_[static_cast<std::size_t>(index)]
                                                      : sendChecksum_.load());
  r.ax = status_;
}

void TTovrexIO::drvPeekReply(RegisterBlock& r) {
  const std::int64_t index = r.cx;
  r.ax = -1;
  r.bx = r.cx = r.dx = 0;
  if (!receive_.present() || receive_.size() < 2) {
    setStatus(stsNotReady);
    r.ax = status_;
    return;
  }
  if (!needsPacketMode(r)) return;
  r.bx = receive_.get(0);
  r.cx = receive_.get(1);
  r.dx = signExtend16(index >= 0 && index < receive_.size() ? receive_.get(static_cast<int>(index))
                                                            : receiveSum_.load());
  r.ax = status_;
}

void TTovrexIO::drvBannerByte(RegisterBlock& r) {
  // This call clears si and di, so the thread handles must be filled in after it. The qualified
  // name picks the function word, not this method of the same name.
  identifyWithoutPort(r, tovrex::drvBannerByte);
  r.si = threadHandle(timerThread_);
  r.di = threadHandle(receiverThread_);
}

// Also answers the function words that route does not know. It starts from the answer given
// without a port, then adds the descriptor and the line rate.
void TTovrexIO::drvIdentify(RegisterBlock& r) {
  identifyWithoutPort(r, tovrex::drvIdentify);
  r.bx = serial_.isOpen() ? serial_.fd() : 0;
  const std::int32_t rate = rate_;
  // The rate is given as a divisor of 115200: 9600 gives 12 and 28800 gives 4. The range check
  // also keeps a rate of zero out of the division.
  r.si = (rate >= 1 && rate <= 115200) ? 115200 / rate : 1;
}

}  // namespace orvalis::tovrex::detail
