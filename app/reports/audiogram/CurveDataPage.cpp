// The audiometric curve data report: the earphone value table of both ears,
// the sound-field value table and the evaluation box, on one portrait page.
#include <string>

#include "reports/audiogram/AudiogramReports.h"
#include "reports/audiogram/ReportSteps.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportRounding.h"
#include "shell/report/ReportTextFit.h"

#include <algorithm>

namespace orvalis::reports {
using namespace audiogram_detail;

namespace {

constexpr int kFrequencies[13] = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000};

// The fields the evaluation box of this report reads; kept until the next run.
AudiogramReportFields& curveDataFields() {
  static AudiogramReportFields fields;
  return fields;
}

// A table's caption in its cell, from `x` to the cell's `right` and from
// `top` to `bottom`: in the caption's type where it fits, else smaller (to
// 6 points), and standing in the middle of the row, so that a family of
// taller lines or wider letters ("Mask Level" in DejaVu) keeps it off the
// rules round it. The font's size is put back.
void captionInCell(print::Printer& p, double x, double top, double right, double bottom, const std::string& text) {
  const double kept = p.font().size;
  for (double size = kept; size > 6; size -= 0.5) {
    p.setFontSize(size);
    if (p.textHeight() <= bottom - top - 1 && p.textWidth(text) <= right - x - 2) break;
  }
  textAt(p, x, top + std::max(0.0, (bottom - top - p.textHeight()) / 2), text);
  p.setFontSize(kept);
}

}  // namespace

void PrnAudCrvData_New(print::Printer& p, const AudiogramReportSource& source) {
  try {
    const double W = p.scaleWidth();
    const double L = W / 25, R = W - W / 100, c = (R - L) / 20;
    p.setForeColor(print::kBlack);
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(2);
    p.box(L, 90, R, 150);
    p.box(L, 150, R, 450);
    p.setDrawWidth(1);
    p.box(L + 4 * c, 90, R, 120);
    p.line(L + 4 * c, 135, R, 135);
    setSize(p, 10, false);
    textAt(p, L + c, 105, "Frequency");
    textAt(p, L + c, 120, "(Hz.)");
    setSize(p, 10, true);
    p.line(L + 12 * c, 90, L + 12 * c, 120);
    captionInCell(p, L + 7 * c, 90, L + 12 * c, 120, "AIR (Earphone) ");
    p.line(L + 18 * c, 90, L + 18 * c, 120);
    captionInCell(p, L + 15 * c - c / 2, 90, L + 18 * c, 120, "BONE");
    captionInCell(p, L + 18 * c + c / 4, 90, R, 120, "TARGET");
    p.setDrawWidth(1);
    p.box(L + 4 * c, 120, R, 135);
    setSize(p, 9, false);
    static const char* kHeadings[8] = {"HTL", "Masked", "Mask Level", "UCL", "HTL", "Masked", "Mask Level", " "};
    for (int j = 0; j < 8; ++j) {
      const double edge = L + (4 + 2 * j) * c;
      p.line(edge, 120, edge, 450);
      captionInCell(p, edge + 6, 120, edge + 2 * c, 135, kHeadings[j]);
    }
    for (int j = 0; j < 8; ++j) {
      const double middle = L + (5 + 2 * j) * c;
      p.setForeColor(print::kBlack);
      p.line(middle, 135, middle, 150);
      p.setForeColor(print::kRed);
      captionInCell(p, middle - c + 6, 135, middle, 150, "R");
      p.setForeColor(print::kBlue);
      captionInCell(p, middle + 6, 135, middle + c, 150, "L");
    }
    p.setForeColor(print::kBlack);
    for (int i = 4; i <= 19; ++i) {
      p.setDrawStyle(i % 2 == 0 ? print::LineStyle::Solid : print::LineStyle::Dot);
      p.line(L + i * c, 150, L + i * c, 450);
    }
    p.setDrawStyle(print::LineStyle::Dot);
    p.setDrawWidth(1);
    setSize(p, 9, false);
    const double r = roundHalfEven(300.0 / 13);
    for (int k = 1; k <= 13; ++k) {
      p.line(L, 150 + r * k, R, 150 + r * k);
      textAt(p, L + 1.5 * c, 150 + r * (k - 1) + 5, std::to_string(kFrequencies[k - 1]));
    }
    setSize(p, 8, false);
    p.setForeColor(print::kBlack);
    for (int ear = 0; ear < 2; ++ear) {
      const GridModel& grid = ear == 0 ? source.screen.CrvGrid2 : source.screen.CrvGrid1;
      for (int n = 0; n < 13; ++n) {
        const int row = grid.fixedRows() + n;
        for (int col = grid.fixedCols(), j = 0; col < grid.cols(); ++col, ++j) {
          const double x = L + (4 + 2 * j + ear) * c + 6;
          textAt(p, x, 150 + r * n + 5, grid.textMatrix(row, col));
        }
      }
    }
  } catch (const std::exception& e) {
    messageBox("PrnAudCrvData_New_Error: " + describedWithNumber(e, ". "));
  }
}

void PrnAudEvalFooter(print::Printer& p, std::int16_t left, std::int16_t right, std::int16_t top,
                      std::int16_t bottom) {
  const AudiogramReportFields& f = curveDataFields();
  p.box(left, top, right, bottom);
  p.setFontSize(7);
  const std::pair<const char*, const std::string*> lines[] = {{"Evaluation Date: ", &f.testDate},
                                                              {"Evaluation Time: ", &f.testTime},
                                                              {"Audiometer: ", &f.audiometer},
                                                              {"Operator: ", &f.operatorText}};
  // Each field in the box's width, as the audiogram page's block sets it:
  // a long operator's name or audiometer smaller, then on more lines.
  double y = top + 10;
  for (const auto& [label, value] : lines) y = printFittedField(p, left + 15, y, label, *value, right - 15, 7, kSmallestReadablePoints);
}

