// The page header every printed report starts with: an optional logo, up to
// three header lines of the office's own, a title box and a client box, drawn
// from the report header settings on a page whose scale the report has set.
// One header printer draws it; each report family calls it through its own
// entry point, which fixes the page's layout set and the text of its error box.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "print/Printer.h"
#include "shell/report/ReportHeaderGeometry.h"

namespace orvalis {

// The client box's three values. The date of birth comes as the office
// stores it ("1950-04-03") and prints in the general date format; a value
// that is no stored date prints as it is.
struct ReportClientBlock {
  std::string number;
  std::string name;
  std::string birthDate;
};

// Whose a page is, where its header prints no client box (a list, a
// record card): on every page after the first the header's right-hand box
// names it, under the page's number, as the client box names the client.
struct ReportSheetOwner {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  Rows rows;  // bold labels and their values
};

// The box a failed header shows: its text begins with the entry point's prefix.
struct HeaderFailureBox {
  std::string prefix = "SetGenericGraphHeader1_Error: ";
  bool sharedErrorBox = false;
};

// The header printer. Prints on `printer` in `geometry`: the second title line
// only where the geometry has room for one, the client box when a client is
// given, and the page frame below the header when asked. The font, colour and
// position are left as its last step set them. A logo picture that cannot be
// loaded is left out (its box is still outlined) and the operator is told once.
// The office's letterhead lines print whole in their box: smaller down to the
// readable size, on more lines broken at their blanks, the box widening into
// the title's (or logo's) room where a word is still wider than it. On every
// page after the first of the printer's job the client box's caption says
// the page's number, and a page without a client names its `owner` in a box
// of its own in the client box's place. That owner's box grows down the
// page where its rows do not fit it even at the readable size and widened;
// returns the foot of the header's boxes (the geometry's, or the grown
// box's), under which the page's own content starts.
float SetGenericGraphHeader1(print::Printer& printer, const ReportHeaderGeometry& geometry, const std::string& title1,
                             const std::optional<std::string>& title2, const std::optional<ReportClientBlock>& client,
                             bool pageFrame, const HeaderFailureBox& failure = HeaderFailureBox(),
                             const std::optional<ReportSheetOwner>& owner = std::nullopt);

// ---- The report families' entry points.
// The audiogram report: the audiogram page set, one fixed title.
void SetAudGraphHeader1(print::Printer& printer, const ReportClientBlock& client);
// The curve-data page set, from the printer's scale width.
void SetGenericGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2,
                            const ReportClientBlock& client);
// The office reports on the 1000 x 1000 page; the client box only when given.
void SetGenericOFFICEGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2,
                                  const std::optional<ReportClientBlock>& client);
// The office's pages of no client (a list, a record card): their owner
// named on every page after the first; returns the foot of the header's
// boxes, below which the page's content starts.
float SetGenericOFFICEGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2,
                                   const ReportSheetOwner& owner);
// The fitting reports on the 1000 x 1000 page.
void SetGenericDSLGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2,
                               const ReportClientBlock& client);
// The test reports on the 1000 x 1000 page, with the page frame below.
void printGenericTestHeader(print::Printer& printer, const std::string& title1, const std::string& title2,
                            const ReportClientBlock& client);
// printGenericTestHeader on a page of another scale: the header is printed in a
// 1000 x 1000 scale and the report's scale is put back, whatever happened;
// then black, 9 pt bold, and y = 80.
void printGenericTestHeaderScaled(print::Printer& printer, const std::string& title1, const std::string& title2,
                                  const ReportClientBlock& client);

// The audiogram report's fixed title.
inline constexpr const char* kAudiogramReportTitle = " Hearing Evaluation Report - Audiograms";

}  // namespace orvalis
