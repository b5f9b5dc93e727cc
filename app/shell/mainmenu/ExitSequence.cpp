// The exit.
#include "shell/mainmenu/ExitSequence.h"

#include <exception>
#include <vector>

#include "db/OfficeDatabaseFile.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/mainmenu/AnalyzerLinkOperations.h"

namespace orvalis {

namespace {

// The list is built on first use, so a registration made during static initialisation of another
// source finds it ready.
std::vector<std::function<void()>>& exitResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

void registerExitReset(std::function<void()> reset) {
  // An empty function is dropped here, because calling one in emptySharedTables would throw
  // std::bad_function_call.
  if (reset) exitResets().push_back(std::move(reset));
}

void emptySharedTables() {
  // Resets run in the order they were registered; one that throws keeps the later ones from
  // running.
  for (const auto& reset : exitResets()) reset();
}

void CloseEverything(const ExitHooks& hooks) {
  try {
    if (hooks.letEventsRun) hooks.letEventsRun();
    releaseInstrumentPorts();
    emptySharedTables();
  } catch (const std::exception& e) {
    messageBox("CloseEverything_Error: " + ErrorInfo::from(e).description);
    return;
  }
  if (!shellState().backupOnExit) return;
  try {
    if (hooks.showStatus) hooks.showStatus(kSavingDatabaseText);
    db::SaveToBackUpDatabase();
  } catch (...) {
  }
}

}  // namespace orvalis
