// The driver's object for one serial port: the device, the receiver and timer
// threads, the send and receive buffers, the exchange words STATUS, MODE and
// CONTROL, the timer settings, the counters and the traces.
//
// Three threads share the object: the caller's thread (every driver function,
// through the dispatcher), the receiver and the timer. The words and counters
// they share are atomics changed bit by bit or count by count, so no change of
// one thread is lost by another. The armed packet is copied when it is armed,
// so nothing the caller stores afterwards can change a packet that may still
// be sent again.
#pragma once

#include "driver/Tovrex32.h"
#include "WordBuffer.h"
#include "serial/SerialPort.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace orvalis::tovrex::detail {

inline constexpr int kStagingSize = 4201;
inline constexpr int kTraceSize = 2101;
inline constexpr std::int32_t kCounterMax = 2147483647;

class TTovrexIO {
 public:
  explicit TTovrexIO(int portIndex);
  ~TTovrexIO();
  TTovrexIO(const TTovrexIO&) = delete;
  TTovrexIO& operator=(const TTovrexIO&) = delete;

  // ---- Extended functions (ah = 0xFF) ----
  void drvOpenClose(RegisterBlock& r);
  void drvRawTiming(RegisterBlock& r);
  void drvPortState(RegisterBlock& r);
  void drvPacketMode(RegisterBlock& r);
  void drvTransmitFrom(RegisterBlock& r);
  void drvReceiveTo(RegisterBlock& r);
  void drvStatus(RegisterBlock& r);
  void drvReset(RegisterBlock& r);
  void drvTransmit(RegisterBlock& r);
  void drvAcknowledge(RegisterBlock& r);
  void drvSetTimer(RegisterBlock& r);
  void drvBufferSize(RegisterBlock& r);
  void drvSyncErrors(RegisterBlock& r);
  void drvIdleAnswer(RegisterBlock& r);
  void drvBaudSearchStep(RegisterBlock& r);
  void drvSkipPoll(RegisterBlock& r);
  void drvTrace(RegisterBlock& r);
  void drvLoadPacket(RegisterBlock& r);
  void drvCopySendBuffer(RegisterBlock& r);
  void drvCopyReply(RegisterBlock& r);
  void drvPutWord(RegisterBlock& r);
  void drvPutReplyWord(RegisterBlock& r);
  void drvPeekSend(RegisterBlock& r);
  void drvPeekReply(RegisterBlock& r);
  void drvBannerByte(RegisterBlock& r);
  void drvIdentify(RegisterBlock& r);

  // ---- BIOS-style services (ah = 0 to 3) ----
  void biosInit(RegisterBlock& r);
  void biosSendByte(RegisterBlock& r);
  void biosReceiveByte(RegisterBlock& r);
  void biosStatus(RegisterBlock& r);

  void Close();

  // Rate index lookup of the rate table; may change rate and index in place.
  static bool FindRateIndex(std::int64_t& rate, std::int32_t& index);

 private:
  // ---- Device and line (TTovrexIO.cpp) ----
  bool Open(RegisterBlock& r);
  bool SetTimeouts();
  bool SetLine();
  bool IsReady() const;
  bool StartReceiver();
  bool StartTimer();
  void StopReceiver();
  void StopTimer();
  void PauseReceiver();
  void ResumeReceiver();
  void SetSendBufferSize(int words);
  void SetReceiveBufferSize(int words);
  bool ComputeChecksum();
  void wakeReceiver();
  void setReceiverState(int state);
  void flagRelease();
  int writeTimeoutMs(std::size_t bytes) const;

  // ---- Receiver (PacketReceiver.cpp) ----
  void ReceiverLoop();
  void InitReceiver();
  bool RunReceiverStep();  // true when the step needs no input to go on
  void RunRawStep(bool& ringFull);
  int ReadByte();
  void NoteLineErrors(std::uint8_t bits);
  void NoteDeviceErrors(const serial::LineErrors& e);
  void ResetToPoll();
  void RejectByte(int b);
  void FinishReply();
  void RecoverRead();
  void CompletePoll();
  void StepDrain();
  bool StoreReplyWord(std::uint16_t word);
  void WaitForInput(int timeoutMs);
  void WaitForWake(int timeoutMs);
  void trace(int position, int value);
  void transition(int next);

