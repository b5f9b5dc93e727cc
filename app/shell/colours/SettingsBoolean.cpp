// Settings values taken as booleans.
#include "shell/colours/SettingsBoolean.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace orvalis {

// Blanks and tabs are dropped and letters lowered before matching, so " TRUE " gives true, "0.0"
// gives false and blank text gives no value.
std::optional<bool> settingsBoolean(std::string_view text) {
  std::string lower;
  for (char c : text)
    if (c != ' ' && c != '\t') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  if (lower.empty()) return std::nullopt;
  char* end = nullptr;
  double number = std::strtod(lower.c_str(), &end);
  // A number followed by leftovers, as in "1x", is refused too.
  if (end == lower.c_str() || *end != '\0') return std::nullopt;
  return number != 0;
}

}  // namespace orvalis
