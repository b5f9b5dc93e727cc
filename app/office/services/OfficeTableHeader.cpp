/*
 * Lays out the top of a table page, either for a list with measured columns or for a statement
 * with five fixed ones. Both overloads draw the page header first, then the captions, and finish
 * in one shared frame step. A standard exception on the way ends in a message box, so the caller
 * is not told of it.
 */
#include "office/services/OfficeTableHeader.h"

#include <exception>

#include "shell/MessageBox.h"
#include "shell/TextCut.h"
#include "shell/report/ReportTextFit.h"
#include "shell/report/ReportRounding.h"

namespace orvalis::office {

namespace {

// Runs after the captions, because they change the font and position that the rows start from.
void tableFrame(print::Printer& p) {
  p.box(0, 90, kTableRight, 120);
  p.setDrawWidth(2);
  p.box(0, 120, kTableRight, 960);
  p.setDrawWidth(1);
  p.setCurrentY(125);
  p.setFontBold(false);
  p.setFontSize(8);
}

}  // namespace

void SetTblHeader(print::Printer& p, const std::string& title, const std::array<double, 7>& widths,
                  const std::vector<std::string>& captions, const std::string& listName) {
  try {
    SetGenericOFFICEGraphHeader1(p, title, " ", ReportSheetOwner{{{"List: ", listName}}});
    p.setForeColor(print::kBlack);
    p.setCurrentY(85);
    p.setFontSize(10);
    p.setFontBold(true);
    double x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      p.line(x, 90, x, 120);
      if (widths[i] > 0) {
        // A caption wider than its column is set smaller or on two lines,
        // never run into the next caption.
        const std::string caption = firstCharacters(i < captions.size() ? captions[i] : std::string(), 26);
        // Measured at 10 points, before fitting can shrink the type: with heights 14 and then 10,
        // a single line starts at 99 and still ends at 109.
        const double captionLine = p.textHeight();
        const std::vector<std::string> lines = fitToLines(p, caption, widths[i] - 6, 10, 7);
        const double lineHeight = p.textHeight();
        // (one line set smaller stands on the captions' line, not raised)
        const double top = lines.size() == 1 ? 95 + captionLine - lineHeight : 95;
        for (std::size_t k = 0; k < lines.size(); ++k) {
          p.moveTo(x + 4, top + static_cast<double>(k) * lineHeight);
          p.printOnLine(lines[k]);
        }
        // Fitting may leave a smaller size, and the next caption's height must be measured at 10
        // again.
        p.setFontSize(10);
        // Unprinted columns do not advance x: widths 200, 0, 300 put rules at 0, 200 and 200.
        x += widths[i];
      }
    }
    tableFrame(p);
  } catch (const std::exception& e) {
    messageBox(std::string("SetTblHeader_Error: ") + e.what());
  }
}

void SetTblHeader(print::Printer& p, const std::string& title, const std::vector<std::string>& captions,
                  const ReportClientBlock& client) {
  try {
    SetGenericOFFICEGraphHeader1(p, title, " ", client);
    p.setForeColor(print::kBlack);
    p.setCurrentY(85);
    // Gives 95, which both the captions and their rules start from.
    const double y0 = roundHalfEven(p.currentY() + 10);
    p.setFontSize(12);
    p.setFontBold(true);
    for (std::size_t i = 0; i < 5; ++i) {
      p.moveTo(4 + 150.0 * static_cast<double>(i), y0);
      p.print(firstCharacters(i < captions.size() ? captions[i] : std::string(), 29));
      p.line(150.0 * static_cast<double>(i), y0, 150.0 * static_cast<double>(i), 120);
    }
    tableFrame(p);
  } catch (const std::exception& e) {
    messageBox(std::string("SetTblHeader_Error: ") + e.what());
  }
}

}  // namespace orvalis::office