  // ---- Timer (PortTimer.cpp) ----
  void TimerLoop();
  // The timer sleeps until the next deadline it must act on. Deadlines are
  // times of the steady clock in ms; a countdown of n ticks runs out n ticks
  // of the tick in force from when it is (re)started.
  static std::int64_t steadyMs();
  int currentTickMs() const;
  void restartWatchdog();
  void restartActiveTimeout();
  std::int32_t watchdogTicksLeft() const;
  // Whether bytes have come that the receiver has not yet taken: unread on
  // the line, or read but not yet worked through. A countdown that runs out
  // while they wait was counted while the receiver was not running, not
  // while the line was silent.
  bool receiverBehind() const;
  // After a change that may bring the timer's next deadline forward: the
  // timer looks at its deadlines again.
  void wakeTimer();
  // The free tick counter counts ticks of the tick in force while the timer
  // runs; it is worked out from the clock, not counted by waking up.
  std::int32_t freeTicks();
  void setFreeTicks(std::int32_t value);
  void rebaseFreeTicks(bool running);
  void rescaleDeadlines(int oldTickMs, int newTickMs);
  // Changes the tick in force (the tick lengths or packet mode): the free
  // ticks counted so far stay, and the countdowns keep their ticks left.
  void changeTick(const std::function<void()>& change);

  // ---- Arming (ExtendedFunctions.cpp) ----
  void armSendBuffer();
  bool needsPacketMode(RegisterBlock& r);

  // ---- Shared helpers ----
  void setStatus(std::uint16_t bits) { status_.fetch_or(bits); }
  void clearStatus(std::uint16_t bits) { status_.fetch_and(static_cast<std::uint16_t>(~bits)); }
  void setMode(std::uint16_t bits) { mode_.fetch_or(bits); }
  void clearMode(std::uint16_t bits) { mode_.fetch_and(static_cast<std::uint16_t>(~bits)); }
  bool hasStatus(std::uint16_t bits) const { return (status_.load() & bits) != 0; }
  bool hasMode(std::uint16_t bits) const { return (mode_.load() & bits) != 0; }
  static void addSaturating(std::atomic<std::int32_t>& counter, std::int32_t n);
  static void addWrapping(std::atomic<std::int32_t>& counter);
  static std::uint32_t millisecondClock();

  const int portIndex_;
  serial::SerialPort serial_;
  std::thread receiverThread_;
  std::thread timerThread_;
  int wakeFd_ = -1;  // wakes the receiver out of its wait for input
  std::mutex timerMutex_;
  std::condition_variable timerWake_;

  std::atomic<bool> receiverRunning_{false};
  std::atomic<bool> timerRunning_{false};
  std::atomic<bool> packetMode_{false};
  std::atomic<bool> pauseRequest_{false};
  std::atomic<bool> receiverStopRequest_{false};
  std::atomic<bool> timerStopRequest_{false};
  std::atomic<bool> receiverPaused_{true};
  std::atomic<bool> receiverInitialized_{false};

  std::atomic<std::int32_t> state_{0};
  std::atomic<std::uint16_t> status_{0x00A0};
  std::atomic<std::uint16_t> mode_{0};
  std::atomic<std::uint8_t> control_{0};
  std::atomic<std::uint8_t> lineErrors_{0};

  std::atomic<std::int32_t> syncErrors_{0};
  std::atomic<std::uint16_t> badByteRun_{0};
  std::atomic<std::uint8_t> lastBadByte_{0};
  std::atomic<std::uint8_t> lastBadPosition_{0};

  std::vector<std::uint16_t> sendBuffer_;  // caller's thread only
  bool sendBufferPresent_ = false;
  WordBuffer receive_;
  std::atomic<std::int32_t> sendCount_{0};
  std::atomic<std::int32_t> receiveIndex_{0};
  std::atomic<std::uint16_t> sendChecksum_{0};
  std::atomic<std::uint16_t> receiveSum_{0};
  std::atomic<std::int32_t> sendSize_{0};
  std::atomic<std::int32_t> receiveSize_{0};
  std::atomic<std::int32_t> retryCounter_{0};

  // The packet as armed, in wire bytes with its checksum; the receiver writes
  // only this copy.
  std::mutex armedMutex_;
  std::vector<std::uint8_t> armedBytes_;
  std::vector<std::uint16_t> armedHead_;  // first words, for the transmit trace

