// Saving a window's settings: a key that does not reach the file stops the
// save there, and the window reports it.
#pragma once

#include <string>
#include <string_view>

#include "shell/IniSettings.h"

namespace orvalis {

// Writes one key; throws std::runtime_error naming the file when the write
// does not reach it.
void writeSettingOrThrow(const std::string& file, std::string_view section, std::string_view key,
                         const IniValue& value);

}  // namespace orvalis
