#include "coupler/directional/PolarReport.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "shell/GeneralFormats.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportTextBox.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::directional {

namespace {

constexpr double kMiddle = 495;      // round((1000 - 30) / 2 + 10)
constexpr double kTableRight = 980;  // round(1000 - 20)
constexpr double kBoxRight = 990;    // round(1000 - 10)

double round0(double v) { return roundHalfEven(v); }

print::Colour colourOf(WindowsColour c) { return static_cast<print::Colour>(c); }

void font(print::Printer& p, double size, bool bold = false) {
  p.setFontSize(size);
  p.setFontBold(bold);
}

void textAt(print::Printer& p, double x, double y, const std::string& text, print::Colour colour = print::kBlack) {
  p.setForeColor(colour);
  p.moveTo(x, y);
  p.printOnLine(text);
}

void pen(print::Printer& p, int width, print::LineStyle style) {
  p.setDrawWidth(width);
  p.setDrawStyle(style);
}


// One table block: two columns per curve, the names and titles in the head.
struct TableBlock {
  double xL, xR, yT;
  int rows;
  double bodyHeight;
  double colW() const { return (xR - xL) / 10; }
  double yB() const { return yT + 25; }
  double rowH() const { return bodyHeight / rows; }
};

// A curve's name too long for its column's head ends there in "... (more
// on page N)" and is sent on to `continued` (once, as "CRV n"), to be
// printed whole on page N after the tables.
void drawTableBlock(print::Printer& p, const TableBlock& b, const std::array<std::string, kPolarCurves>& names,
                    const std::array<std::array<std::string, 2>, kPolarCurves>& titles,
                    const std::array<WindowsColour, kPolarCurves>& colours, ContinuedTexts& continued) {
  const double colW = b.colW();
  const double yB = b.yB();
  const double bottom = yB + b.bodyHeight;
  pen(p, 2, print::LineStyle::Solid);
  p.box(b.xL, b.yT, b.xR, yB);
  p.box(b.xL, yB, b.xR, bottom);
  pen(p, 1, print::LineStyle::Solid);
  for (int k = 0; k < kPolarCurves; ++k) p.line(b.xL + 2 * k * colW, b.yT, b.xL + 2 * k * colW, yB);
  p.line(b.xL, b.yT + 12.5, b.xR, b.yT + 12.5);
  for (int q = 0; q <= 10; ++q) {
    pen(p, 1, q % 2 == 0 ? print::LineStyle::Solid : print::LineStyle::Dot);
    p.line(b.xL + q * colW, yB, b.xL + q * colW, bottom);
  }
  pen(p, 1, print::LineStyle::Dot);
  for (int r = 1; r < b.rows; ++r) p.line(b.xL, yB + r * b.rowH(), b.xR, yB + r * b.rowH());
  pen(p, 1, print::LineStyle::Solid);
  // At this platform's fonts a name or title can be wider than its column
  // ("Freq (Hz)" ran into "dBGain", a name into the frame): each is set
  // smaller, down to 4.5 points, then on a second line, where it would
  // reach its column's end.
  const auto fitted = [&](double x, double y, const std::string& text, double width, double points,
                          print::Colour colour) {
    font(p, points);
    p.setForeColor(colour);
    p.moveTo(x, y);
    printFitted(p, text, width, points, 4.5);
    p.setForeColor(print::kBlack);
  };
  for (std::size_t k = 0; k < kPolarCurves; ++k) {
    const double x = b.xL + 2 * static_cast<double>(k) * colW + 6;
    p.setForeColor(colourOf(colours[k]));
    font(p, 7);
    printInRoom(p, x, b.yT + 2.5, 2 * colW - 12, 10, names[k], 7, kSmallestReadablePoints,
                [&] { return continued.sendOn(p, "CRV " + std::to_string(k + 1), names[k]); });
    p.setForeColor(print::kBlack);
    fitted(x, b.yT + 15, titles[k][0], colW - 8, 6, print::kBlack);
    fitted(x + colW, b.yT + 15, titles[k][1], colW - 8, 6, print::kBlack);
  }
}

// A cell at its place, 1.5 units under its row's top; where this platform's
// 6-point type would reach the dotted rule under it, raised to the row's top
// and, if that is not enough, set smaller, so that no value sits on a rule.
void cellAt(print::Printer& p, const TableBlock& b, int row, int col, const std::string& text) {
  const double top = b.yB() + row * b.rowH();
  double size = 6;
  font(p, size);
  while (size > 4.5 && p.textHeight(text) > b.rowH() - 0.5) font(p, size -= 0.5);
  const double y = std::max(top + 0.25, std::min(top + 1.5, top + b.rowH() - 0.5 - p.textHeight(text)));
  p.setForeColor(print::kBlack);
  p.moveTo(b.xL + col * b.colW() + 6, y);
  printFitted(p, text, b.colW() - 8, size, 4.5);
}

// The polar points of every curve into one block, from where each stopped.
void fillPolarBlock(print::Printer& p, const TableBlock& b, const PolarTestSession& s, std::array<int, kPolarCurves>& next) {
  for (int k = 0; k < kPolarCurves; ++k) {
    const PolarCurve& c = s.polarCurves[static_cast<std::size_t>(k)];
    if (c.isEmpty) continue;
    int row = 0;
    int& i = next[static_cast<std::size_t>(k)];
    for (; i < kAnglePoints && row < b.rows; ++i) {
      const PolarPoint& point = c.anglePoints[static_cast<std::size_t>(i)];
      if (!point.present()) continue;
      cellAt(p, b, row, 2 * k, angleText(point.Angle));
      cellAt(p, b, row, 2 * k + 1, singleText(point.output));
      ++row;
    }
  }
}

ReportClientBlock clientBlock(const PolarTestOwner& o) {
  return ReportClientBlock{o.clientNumber, o.clientFirstName + " " + o.clientLastName, o.clientBirthDate};
}

}  // namespace

