// Colour numbers and their text forms.
#include "shell/colours/ColourValue.h"

#include "shell/TextConversion.h"

namespace orvalis {

std::optional<ColourValue> parseColourNumber(std::string_view text) {
  // The shell's colour text takes a closing "&" after a hex literal; these
  // windows' conversion never did.
  std::size_t last = text.find_last_not_of(" \t\r\n");
  if (last != std::string_view::npos && text[last] == '&') return std::nullopt;
  return parseColour(text);
}

}  // namespace orvalis
