// How the link speaks to the operator: its few message boxes and the busy
// pointer it raises during searches. Windows install the real boxes and
// pointer; tests install recorders. Nothing is shown until something is
// installed.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

enum class LinkIcon { None, Information, Exclamation, Stop };

struct LinkMessage {
  std::string text;
  std::string title;
  LinkIcon icon = LinkIcon::None;
};

struct LinkPrompts {
  std::function<void(const LinkMessage&)> showMessage;
  // true: the hourglass; false: the arrow.
  std::function<void(bool busy)> setBusyPointer;
};

LinkPrompts& linkPrompts();

void showLinkMessage(const std::string& text, const std::string& title, LinkIcon icon = LinkIcon::None);
void setLinkBusyPointer(bool busy);

// The application title that boxes without a title of their own carry.
std::string linkBoxTitle();

}  // namespace orvalis
