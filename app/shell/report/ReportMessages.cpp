#include "shell/report/ReportMessages.h"

#include <iostream>
#include <utility>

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
  } else {
    std::cerr << message.text << '\n';
  }
}

}  // namespace orvalis
