// The units of a long import run (a client or an aid with everything of
// it), committed in slices. Each unit is a savepoint of its slice's
// transaction, so a unit that fails is taken back alone and a unit is
// always stored whole: a run killed at any moment leaves whole units only.
//
// A slice commits once it has held the office as long as the run may go
// without a turn, at the end of each phase, and before every turn. The
// turn first lets every other connection that waits for the office (a save
// on another workstation) write, then the window handle its input: the run
// takes the office again the moment it lets it go, so without the turn a
// waiting save could wait through many slices and give up. The window's
// input never joins an open slice (another window's save would be rolled
// back with a failed slice). A run whose window wants a turn between every
// two units gets one commit per unit.
//
// The run's log names a slice's units once the slice has committed, never
// before: the log entries of its units are held back until then. Where the
// run's commits do not wait for the disk each, a slice is one of the run's
// own transactions, and after its entries are written the run waits until
// the disk holds the slice and then its log, before the next slice or turn:
// another program's save may make the office durable at any moment, and
// the log then lags it by the slice in hand at most.
//
// Just before a slice commits, the disk is asked to keep room for its log
// entries: where it has none, the slice is rolled back as a failed commit
// is, and the run stops with a log that names every unit the office holds.
// A write of the log that fails all the same after the commit leaves the
// slice's units in the office without their entries: the run's closing box
// names the first and the last of them.
//
// Should a slice's commit fail, the log entries held back for it are
// dropped (none of its units is in the office) but for those naming an
// error, every unit in it is reported to the run's log as rolled back (the
// first with the cause, one error, the others as turned away by it), and
// its effect on the run's own state (counters, code maps) undone, the
// latest first.
//
// A unit in which a write was refused for a cause that refuses every later
// write too is never stored in part: storeUnit takes it back whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/common/ImportReporting.h"
#include "jet/Transaction.h"

namespace orvalis::jet {
class Connection;
class FastCommits;
}  // namespace orvalis::jet

namespace orvalis::import {

// How long a slice holds the office when no window waits for its turn.
inline constexpr std::int64_t kUnattendedSliceMs = 100;
// How long a slice holds the office while a run's window waits for its
// turn: a person's click is seen within a tenth of a second, and a save on
// another workstation waits no longer than beside an unattended run. Each
// slice ends with a commit and a wait for the disk, which at a twentieth
// of a second took a fifth of a merge.
inline constexpr std::int64_t kWindowSliceMs = kUnattendedSliceMs;

struct SliceRun {
  // How long a slice may hold the office, read as each slice is begun; 0
  // commits each unit alone.
  std::function<std::int64_t()> sliceMs;
  // Runs just after each commit, failed or not (the run's log entries of
  // the slice, held back until then).
  std::function<void()> afterCommit;
  // Runs first when a commit fails: drops the entries held back for the
  // slice that name units the office does not hold (not those naming an
  // error).
  std::function<void()> afterRollback;
  // Just before each commit: the refusal when the run's log has no room
  // for the slice's entries (ImportLog::roomForHeld), which rolls the slice
  // back and stops the run.
  std::function<std::optional<ImportError>()> logRoom;
  // The run's commits that do not wait for the disk each; none when they do.
  jet::FastCommits* fast = nullptr;
  // The window's turn to handle its input.
  std::function<void()> windowTurn;
};

class CommitSlices {
 public:
  CommitSlices(jet::Connection& office, SliceRun run);
  ~CommitSlices();  // commits what is open
  CommitSlices(const CommitSlices&) = delete;
  CommitSlices& operator=(const CommitSlices&) = delete;

  // Between two units: commits the slice when it is due, then gives the
  // turn.
  void betweenUnits();
  // Opens the slice's transaction when none is open; the unit's own
  // savepoint follows.
  void beginUnit();
  // Stores the unit's own transaction into the slice; throws UnitRefused,
  // the unit then taken back by its owner, when a write inside it was
  // refused and stopped the run.
  static void storeUnit(jet::Transaction& unit);
  // A unit stored in the slice, named for the report should the slice's
  // commit fail, with what takes back its effects on the run's state then.
  void unitDone(std::string what, std::function<void()> undo = {});
  // Commits the open slice, if any.
  void commit();

 private:
  struct Unit {
    std::string what;
    std::function<void()> undo;
  };

  jet::Connection& office_;
  SliceRun run_;
  std::optional<jet::Transaction> open_;
  std::int64_t started_ = 0;
  std::int64_t limitMs_ = 0;
  std::vector<Unit> units_;
};

}  // namespace orvalis::import
