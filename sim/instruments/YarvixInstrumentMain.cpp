// yarvix-instrument: a simulated Yarvix analyzer or audiometer that answers
// the command set the program uses (identification, menu states, labels, poll
// parameters, the standard coupler tests and their test data blocks). Prints
// the device path; point the program at it with TOVREX_COMn=<path>.
//
// The test data block of each test kind comes from the blocks shipped beside
// the program (yarvix-instrument-data/, or share/orvalis/yarvix-instrument
// when installed); --test-data FILE serves one block of your own for every
// test kind instead.
//
// It serves every road the program takes to an instrument: the coupler tests
// by their blocks, the ANSI session (levelling, the guided run with its live
// gain, the result), the response curves, the polar curves of the coupler
// directional test and the control panel, the fitting
// measurements with RECD and REDD, and, as an audiometer, a front panel of
// its own that a person works from the keyboard (standard input, one command
// a line) or from a script.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "coupler/Ansi92TestBlock.h"
#include "coupler/AnsiAnalyzerSettings.h"
#include "coupler/AnsiLiveValues.h"
#include "coupler/AnsiSequenceParameters.h"
#include "coupler/CouplerTestSequences.h"
#include "curves/CurveStore.h"
#include "directional/DirectionalTest.h"
#include "fitting/FittingMeasurement.h"
#include "panel/FrontPanel.h"
#include "instruments/AudiometerPanel.h"
#include "instruments/YarvixCommandSet.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "sim/ServeUntilInterrupted.h"

namespace {

using namespace orvalis;
using namespace orvalis::sim;

void usage() {
  std::fprintf(stderr,
               "usage: yarvix-instrument [--model Q9K|KL82|KL86|Q3K|Q5K|Q2K|AU47|AU49|AU-other]\n"
               "                         [--version N] [--rate BITS] [--state S]\n"
               "                         [--test-data FILE] [--fixtures DIR] [--answer-window MS]\n"
               "                         [--unlevelled] [--empty] [--panel COMMANDS] [--panel-script FILE]\n"
               "                         [--port-link PATH] [--curve N FILE]\n"
               "Runs until interrupted; prints the device path to use as TOVREX_COMn.\n"
               "--test-data FILE  the test data block (decimal words, '#' comments) for every test\n"
               "--fixtures DIR    where the shipped blocks of each test kind are\n"
               "--answer-window MS  how long the PC has to start its packet after a poll\n"
               "--port-link PATH  hand out PATH, a link to the device that goes when the simulator stops\n"
               "--unlevelled      the analyzer's test chamber starts unlevelled (RECD and REDD want it so)\n"
               "--empty           the analyzer has measured nothing: no curves to read, and each test's\n"
               "                  block names its test and holds no value\n"
               "--panel COMMANDS  audiometer panel commands to start with, e.g. \"left; f 1000; l 40; tone on\"\n"
               "--panel-script FILE  audiometer panel commands, one a line; \"reads N\" lets N data reads pass\n"
               "--curve N FILE    the analyzer holds FILE (decimal words, '#' comments: id, header, levels)\n"
               "                  as its curve N, e.g. the aid a person measures (may be given again)\n"
               "While it runs, standard input takes one command a line:\n"
               "  audiometer: left|right, f HZ, l DB, tone on|off, input tone|white|speech|narrowband|mic,\n"
               "              output phone|bone|speaker|external, response on|off\n"
               "  analyzer:   unlevel, level (the chamber), state S (the analyzer's menu state),\n"
               "              lock, unlock (the panel taken by hand: main menu, no test entered)\n"
               "  either:     fault silence|short|nak|checksum|truncate|echo [COUNT|always] [on CODE] [after N], fault clear\n");
}

// The folder of the shipped blocks: beside the program in the build tree,
// or under share/ when installed.
std::optional<std::filesystem::path> shippedBlocksFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& candidate :
       {dir / "yarvix-instrument-data", dir.parent_path() / "share" / "orvalis" / "yarvix-instrument"}) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool isAudiometer(const ModelProfile& profile) {
  return profile.modelCode == modelAU47 || profile.modelCode == modelAU49 ||
         profile.modelCode == modelUnsupportedAudiometer;
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line fault typed at the simulator: "fault KIND [COUNT|always] [on CODE]
// [after N]" spoils the next COUNT replies (1 when not given), only those to
// command CODE when given, and only once N such replies have gone through
// whole (a line that fails in the middle of a run); "fault clear" ends them
// all.
std::string lineFault(InstrumentSimulator& sim, std::istringstream& in) {
  std::string kind, count;
  int code = -1, after = 0;
  in >> kind;
  for (std::string word; in >> word;) {
    if (word == "on") {
      if (!(in >> code) || code < 0 || code > 0xFFFF) return "fault wants \"on\" and a command code";
    } else if (word == "after") {
      if (!(in >> after) || after < 0) return "fault wants \"after\" and a count of replies";
    } else if (count.empty()) {
      count = word;
    } else {
      return "fault wants \"on\" and a command code";
    }
  }
  if (kind == "clear") {
    sim.clearFaults();
    return {};
  }
  static const std::pair<const char*, Fault> kinds[] = {
      {"silence", Fault::Silence},   {"short", Fault::ShortReply},         {"nak", Fault::Nak},
      {"checksum", Fault::BadReplyChecksum}, {"truncate", Fault::TruncatedReply}, {"echo", Fault::WrongEcho}};
  for (const auto& [name, fault] : kinds) {
    if (kind != name) continue;
    int times = 1;
    if (count == "always") times = InstrumentSimulator::kAlways;
    else if (!count.empty() && (times = std::atoi(count.c_str())) < 1) return "fault needs a count of 1 or more";
    sim.injectFault(fault, times,
                    code >= 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(code)) : std::nullopt, after);
    return {};
  }
  return "fault needs silence, short, nak, checksum, truncate, echo or clear";
}

