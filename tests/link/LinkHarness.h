// The link as the program runs it, through the real Tovrex32 driver over
// pseudo-terminals against simulated Yarvix instruments. Every COM number
// without an instrument points at a device path that does not exist, so an
// open there fails at once instead of waiting out a watchdog.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instruments/YarvixCommandSet.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "link/NeighbourState.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "sim/InstrumentSimulator.h"
#include "support/LinkQuiet.h"
#include "support/PortLinks.h"
#include "support/TempProgramFolder.h"

namespace orvalis::qpak {

// How a packet reads in a failed expectation: its code, then up to four data words.
inline void PrintTo(const QpakPacket& p, std::ostream* os) {
  *os << p.code;
  if (!p.data.empty()) {
    *os << "[";
    for (std::size_t i = 0; i < p.data.size() && i < 4; ++i)
      *os << (i ? "," : "") << static_cast<std::int16_t>(p.data[i]);
    if (p.data.size() > 4) *os << ",...";
    *os << "]";
  }
}

}  // namespace orvalis::qpak

namespace orvalis::testing {

using Words = std::vector<std::uint16_t>;

// One packet as the instrument received it: its code and data words.
using Packet = sim::QpakPacket;

inline Packet sync() { return {static_cast<std::uint16_t>(cmdSync), {}}; }
inline Packet cmd(std::int16_t code, std::initializer_list<std::int16_t> data = {}) {
  Packet p{static_cast<std::uint16_t>(code), {}};
  for (std::int16_t w : data) p.data.push_back(static_cast<std::uint16_t>(w));
  return p;
}

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home / "NOAHModule");
    shellState().settingsFilePath = settingsFile;
    linkState() = LinkState{};
    // Every port at 9600 bit/s and the search on, as a fresh settings file gives.
    shellTables().baudCodePerPort.fill(kDefaultBaudCode);
    shellTables().autoBaudSearch = true;
    setClock(nullptr);
    captureFlags() = CaptureFlags{};
    ansiSessionAnalyzer() = AnsiSessionAnalyzer{};
    shellState().analyzerPortIndex = 0;
    shellState().audiometerPortIndex = 1;
    for (int n = 1; n <= comPortCount; ++n) pointComAt(n, (home / ("missing/ttyCOM" + std::to_string(n))).string());
    previousPointerSink = setPointerSink(&pointer);
  }

  void TearDown() override {
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulators.clear();
    for (int n = 1; n <= comPortCount; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    clearMousePointers();
    setPointerSink(previousPointerSink);
    setClock(nullptr);
  }

  static void pointComAt(int comNumber, const std::string& path) {
    ::setenv(("TOVREX_COM" + std::to_string(comNumber)).c_str(), path.c_str(), 1);
  }

  // A simulated instrument of the named stock model on COMn.
  sim::InstrumentSimulator& addInstrument(int comNumber, const std::string& model, std::uint32_t rate = 9600) {
    return addInstrument(comNumber, sim::yarvixProfile(model), rate);
  }
  sim::InstrumentSimulator& addInstrument(int comNumber, sim::ModelProfile profile, std::uint32_t rate = 9600) {
    sim::SimulatorConfig config;
    // A generous answer window: on a loaded machine the driver's receiver may
    // answer a poll late, and a packet the instrument gives up on is lost
    // without a trace when it is a sync.
    config.pollInterval = std::chrono::milliseconds(10);
    config.answerWindow = std::chrono::milliseconds(150);
    config.lineRate = rate;
    config.profile = std::move(profile);
    config.portLink = nextPortLink();
    auto simulator = std::make_unique<sim::InstrumentSimulator>(config);
    EXPECT_TRUE(simulator->start());
    sim::installYarvixCommandSet(*simulator);
    pointComAt(comNumber, simulator->devicePath());
    auto& ref = *simulator;
    simulators[comNumber] = std::move(simulator);
    return ref;
  }

  static bool linkQuiet(sim::InstrumentSimulator& simulator) { return testing::linkQuiet(simulator); }
  static void waitQuiet(sim::InstrumentSimulator& simulator) { testing::waitQuiet(simulator); }

  // The packets the instrument has received, once at least `atLeast` have
  // come or the link has gone quiet short of them. On a loaded machine a
  // packet of the driver can miss the instrument's answer window, or the
  // instrument's reply can come after the driver stopped waiting for it: the
  // driver then sends the packet again. Such a copy is the wire's retry, not
  // another command of the program, so it is left out.
  static std::vector<Packet> packets(sim::InstrumentSimulator& simulator, std::size_t atLeast = 0) {
    for (;;) {
      const bool quiet = atLeast > 0 && linkQuiet(simulator);
      std::vector<Packet> result;
      for (const sim::LoggedPacket& logged : simulator.packetLog())
        if (!logged.sentAgain()) result.push_back(logged.packet);
      if (result.size() >= atLeast || quiet) return result;
      simulator.waitForPackets(simulator.packetLog().size() + 1, std::chrono::milliseconds(2));
    }
  }

  // Everything the program has sent by now, once the link is quiet.
  static std::vector<Packet> packetsWhenQuiet(sim::InstrumentSimulator& simulator) {
    waitQuiet(simulator);
    return packets(simulator);
  }

  // The packets after the last one with the given code (the end of an identification).
  static std::vector<Packet> packetsAfterLast(const std::vector<Packet>& all, std::initializer_list<std::int16_t> codes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::int16_t code : codes)
        if (all[i].code == static_cast<std::uint16_t>(code)) start = i + 1;
    }
    return std::vector<Packet>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());
  }

  std::string setting(const char* section, const std::string& key) {
    return ReadIniValue(settingsFile, section, key);
  }
  void writeSetting(const char* section, const std::string& key, const IniValue& value) {
    WriteIniValue(settingsFile, section, key, value);
  }

  TempProgramFolder home;
  std::string settingsFile = (home / "NOAHModule/Orvalis290S.ini").string();
  std::map<int, std::unique_ptr<sim::InstrumentSimulator>> simulators;
  // Answers and records every box the link shows.
  ScriptedMessageBoxes boxes;

  // Whether the screen pointer is the hourglass, as the link last set it.
  bool pointerBusy = false;
  class BusyFlagSink : public PointerSink {
   public:
    explicit BusyFlagSink(bool& busy) : busy_(busy) {}
    std::int16_t currentPointer() const override { return code_; }
    void setPointer(std::int16_t code) override {
      code_ = code;
      busy_ = code == kPointerHourglass;
    }

   private:
    bool& busy_;
    std::int16_t code_ = kPointerDefault;
  };
  BusyFlagSink pointer{pointerBusy};
  PointerSink* previousPointerSink = nullptr;
};

}  // namespace orvalis::testing
