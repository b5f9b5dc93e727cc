#include "shell/report/ReportHeader.h"

#include <algorithm>
#include <cmath>
#include <exception>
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

std::set<std::string>& warnedLogos() {
  static std::set<std::string> paths;
  return paths;
}

void warnMissingLogoOnce(const std::string& path) {
  if (!warnedLogos().insert(path).second) return;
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

using ClientRows = std::vector<std::pair<std::string, std::string>>;

// The client block's rows: number, name and birth date, each after its
// label; the stored birth date in the office's format.
ClientRows clientRows(const ReportClientBlock& client) {
  return {{"No: ", client.number}, {"Name: ", client.name}, {"DOB: ", storedDateShown(client.birthDate)}};
}

// The client box's rows: at 8 points, then smaller and on more lines, never
// below the readable size.
void fitClientRows(Printer& printer, const ReportHeaderGeometry& g, const ClientRows& rows) {
  printFittedRows(printer, g.clientLeft + g.textInsetX, g.firstClientLineY, rows, g.right - 3, g.bottom, 8,
                  kSmallestReadablePoints, kSmallestReadablePoints);
}

// Where the client box starts: where the page's layout puts it, or further
// left where its rows would not fit it in readable type (a name as long as
// the office keeps), as far as they need, the title or logo beside it
// keeping half of the row at least.
float clientBoxLeft(Printer& printer, const ReportHeaderGeometry& g, const ReportHeaderLayout& layout,
                    const ClientRows& rows) {
  const auto fits = [&](float boxLeft) {
    return fittedRowsFit(printer, boxLeft + g.textInsetX, g.firstClientLineY, rows, g.right - 3, g.bottom, 8,
                         kSmallestReadablePoints, kSmallestReadablePoints);
  };
  if (fits(g.clientLeft)) return g.clientLeft;
  const float besideLeft = layout.titleShown ? layout.titleLeft : layout.logo ? layout.logo->left : g.left;
  float wide = std::min(g.clientLeft, besideLeft + (g.right - besideLeft) / 2);
  if (!fits(wide)) return wide;
  // (the narrowest box that holds them, to a unit)
  float narrow = g.clientLeft;
  while (narrow - wide > 1) {
    const float middle = (narrow + wide) / 2;
    (fits(middle) ? wide : narrow) = middle;
  }
  return std::floor(wide);
}

void drawHeader(Printer& printer, const ReportHeaderGeometry& geometry, const std::string& title1,
                const std::optional<std::string>& title2, const std::optional<ReportClientBlock>& client,
                bool pageFrame) {
  const ReportHeaderGlobals& settings = reportHeaderGlobals();
  ReportHeaderLayout layout = decideReportHeaderLayout(settings, geometry);
  // A client box widened for a long name takes its room from the title's
  // box, or the logo's, beside it.
  ReportHeaderGeometry g = geometry;
  if (client) {
    const float left = clientBoxLeft(printer, g, layout, clientRows(*client));
    const float taken = g.clientLeft - left;
    g.clientLeft = left;
    g.titleRight -= taken;
    if (layout.logo) layout.logo->right = std::min(layout.logo->right, g.titleRight);
  }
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
    // A line too long for the box (an office's long address) is set
    // smaller, then on more lines, never run into the title beside it.
    for (int i = 0; i < 3; ++i)
      step([&] {
        printer.setCurrentX(x);
        printFitted(printer, settings.headerLines[static_cast<std::size_t>(i)], box.right - 2 - x, 7,
                    kSmallestReadablePoints);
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

  if (client) {
    step([&] { printer.box(g.clientLeft, g.top, g.right, g.bottom); });
    step([&] { printer.box(g.clientLeft, g.top, g.right, g.clientBandBottom); });
    step([&] { printer.setFontSize(9); });
    step([&] { printer.setFontBold(false); });
    step([&] {
      double w = roundHalfEven(printer.textWidth("CLIENT"));
      printer.moveTo(g.clientLeft + (g.right - g.clientLeft) / 2.0f - w / 2.0, g.clientCaptionY);
    });
    step([&] { printer.print("CLIENT"); });
    // A value too long for the box (a long name) is set smaller, then on
    // more lines, and the rows round it give way too where it would push
    // the birth date onto the box's foot (a long name in a wide family took
    // three lines and the birth date sat on the frame); never run out of
    // the box and off the page. A name as long as the office keeps (a
    // hundred letters) widened the box for itself.
    step([&] { fitClientRows(printer, g, clientRows(*client)); });
    step([&] { printer.setFontSize(8); });
    step([&] { printer.setFontBold(false); });
  }

  if (pageFrame) {
    step([&] { printer.box(g.left, g.bottom + 5, g.right, printer.scaleHeight() - 10); });
  }
}

}  // namespace

void resetLogoWarnings() { warnedLogos().clear(); }

void SetGenericGraphHeader1(Printer& printer, const ReportHeaderGeometry& geometry, const std::string& title1,
                            const std::optional<std::string>& title2, const std::optional<ReportClientBlock>& client,
                            bool pageFrame, const HeaderFailureBox& failure) {
  try {
    drawHeader(printer, geometry, title1, title2, client, pageFrame);
  } catch (const std::exception& error) {
    showReportMessage(ReportMessage{failure.prefix + error.what(), failure.sharedErrorBox});
  }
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