void PrnAudSF_New(print::Printer& p, const AudiogramReportSource& source) {
  try {
    const double W = p.scaleWidth();
    const double L = W / 20, R = W - W / 100, c = (R - L) / 11;
    p.setForeColor(print::kBlack);
    setSize(p, 10, true);
    const std::string title = " Sound Field Audiometry - Curve Data ";
    textAt(p, W / 2 - roundHalfEven(p.textWidth(title)) / 2, 465, title);
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(2);
    p.box(L, 485, R, 530);
    p.box(L, 530, R, 830);
    p.setDrawWidth(1);
    p.box(L + 2 * c, 485, R, 515);
    p.line(L + 2 * c, 530, R, 530);
    setSize(p, 11, false);
    // Both lines above the band's foot, in a family whose lines are taller
    // too ("(Hz.)" hung through it).
    const double unitY = std::min(515.0, 529.0 - p.textHeight());
    textAt(p, L + 12, unitY - 15, "Frequency");
    textAt(p, L + 12, unitY, "(Hz.)");
    setSize(p, 10, true);
    p.line(L + 5 * c, 485, L + 5 * c, 515);
    captionInCell(p, L + 3 * c, 485, L + 5 * c, 515, "Aided");
    p.line(L + 8 * c, 485, L + 8 * c, 515);
    captionInCell(p, L + 7 * c - c / 2, 485, L + 8 * c, 515, "Unaided");
    captionInCell(p, L + 9 * c - c / 4, 485, R, 515, "Other");
    p.setDrawWidth(1);
    p.box(L + 2 * c, 515, R, 530);
    setSize(p, 9, false);
    static const char* kHeadings[3] = {"Right", "Left", "Binaural"};
    static const print::Colour kColours[3] = {print::kRed, print::kBlue, print::kBlack};
    for (int j = 0; j < 9; ++j) {
      const double edge = L + (2 + j) * c;
      p.line(edge, 515, edge, 830);
      p.setForeColor(kColours[j % 3]);
      captionInCell(p, edge + 6, 515, edge + c, 530, kHeadings[j % 3]);
    }
    p.setForeColor(print::kBlack);
    p.setDrawStyle(print::LineStyle::Dot);
    p.setDrawWidth(1);
    setSize(p, 9, false);
    const double r = roundHalfEven(300.0 / 13);
    for (int k = 1; k <= 13; ++k) {
      p.line(L, 530 + r * k, R, 530 + r * k);
      textAt(p, L + c / 2, 530 + r * (k - 1) + 5, std::to_string(kFrequencies[k - 1]));
    }
    p.setFontItalic(false);
    setSize(p, 9, false);
    const GridModel& grid = source.screen.Grid3;
    for (int row = grid.fixedRows(), n = 0; row < grid.rows(); ++row, ++n)
      for (int col = grid.fixedCols(), j = 0; col < grid.cols(); ++col, ++j)
        textAt(p, L + (2 + j) * c + 6, 530 + r * n + 5, grid.textMatrix(row, col));
    PrnAudEvalFooter(p, toInt16(L), toInt16(R), toInt16(830 + 10), toInt16(830 + 110));
    // The values neither table has a row for, under the footer, in the
    // notes' way: smaller where they need it, the rest on a page after.
    const std::string& notShown = curveDataFields().pointsNotShown;
    if (!notShown.empty()) {
      p.setForeColor(print::kBlack);
      p.setFontSize(7);
      p.setFontBold(false);
      p.moveTo(L, 830 + 118);
      printNotesInBox(p, NotesBox{NotesStyle::General, toInt16(R), toInt16(995), toInt16(L)}, notShown,
                      kSmallestReadablePoints, [&](const std::string& rest) {
                        return curveDataFields().continued.sendOn(p, "Also stored, not shown", rest);
                      });
    }
  } catch (const std::exception& e) {
    messageBox("PrnAudSF_New_ERROR: " + describedWithNumber(e, ". "));
  }
}

bool printCurveDataReportOn(print::Printer& p, const AudiogramReportSource& source) {
  HourglassScope busy;
  try {
    try {
      p.setPaperSize(reportHeaderGlobals().paperSizeCode);
      p.setOrientation(print::Orientation::Portrait);
    } catch (const std::exception&) {
      // The printer keeps its own paper or orientation.
    }
    p.setScale(0, 0, 1000, 1000);
    AudiogramReportFields& f = curveDataFields();
    f = gatherAudiogramReportFields(source);
    const ReportClientBlock client{f.clientNumber, f.clientName, f.birthDate};
    const auto header = [client](print::Printer& page) {
      SetGenericGraphHeader1(page, " --- Hearing  Evaluation  Report ---", "       (Audiometric Curve Data)     ",
                             client);
    };
    header(p);
    // What the page cannot hold goes on after it, under the same header.
    print::Font type = p.font();
    type.size = 9;
    type.bold = type.italic = type.underline = false;
    f.continued = ContinuedTexts(NotesStyle::General, NotesPages{header, 100.0, 1000.0 / 25, 990.0, 980.0}, type,
                                 p.pageCount() + 1);
    PrnAudCrvData_New(p, source);
    PrnAudSF_New(p, source);
    p.setForeColor(print::kBlack);
    f.continued.print(p);
    return true;
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("PrnAud_Error: when printing curve data..." + describedWithNumber(e, ". "));
    return false;
  }
}

}  // namespace orvalis::reports
