// Scripted answers for message boxes.
#include "shell/ScriptedMessageBoxes.h"

#include <stdexcept>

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
  for (const Rule& rule : rules_)
    if (request.text.find(rule.textPart) != std::string::npos) return rule.answer;
  if (!queued_.empty()) {
    BoxAnswer a = queued_.front();
    queued_.pop_front();
    return a;
  }
  return defaultAnswer(request.style);
}

}  // namespace orvalis