int polarReportPageCount(int points) { return points <= 80 ? 1 : points <= 280 ? 2 : 3; }

void PrnPolarTestInfo(print::Printer& p, const PolarReportInput& in) {
  try {
    const PolarTestSession& s = in.session;
    const PolarTestOwner& o = in.owner;
    const double y0 = round0(p.currentY() + 5);
    p.setForeColor(print::kBlack);
    p.moveTo(15, y0);
    font(p, 8, true);
    p.printOnLine("DATE:     ");
    font(p, 7);
    p.print(s.polarTestDate.empty() ? std::string("  ") : storedDateShown(s.polarTestDate) + ".   " + storedTimeShown(s.polarTestTime));
    p.moveTo(15, p.currentY() + 4);
    font(p, 8, true);
    p.printOnLine("EAR:     ");
    font(p, 7);
    p.print(s.SelectedEar == 1 ? "Right" : "left");
    p.moveTo(15, p.currentY() + 4);
    font(p, 8, true);
    p.printOnLine("Hearing Aid:   ");
    font(p, 7);
    // A long maker's or model's name is set smaller, then on more lines,
    // inside the box, which ends under it.
    const std::string aid = !o.manufacturer.empty() ? o.manufacturer + ", " + o.model + ", S/N: " + o.serialNo
                            : !o.model.empty()      ? o.model + ", S/N: " + o.serialNo
                                                    : " S/N: " + o.serialNo;
    printFitted(p, aid, kBoxRight - 4 - p.currentX(), 7, kSmallestReadablePoints);
    const double b = round0(p.currentY() + 3);
    pen(p, 1, print::LineStyle::Solid);
    p.box(10, y0 - 2, kBoxRight, b);
    // Each curve's settings on a row of its own, on more lines where they
    // are longer than the box is wide (they are set in the readable size
    // already); a row grows to hold its lines.
    const double g = b + 3;
    const double rowHeight = 1.5 * (b - y0 + 2) / 5;
    std::array<std::vector<std::string>, kPolarCurves> settings;
    std::array<double, kPolarCurves> sizes{};
    std::array<double, kPolarCurves + 1> rowTop{};
    rowTop[0] = g;
    for (int i = 0; i < kPolarCurves; ++i) {
      const auto k = static_cast<std::size_t>(i);
      font(p, 7);
      const double start = 25 + p.textWidth("CRV " + std::to_string(i + 1) + ": ");
      font(p, 6);
      // A curve the analyzer gave nothing for has no settings to describe.
      const bool empty = s.isEmpty || s.polarCurves[k].isEmpty;
      settings[k] = empty ? std::vector<std::string>{std::string()}
                          : fitToLines(p, printPolarCurveSettings(s, i), kBoxRight - 4 - start, 6, kSmallestReadablePoints);
      sizes[k] = p.font().size;
      rowTop[k + 1] = rowTop[k] + std::max(rowHeight, 4 + p.textHeight() * static_cast<double>(settings[k].size()));
    }
    const double h = round0(rowTop[kPolarCurves]);
    p.box(10, g, kBoxRight, h);
    pen(p, 1, print::LineStyle::Dot);
    for (int i = 1; i < kPolarCurves; ++i) p.line(10, rowTop[static_cast<std::size_t>(i)], kBoxRight, rowTop[static_cast<std::size_t>(i)]);
    pen(p, 1, print::LineStyle::Solid);
    for (int i = 0; i < kPolarCurves; ++i) {
      const auto k = static_cast<std::size_t>(i);
      p.moveTo(25, rowTop[k] + 2);
      font(p, 7);
      p.setForeColor(colourOf(in.colours[k]));
      p.printOnLine("CRV " + std::to_string(i + 1) + ": ");
      font(p, sizes[k]);
      p.setForeColor(print::kBlack);
      const double x = p.currentX();
      for (const std::string& line : settings[k]) {
        p.setCurrentX(x);
        p.print(line);
      }
    }
    p.setCurrentY(h);
  } catch (const std::exception& e) {
    showErrorMessage("PrnPolarTestInfo_ERR: ", ErrorInfo::from(e), true);
  }
}

