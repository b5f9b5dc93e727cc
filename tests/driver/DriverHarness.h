// The driver as the instrument link uses it, over a pseudo-terminal against
// the instrument simulator, with short ticks so exchanges and time-outs take
// milliseconds.
#pragma once

#include "driver/Tovrex32.h"
#include "sim/InstrumentSimulator.h"
#include "support/PortLinks.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvalis::testing {

using tovrex::RegisterBlock;

inline RegisterBlock callDriver(RegisterBlock r) {
  CallTovrex(&r);
  return r;
}

// An extended function on a port: ax = word, dx = port, bx and cx as given.
inline RegisterBlock extended(std::uint16_t word, int port, std::int64_t bx = 0, std::int64_t cx = 0) {
  RegisterBlock r;
  r.ax = word;
  r.bx = bx;
  r.cx = cx;
  r.dx = port;
  return callDriver(r);
}

// A BIOS-style service: ah = service, al = data.
inline RegisterBlock service(std::uint8_t ah, std::uint8_t al, int port) {
  RegisterBlock r;
  r.setAh(ah);
  r.setAl(al);
  r.dx = port;
  return callDriver(r);
}

inline std::int64_t cxOf(std::uint8_t ch, std::uint8_t cl) { return (ch << 8) | cl; }

inline std::uint16_t statusOf(int port) {
  return static_cast<std::uint16_t>(extended(tovrex::drvStatus, port).ax);
}
inline std::uint16_t modeOf(int port) { return static_cast<std::uint16_t>(extended(tovrex::drvStatus, port).cx); }

// How long a wait for something the driver or the simulator does by its own
// time-outs may take before the test calls it a hang: far beyond any such
// time-out, so that however busy the machine is, only a fault reaches it.
inline constexpr std::chrono::milliseconds kHangGuard{60000};

// Polls until pred holds (false after the hang guard).
inline bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kHangGuard) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}

// Timings for the tests: a 2 ms driver tick, so every time-out is short, and
// reply time-outs long enough that a reply delayed by a busy machine is never
// cut off (a pseudo-terminal on a loaded machine can hold bytes for some
// hundreds of milliseconds). They cost nothing while replies come. Tests of
// the time-outs themselves shorten them and space the simulator's polls
// further apart than they are.
struct LinkTiming {
  int tickMs = 2;
  int watchdogTicks = 200;
  int responseTicks = 1000;
  int receiveTicks = 1000;
};

inline sim::SimulatorConfig fastSimulator() {
  sim::SimulatorConfig config;
  config.pollInterval = std::chrono::milliseconds(50);
  config.answerWindow = std::chrono::milliseconds(40);
  config.byteGap = std::chrono::milliseconds(40);
  return config;
}

// For tests that count the packets of an exchange: an answer window wide
// enough that a packet held up on a busy machine is still an answer and not
// a lost attempt. It ends as soon as the PC answers, so it costs time only on
// polls the PC leaves unanswered.
inline sim::SimulatorConfig patientSimulator() {
  sim::SimulatorConfig config = fastSimulator();
  config.answerWindow = std::chrono::milliseconds(500);
  config.byteGap = std::chrono::milliseconds(500);
  return config;
}

inline sim::SimulatorConfig withPortLink(sim::SimulatorConfig config) {
  if (config.portLink.empty()) config.portLink = testing::nextPortLink();
  return config;
}

// A simulator on COMn (port index n-1) and the driver's port on it.
class DriverLink {
 public:
  explicit DriverLink(int port = 0, sim::SimulatorConfig config = fastSimulator())
      : port_(port), simulator_(withPortLink(std::move(config))) {
    simulator_.start();
    variable_ = "TOVREX_COM" + std::to_string(port + 1);
    ::setenv(variable_.c_str(), simulator_.devicePath().c_str(), 1);
  }
  ~DriverLink() {
    extended(tovrex::drvOpenClose, port_, 0, tovrex::closeRequest);
    ::unsetenv(variable_.c_str());
  }

  int port() const { return port_; }
  sim::InstrumentSimulator& sim() { return simulator_; }

  bool open() { return extended(tovrex::drvOpenClose, port_, 0, tovrex::openRequest).al() == 1; }

  // Open, packet mode on, timers, line rate: the link's set-up. The polls
  // wait until it is done: one that came halfway through would go unanswered
  // and cost the test a whole answer window.
  bool openForPackets(const LinkTiming& t = {}, std::uint8_t rateCode = tovrex::rateCode9600) {
    simulator_.setPollsStopped(true);
    const bool ready = setUpForPackets(t, rateCode);
    simulator_.setPollsStopped(false);
    return ready;
  }
  bool setUpForPackets(const LinkTiming& t, std::uint8_t rateCode) {
    if (!open()) return false;
    if (extended(tovrex::drvPacketMode, port_, 0, cxOf(0xFF, 0xFF)).al() != 1) return false;
    setTimer(tovrex::timerPacketTick, t.tickMs);
    setTimer(tovrex::timerPollWatchdog, t.watchdogTicks);
    setTimer(tovrex::timerResponseTimeout, t.responseTicks);
    setTimer(tovrex::timerReceiveTimeout, t.receiveTicks);
    return service(tovrex::biosInit, rateCode, port_).ax != -1;
  }

  RegisterBlock setTimer(std::uint8_t selector, std::int64_t value) {
    return extended(tovrex::drvSetTimer, port_, value, cxOf(selector, 1));
  }

  // Puts the packet word by word and arms it; returns drvTransmit's block.
  RegisterBlock arm(std::uint16_t command, const std::vector<std::uint16_t>& data = {}) {
    extended(tovrex::drvPutWord, port_, command, 0);
    extended(tovrex::drvPutWord, port_, static_cast<std::int64_t>(data.size()), 1);
    for (std::size_t i = 0; i < data.size(); ++i)
      extended(tovrex::drvPutWord, port_, data[i], static_cast<std::int64_t>(i + 2));
    return extended(tovrex::drvTransmit, port_);
  }

  // Waits for stsDone, which the driver's retry limit brings at the latest;
  // returns the final STATUS.
  std::uint16_t waitDone() {
    waitUntil([&] { return (statusOf(port_) & tovrex::stsDone) != 0; });
    return statusOf(port_);
  }

  std::uint16_t exchange(std::uint16_t command, const std::vector<std::uint16_t>& data = {}) {
    arm(command, data);
    return waitDone();
  }

  // Reply words 2..N+1 read one by one, as the link reads them.
  std::vector<std::uint16_t> replyData() {
    const RegisterBlock head = extended(tovrex::drvPeekReply, port_, 0, 1);
    std::vector<std::uint16_t> words;
    for (std::int64_t i = 0; i < head.cx; ++i)
      words.push_back(static_cast<std::uint16_t>(extended(tovrex::drvPeekReply, port_, 0, i + 2).dx));
    return words;
  }

  // Packets other than sync and null packets the driver has written.
  std::int64_t packetsWritten() { return extended(tovrex::drvSyncErrors, port_).di; }

  // How many times the simulator received a packet with this command code.
  std::size_t timesReceived(std::uint16_t command) {
    std::size_t n = 0;
    for (const auto& p : simulator_.packetLog())
      if (p.packet.code == command) ++n;
    return n;
  }

 private:
  int port_;
  sim::InstrumentSimulator simulator_;
  std::string variable_;
};

}  // namespace orvalis::testing