  std::atomic<std::int32_t> ringWrite_{0};
  std::atomic<std::int32_t> ringRead_{0};
  std::atomic<std::int32_t> ringCount_{0};
  std::atomic<std::uint16_t> serviceStatus_{0x6000};

  std::atomic<std::uint8_t> packetTick_{55};
  std::atomic<std::uint8_t> rawTick_{10};
  std::atomic<std::int32_t> pollWatchdog_{100};
  std::atomic<std::int64_t> watchdogDeadlineMs_{0};
  std::atomic<std::int32_t> timeoutPhase_{0};
  std::atomic<std::int32_t> activeTimeout_{0};
  std::atomic<std::int64_t> activeDeadlineMs_{0};
  std::atomic<std::int32_t> receiveTimeout_{100};
  std::atomic<std::int32_t> responseTimeout_{100};
  // The free tick counter: its value at baseMs, and whether it runs.
  std::mutex freeTicksMutex_;
  std::int64_t freeTicksBase_ = 0;
  std::int64_t freeTicksBaseMs_ = 0;
  int freeTicksTickMs_ = 1;
  bool freeTicksRunning_ = false;

  // Receiver thread only.
  int stagedCount_ = 0;
  int stagedPosition_ = 0;
  std::uint8_t staging_[kStagingSize] = {};
  int badByteLimit_ = 6;
  int stepState_ = 0;
  int pollPosition_ = 0;
  std::uint8_t lowByte_ = 0;
  std::int32_t lastValue_ = -1;
  std::uint16_t wordsRemaining_ = 0;
  bool inputHungUp_ = false;
  // For the timer: the receiver has taken bytes off the line and has not yet
  // gone back to waiting, so it is still working through them. Set before a
  // read, so no byte is ever off the line without it, and cleared only when
  // the receiver waits again, so a receiver held off the processor between
  // its last byte and the packet's end is not taken for a silent line.
  std::atomic<bool> inputStaged_{false};

  std::atomic<std::uint32_t> pollStartTime_{0};
  std::atomic<std::uint32_t> previousPollStartTime_{0};
  std::atomic<std::uint32_t> resyncTime_{0};

  std::atomic<std::int32_t> pollsAnswered_{0};
  std::atomic<std::int32_t> badBytes_{0};
  std::atomic<std::int32_t> failedExchanges_{0};
  std::atomic<std::int32_t> readCalls_{0};
  std::atomic<std::int32_t> readFailures_{0};
  std::atomic<std::int32_t> nullPacketsSent_{0};
  std::atomic<std::int32_t> syncPacketsSent_{0};
  std::atomic<std::int32_t> alternatePolls_{0};
  std::atomic<std::int32_t> normalPacketsSent_{0};

  std::atomic<std::int32_t> lastReadCount_{0};
  std::atomic<std::int32_t> lastWriteCount_{0};
  std::atomic<std::int32_t> receiveTrace_[kTraceSize] = {};
  std::atomic<std::int32_t> transmitTrace_[kTraceSize] = {};
  std::atomic<std::int32_t> traceIndex_{0};
  std::atomic<std::int32_t> lastTransmitLength_{0};
  std::atomic<std::int32_t> totalReceived_{0};

  std::atomic<std::int32_t> rate_{9600};
  std::int32_t rateIndex_ = 0;  // caller's thread only
  std::atomic<std::uint8_t> receiveWaitFactor_{40};
  std::atomic<std::uint8_t> sendWaitFactor_{25};
  // Write time-out set at open: per byte and once per write, in ms.
  int writeTimeoutPerByteMs_ = 250;
  int writeTimeoutExtraMs_ = 10;
};

// Sets the release flag of a port in the dispatcher's table; an index outside
// 0 to 99 is ignored.
void flagPortRelease(std::int64_t portIndex);

// Identity answers without a port object.
void identifyWithoutPort(RegisterBlock& r, std::uint16_t word);
void copyBanner(RegisterBlock& r);
std::int64_t bannerAddress();
std::uint8_t bannerByte(int position);

// Raises the calling thread to the highest ordinary priority the process may
// set; never a real-time policy.
void raiseThreadPriority();

}  // namespace orvalis::tovrex::detail
