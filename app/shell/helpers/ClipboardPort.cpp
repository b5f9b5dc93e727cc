// Routing of clipboard text to the writer in use.
#include "shell/helpers/ClipboardPort.h"

#include <optional>

namespace orvalis {

namespace {
ClipboardWriter g_platform;
std::optional<ClipboardWriter> g_override;
}  // namespace

void setPlatformClipboardWriter(ClipboardWriter writer) { g_platform = std::move(writer); }

// Guards nest by each keeping the override it displaced, so they must be destroyed in reverse
// order of construction.
ClipboardWriterOverride::ClipboardWriterOverride(ClipboardWriter writer) : hadPrevious_(g_override.has_value()) {
  if (hadPrevious_) previous_ = *g_override;
  g_override = std::move(writer);
}

ClipboardWriterOverride::~ClipboardWriterOverride() {
  if (hadPrevious_)
    g_override = std::move(previous_);
  else
    g_override.reset();
}

bool putTextOnClipboard(const std::string& text, std::string& error) {
  // An override holding an empty writer still wins over the platform one, so the copy then fails
  // instead of reaching the platform writer.
  const ClipboardWriter& writer = g_override ? *g_override : g_platform;
  if (!writer) {
    error = "No clipboard is available";
    return false;
  }
  return writer(text, error);
}

}  // namespace orvalis
