// A stored text as a multi-line box gives it back once shown. The box keeps
// every line end as one line feed (a carriage return and line feed, or a
// lone carriage return, as offices written on other systems store them) and
// a no-break space as a space. A window that asks whether its box differs
// from the stored text compares the box with this, so that a note shown and
// left alone is no change to ask about on the way out.
#pragma once

#include <string>
#include <string_view>

namespace orvalis {

inline std::string asMultiLineBoxKeeps(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
    } else if (stored.substr(i, 2) == "\xC2\xA0") {
      out += ' ';
      ++i;
    } else if (stored.substr(i, 3) == "\xE2\x80\xA8" || stored.substr(i, 3) == "\xE2\x80\xA9") {
      // (the line and paragraph separators)
      out += '\n';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace orvalis
