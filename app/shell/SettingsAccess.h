// Whether the settings file can be written at all. Every setting is written
// the moment it changes, so a read-only program folder would lose each change
// without a word; the start-up asks here and says so once.
#pragma once

#include <optional>
#include <string>

namespace orvalis {

// nullopt when the settings file (or, while it does not exist yet, its folder)
// can be written; otherwise the message that tells the operator.
std::optional<std::string> settingsWriteProblem(const std::string& settingsFile);

}  // namespace orvalis
