// What a routine says when a record could not be stored (a value its column
// cannot hold, a record another user deleted meanwhile): a box with the
// cause. A run that stores many records in one transaction holds the
// office all the while, and a box waits for a person who may be away from
// the desk: every other workstation would wait with it. So while such a run
// holds the office it keeps the words of each failure (`KeptRecordFailures`)
// and says them once its transaction has ended; anywhere else the box is
// shown at once. Every store routine a run calls says its record's failure
// here.
#pragma once

#include "jet/CallPlace.h"
#include <string>
#include <vector>

#include "shell/MessageBox.h"

namespace orvalis {

// Says that a record could not be stored: a box now, or, while a
// KeptRecordFailures lives on this thread, the words kept for its run.
void sayRecordFailure(const std::string& text, BoxStyle style = BoxStyle(), const std::string& title = std::string(),
                      jet::CallPlace caller = jet::CallPlace::here());

// Keeps the failures said while it lives (the latest one made keeps them),
// for the run that made it to say after its transaction, or for a command
// to say in one box with what follows from them.
class KeptRecordFailures {
 public:
  KeptRecordFailures();
  ~KeptRecordFailures();
  KeptRecordFailures(const KeptRecordFailures&) = delete;
  KeptRecordFailures& operator=(const KeptRecordFailures&) = delete;

  // The record being stored from now on ("client 2 (ClientNo 12, Jane
  // Doe)"), put before each failure kept: a list read after the run must
  // say whose record each failure was.
  void about(std::string record) { record_ = std::move(record); }
  void keep(const std::string& text, BoxStyle style = BoxStyle(), const std::string& title = std::string());
  const std::vector<std::string>& texts() const { return texts_; }
  // One box for one refusal: what was kept, then `consequence` (what the
  // command could not do because of it), with the first failure's icon and
  // title; `consequence` alone when nothing was kept.
  void sayWith(const std::string& consequence, jet::CallPlace caller = jet::CallPlace::here()) const;
  // Forgets what was kept after the first `count` texts: the failures of
  // records a run took back whole, which its own report then names.
  void keepFirst(std::size_t count) {
    if (count < texts_.size()) texts_.resize(count);
  }

 private:
  KeptRecordFailures* previous_;
  std::string record_;
  std::vector<std::string> texts_;
  BoxStyle firstStyle_;
  std::string firstTitle_;
};

}  // namespace orvalis
