// A Yarvix instrument on a pseudo-terminal. Like the real analyzers and
// audiometers it is the master of the line: it polls on its own timer
// whatever the PC does, waits a short answer window after each poll, reads
// the PC's QPAK packet, checks it and answers it.
//
// What it answers comes from data: a table of command code -> handler, a
// model profile and a state store that handlers read and change (menu states,
// test-data blocks, curves and labels the PC wrote). Faults are injected from
// outside: bad checksums, refusals, silence, cut-short replies, line noise,
// alternate polls, polls that stop, another line rate, a port held busy.
//
// It runs in-process for tests (start() opens the pseudo-terminal pair and a
// thread) and as the program yarvix-sim. It survives the PC closing and
// reopening its side of the line.
#pragma once

#include "driver/QpakWire.h"
#include "sim/ModelProfile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvalis::sim {

using qpak::QpakPacket;

struct SimulatorConfig {
  std::chrono::milliseconds pollInterval{20};  // from the end of one exchange to the next poll
  std::chrono::milliseconds answerWindow{40};  // how long the PC has to start its packet
  std::chrono::milliseconds byteGap{40};       // longest pause inside a packet
  std::chrono::milliseconds replyDelay{0};     // the instrument's thinking time
  // How long the PC waits for a reply to start (the program's response
  // time-out is a little longer): a reply later than this may find the PC
  // gone, and the same packet after it is then the PC's retry.
  std::chrono::milliseconds replyWindow{1000};
  std::uint32_t lineRate = 9600;               // the instrument's own rate
  std::size_t maxDataWords = 2096;             // longest packet it accepts
  bool paceAtLineRate = false;                 // take as long as the bytes would on a real line
  // When set, the PC is handed this symbolic link to the device instead of
  // the device itself; it exists only while the simulator runs. The kernel
  // gives a freed pseudo-terminal number to the next one opened, so a device
  // path kept after stop() may lead into another program's line; a removed
  // link leads nowhere.
  std::string portLink;
  ModelProfile profile;
};

// State that handlers keep between commands; tests read and seed it through
// InstrumentSimulator::withState.
struct SimState {
  std::map<std::string, std::int64_t> values;                 // state words, counters, settings
  std::map<std::string, std::vector<std::uint16_t>> blocks;   // test data, curves, labels
  std::map<std::string, std::vector<std::string>> scripts;    // operator scripts, one command a line
  // Where a handler tells the person running the simulator that it cannot
  // serve what the PC asked for; unset in tests, which read the log instead.
  std::function<void(const std::string&)> notice;
};

// One packet as the simulator received it.
struct LoggedPacket {
  QpakPacket packet;
  bool checksumOk = true;
  std::uint16_t checksum = 0;
  std::vector<std::uint8_t> bytes;
  bool late = false;  // came after the answer window: logged, not answered
  // The same bytes again at the next poll after a reply that went out later
  // than the reply window: what a PC sends when it stopped waiting for that
  // reply before it came. The command is carried out again, as an instrument
  // would, but it is the PC's retry, not a second command of the program's.
  bool repeat = false;

  // A copy the PC sent again, not a command of its own: a packet that came
  // too late to be answered (the PC sends it again at the next poll, unless
  // it is a sync, which wants no answer and is sent once) or a retry.
  bool sentAgain() const { return repeat || (late && packet.code != qpak::nullCommand); }
};

// What a handler gets: the command, the model, the state and the log so far.
// Handlers run on the simulator's thread with its lock held: they use only
// the context and never call the simulator itself.
struct SimContext {
  const ModelProfile& profile;
  SimState& state;
  const std::vector<LoggedPacket>& log;
};

// A command code as the program's tables give it (a signed word) in the form
// the wire and the handler table carry.
constexpr std::uint16_t commandCode(std::int16_t code) { return static_cast<std::uint16_t>(code); }

// The reply to send, or nullopt to stay silent.
using CommandHandler = std::function<std::optional<QpakPacket>(const QpakPacket& command, SimContext& context)>;

// A reply that echoes the command's code with the given data words.
inline QpakPacket replyTo(const QpakPacket& command, std::vector<std::uint16_t> data = {}) {
  return QpakPacket{command.code, std::move(data)};
}

enum class Fault {
  // Each spoils the next reply (one per command answered).
  BadReplyChecksum,  // reply sent with a wrong checksum
  Nak,               // NAK packet instead of the reply
  Silence,           // no reply at all
  TruncatedReply,    // only the first half of the reply's bytes
  WrongEcho,         // reply code differs from the command
  ShortReply,        // a well-formed reply that stops after its first data word
  // Spoils the next poll.
  GarbageBeforePoll,  // noise bytes on the line just before the poll
};

// Counts of what the simulator did.
struct SimStats {
  std::uint64_t polls = 0;
  std::uint64_t alternatePolls = 0;
  std::uint64_t garbledPolls = 0;
  std::uint64_t replies = 0;
  std::uint64_t naksSent = 0;
  std::uint64_t syncsReceived = 0;
};

class InstrumentSimulator {
 public:
  static constexpr int kAlways = -1;

