/*
 * Turns the report header settings into the boxes to print. The chosen sizes are worked through in
 * turn on local choices of logo, lines and title, and only the final choices are then mapped to
 * spans of the geometry. The title's left edge comes last, because it depends on which boxes are
 * left.
 */
#include "shell/report/ReportHeaderLayout.h"

namespace orvalis {

ReportHeaderLayout decideReportHeaderLayout(const ReportHeaderGlobals& settings, const ReportHeaderGeometry& geometry) {
  enum class Logo { None, Small, Medium, Long };
  enum class Lines { None, BesideSmallLogo, WithoutLogo, WithMediumLogo };
  Logo logo = Logo::None;
  Lines lines = Lines::None;
  bool title = true;
  const bool logosEnabled = settings.showLogo != 0;
  // Only the value 1 enables the lines, while any nonzero value enables logos.
  const bool linesEnabled = settings.showHeader == 1;

  if (settings.logoLayoutChosen[0]) {
    title = true;
    logo = !settings.logoPaths[0].empty() && logosEnabled ? Logo::Small : Logo::None;
    if (linesEnabled) lines = logo == Logo::Small ? Lines::BesideSmallLogo : Lines::WithoutLogo;
  }
  if (settings.logoLayoutChosen[1]) {
    if (!settings.logoPaths[1].empty()) {
      // Set by the picture's path alone, so with logos disabled the lines still take the narrow
      // medium span, now beside a title.
      lines = linesEnabled ? Lines::WithMediumLogo : Lines::None;
      if (logosEnabled) {
        logo = Logo::Medium;
        title = false;
      } else {
        logo = Logo::None;
        title = true;
      }
    } else {
      // Without a medium picture the header lines stay as the small size left them.
      logo = Logo::None;
      title = true;
    }
  }
  if (settings.logoLayoutChosen[2]) {
    // The long size drops the header lines even when its own picture is missing or logos are
    // disabled.
    lines = Lines::None;
    if (!settings.logoPaths[2].empty() && logosEnabled) {
      logo = Logo::Long;
      title = false;
    } else {
      logo = Logo::None;
      title = true;
    }
  }

  ReportHeaderLayout layout;
  switch (logo) {
    case Logo::None: break;
    case Logo::Small: layout.logo = geometry.smallLogo; layout.logoPath = settings.logoPaths[0]; break;
    case Logo::Medium: layout.logo = geometry.mediumLogo; layout.logoPath = settings.logoPaths[1]; break;
    case Logo::Long: layout.logo = geometry.longLogo; layout.logoPath = settings.logoPaths[2]; break;
  }
  switch (lines) {
    case Lines::None: break;
    case Lines::BesideSmallLogo: layout.headerLines = geometry.linesBesideSmallLogo; break;
    case Lines::WithoutLogo: layout.headerLines = geometry.linesWithoutLogo; break;
    case Lines::WithMediumLogo: layout.headerLines = geometry.linesWithMediumLogo; break;
  }
  layout.titleShown = title;
  // Lines are tested before the logo because they stand to the right of a small one: with a left
  // edge of 2, the title starts at 312 past both, but at 162 past the logo alone.
  if (layout.headerLines) {
    layout.titleLeft = geometry.titleLeftWithLines;
  } else if (layout.logo) {
    layout.titleLeft = geometry.titleLeftLogoOnly;
  } else {
    layout.titleLeft = geometry.titleLeftPlain;
  }
  return layout;
}

}  // namespace orvalis
