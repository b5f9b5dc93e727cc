#include "shell/RecordFailures.h"

namespace orvalis {

namespace {

thread_local KeptRecordFailures* t_keeper = nullptr;

}  // namespace

void sayRecordFailure(const std::string& text, BoxStyle style, const std::string& title,
                      jet::CallPlace caller) {
  if (t_keeper)
    t_keeper->keep(text);
  else
    messageBox(text, style, title, caller);
}

KeptRecordFailures::KeptRecordFailures() : previous_(t_keeper) { t_keeper = this; }

KeptRecordFailures::~KeptRecordFailures() { t_keeper = previous_; }

void KeptRecordFailures::keep(const std::string& text) {
  texts_.push_back(record_.empty() ? text : record_ + ": " + text);
}

}  // namespace orvalis
