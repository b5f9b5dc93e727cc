#include "support/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <optional>

#include "support/TempProgramFolder.h"

namespace orvalis::testing {

namespace {

bool setCommaLocale() {
  if (std::setlocale(LC_ALL, kCommaLocale)) return true;
  // Not generated on this machine: the build's own copy. LOCPATH is read
  // when a locale is loaded, so it is put back at once.
  const char* kept = std::getenv("LOCPATH");
  const std::optional<std::string> previous = kept ? std::optional<std::string>(kept) : std::nullopt;
  ::setenv("LOCPATH", (buildDir() / "locale").c_str(), 1);
  const bool loaded = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
  if (previous) ::setenv("LOCPATH", previous->c_str(), 1);
  else ::unsetenv("LOCPATH");
  return loaded;
}

}  // namespace

CommaLocale::CommaLocale() {
  if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
  active_ = setCommaLocale() && std::localeconv()->decimal_point[0] == ',';
}

CommaLocale::~CommaLocale() {
  if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
}

}  // namespace orvalis::testing
