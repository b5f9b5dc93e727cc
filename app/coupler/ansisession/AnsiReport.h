// The printed report of the ANSI test session: one page with the header, the
// test information, the response and input/output graphs, the parameter
// tables and the notes. It prints what the session window shows (captions,
// visibility, colours, the graph's scroll value), read from the window's
// plain model, and the values of the session record.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "ansisession/AnsiSessionScreen.h"
#include "print/Printer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportTextBox.h"

namespace orvalis {
class ReportBeyondMarks;
}

namespace orvalis::ansi {

// A region of the page in report units.
struct ReportBox {
  float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// Where the driver puts the graphs, the tables and the notes.
struct AnsiReportLayout {
  ReportBox respGraphBox{40, 490, 210, 510};
  ReportBox ioGraphBox{515, 615, 210, 335};
  ReportBox notesBox{40, 490, 610, 760};
  // Every box `dy` further down the page: under an information block that
  // long names made taller than the page foresaw.
  void moveDown(double dy) {
    for (ReportBox* b : {&respGraphBox, &ioGraphBox, &notesBox}) {
      b->Y1 += static_cast<float>(dy);
      b->Y2 += static_cast<float>(dy);
    }
  }
};

// The report's scale width for a page of the given size (any unit): 1000
// over the page's height-to-width ratio, each rounded to one decimal. The
// body needs 765 units across (the tables end at 755), so a narrower result
// is raised to that: on A4 the page is then not quite square in units, but
// nothing prints off its edge.
float reportScaleWidth(double pageWidth, double pageHeight);
inline constexpr float kReportBodyWidth = 765.0f;

// The nine client texts the header takes three of.
struct AnsiClientTexts {
  std::string firstName, lastName, number;
  std::string address, city, state, zipCode, country;
  std::string birthDate;
};
// The session's client; all empty for an ANSI or directional test whose aid
// belongs to no client.
AnsiClientTexts getClientInfoANSI();

// The whole report as one print job on `printer`, which it ends (or, after a
// failure, ends with what was printed so far) in every case.
void PrintZRBTests(print::Printer& printer, const AnsiSessionScreen& screen, bool newPageFirst, bool doPrint);

// ---- the pieces, for the driver and the tests ----
// Returns the y under its block (the measurements box's foot).
double PrnZRBAnsiPrfTestInfo(print::Printer& printer);
// What the box cannot hold of the notes is sent on to `continued` (its
// last line says on which page they go on).
void drawOnePageAudioNotesANSI(print::Printer& printer, std::int16_t x1, std::int16_t x2, std::int16_t y1,
                               std::int16_t y2, const std::string& text, const std::string& title,
                               ContinuedTexts& continued);

// Axes, ticks and labels of both graphs and the grid of the response graph.
void PrintZRBAnsiPrfGraphlines(print::Printer& printer, const AnsiSessionScreen& screen, const AnsiReportLayout& layout);
void PrintYXCurveLines(print::Printer& printer, const ReportBox& box);
// The ticked coupler curves and their legend.
void PrintZRBAnsiCurves(print::Printer& printer, const AnsiSessionScreen& screen, const AnsiReportLayout& layout);
// One coupler curve: 80 levels (-999 none), drawn with a line 7 pixels wide;
// a level beyond the graph is an arrow among `arrows`, the graph's beyond
// marks (its own when none are given).
void PrintYXCurveGraphics(print::Printer& printer, const ReportBox& box, int scroll, const std::array<double, 80>& values,
                          const std::string& picturePath, print::Colour colour, bool showSymbols,
                          ReportBeyondMarks* arrows = nullptr);
// The input/output curves with their grid; the driver calls it only when one
// of them holds data.
void printANSIIOCurves(print::Printer& printer, const AnsiSessionScreen& screen, const AnsiReportLayout& layout);
// The top of the printed output axis: ten above the highest output, rounded
// to tens; 100 without outputs.
int reportIOTop(const AnsiMeasuredValues& values);
// The attack/release table (AGC aids) and the parameter block.
void printANSIParameterTables(print::Printer& printer, const AnsiSessionScreen& screen, const AnsiReportLayout& layout);

// A printing failure as the report's error boxes show it: the printer's own
// error number when the printer failed.
ErrorInfo reportErrorInfo(const std::exception& e);

// The report's title, as the header prints it.
inline constexpr const char* kAnsiReportTitle = "    Yarvix ANSI Test Sequence  ";

}  // namespace orvalis::ansi
