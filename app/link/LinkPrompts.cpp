/*
 * Passes the link's messages and pointer changes to the handlers installed in one shared set, and
 * quietly drops them while the matching handler is empty.
 */
#include "link/LinkPrompts.h"

#include "shell/ShellState.h"

namespace orvalis {

LinkPrompts& linkPrompts() {
  static LinkPrompts prompts;
  return prompts;
}

void showLinkMessage(const std::string& text, const std::string& title, LinkIcon icon) {
  if (linkPrompts().showMessage) linkPrompts().showMessage(LinkMessage{text, title, icon});
}

void setLinkBusyPointer(bool busy) {
  if (linkPrompts().setBusyPointer) linkPrompts().setBusyPointer(busy);
}

std::string linkBoxTitle() { return shellState().productName; }

}  // namespace orvalis
