// The report header globals: what every printed page header shows (logo,
// header lines) and the page settings the reports share. Filled at start-up
// from the settings file and changed by the report header settings window.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace orvalis {

struct ReportHeaderGlobals {
  std::uint8_t showLogo = 0;    // 1 prints the logo
  std::uint8_t showHeader = 0;  // 1 prints the three header lines
  std::array<std::string, 3> headerLines;
  // Logo pictures of the small, medium and long logo layouts, and which one is chosen.
  std::array<std::string, 3> logoPaths;
  std::array<bool, 3> logoLayoutChosen{false, false, false};
  std::int16_t paperSizeCode = 1;  // 1 letter, 9 A4
  std::int32_t symbolStandard = 1; // 1 USA, other UK
  // Logo pictures already said to be missing in this run: each is said once.
  std::set<std::string> logosSaidMissing;
};

ReportHeaderGlobals& reportHeaderGlobals();

}  // namespace orvalis
