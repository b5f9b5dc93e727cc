#include "support/LanguageLocale.h"

#include <clocale>
#include <cstdlib>

#include "support/TempProgramFolder.h"

namespace orvalis::testing {

LanguageLocale::LanguageLocale(const char* name) {
  if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
  // The environment names the language too, as a shell in it would: the
  // workstation's decimal mark is read from there.
  if (const char* kept = std::getenv("LC_ALL")) previousLanguage_ = kept;
  ::setenv("LC_ALL", name, 1);
  if (std::setlocale(LC_ALL, name)) {
    active_ = true;
    return;
  }
  // Not generated on this machine: the build's own copy, found through
  // LOCPATH, which the C library reads each time it loads a locale.
  if (const char* kept = std::getenv("LOCPATH")) previousLocalePath_ = kept;
  ::setenv("LOCPATH", (buildDir() / "locale").c_str(), 1);
  localePathSet_ = true;
  active_ = std::setlocale(LC_ALL, name) != nullptr;
}

LanguageLocale::~LanguageLocale() {
  if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
  if (previousLanguage_) ::setenv("LC_ALL", previousLanguage_->c_str(), 1);
  else ::unsetenv("LC_ALL");
  if (!localePathSet_) return;
  if (previousLocalePath_) ::setenv("LOCPATH", previousLocalePath_->c_str(), 1);
  else ::unsetenv("LOCPATH");
}

}  // namespace orvalis::testing
