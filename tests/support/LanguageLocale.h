// A language for the tests that show what the program reads, compares and
// stores does not follow the workstation's language: German writes a
// decimal comma, French groups thousands with a narrow no-break space, and
// Turkish gives "I" and "i" other partners than A to Z do.
//
// The build compiles the languages the tests use into <build>/locale where
// the machine has not generated them; while an object lives, LOCPATH points
// there, so the C library and the C++ library's named locales find them.
#pragma once

#include <optional>
#include <string>

namespace orvalis::testing {

inline constexpr const char* kFrenchLocale = "fr_FR.UTF-8";
inline constexpr const char* kTurkishLocale = "tr_TR.UTF-8";

// Sets every category of the C library's locale, and the environment's
// LC_ALL, to the named language until the object goes, then puts back the
// ones before. `active()` is false when
// the language can be found neither on the machine nor in the build folder.
class LanguageLocale {
 public:
  explicit LanguageLocale(const char* name);
  ~LanguageLocale();
  LanguageLocale(const LanguageLocale&) = delete;
  LanguageLocale& operator=(const LanguageLocale&) = delete;

  bool active() const { return active_; }

 private:
  std::string previous_;
  std::optional<std::string> previousLanguage_;
  std::optional<std::string> previousLocalePath_;
  bool localePathSet_ = false;
  bool active_ = false;
};

}  // namespace orvalis::testing
