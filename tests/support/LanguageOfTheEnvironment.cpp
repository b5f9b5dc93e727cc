// Every test program takes its language from the environment, as the
// programs do (Qt's application object does it for the windows): a test run
// under LC_ALL=de_DE.UTF-8 then meets the decimal comma in the libraries it
// calls directly too, not only in the suites that open windows.
//
// The locale run names its language in ORVALIS_TEST_LANGUAGE instead: the
// program makes it the language of its whole environment, read from the
// languages the build compiled, so that the windows, the programs and
// instruments it starts, and the C library all speak it, whatever the
// machine has generated.
#include <clocale>
#include <cstdlib>

namespace {

bool takeLanguage() {
  if (const char* language = std::getenv("ORVALIS_TEST_LANGUAGE"); language && *language) {
    ::setenv("LOCPATH", ORVALIS_TEST_LOCALE_DIR, 1);
    ::setenv("LC_ALL", language, 1);
  }
  return std::setlocale(LC_ALL, "") != nullptr;
}

[[maybe_unused]] const bool kLanguageTaken = takeLanguage();

}  // namespace
