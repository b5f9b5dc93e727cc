// Every test program takes its language from the environment, as the
// programs do (Qt's application object does it for the windows): a test run
// under LC_ALL=de_DE.UTF-8 then meets the decimal comma in the libraries it
// calls directly too, not only in the suites that open windows.
#include <clocale>

namespace {
[[maybe_unused]] const bool kLanguageTaken = std::setlocale(LC_ALL, "") != nullptr;
}  // namespace
