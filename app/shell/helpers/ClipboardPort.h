// Where the plain helpers put text on the clipboard. The window layer connects
// it to the system clipboard; tests connect it to a recorder.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

// Puts plain text on the clipboard; false with a reason in `error` on failure.
using ClipboardWriter = std::function<bool(const std::string& text, std::string& error)>;

// The program's own writer (the system clipboard), set once by the window layer.
void setPlatformClipboardWriter(ClipboardWriter writer);

// Replaces the platform writer while the guard lives (tests).
class ClipboardWriterOverride {
 public:
  explicit ClipboardWriterOverride(ClipboardWriter writer);
  ~ClipboardWriterOverride();
  ClipboardWriterOverride(const ClipboardWriterOverride&) = delete;
  ClipboardWriterOverride& operator=(const ClipboardWriterOverride&) = delete;

 private:
  ClipboardWriter previous_;
  bool hadPrevious_;
};

// Puts text on the clipboard through the writer in use. With no writer the
// copy fails with "No clipboard is available".
bool putTextOnClipboard(const std::string& text, std::string& error);

}  // namespace orvalis
