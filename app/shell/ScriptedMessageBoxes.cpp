// Scripted answers for message boxes.
#include "shell/ScriptedMessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace orvalis {

ScriptedMessageBoxes::ScriptedMessageBoxes() : override_(this) {}
ScriptedMessageBoxes::~ScriptedMessageBoxes() = default;

ScriptedMessageBoxes& ScriptedMessageBoxes::thenAnswer(BoxAnswer answer) {
  queued_.push_back(answer);
  return *this;
}

ScriptedMessageBoxes& ScriptedMessageBoxes::alwaysAnswer(const std::string& textPart, BoxAnswer answer) {
  rules_.push_back({textPart, answer});
  return *this;
}

const MessageBoxRequest& ScriptedMessageBoxes::last() const {
  if (asked_.empty()) throw std::out_of_range("no message box was shown");
  return asked_.back();
}

std::vector<std::string> ScriptedMessageBoxes::texts() const {
  std::vector<std::string> out;
  out.reserve(asked_.size());
  for (const auto& r : asked_) out.push_back(r.text);
  return out;
}

BoxAnswer ScriptedMessageBoxes::respond(const MessageBoxRequest& request) {
  asked_.push_back(request);
  if (whileAsked_) whileAsked_(request);
  const int repeatsBefore = std::exchange(unansweredRepeats_, 0);
  for (const Rule& rule : rules_)
    if (request.text.find(rule.textPart) != std::string::npos) return rule.answer;
  if (!queued_.empty()) {
    BoxAnswer a = queued_.front();
    queued_.pop_front();
    return a;
  }
  // The default button of a Retry box is Retry: a box that nothing in the
  // script answers, asked again and again, is a loop the test never ends.
  // It ends the run at once, naming the box, instead of hanging until the
  // test runner's time-out says nothing of why.
  unansweredRepeats_ = request.text == lastUnanswered_ ? repeatsBefore + 1 : 1;
  lastUnanswered_ = request.text;
  if (unansweredRepeats_ >= kMostUnansweredRepeats) {
    std::fprintf(stderr, "The box \"%s\" was asked %d times in a row and the script answers none of them.\n",
                 request.text.c_str(), unansweredRepeats_);
    std::abort();
  }
  return defaultAnswer(request.style);
}

}  // namespace orvalis
