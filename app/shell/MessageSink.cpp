/*
 * Keeps one sink for the whole program and passes each box to it as a request; while the sink is
 * empty, the text goes to standard error, after its title if it has one.
 */
#include "shell/MessageSink.h"

#include <cstdio>
#include <utility>

namespace orvalis {
namespace {

MessageSink& currentSink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

MessageSink setMessageSink(MessageSink sink) { return std::exchange(currentSink(), std::move(sink)); }

void showMessage(const std::string& text, MessageIcon icon, const std::string& title) {
  MessageRequest request{text, title, icon};
  if (currentSink()) {
    currentSink()(request);
    return;
  }
  std::fprintf(stderr, "%s%s\n", title.empty() ? "" : (title + ": ").c_str(), text.c_str());
}

}  // namespace orvalis
