// Which parts of the report page header print, and where, from the report
// header settings: the logo size chosen (small, medium, long), whether logos
// and header lines are enabled, and whether the chosen size has a picture.
#pragma once

#include <optional>
#include <string>

#include "shell/ReportHeaderGlobals.h"
#include "shell/report/ReportHeaderGeometry.h"

namespace orvalis {

struct ReportHeaderLayout {
  std::optional<HeaderSpan> logo;  // none: no logo is drawn
  std::string logoPath;
  std::optional<HeaderSpan> headerLines;  // none: the header lines are not printed
  bool titleShown = true;
  float titleLeft = 0;
};

// The sizes are looked at in the order small, medium, long; a later chosen
// size overrides what an earlier one decided. With no size chosen only the
// title prints (and the client box).
ReportHeaderLayout decideReportHeaderLayout(const ReportHeaderGlobals& settings, const ReportHeaderGeometry& geometry);

}  // namespace orvalis
