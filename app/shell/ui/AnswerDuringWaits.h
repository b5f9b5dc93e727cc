// While it lives, the program answers the accessibility bus during every
// wait of a run that holds the window's thread (a measurement waiting on the
// analyzer's line): a screen reader's question is answered within a moment,
// not at the run's next pause between curves, seconds later. Only posted
// calls (the bus's calls come so, as do the program's own queued calls) are
// delivered in these breaks: no timer, key or click runs inside a wait on
// the line, where the run's exchange with the instrument is half done. The
// time waited is the program clock's as before.
#pragma once

#include <memory>

namespace orvalis::ui {

class AnswerDuringWaits {
 public:
  AnswerDuringWaits();
  ~AnswerDuringWaits();
  AnswerDuringWaits(const AnswerDuringWaits&) = delete;
  AnswerDuringWaits& operator=(const AnswerDuringWaits&) = delete;

 private:
  struct Breaks;
  std::unique_ptr<Breaks> breaks_;
};

}  // namespace orvalis::ui
