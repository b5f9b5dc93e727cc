#include "shell/report/ReportHeader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shell/GeneralFormats.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/report/ReportHeaderLayout.h"
#include "shell/report/ReportMessages.h"
#include "shell/report/ReportRounding.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis {

using print::Printer;

namespace {

void warnMissingLogoOnce(const std::string& path) {
  if (!reportHeaderGlobals().logosSaidMissing.insert(path).second) return;
  showReportMessage(ReportMessage{
      "The logo picture " + path + " could not be loaded. The report header is printed without it.", false});
}

// Runs the header's drawing steps. Until a logo is drawn, a failing step ends
// the header (the caller shows the box); once the logo step has begun, a
// failing step is passed over and the header goes on.
class HeaderSteps {
 public:
  template <typename Step>
  void operator()(Step&& step) {
    if (!passOverFailures_) {
      step();
      return;
    }
    try {
      step();
    } catch (const std::exception&) {
      // Passed over: the rest of the header still prints.
    }
  }
  void passOverFailuresFromHere() { passOverFailures_ = true; }

 private:
  bool passOverFailures_ = false;
};

using ClientRows = ReportSheetOwner::Rows;

// The client block's rows: number, name and birth date, each after its
// label; the stored birth date in the office's format.
ClientRows clientRows(const ReportClientBlock& client) {
  return {{"No: ", client.number}, {"Name: ", client.name}, {"DOB: ", storedDateShown(client.birthDate)}};
}

// The client box's rows: at 8 points, then smaller and on more lines, never
// below the readable size, above the box's foot at `bottom`.
void fitClientRows(Printer& printer, const ReportHeaderGeometry& g, const ClientRows& rows, float bottom) {
  printFittedRows(printer, g.clientLeft + g.textInsetX, g.firstClientLineY, rows, g.right - 3, bottom, 8,
                  kSmallestReadablePoints, kSmallestReadablePoints);
}

// The foot of a page owner's box: the header's, or, where the owner's rows
// do not fit above it even in the widest box at the readable size (a
// record's model as long as the office keeps), as far below it as they
// reach, two units clear. The client box never grows: its rows always fit
// its widened box, and its pages' content stands at fixed places under it.
float ownerBoxFoot(Printer& printer, const ReportHeaderGeometry& g, const ClientRows& rows) {
  const double under = fittedRowsBottom(printer, g.clientLeft + g.textInsetX, g.firstClientLineY, rows, g.right - 3,
                                        g.bottom, 8, kSmallestReadablePoints, kSmallestReadablePoints);
  return under <= g.bottom ? g.bottom : float(std::ceil(under) + 2);
}

// The edge of a box that widens into its neighbour's room, from `from`
// towards `limit` (either way): `from` where what the box holds fits it
// there, else the edge nearest `from`, to a unit, at which it does, else
// `limit`.
float widenedEdge(const std::function<bool(float)>& fits, float from, float limit) {
  if (fits(from)) return from;
  if (!fits(limit)) return limit;
  float short_ = from, wide = limit;
  while (std::abs(wide - short_) > 1) {
    const float middle = (short_ + wide) / 2;
    (fits(middle) ? wide : short_) = middle;
  }
  return wide > short_ ? std::ceil(wide) : std::floor(wide);
}

// Where the client box starts: where the page's layout puts it, or further
// left where its rows would not fit it in readable type (a name as long as
// the office keeps), as far as they need, the title or logo beside it
// keeping a third of the row at least (half was too little for the longest
// name in a wide family beside a letterhead that had widened too).
float clientBoxLeft(Printer& printer, const ReportHeaderGeometry& g, const ReportHeaderLayout& layout,
                    const ClientRows& rows) {
  const auto fits = [&](float boxLeft) {
    return fittedRowsFit(printer, boxLeft + g.textInsetX, g.firstClientLineY, rows, g.right - 3, g.bottom, 8,
                         kSmallestReadablePoints, kSmallestReadablePoints);
  };
  const float besideLeft = layout.titleShown ? layout.titleLeft : layout.logo ? layout.logo->left : g.left;
  return widenedEdge(fits, g.clientLeft, std::min(g.clientLeft, besideLeft + (g.right - besideLeft) / 3));
}

// The office's letterhead lines as they print in their box, all above its
// foot: at 7 points, then smaller down to the readable size, then at that
// size on more lines, broken at their blanks only.
std::optional<StackedLines> fitLetterhead(Printer& printer, const ReportHeaderGeometry& g, HeaderSpan box) {
  const std::vector<std::string> lines(reportHeaderGlobals().headerLines.begin(),
                                       reportHeaderGlobals().headerLines.end());
  const float x = box.left + g.textInsetX;
  // (in the regular type they print in; a unit clear of the foot, so that
  // no letter touches it)
  const bool bold = printer.font().bold;
  printer.setFontBold(false);
  std::optional<StackedLines> fitted = fitStackedLines(
      printer, lines, box.right - 2 - x, g.bottom - 1 - (g.top + g.headerLinesInsetY), 7, kSmallestReadablePoints);
  printer.setFontBold(bold);
  return fitted;
}

// Where the letterhead lines could not stand whole in their box at the
// readable size (a long e-mail address is one word), the box widens into
// the room of the title or logo on its right as far as they need, that
// neighbour keeping half of its own room at least and giving up what the
// box takes.
void widenLetterheadBox(Printer& printer, const ReportHeaderGeometry& g, ReportHeaderLayout& layout) {
  HeaderSpan& box = *layout.headerLines;
  float* neighbourLeft = nullptr;
  float neighbourRight = 0;
  if (layout.logo && layout.logo->left >= box.right) {
    neighbourLeft = &layout.logo->left;
    neighbourRight = layout.logo->right;
  } else if (layout.titleShown && layout.titleLeft >= box.right) {
    neighbourLeft = &layout.titleLeft;
    neighbourRight = g.titleRight;
  }
  if (!neighbourLeft) return;
  const float gap = *neighbourLeft - box.right;
  const float limit = box.right + (neighbourRight - *neighbourLeft) / 2;
  box.right = widenedEdge([&](float right) { return fitLetterhead(printer, g, {box.left, right}).has_value(); },
                          box.right, limit);
  *neighbourLeft = box.right + gap;
}

float drawHeader(Printer& printer, const ReportHeaderGeometry& geometry, const std::string& title1,
                 const std::optional<std::string>& title2, const std::optional<ReportClientBlock>& client,
                 bool pageFrame, const std::optional<ReportSheetOwner>& owner) {
  const ReportHeaderGlobals& settings = reportHeaderGlobals();
  ReportHeaderLayout layout = decideReportHeaderLayout(settings, geometry);
  ReportHeaderGeometry g = geometry;
  std::optional<StackedLines> letterhead;
  if (layout.headerLines) {
    widenLetterheadBox(printer, g, layout);
    letterhead = fitLetterhead(printer, g, *layout.headerLines);
  }
  // Every page after the first says whose it is and which it is: the
  // client box, or where the page has none the box of its owner (a list,
  // a record), under the page's number.
  const int page = std::max(1, printer.pageCount());
  const bool ownerBox = client || (owner && page > 1);
  const ClientRows rows = client ? clientRows(*client) : owner ? owner->rows : ClientRows();
  std::string caption = client ? "CLIENT" : "";
  if (page > 1) caption += (caption.empty() ? "PAGE " : ", PAGE ") + std::to_string(page);
  // A client box widened for a long name takes its room from the title's
  // box, or the logo's, beside it (measured from the room the letterhead
  // left the title, so that the title keeps a third of that whatever both
  // took: measured before, a wide letterhead and a wide name turned the
  // title's box inside out).
  if (ownerBox) {
    const float left = clientBoxLeft(printer, g, layout, rows);
    const float taken = g.clientLeft - left;
    g.clientLeft = left;
    g.titleRight -= taken;
    if (layout.logo) layout.logo->right = std::min(layout.logo->right, g.titleRight);
  }
  // (a record's box may grow down the page; its callers start below it)
  const float ownerFoot = ownerBox && !client ? ownerBoxFoot(printer, g, rows) : g.bottom;
  HeaderSteps step;

  step([&] {
    printer.setDrawWidth(1);
    printer.setDrawStyle(print::LineStyle::Solid);
  });

  if (layout.logo) {
    step.passOverFailuresFromHere();
    const HeaderSpan box = *layout.logo;
    step([&] { printer.moveTo(box.left, g.top); });
    step([&] {
      if (!printer.paintPicture(layout.logoPath, box.left, g.top, box.right - box.left, g.bottom - g.top)) {
        warnMissingLogoOnce(layout.logoPath);
      }
    });
    step([&] { printer.box(box.left, g.top, box.right, g.bottom); });
  }

  if (layout.headerLines) {
    const HeaderSpan box = *layout.headerLines;
    const float x = box.left + g.textInsetX;
    step([&] { printer.setFontSize(7); });
    step([&] { printer.setFontBold(false); });
    step([&] { printer.moveTo(x, g.top + g.headerLinesInsetY); });
    step([&] {
      if (letterhead) {
        for (const std::vector<std::string>& text : letterhead->lines) {
          printer.setFontSize(letterhead->size);
          for (const std::string& line : text) {
            printer.setCurrentX(x);
            printer.print(line);
          }
        }
        printer.setFontSize(7);
        return;
      }
      // A word wider than the box could widen to (forty letters without a
      // blank) is broken where the line ends, never cut.
      for (const std::string& line : settings.headerLines) {
        printer.setCurrentX(x);
        printFitted(printer, line, box.right - 2 - x, kSmallestReadablePoints, kSmallestReadablePoints);
      }
    });
    step([&] { printer.box(box.left, g.top, box.right, g.bottom); });
  }

  if (layout.titleShown) {
    const float x = layout.titleLeft + g.titleInsetX;
    step([&] { printer.setFontItalic(false); });
    step([&] { printer.setFontBold(false); });
    step([&] { printer.setFontSize(14); });
    step([&] { printer.setForeColor(print::kBlack); });
    // A title too long for its box (a test's long caption) is set smaller,
    // then on more lines; a second title stands under all of the first.
    step([&] { printer.moveTo(x, g.titleLine1Y); });
    step([&] { printFitted(printer, title1, g.titleRight - 3 - x, 14, 8); });
    if (title2 && g.titleLine2Y) {
      step([&] { printer.moveTo(x, std::max<double>(*g.titleLine2Y, printer.currentY())); });
      step([&] { printFitted(printer, *title2, g.titleRight - 3 - x, 14, 8); });
    }
    step([&] { printer.box(layout.titleLeft, g.top, g.titleRight, g.bottom); });
  }

  if (ownerBox) {
    step([&] { printer.box(g.clientLeft, g.top, g.right, ownerFoot); });
    step([&] { printer.box(g.clientLeft, g.top, g.right, g.clientBandBottom); });
    step([&] { printer.setFontSize(9); });
    step([&] { printer.setFontBold(false); });
    // (a page's number beside it set smaller where the box is narrow)
    step([&] {
      const std::vector<std::string> lines =
          fitToLines(printer, caption, g.right - g.clientLeft - 6, 9, kSmallestReadablePoints);
      double w = roundHalfEven(printer.textWidth(lines.front()));
      printer.moveTo(g.clientLeft + (g.right - g.clientLeft) / 2.0f - w / 2.0, g.clientCaptionY);
      printer.print(lines.front());
      printer.setFontSize(9);
    });
    // A value too long for the box (a long name) is set smaller, then on
    // more lines, and the rows round it give way too where it would push
    // the birth date onto the box's foot (a long name in a wide family took
    // three lines and the birth date sat on the frame); never run out of
    // the box and off the page. A name as long as the office keeps (a
    // hundred letters) widened the box for itself.
    step([&] { fitClientRows(printer, g, rows, ownerFoot); });
    step([&] { printer.setFontSize(8); });
    step([&] { printer.setFontBold(false); });
  }

  if (pageFrame) {
    step([&] { printer.box(g.left, g.bottom + 5, g.right, printer.scaleHeight() - 10); });
  }
  return ownerFoot;
}

}  // namespace

