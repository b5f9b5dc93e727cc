// A language that writes numbers with a decimal comma (German), for the tests
// that show stored, measured and read numbers do not follow the language.
//
// The build compiles it into <build>/locale where the machine has not
// generated it; the locale run of `make test` points LOCPATH there.
#pragma once

#include "support/LanguageLocale.h"

namespace orvalis::testing {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Sets every category of the C library's locale, and the environment's
// LC_ALL, to the comma language until the object goes, then puts back the
// ones before. `active()` is false when
// the language can be found neither on the machine nor in the build folder.
class CommaLocale {
 public:
  CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return active_; }

 private:
  LanguageLocale language_{kCommaLocale};
  bool active_ = false;
};

}  // namespace orvalis::testing
