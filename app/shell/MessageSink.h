// Where the plain logic of the shell sends the boxes it shows (warnings of the
// settings passes, error boxes of the helpers). The windows connect the real
// message box at start; tests connect a recorder. Only OK boxes pass here:
// questions that need an answer belong to the window that asks them.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

enum class MessageIcon { None, Information, Warning, Critical };

struct MessageRequest {
  std::string text;
  std::string title;  // empty: the application's title
  MessageIcon icon = MessageIcon::None;
};

using MessageSink = std::function<void(const MessageRequest&)>;

// Installs the sink; returns the one before. An empty sink writes the box's
// text to standard error.
MessageSink setMessageSink(MessageSink sink);

// Shows one box with an OK button and waits until it is closed.
void showMessage(const std::string& text, MessageIcon icon = MessageIcon::None, const std::string& title = {});

}  // namespace orvalis