// One command typed at the simulator, as the operator works the instrument.
std::string operatorCommand(InstrumentSimulator& sim, const ModelProfile& profile, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  // Line faults are the line's, whatever the instrument.
  if (verb == "fault") return lineFault(sim, in);
  if (isAudiometer(profile)) return applyAudiometerPanelCommand(sim, line);
  if (verb.empty()) return {};
  if (verb == "unlevel") {
    setAnalyzerLevelled(sim, false);
  } else if (verb == "level") {
    setAnalyzerLevelled(sim, true);
  } else if (verb == "state") {
    int state = 0;
    if (!(in >> state) || state < 1) return "state needs a menu state number";
    setMenuState(sim, {static_cast<std::int16_t>(state), 0});
  } else if (verb == "lock" || verb == "unlock") {
    lockTestSequences(sim, verb == "lock");
  } else {
    return "not an analyzer command: " + line;
  }
  return {};
}

// Reads operator commands from standard input until told to stop; a closed
// input (no terminal, nothing piped) simply ends the reading.
class OperatorKeyboard {
 public:
  void start(InstrumentSimulator& sim, const ModelProfile& profile) {
    thread_ = std::thread([this, &sim, profile] {
      std::string pending;
      while (!stop_) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
          const std::string line = pending.substr(0, end);
          const std::string error = operatorCommand(sim, profile, line);
          std::fprintf(stderr, "yarvix-instrument: %s\n", error.empty() ? "ok" : error.c_str());
          // After the device path, standard output says which command was
          // taken, for whoever types at the instrument from a script.
          std::printf("%s: %s\n", error.empty() ? "taken" : "refused", line.c_str());
          std::fflush(stdout);
        }
      }
    });
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// What the analyzer reads while a person runs it: the live gain the ANSI
// prompt shows climbs, these hundredths under its end, to the reference test
// gain the test's results report as the aid was set (37.40 dB where a test
// reports none), and the RECD it measures in its RECD state.
const std::vector<std::int16_t> kLiveGainStepsBelow{320, 180, 90, 30, 0};
constexpr std::int16_t kLiveGainWithoutATest = 3740;
const std::vector<std::int16_t> kMeasuredRecd{450, 520, 610, 730, 880, 1040, 1100, 1250, 1320, 1480};

