// A settings value taken as a boolean: "True" or "False" in any case, or a
// number (0 is false, anything else true). Any other text is no boolean.
#pragma once

#include <optional>
#include <string_view>

namespace orvalis {

std::optional<bool> settingsBoolean(std::string_view text);

}  // namespace orvalis
