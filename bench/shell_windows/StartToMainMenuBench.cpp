// From the program's start to the main menu on the screen: the program folder
// checked, the settings defaults, the ports, the database path, the upgrade,
// the hand-over, the splash and the hidden main menu, then the start timer's
// first tick (fired at once: the two seconds of splash are not measured),
// on an empty office database and on one of 50,000 clients. Measured twice:
// a whole process launched until its main menu shows, and the same road
// inside one process (without the toolkit's own start).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <filesystem>

#include "../OffscreenApp.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"

namespace fs = std::filesystem;
using namespace orvalis;

namespace {

QApplication& app() { return bench::offscreenApp(); }

// A program folder after its first start, with `clients` clients in the database.
fs::path officeFolder(int clients) {
  std::string pattern = (fs::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  fs::path folder = ::mkdtemp(pattern.data());
  ::setenv("ORVALIS_HOME", folder.c_str(), 1);
  std::string error;
  setProgramIdentity(folder);
  prepareProgramFolder(folder, error);
  auto db = jet::Connection::openFile((folder / db::kDefaultDatabaseName).string());
  jet::Transaction transaction(*db);
  for (int i = 0; i < clients; ++i)
    db->execute("INSERT INTO Client (CliName, CliLastName, CliNo, CliDel) VALUES (?, ?, ?, 0)",
                {"Name" + std::to_string(i), "Last" + std::to_string(i % 977), std::to_string(i)});
  transaction.commit();
  // The first start writes the settings defaults; the benchmark times later starts.
  StartUp(folder);
  return folder;
}

void startToMainMenu(benchmark::State& state) {
  app();
  ScriptedMessageBoxes boxes;
  const fs::path folder = officeFolder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!ui::startProgram()) state.SkipWithError("the start failed");
    auto* menu = dynamic_cast<ui::FormMain1*>(ui::windows().find(ui::kMainMenuWindow));
    if (!menu) {
      state.SkipWithError("no main menu");
      break;
    }
    menu->Timer1_Timer();
    QApplication::processEvents();
    benchmark::DoNotOptimize(menu->isVisible());

    state.PauseTiming();
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

extern "C" char** environ;

void processStartToMainMenu(benchmark::State& state) {
  app();
  const fs::path folder = officeFolder(static_cast<int>(state.range(0)));
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::error_code ec;
  const std::string probe = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "orvalis_start_probe").string();
  char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("the probe does not start");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the main menu did not show");
      break;
    }
  }
  fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(processStartToMainMenu)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startToMainMenu)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
