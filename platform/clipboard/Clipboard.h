// The system clipboard, as plain text. Needs a running Qt application.
#pragma once

#include <string>

namespace orvalis::clipboard {

// Replaces the clipboard's text. False with a reason when there is no
// clipboard (no application running).
bool setText(const std::string& text, std::string& error);

// The clipboard's plain text; empty when there is none.
std::string text();

}  // namespace orvalis::clipboard