  explicit InstrumentSimulator(SimulatorConfig config = {});
  ~InstrumentSimulator();
  InstrumentSimulator(const InstrumentSimulator&) = delete;
  InstrumentSimulator& operator=(const InstrumentSimulator&) = delete;

  // Opens the pseudo-terminal pair and starts polling. False on failure.
  bool start();
  void stop();
  // The PC's side of the line, e.g. /dev/pts/3, or the port link when one is
  // set (set TOVREX_COMn to it).
  const std::string& devicePath() const { return devicePath_; }

  // ---- Answers ----
  void setHandler(std::uint16_t code, CommandHandler handler);
  void removeHandler(std::uint16_t code);
  // For codes without a handler of their own; the default echoes the code
  // with no data words.
  void setDefaultHandler(CommandHandler handler);
  void setProfile(ModelProfile profile);
  void withState(const std::function<void(SimState&)>& use);

  // ---- Faults and line conditions ----
  // times: how many replies (or polls) it spoils; kAlways until clearFaults().
  // With `onlyCode` a reply fault spoils only the replies to that command;
  // `after` such replies go through whole before the first it spoils.
  void injectFault(Fault fault, int times = 1, std::optional<std::uint16_t> onlyCode = std::nullopt, int after = 0);
  void clearFaults();
  // After each sync packet the next `polls` polls are alternate polls.
  void setAlternatePollsAfterSync(int polls);
  // Stopping waits for the poll cycle under way to end, so that no poll goes
  // out once this returns.
  void setPollsStopped(bool stopped);
  // The instrument's own rate. While the PC's side is set to another rate it
  // sends garbled polls and ignores the PC, as a real line would.
  void setLineRate(std::uint32_t bitsPerSecond);
  std::uint32_t lineRate() const { return lineRate_; }
  // The rate the PC set on its side; 0 when it cannot be read.
  std::uint32_t pcLineRate() const;
  // Holds the device so that the PC cannot open it.
  bool setPortBusy(bool busy);
  // Writes bytes onto the line at once, outside the polling cycle.
  void sendRaw(const std::vector<std::uint8_t>& bytes);

  // ---- What happened ----
  std::vector<LoggedPacket> packetLog() const;
  void clearLog();
  // Waits until the log holds at least `count` packets.
  bool waitForPackets(std::size_t count, std::chrono::milliseconds timeout) const;
  // Whether bytes the PC has written lie on the line not yet taken into the
  // log. A packet being read when this is asked is waited for, so once it
  // says no, everything the PC sent before the question is in the log.
  bool lineHoldsUnread() const;
  // Every byte read from the line, packets and stray bytes alike.
  std::vector<std::uint8_t> receivedBytes() const;
  SimStats stats() const;

  // The bytes the simulator sends in place of a poll while the rates differ.
  static const std::vector<std::uint8_t>& garbledPoll();

 private:
  void run();
  void serveOnePoll();
  bool pcSideOpen() const;
  void discardInput(bool logLatePackets = true);
  std::vector<std::uint8_t> readPacketBytes(std::optional<qpak::ParseResult>& parsed,
                                            std::unique_lock<std::recursive_mutex>& reading);
  bool waitReadable(std::chrono::milliseconds timeout) const;
  void writeLine(const std::vector<std::uint8_t>& bytes);
  // True when a reply went out.
  bool answer(const LoggedPacket& received, std::optional<QpakPacket> reply);
  std::optional<Fault> takeFault(bool forPoll, std::optional<std::uint16_t> code = std::nullopt);
  void noteReceived(const std::uint8_t* bytes, std::size_t n);

  SimulatorConfig config_;
  int master_ = -1;
  int stopFd_ = -1;  // readable once a stop is requested: ends every wait on the line at once
  std::atomic<int> busyFd_{-1};
  std::string devicePath_;
  std::string ptsName_;
  std::thread thread_;
  std::atomic<bool> stopRequest_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;

  std::atomic<bool> pollsStopped_{false};
  std::atomic<std::uint32_t> lineRate_{9600};
  std::atomic<int> altPollsAfterSync_{0};
  std::atomic<long long> replyDelayMs_{0};
  std::atomic<long long> pollIntervalMs_{20};
  int altPollsPending_ = 0;  // simulator thread only
  // The packet answered last and whether its reply went out late (simulator
  // thread only): the next packet with its bytes is then the PC's retry.
  std::vector<std::uint8_t> lastAnswered_;
  bool lastReplyLate_ = false;
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<bool> inCycle_{false};

  // Held from taking bytes off the line until they are in the log.
  mutable std::recursive_mutex lineMutex_;
  mutable std::mutex mutex_;  // handlers, profile, state, faults, log, stats
  mutable std::condition_variable logChanged_;
  std::map<std::uint16_t, CommandHandler> handlers_;
  CommandHandler defaultHandler_;
  SimState state_;
  struct PendingFault {
    Fault fault;
    int times;
    std::optional<std::uint16_t> onlyCode;
    int after = 0;  // matching replies still to go through whole
  };
  std::deque<PendingFault> faults_;
  std::vector<LoggedPacket> log_;
  std::vector<std::uint8_t> received_;
  SimStats stats_;
  std::mutex writeMutex_;
};

}  // namespace orvalis::sim