void PrintPolarTestData(print::Printer& p, const PolarReportInput& in) {
  try {
    const PolarTestSession& s = in.session;
    int points = 0;
    for (const PolarCurve& c : s.polarCurves)
      if (!c.isEmpty) points = std::max(points, c.presentPoints());
    const int pages = polarReportPageCount(points);

    // The difference table, first page only.
    std::array<std::string, kPolarCurves> names;
    std::array<std::array<std::string, 2>, kPolarCurves> titles;
    for (std::size_t k = 0; k < kPolarCurves; ++k) {
      const PolarDifference& d = s.polarDifferences[k];
      names[k] = s.CurveLabel[k];
      // An empty difference curve was taken at no angles.
      if (!s.isEmpty && !d.isEmptyDifference && d.ForwardAngle != kNoValue && d.ReverseAngle != kNoValue)
        names[k] += ", " + angleText(d.ForwardAngle) + "-" + angleText(d.ReverseAngle);
      titles[k] = {"Freq (Hz)", "dBGain"};
    }
    // Curve names longer than their column's head are printed whole after
    // the tables, on the page after their last, under the page header.
    print::Font type = p.font();
    type.size = 8;
    type.bold = type.italic = type.underline = false;
    ContinuedTexts continued(NotesStyle::General,
                             NotesPages{[&in](print::Printer& page) {
                                          printGenericTestHeaderScaled(page, kPolarReportTitle, "",
                                                                       clientBlock(in.owner));
                                        },
                                        95, 20, kTableRight - 10, 980},
                             type, p.pageCount() + pages);
    // The tables start under the information block: at 200 as laid out, or
    // lower where a long aid's name took more lines; the first page's rows
    // then give up what the block took.
    double t = std::max(200.0, round0(p.currentY()));
    const double firstBody = 730 - (t - 200);
    const TableBlock difference{kMiddle, kTableRight, round0(t + 5) + 25, 80, firstBody};
    drawTableBlock(p, difference, names, titles, in.colours, continued);
    for (std::size_t k = 0; k < kPolarCurves; ++k) {
      const PolarDifference& d = s.polarDifferences[k];
      if (d.isEmptyDifference) continue;
      int row = 0;
      for (const DifferencePoint& point : d.frequencyPoints) {
        if (!point.present()) continue;
        cellAt(p, difference, row, static_cast<int>(2 * k), std::to_string(point.Frequency));
        cellAt(p, difference, row, static_cast<int>(2 * k + 1), singleText(point.differenceGain));
        ++row;
      }
    }

    for (std::size_t k = 0; k < kPolarCurves; ++k) {
      names[k] = s.CurveLabel[k];
      titles[k] = {std::string("Angle (") + kDegree + ")", s.polarCurves[k].isGain ? "dBGain" : "dBSPL"};
    }
    std::array<int, kPolarCurves> next{};
    for (int page = 1; page <= pages; ++page) {
      // Page 3 takes the last 81 points, so that a full curve of 361 prints whole.
      const int rows = page == 1 ? 80 : page == 2 ? 100 : 81;
      const double body = page == 1 ? firstBody : 850;
      const double T = round0(t + 5);
      pen(p, 2, print::LineStyle::Solid);
      p.box(10, T, kTableRight, T + 25);
      p.line((kTableRight - 10) / 2 + 10, T, (kTableRight - 10) / 2 + 10, T + 25);
      font(p, 9);
      textAt(p, 20, T + 5, "Polar Curves");
      textAt(p, kMiddle + 10, T + 5, page == 1 ? "Difference Curves" : "Polar Curves");
      const TableBlock left{10, kMiddle, round0(t + 5 + 25), rows, body};
      drawTableBlock(p, left, names, titles, in.colours, continued);
      fillPolarBlock(p, left, s, next);
      if (page == 2 && points > 180) {
        const TableBlock right{kMiddle, kTableRight, round0(t + 5 + 25), rows, body};
        drawTableBlock(p, right, names, titles, in.colours, continued);
        fillPolarBlock(p, right, s, next);
      }
      if (page < pages) {
        p.newPage();
        printGenericTestHeaderScaled(p, kPolarReportTitle, "", clientBlock(in.owner));
        t = p.currentY();
      }
    }
    p.setForeColor(print::kBlack);
    continued.print(p);
  } catch (const std::exception& e) {
    showErrorMessage("PrintPolarTestData_ERR: ", ErrorInfo::from(e), true);
  }
}

void PrintPolarTest(print::Printer& p, const PolarReportInput& in, bool newPageFirst, bool doPrint) {
  pushHourglassPointer();
  try {
    if (doPrint) {
      // The printer takes paper and orientation only before the first page.
      try {
        p.setPaperSize(reportHeaderGlobals().paperSizeCode);
        p.setOrientation(print::Orientation::Portrait);
      } catch (const std::exception&) {
      }
      if (newPageFirst) p.newPage();
      p.setScale(0, 0, 1000, 1000);
      printGenericTestHeaderScaled(p, kPolarReportTitle, "", clientBlock(in.owner));
      p.setScale(0, 0, 1000, 1000);
      PrnPolarTestInfo(p, in);
      PrintPolarTestData(p, in);
    }
    p.endDoc();
    pushArrowPointer();
  } catch (const std::exception& e) {
    pushArrowPointer();
    try {
      p.endDoc();
    } catch (const std::exception&) {
    }
    showErrorMessage("PrintPolarTest_Error: ", ErrorInfo::from(e), true);
  }
}

}  // namespace orvalis::directional
