#include "import/common/CommitSlices.h"

#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/FastCommits.h"
#include "shell/Clock.h"

namespace orvalis::import {

CommitSlices::CommitSlices(jet::Connection& office, SliceRun run) : office_(office), run_(std::move(run)) {}

CommitSlices::~CommitSlices() {
  if (open_) commit();
}

void CommitSlices::betweenUnits() {
  if (open_ && programClock().ticksMs() - started_ < limitMs_) return;
  commit();
  office_.letWaitingWritersGo();
  if (run_.windowTurn) run_.windowTurn();
}

void CommitSlices::beginUnit() {
  if (open_) return;
  if (run_.fast) run_.fast->runTransactionBegins();
  try {
    open_.emplace(office_);
  } catch (...) {
    if (run_.fast) run_.fast->runTransactionEnded(false);
    throw;
  }
  started_ = programClock().ticksMs();
  limitMs_ = run_.sliceMs ? run_.sliceMs() : 0;
}

void CommitSlices::storeUnit(jet::Transaction& unit) {
  // A refusal swallowed by a step inside the unit (a test not copied, the
  // next one tried) still leaves the unit incomplete.
  refuseUnitAfterOfficeRefusal();
  unit.commit();
}

void CommitSlices::unitDone(std::string what, std::function<void()> undo) {
  units_.push_back({std::move(what), std::move(undo)});
}

void CommitSlices::commit() {
  if (!open_) {
    if (run_.afterCommit) run_.afterCommit();
    return;
  }
  bool committed = true;
  try {
    open_->commit();
  } catch (const std::exception& e) {
    committed = false;
    if (run_.afterRollback) run_.afterRollback();
    for (auto unit = units_.rbegin(); unit != units_.rend(); ++unit)
      if (unit->undo) unit->undo();
    // One error, the commit's: the units after the first are rolled back
    // with it, not for errors of their own.
    const ImportError error = importErrorOf(e);
    for (std::size_t i = 0; i < units_.size(); ++i) {
      const std::string rolledBack = ". " + units_[i].what + " was rolled back and is not imported.";
      if (i == 0)
        reportError(error, {}, rolledBack);
      else
        reportSameError({}, rolledBack);
    }
  }
  open_.reset();
  if (run_.fast) run_.fast->runTransactionEnded(committed);
  units_.clear();
  if (run_.afterCommit) run_.afterCommit();
  if (!run_.fast) return;
  try {
    run_.fast->syncWhenDue();
  } catch (const std::exception& e) {
    // The slice is in the office's log, its units named: the disk refused
    // to take the log back into the office, as it would refuse the next
    // write. The run stops there.
    reportError(importErrorOf(e), {}, ". The import stopped before its next write.");
  }
}

}  // namespace orvalis::import