float SetGenericGraphHeader1(Printer& printer, const ReportHeaderGeometry& geometry, const std::string& title1,
                             const std::optional<std::string>& title2, const std::optional<ReportClientBlock>& client,
                             bool pageFrame, const HeaderFailureBox& failure,
                             const std::optional<ReportSheetOwner>& owner) {
  try {
    return drawHeader(printer, geometry, title1, title2, client, pageFrame, owner);
  } catch (const std::exception& error) {
    showReportMessage(ReportMessage{failure.prefix + error.what(), failure.sharedErrorBox});
  }
  return geometry.bottom;
}

void SetAudGraphHeader1(Printer& printer, const ReportClientBlock& client) {
  SetGenericGraphHeader1(printer, audiogramHeaderGeometry(float(printer.scaleHeight())), kAudiogramReportTitle,
                         std::nullopt, client, false, HeaderFailureBox{"SetAudGraphHeader1_Error: ", false});
}

void SetGenericGraphHeader1(Printer& printer, const std::string& title1, const std::string& title2,
                            const ReportClientBlock& client) {
  SetGenericGraphHeader1(printer, curveDataHeaderGeometry(float(printer.scaleWidth())), title1, title2, client, false,
                         HeaderFailureBox{"SetGenericGraphHeader1_Error: ", false});
}