// The Q9K's digital-speech curves are measured on the analyzer by hand and
// then fetched by the program: CRV 1 to 3 (curves 4 to 6) hold such
// measurements, 80 points with the ANSI digital speech signal (signal code 65)
// at 65 dB.
void holdDigitalSpeechMeasurements(InstrumentSimulator& sim) {
  for (std::int16_t n = 4; n <= 6; ++n) {
    std::vector<std::int16_t> words(kCurveWords, noValueWord);
    words[0] = n;
    words[1] = 0x0401;  // 80 points; bit 0 of the signal code
    words[2] = 0x40;    // the rest of the signal code
    for (int i = 3; i <= 8; ++i) words[static_cast<std::size_t>(i)] = 0;
    words[5] = 6500;
    for (int i = 0; i < 80; ++i)
      words[static_cast<std::size_t>(9 + i)] = static_cast<std::int16_t>(6800 + 500 * (n - 4) + 10 * (i % 30));
    setCurve(sim, n, words);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerYarvixModels();
  SimulatorConfig config;
  config.profile = yarvixProfile("KL86");
  int startState = 1;
  std::optional<std::filesystem::path> testData;
  std::optional<std::filesystem::path> fixtures;
  std::optional<std::filesystem::path> panelScript;
  std::vector<std::string> panelCommands;
  bool unlevelled = false;
  bool emptyCurves = false;
  std::vector<std::pair<std::int16_t, std::filesystem::path>> heldCurves;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--model" && hasValue) {
      const ModelProfile* profile = ModelTable::shared().find(argv[++i]);
      if (!profile) {
        std::fprintf(stderr, "yarvix-instrument: unknown model %s\n", argv[i]);
        return 2;
      }
      config.profile = *profile;
    } else if (arg == "--version" && hasValue) {
      config.profile = withVersion(config.profile, static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10)));
    } else if (arg == "--rate" && hasValue) {
      config.lineRate = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--test-data" && hasValue) {
      testData = argv[++i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(*testData, ec)) {
        std::fprintf(stderr, "yarvix-instrument: cannot read test data file %s\n", argv[i]);
        return 2;
      }
      if (readTestDataFixture(*testData).size() < 213) {
        std::fprintf(stderr, "yarvix-instrument: %s holds no test data block (too few words)\n", argv[i]);
        return 2;
      }
    } else if (arg == "--port-link" && hasValue) {
      config.portLink = argv[++i];
    } else if (arg == "--answer-window" && hasValue) {
      config.answerWindow = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
    } else if (arg == "--fitting") {
      // The fitting measurements are always served; kept for older command lines.
    } else if (arg == "--unlevelled") {
      unlevelled = true;
    } else if (arg == "--empty") {
      emptyCurves = true;
    } else if (arg == "--panel" && hasValue) {
      panelCommands.push_back(argv[++i]);
    } else if (arg == "--panel-script" && hasValue) {
      panelScript = argv[++i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(*panelScript, ec)) {
        std::fprintf(stderr, "yarvix-instrument: cannot read panel script %s\n", argv[i]);
        return 2;
      }
      if (const std::string error = checkAudiometerPanelScript(linesOf(*panelScript)); !error.empty()) {
        std::fprintf(stderr, "yarvix-instrument: %s, %s\n", argv[i], error.c_str());
        return 2;
      }
    } else if (arg == "--curve" && i + 2 < argc) {
      const auto number = static_cast<std::int16_t>(std::strtol(argv[++i], nullptr, 10));
      const std::filesystem::path file = argv[++i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "yarvix-instrument: cannot read curve file %s\n", file.c_str());
        return 2;
      }
      heldCurves.emplace_back(number, file);
    } else if (arg == "--fixtures" && hasValue) {
      fixtures = argv[++i];
    } else if (arg == "--state" && hasValue) {
      startState = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else {
      usage();
      return 2;
    }
  }
  // Panel commands are checked before the line opens, so a typo is said at once.
  {
    SimState scratch;
    for (const std::string& c : panelCommands) {
      const std::string error = applyAudiometerPanelCommand(scratch, c);
      if (!error.empty()) {
        std::fprintf(stderr, "yarvix-instrument: --panel: %s\n", error.c_str());
        return 2;
      }
    }
  }

  if (!fixtures) fixtures = shippedBlocksFolder();
  OperatorKeyboard keyboard;
  const int status = serveUntilInterrupted(
      config, "yarvix-instrument",
      [&](InstrumentSimulator& sim) {
        sim.withState([](SimState& s) {
          s.notice = [](const std::string& text) { std::fprintf(stderr, "yarvix-instrument: %s\n", text.c_str()); };
        });
        installYarvixCommandSet(sim);
        installCouplerTestSequences(sim);
        installSequenceParameters(sim);
        // The ANSI S3.42-1992 test reads the level setting its curves were
        // measured at: the shipped block's first curve is at 50 dB SPL.
        setLevelSetting(sim, 1);
        // Its battery query: the shipped aid's cell, a 13 silver drawing
        // 1.2 mA, as the other shipped tests give it.
        setBatteryReply(sim, 120, 13);
        installAnsiAnalyzerSettings(sim);
        if (emptyCurves) installCurveStore(sim);
        else installStockCurves(sim);
        installDirectionalTest(sim);
        if (!emptyCurves) holdPolarMeasurements(sim);
        installFrontPanel(sim);
        installFittingMeasurement(sim);
        installLiveValues(sim);
        setLiveGainTowardMeasured(sim, kLiveGainStepsBelow, kLiveGainWithoutATest);
        std::vector<PointReading> points;
        for (std::int16_t f = 100; f <= 8000; f = static_cast<std::int16_t>(f + 50))
          points.push_back({f, 0, static_cast<std::int16_t>(8000 - f / 4)});
        setPointTable(sim, points);
        setCurrentCurveNumber(sim, 0);
        serveRecdMeasurement(sim, config.profile, kMeasuredRecd);
        if (config.profile.modelCode == modelQ9K && !emptyCurves) holdDigitalSpeechMeasurements(sim);
        for (const auto& [number, file] : heldCurves) loadCurveFixture(sim, number, file);
        setAnalyzerLevelled(sim, !unlevelled);
        std::string blocks;
        if (testData) {
          loadTestDataFixture(sim, *testData);
          blocks = "test data from " + testData->string();
        } else {
          const int installed =
              fixtures ? installFixtureBlocks(sim, *fixtures, config.profile.modelCode, !emptyCurves) : 0;
          blocks = installed > 0 ? std::to_string(installed) + (emptyCurves ? " unmeasured" : "") +
                                       " test data blocks from " + fixtures->string()
                                 : std::string("no test data blocks found");
        }
        setMenuState(sim, {static_cast<std::int16_t>(startState), 0});
        if (isAudiometer(config.profile)) {
          useAudiometerFrontPanel(sim);
          for (const std::string& c : panelCommands) applyAudiometerPanelCommand(sim, c);
          if (panelScript) setAudiometerPanelScript(sim, linesOf(*panelScript));
          blocks = "its front panel on standard input";
        }
        keyboard.start(sim, config.profile);
        return config.profile.name + " (version " + std::to_string(config.profile.firmwareVersion) + ") at " +
               std::to_string(config.lineRate) + " bit/s, " + blocks;
      },
      [&] { keyboard.stop(); });
  return status;
}
