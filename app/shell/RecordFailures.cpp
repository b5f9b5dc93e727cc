/*
 * Sends each record failure to the newest keeper on the calling thread, or straight to a message
 * box when that thread has none.
 */
#include "shell/RecordFailures.h"

namespace orvalis {

namespace {

thread_local KeptRecordFailures* t_keeper = nullptr;

}  // namespace

void sayRecordFailure(const std::string& text, BoxStyle style, const std::string& title,
                      jet::CallPlace caller) {
  if (t_keeper)
    t_keeper->keep(text, style, title);
  else
    messageBox(text, style, title, caller);
}

// Keepers nest through previous_, so they must end in reverse order, on the thread that made them.
KeptRecordFailures::KeptRecordFailures() : previous_(t_keeper) { t_keeper = this; }

KeptRecordFailures::~KeptRecordFailures() { t_keeper = previous_; }

void KeptRecordFailures::keep(const std::string& text, BoxStyle style, const std::string& title) {
  // Also true after keepFirst(0), so the next failure sets the icon and title anew.
  if (texts_.empty()) {
    firstStyle_ = style;
    firstTitle_ = title;
  }
  texts_.push_back(record_.empty() ? text : record_ + ": " + text);
}

void KeptRecordFailures::sayWith(const std::string& consequence, jet::CallPlace caller) const {
  if (texts_.empty()) {
    messageBox(consequence, BoxStyle(), std::string(), caller);
    return;
  }
  std::string text;
  for (const std::string& said : texts_) text += said + "\n\n";
  messageBox(text + consequence, firstStyle_, firstTitle_, caller);
}

}  // namespace orvalis