void SetGenericOFFICEGraphHeader1(Printer& printer, const std::string& title1, const std::string& title2,
                                  const std::optional<ReportClientBlock>& client) {
  SetGenericGraphHeader1(printer, standardHeaderGeometry(), title1, title2, client, false,
                         HeaderFailureBox{"SetGenericOFFICEGraphHeader1_Error: ", false});
}

float SetGenericOFFICEGraphHeader1(Printer& printer, const std::string& title1, const std::string& title2,
                                   const ReportSheetOwner& owner) {
  return SetGenericGraphHeader1(printer, standardHeaderGeometry(), title1, title2, std::nullopt, false,
                         HeaderFailureBox{"SetGenericOFFICEGraphHeader1_Error: ", false}, owner);
}

void SetGenericDSLGraphHeader1(Printer& printer, const std::string& title1, const std::string& title2,
                               const ReportClientBlock& client) {
  SetGenericGraphHeader1(printer, standardHeaderGeometry(), title1, title2, client, false,
                         HeaderFailureBox{"SetGenericDSLGraphHeader1_Error: ", false});
}

void printGenericTestHeader(Printer& printer, const std::string& title1, const std::string& title2,
                            const ReportClientBlock& client) {
  SetGenericGraphHeader1(printer, standardHeaderGeometry(), title1, title2, client, true,
                         HeaderFailureBox{"printGenericTestHeader_Error: ", true});
}

void printGenericTestHeaderScaled(Printer& printer, const std::string& title1, const std::string& title2,
                                  const ReportClientBlock& client) {
  // Every step here passes over its own failure, so the report's scale is
  // always put back.
  auto tryStep = [](auto&& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  const double savedWidth = printer.scaleWidth();
  const double savedHeight = printer.scaleHeight();
  tryStep([&] { printer.setScaleHeight(1000); });
  tryStep([&] { printer.setScaleWidth(1000); });
  tryStep([&] { printGenericTestHeader(printer, title1, title2, client); });
  tryStep([&] { printer.setScaleWidth(savedWidth); });
  tryStep([&] { printer.setScaleHeight(savedHeight); });
  tryStep([&] { printer.setForeColor(print::kBlack); });
  tryStep([&] { printer.setFontSize(9); });
  tryStep([&] { printer.setFontBold(true); });
  tryStep([&] { printer.setCurrentY(80); });
}

}  // namespace orvalis
