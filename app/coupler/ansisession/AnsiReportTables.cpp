// The report's parameter tables beside and below the input/output graph: the
// attack and release times of an AGC aid, and the measured parameters with
// the distortion rows, as the session window shows them.
#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "ansisession/AnsiReport.h"
#include "shell/TextConversion.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::ansi {

namespace {

double round0(double v) { return roundHalfEven(v); }

void font(print::Printer& p, double size, bool bold = false) {
  p.setFontSize(size);
  p.setFontBold(bold);
}

std::string asNumber(const std::string& digits) { return print::asPrintedNumber(digits); }

const ScreenControl& control(const AnsiSessionScreen& screen, const std::string& name) {
  static const ScreenControl missing{"", false, false};
  const auto it = screen.controls.find(name);
  return it == screen.controls.end() ? missing : it->second;
}

std::string caption(const AnsiSessionScreen& screen, const std::string& name) { return control(screen, name).caption; }

// A bold "label:  " and the regular value, which ends the line: set
// smaller, down to the readable size, then on more lines where at this platform's
// fonts the row would run past `right` (into the block's middle rule or its
// edge).
void row(print::Printer& p, double x, const std::string& label, const std::string& value, double right) {
  printFittedField(p, x, p.currentY(), label + ":  ", value, right, 7, kSmallestReadablePoints);
  font(p, 7);
}

// A header word in a column `width` units wide: smaller, down to 4.5
// points, then on a second line where at this platform's fonts it would
// run into the next column.
void printHeader(print::Printer& p, double x, double y, const std::string& text, double width) {
  font(p, 6, true);
  p.moveTo(x, y);
  printFitted(p, text, width, 6, 4.5);
  font(p, 6, true);
}

void attackReleaseTable(print::Printer& p, const AnsiSessionScreen& screen, const ReportBox& io) {
  const AnsiSession& s = ansiSession();
  const int x0 = static_cast<int>(round0(io.X2 + 40));
  const int x3 = static_cast<int>(round0((io.X2 - io.X1) + x0));
  const int y0 = static_cast<int>(round0(io.Y1));
  const int y3 = static_cast<int>(round0(io.Y2));
  font(p, 7);
  p.setForeColor(print::kBlack);
  for (int n = 0; n <= 3; ++n) {
    const double x = round0(static_cast<double>(x3 - x0) * n / 3 + x0);
    p.line(x, y0, x, y3);
  }
  for (int c = 0; c <= 6; ++c) {
    const double y = round0(static_cast<double>(y3 - y0) * c / 6 + y0);
    p.line(x0, y, x3, y);
  }
  const double col2 = static_cast<double>(x3 - x0) / 3 + x0;
  const double col3 = static_cast<double>(x3 - x0) * 2 / 3 + x0;
  const double column = static_cast<double>(x3 - x0) / 3;
  printHeader(p, x0 + 1, y0 + 4, "Freq Hz", column - 4);
  printHeader(p, col2 + 1, y0 + 4, "Att.(ms)", column - 4);
  printHeader(p, col3 + 1, y0 + 4, "Rel.(ms)", column - 4);
  static constexpr int fixed[] = {250, 500, 1000, 2000, 4000};
  for (std::size_t e = 0; e < 5; ++e) {
    const double y = static_cast<double>((y3 - y0) * static_cast<int>(e + 1)) / 6 + (y0 + 4);
    const AnsiAttackRelease& ar = s.attackRelease[e];
    font(p, 7);
    p.setForeColor(static_cast<print::Colour>(screen.ioColours[e]));
    p.moveTo(x0 + 4, y);
    p.print(asNumber(std::to_string(ar.frequency == -999 ? fixed[e] : ar.frequency)));
    p.setForeColor(print::kBlack);
    if (ar.measured == 0) continue;
    if (ar.attackTime != noValue) {
      p.moveTo(col2 + 4, y);
      p.print(asNumber(singleText(ar.attackTime)));
    }
    if (ar.releaseTime != noValue) {
      p.moveTo(col3 + 4, y);
      p.print(asNumber(singleText(ar.releaseTime)));
    }
  }
}

void parameterBlock(print::Printer& p, const AnsiSessionScreen& screen, const AnsiReportLayout& layout) {
  const AnsiSession& s = ansiSession();
  const ReportBox& io = layout.ioGraphBox;
  const double x0 = round0(io.X1);
  const double x3 = round0((io.X2 - io.X1) * 2 + x0 + 40);
  const double y0 = round0(io.Y2 + 30);
  const double y3 = round0(layout.respGraphBox.Y2);
  const double xm = (x3 - x0) / 2 + x0;
  p.setForeColor(print::kBlack);
  p.box(x0, y0, x3, y3);
  p.line(xm, y0 + 20, xm, y3);

  // Left column, its rows clear of the middle rule.
  const double left = x0 + 4;
  p.moveTo(left, y0 + 4);
  row(p, left, caption(screen, "AnsiOSPLMaxLabel"), caption(screen, "AnsiOSPLMax"), x3 - 3);
  p.setCurrentX(left);
  font(p, 7);
  p.print(" ");
  for (const char* name : {"AnsiHFA", "AnsiFOG", "AnsiRTGTarget", "AnsiRTGMeasured", "AnsiEIN"})
    row(p, left, caption(screen, std::string(name) + "Label"), caption(screen, name), xm - 3);
  for (const char* name : {"AnsiHFASPLITS", "AnsiHFARSETS"}) {
    const ScreenControl& label = control(screen, std::string(name) + "Label");
    if (label.visible) row(p, left, label.caption, caption(screen, name), xm - 3);
  }

  // Right column: the distortion rows under their header, whose printed
  // words give the columns. At this platform's fonts a value may be wider
  // than the room the header's words leave it ("> 100 %" under "THD"): the
  // columns after it then move right by what it lacks, and only where the
  // last column would run past the block's right edge are the header and the
  // rows, all alike, set a size smaller. One size for every row keeps a
  // row's values on one line; a value shrunk alone would stand raised.
  const double c1 = xm + 4;
  const double right = x3 - 3;
  std::array<std::string, 3> frequencies, thd, sources;
  for (std::size_t r = 0; r < 3; ++r) {
    const std::string index = "(" + std::to_string(r) + ")";
    frequencies[r] = s.distortionFrequency[0] == -999 ? std::string("   ") : asNumber(std::to_string(s.distortionFrequency[r]));
    thd[r] = caption(screen, "AnsiDistVal" + index);
    sources[r] = caption(screen, "AnsiDistSrc" + index);
  }
  const auto widest = [&p](const std::array<std::string, 3>& texts) {
    double w = 0;
    for (const std::string& t : texts) w = std::max(w, p.textWidth(t));
    return w;
  };
  // At each size the header's own spacing is tried first, then the columns
  // closed up to two blanks after the widest entry, before a size less.
  double size = 7, c2 = 0, c3 = 0, thdHeader = 0;
  bool fits = false;
  for (; size >= 5 && !fits; size -= 0.5) {
    for (const bool closedUp : {false, true}) {
      font(p, size, true);
      const double freqHeader = p.textWidth(closedUp ? "Freq (Hz)" : "Freq (Hz) ");
      const double gap = p.textWidth(closedUp ? " " : "   ");
      const double thdWord = p.textWidth(closedUp ? "THD" : "THD "), sourceWord = p.textWidth("Source");
      font(p, size);
      const double blank = p.textWidth("  ");
      c2 = c1 + std::max(freqHeader, widest(frequencies)) + (closedUp ? blank : 3);
      thdHeader = closedUp ? c2 : c2 - 3 + gap;
      c3 = std::max(thdHeader + thdWord + gap + (closedUp ? 0 : 4), c2 + widest(thd) + blank);
      if (c3 + std::max(sourceWord, widest(sources)) <= right) {
        fits = true;
        break;
      }
    }
    if (fits) break;
  }
  size = std::max(size, 5.0);
  const double rowsTop = y0 + 24;
  font(p, size, true);
  p.moveTo(c1, rowsTop);
  p.printOnLine("Freq (Hz) ");
  p.setCurrentX(thdHeader);
  p.printOnLine("THD ");
  // (closed up, four units back from its column would set it on "THD")
  p.setCurrentX(std::max(c3 - 4, p.currentX()));
  p.print("Source");
  for (std::size_t r = 0; r < 3; ++r) {
    font(p, size);
    p.setCurrentX(c1);
    p.printOnLine(frequencies[r]);
    p.setCurrentX(c2);
    p.printOnLine(thd[r]);
    p.setCurrentX(c3);
    printFitted(p, sources[r], right - c3, size, size);
  }
  font(p, 7);
  p.setCurrentX(c1);
  p.print(" ");
  // The two frequency limits share one line, a size smaller where at this
  // platform's fonts its end would reach the block's right edge.
  const std::string f1Label = caption(screen, "AnsiF1ValLabel") + ":  ", f1 = caption(screen, "AnsiF1Val") + "   ";
  const std::string f2Label = caption(screen, "AnsiF2ValLabel") + ":  ", f2 = caption(screen, "AnsiF2Val");
  double limitsSize = 7;
  for (; limitsSize > 5; limitsSize -= 0.5) {
    font(p, limitsSize, true);
    const double labels = p.textWidth(f1Label) + p.textWidth(f2Label);
    font(p, limitsSize);
    if (c1 + labels + p.textWidth(f1) + p.textWidth(f2) <= right) break;
  }
  p.setCurrentX(c1);
  font(p, limitsSize, true);
  p.printOnLine(f1Label);
  font(p, limitsSize);
  p.printOnLine(f1);
  font(p, limitsSize, true);
  p.printOnLine(f2Label);
  font(p, limitsSize);
  printFitted(p, f2, right - p.currentX(), limitsSize, limitsSize);
  font(p, 7);
  row(p, c1, caption(screen, "AnsiRespLimitLabel"), caption(screen, "AnsiRespLimit"), right);
  if (control(screen, "AnsiBattCurrentLabel").visible)
    row(p, c1, caption(screen, "AnsiBattCurrentLabel"), caption(screen, "AnsiBattCurrent"), right);
  if (control(screen, "AnsiBattTypeLabel").visible) row(p, c1, "Batt. Chmst.", caption(screen, "AnsiBattType"), right);
}

}  // namespace

void printANSIParameterTables(print::Printer& p, const AnsiSessionScreen& screen, const AnsiReportLayout& layout) {
  try {
    // The graphs leave the curves' wide pen behind; the tables rule thin lines.
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Solid);
    const std::int32_t aidType = ansiSession().aidType;
    if (aidType == 1 || aidType == 2 || aidType == 4) attackReleaseTable(p, screen, layout.ioGraphBox);
    parameterBlock(p, screen, layout);
  } catch (const std::exception&) {
    // What was printed stays; the report goes on with its notes.
  }
  font(p, 7);
  p.setForeColor(print::kBlack);
}

}  // namespace orvalis::ansi
