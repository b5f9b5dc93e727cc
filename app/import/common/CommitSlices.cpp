#include "import/common/CommitSlices.h"

#include "db/ComparedForms.h"
#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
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
  const auto rollBack = [this](const ImportError& error) {
    if (run_.afterRollback) run_.afterRollback();
    for (auto unit = units_.rbegin(); unit != units_.rend(); ++unit)
      if (unit->undo) unit->undo();
    // One error, the commit's: the units after the first are rolled back
    // with it, not for errors of their own.
    for (std::size_t i = 0; i < units_.size(); ++i) {
      const std::string rolledBack = ". " + units_[i].what + " was rolled back and is not imported.";
      if (i == 0)
        reportError(error, {}, rolledBack);
      else
        reportSameError({}, rolledBack);
    }
  };
  if (const std::optional<ImportError> noRoom = run_.logRoom ? run_.logRoom() : std::nullopt) {
    committed = false;
    try {
      open_->rollback();
    } catch (const std::exception&) {
      // Taken back all the same when the transaction is let go.
    }
    // Reported as an error of its own, then the run stops on its log.
    ImportError reported = *noRoom;
    reported.refusesEveryLaterWrite = false;
    rollBack(reported);
    runsLogHasNoRoom(*noRoom);
  } else {
    try {
      // The clients the slice's units added are found through the compared
      // forms of their names and numbers from now on, as those a save
      // stores are (a client whose forms wait is compared by its own
      // texts, one at a time).
      try {
        db::fillWaitingComparedForms(office_);
      } catch (const jet::DbError&) {
        // Left waiting: found all the same.
      }
      open_->commit();
    } catch (const std::exception& e) {
      committed = false;
      rollBack(importErrorOf(e));
    }
  }
  open_.reset();
  if (run_.fast) run_.fast->runTransactionEnded(committed);
  const std::string firstUnit = units_.empty() ? std::string() : units_.front().what;
  const std::string lastUnit = units_.empty() ? std::string() : units_.back().what;
  units_.clear();
  const bool logRefusedBefore = runsLogWasRefused();
  if (run_.afterCommit) run_.afterCommit();
  // The slice is in the office, and its entries could not be written.
  if (committed && !firstUnit.empty() && !logRefusedBefore && runsLogWasRefused()) runsLogLacks(firstUnit, lastUnit);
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
