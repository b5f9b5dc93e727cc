/*
 * Holds the single state a merge import works on and the functions through which the steps reach
 * it. The window's choices become a policy number and yes/no answers, counters and titles go out
 * to the window when there is one, and the code maps answer key lookups. startRun has to come
 * before anything is counted or mapped, while showImportRunning and showImportIdle bracket the
 * work. mergeSlices ties commits to window turns and to the log, so held log lines share the fate
 * of the rows they describe.
 */
#include "import/merge/MergeState.h"

#include "jet/Connection.h"
#include "shell/ProgramFolder.h"

namespace orvalis::import::merge {

// Indexed by Counter, so the order here must follow that enum: kErrors is 5 and finds "Total
// number of errors:".
const std::array<const char*, 11> kMergeCounterCaptions = {
    "Total number of imported clients:",         "Total number of imported hearing aid models:",
    "Total number of imported hearing aids:",    "Total number of imported audiometric tests:",
    "Total number of imported hearing aid tests:", "Total number of errors:",
    "Total number of existing clients found:",   "Total number of imported DSL tests:",
    "Total number of imported manufacturer:",    "Total number of imported instruments:",
    "Total number of imported personnel:"};

// Leftover pairs would do harm, because CodeMap keeps the first pair recorded for a source key and
// would ignore the new run's. The cancel flag, the window and weakLinkAnswers, which is filled
// before the run, are left alone.
void MergeState::startRun() {
  counters.fill(0);
  clientCodes.clear();
  manufacturerCodes.clear();
  instrumentCodes.clear();
  personnelCodes.clear();
  serviceCodes.clear();
  aidCodes.clear();
  servicesAwaitingAid.clear();
  dslTestsAwaitingAid.clear();
  clientsMarkedDeleted.clear();
  levelsPastScale.clear();
}

std::string markedDeletedText(const std::vector<std::string>& clients) {
  if (clients.empty()) return {};
  std::string text = clients.size() == 1 ? "\n\nThis client of the current database is now marked deleted, as the "
                                            "imported database holds it:"
                                          : "\n\nThese clients of the current database are now marked deleted, as "
                                            "the imported database holds them:";
  for (const std::string& client : clients) text += "\n- " + client;
  return text;
}

// Options 0 to 3 become 10 to 13, so the default option 1 gives 11; -1 or any other number falls
// back to 10.
int existingClientPolicyOf(const MergeChoices& choices) {
  return choices.policyOption >= 0 && choices.policyOption <= 3 ? choices.policyOption + 10 : 10;
}

ClientTestsChosen clientTestsChosen(const MergeChoices& choices) {
  ClientTestsChosen chosen;
  if (choices.tests == MergeChoices::Tests::All) {
    chosen.audiometric = chosen.dsl = true;
  } else if (choices.tests == MergeChoices::Tests::Selected) {
    // Each flag stays set once its kind is met, so order and duplicates do not matter: {15, 1}
    // sets both, {15} only dsl.
    for (int kind : choices.selectedTestKinds) {
      chosen.audiometric = chosen.audiometric || kind == 1;
      chosen.dsl = chosen.dsl || kind == 15;
    }
  }
  return chosen;
}

bool aidTestsChosen(const MergeChoices& choices) {
  if (choices.tests == MergeChoices::Tests::All) return true;
  if (choices.tests == MergeChoices::Tests::None) return false;
  for (int kind : choices.selectedTestKinds)
    if (kind != 1) return true;
  return false;
}

MergeState& mergeImport() {
  static MergeState state;
  return state;
}

std::string mergeImportLogPath() { return (programFolder() / "ImportOrvalisDB.txt").string(); }

void writeImportLog(const std::string& text) { mergeImport().log.write(text); }

void showImportProgress(const std::string& text) {
  auto& state = mergeImport();
  if (!state.window) return;
  state.window->showImportCounts(state.counters);
  state.window->setImportTitle(text);
}

void yieldToWindow() {
  auto& state = mergeImport();
  if (state.office && state.office->inTransaction()) return;
  if (state.window) state.window->processEvents();
}

void showImportRunning() {
  auto& state = mergeImport();
  state.running = true;
  if (state.window) state.window->showRunning(true);
  // Cleared before the window gets its turn, so that a Cancel clicked during that turn is kept.
  state.importCancelFlag = false;
  yieldToWindow();
}

void showImportIdle() {
  auto& state = mergeImport();
  // The flag is read before it is reset below; the other way round the interrupted title would
  // never show.
  if (state.importCancelFlag)
    showImportProgress(std::string("The Import operation is interrupted, ") + "before completion...");
  state.running = false;
  if (state.window) state.window->showRunning(false);
  state.importCancelFlag = false;
  yieldToWindow();
}

void count(Counter counter) { ++mergeImport().counters[counter]; }

void restoreCounters(const std::array<int, 11>& before) {
  auto& state = mergeImport();
  // With 3 aids and 1 error now against 2 and 0 before, the result is 2 aids and 1 error.
  const int errors = state.counters[kErrors];
  state.counters = before;
  state.counters[kErrors] = errors;
}

SliceRun mergeSlices() {
  SliceRun run;
  // The window is looked up at each call, and without one the slice length is kUnattendedSliceMs.
  run.sliceMs = [] {
    const auto* window = mergeImport().window;
    return window ? window->msBetweenInput() : kUnattendedSliceMs;
  };
  run.windowTurn = yieldToWindow;
  run.afterCommit = [] { mergeImport().log.writeHeld(); };
  run.afterRollback = [] { mergeImport().log.dropHeld(); };
  run.logRoom = [] { return mergeImport().log.roomForHeld(); };
  run.fast = mergeImport().fast;
  return run;
}

MergeChoices currentChoices() {
  auto* window = mergeImport().window;
  return window ? window->choices() : MergeChoices{};
}

// These lookups depend on the step order: until a step has recorded its rows, its map answers -1
// for every key.
std::int64_t GetCliCode(std::int64_t imported) { return mergeImport().clientCodes.lookup(imported); }
std::int64_t GetManCode(std::int64_t imported) { return mergeImport().manufacturerCodes.lookup(imported); }
std::int64_t GetInsCode(std::int64_t imported) { return mergeImport().instrumentCodes.lookup(imported); }
std::int64_t GetPerCode(std::int64_t imported) { return mergeImport().personnelCodes.lookup(imported); }

}  // namespace orvalis::import::merge
