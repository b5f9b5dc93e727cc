// From the program's start to the main menu on the screen: the program folder
// checked, the settings defaults, the ports, the database path, the upgrade,
// the hand-over, the splash and the hidden main menu, then the start timer's
// first tick (fired at once: the two seconds of splash are not measured),
// on an empty office database and on one of 50,000 clients.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>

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

QApplication& app() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return a;
  }();
  return *instance;
}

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

}  // namespace

BENCHMARK(startToMainMenu)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
