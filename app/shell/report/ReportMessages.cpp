#include "shell/report/ReportMessages.h"

#include <utility>

#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

ReportMessageHandler& installedHandler() {
  static ReportMessageHandler handler;
  return handler;
}

}  // namespace

ReportMessageHandler setReportMessageHandler(ReportMessageHandler handler) {
  return std::exchange(installedHandler(), std::move(handler));
}

void showReportMessage(const ReportMessage& message) {
  if (installedHandler()) {
    installedHandler()(message);
    return;
  }
  if (message.sharedErrorBox) {
    // The shared error box: the pointer goes back to normal before it shows.
    clearMousePointers();
    messageBox(message.text, BoxButtons::OK, "Orvalis");
  } else {
    messageBox(message.text);
  }
}

}  // namespace orvalis
