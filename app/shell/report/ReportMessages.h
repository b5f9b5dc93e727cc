// How the report helpers tell the operator something: every box they show goes
// through one replaceable handler, which the program points at its message
// boxes at start-up and tests point at a list.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

struct ReportMessage {
  std::string text;
  // True for the shared error box (title "Orvalis", and the busy pointers are
  // cleared first); false for a box with the application's title. Both have
  // only an OK button.
  bool sharedErrorBox = false;
};

using ReportMessageHandler = std::function<void(const ReportMessage&)>;

// Installs the handler and returns the one it replaces. Without a handler the
// messages go to the standard error stream.
ReportMessageHandler setReportMessageHandler(ReportMessageHandler handler);

void showReportMessage(const ReportMessage& message);

}  // namespace orvalis
