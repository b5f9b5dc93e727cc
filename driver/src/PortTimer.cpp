// The timer thread: the poll watchdog, the response and receive time-outs
// that end an attempt, the countdowns of the plain serial services and a free
// tick counter. It counts in ticks: the packet tick with packet mode on, the
// raw tick with it off. Its sleep is a wait that a stop request ends at once.
#include "TTovrexIO.h"

#include <chrono>

namespace orvalis::tovrex::detail {

void TTovrexIO::TimerLoop() {
  watchdogCountdown_ = pollWatchdog_.load();
  activeCountdown_ = activeTimeout_.load();

  std::unique_lock lock(timerMutex_);
  while (!timerStopRequest_) {
    if (receiveByteCountdown_ > 0) receiveByteCountdown_.fetch_sub(1);
    if (sendByteCountdown_ > 0) sendByteCountdown_.fetch_sub(1);

    if (pollWatchdog_ != 0 && !hasMode(modeSent)) {
      if (watchdogCountdown_ != 0)
        watchdogCountdown_.fetch_sub(1);
      else
        setStatus(stsNoPoll);
    }

    if (activeTimeout_ != 0) {
      if (activeCountdown_ != 0) {
        activeCountdown_.fetch_sub(1);
      } else {
        activeCountdown_ = activeTimeout_.load();
        const std::uint16_t mode = mode_;
        int state = state_;
        // Ending the attempt starts by taking the receiver back to state 0
        // from the very state it was seen in; a receiver that has just ended
        // the attempt itself has moved on, and the time-out is then void.
        if ((mode & (modeAwaitReply | modeDraining | modeReceiving)) && state != 0 &&
            state_.compare_exchange_strong(state, 0)) {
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
        }
      }
    }

    addWrapping(freeTicks_);

    int tick = packetMode_ ? packetTick_ : rawTick_;
    if (tick == 0) tick = 1;
    timerWake_.wait_for(lock, std::chrono::milliseconds(tick), [this] { return timerStopRequest_.load(); });
  }
  timerRunning_ = false;
}

}  // namespace orvalis::tovrex::detail
