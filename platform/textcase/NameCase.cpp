/*
 * Folds and compares names byte by byte through lowerAscii and upperAscii, so the bytes of letters
 * outside ASCII pass unchanged and have to match exactly.
 */
#include "textcase/NameCase.h"

namespace orvalis::names {

std::string lowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

std::string upperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = upperAscii(c);
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

}  // namespace orvalis::names
