// A message-box responder that answers from a script and records every box it
// was asked to show. While an instance lives it answers every box of the
// program in place of the real one; tests use it to drive a window's
// questions and to check what the operator would have been told.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/MessageBox.h"

namespace orvalis {

class ScriptedMessageBoxes : public MessageBoxResponder {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes() override;

  // Queues the answer to the next box. Boxes beyond the queued answers get
  // the default button of their style; one box answered so 200 times in a
  // row ends the run with its text (a Retry loop the test never answers).
  ScriptedMessageBoxes& thenAnswer(BoxAnswer answer);

  // Answers every box whose text contains `textPart` with `answer`, ahead of
  // the queue (for questions asked repeatedly, such as Retry/Cancel loops).
  ScriptedMessageBoxes& alwaysAnswer(const std::string& textPart, BoxAnswer answer);

  // Runs `act` at each box before it is answered: what the person does while
  // the box is up, such as mending the instrument before pressing Retry.
  ScriptedMessageBoxes& whileAsked(std::function<void(const MessageBoxRequest&)> act) {
    whileAsked_ = std::move(act);
    return *this;
  }

  const std::vector<MessageBoxRequest>& asked() const { return asked_; }
  std::size_t count() const { return asked_.size(); }
  const MessageBoxRequest& last() const;  // throws std::out_of_range when none
  // The texts of every box asked so far, in order.
  std::vector<std::string> texts() const;
  // Forgets the boxes asked so far, and with them any run of one unanswered
  // box: a caller that clears between separate runs (a fuzzer between its
  // inputs) may meet the same box once in each.
  void clear() {
    asked_.clear();
    lastUnanswered_.clear();
    unansweredRepeats_ = 0;
  }

  BoxAnswer respond(const MessageBoxRequest& request) override;

 private:
  struct Rule {
    std::string textPart;
    BoxAnswer answer;
  };
  std::deque<BoxAnswer> queued_;
  std::vector<Rule> rules_;
  std::vector<MessageBoxRequest> asked_;
  std::function<void(const MessageBoxRequest&)> whileAsked_;
  // Boxes of one text answered by default without a break; past the limit
  // the run is ended (a Retry loop no script answers).
  static constexpr int kMostUnansweredRepeats = 200;
  std::string lastUnanswered_;
  int unansweredRepeats_ = 0;
  MessageBoxResponderOverride override_;
};

}  // namespace orvalis
