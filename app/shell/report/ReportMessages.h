// How the report helpers tell the operator something. Every box goes to the
// program's one message box; a test may put a handler in between to see which
// kind of box a report asked for.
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
// message is shown with `messageBox`.
ReportMessageHandler setReportMessageHandler(ReportMessageHandler handler);

void showReportMessage(const ReportMessage& message);

}  // namespace orvalis
