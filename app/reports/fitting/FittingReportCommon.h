// What the DSL and NAL evaluation reports share: the page scale in square
// units, the fitting client's page header, the client/test/aid block, the
// notes box, the audiometric grid and level mapping, and the wording of the
// boxes that their steps show when a step fails.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "fitting/FittingWindowModel.h"
#include "print/Printer.h"
#include "shell/report/ReportTextBox.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {
class ReportBeyondMarks;
}

namespace orvalis::reports {

// ---- failures ------------------------------------------------------------------

// The number and description a step's box shows for a failure.
struct FittingReportError {
  long number = 0;
  std::string description;
};
FittingReportError fittingReportError(const std::exception& e);
// "description. number", "description: number" and "number. description".
std::string descriptionDotNumber(const std::exception& e);
std::string descriptionColonNumber(const std::exception& e);
std::string numberDotDescription(const std::exception& e);
// An OK box with the program's title.
void fittingReportBox(const std::string& text);

// The number a grid cell holds; a text that is no number fails as a type
// mismatch (13), which ends the curve being drawn.
double cellNumber(const std::string& text);

// ---- numbers -------------------------------------------------------------------

// A value rounded to one decimal, halves to the even digit.
double oneDecimal(double value);
// The page's height-to-width ratio and the scale width for 1000 units down,
// each written with one decimal (".#") and read back: Letter 1.3 and 769.2,
// A4 1.4 and 714.3, landscape Letter 0.8 and 1250.
struct SquarePageScale {
  float aspect = 0;
  float width = 0;
};
SquarePageScale squarePageScale(double pageWidthTwips, double pageHeightTwips);
// A position as a 16-bit whole number, halves to the even one; an overflow
// (6) when it does not fit.
std::int16_t toInt16Checked(double value);
// A number as the printer prints a number (a blank before a value that is not
// negative, and one after).
std::string printedNumber(double value);
// A whole number written as text, without blanks.
std::string wholeText(double value);

// ---- window texts ----------------------------------------------------------------

// The text a list shows: its selected item, else its edit text.
std::string shownText(const ListControl& list);

// ---- page parts ------------------------------------------------------------------

// The fitting reports' page header: the shared header with the session
// client's number, name and date of birth, drawn in a 1000 x 1000 scale; the
// report's own scale is put back, then black, 9 pt bold and y = 80. Each step
// passes over its own failure.
void printFittingPageTitle(print::Printer& printer, const std::string& title1, const std::string& title2);

// The header itself on a page the caller has scaled 1000 x 1000.
void SetGenericDSLGraphHeader1(print::Printer& printer, const std::string& title1, const std::string& title2);

// The client, test and hearing-aid block below the header, from the current y
// on a page `pageWidth` units wide; leaves y just below its second frame. A
// failure shows `errorPrefix` + description + ". " + number.
void printFittingInfoBlock(print::Printer& printer, std::int32_t ear, double pageWidth,
                           const std::string& errorPrefix);

// The manufacturer, model and serial number of an ear's hearing aid. Texts the
// session holds win; empty ones are read from the office database through the
// ear's aid code.
struct FittingAidTexts {
  std::string manufacturer, model, serialNumber;
};
FittingAidTexts fittingAidTexts(std::int32_t ear);

// A titled notes box; the text is printed character by character inside it.
// What the box cannot hold is sent on to `continued` (its last line says on
// which page it goes on).
void drawDSLTestNotes(print::Printer& printer, std::int16_t left, std::int16_t right, std::int16_t top,
                      std::int16_t bottom, const std::string& text, const std::string& title,
                      ContinuedTexts& continued);
// The text of a fitting page's notes box for an ear: the test's notes, then
// what the ear took from the client's audiogram otherwise than as a plain
// threshold (masked thresholds, points not used and why), so that a page
// does not read as if a frequency left out was never tested.
std::string fittingPageNotes(const std::string& testNotes, std::int32_t ear);
// The same words about the audiogram alone, under a table of values (the
// DSL data page, the NAL curve data), wrapped between `left` and `right`
// from `top` down; nothing where the ear took its audiogram whole.
void printAudiogramReadNotes(print::Printer& printer, std::int32_t ear, double left, double top, double right);
// Where a fitting page's notes go on: pages of their own after it, each
// under the report's page top (`title1`, `title2`).
ContinuedTexts fittingNotesPages(print::Printer& printer, const std::string& title1, const std::string& title2);
// Prints them there, once the page is done.
void printFittingNotesContinued(print::Printer& printer, const ContinuedTexts& continued);

// The light grid of an audiometric box (140 dB HL high), when graph lines are on.
void PrintAudioCurveLines(print::Printer& printer, float left, float right, float top, float bottom);

// ---- graph boxes ------------------------------------------------------------------

// Text with its baseline start at (x, y); the font of the steps that follow.
void printTextAt(print::Printer& printer, double x, double y, const std::string& text);
void setReportFont(print::Printer& printer, double points, bool bold);
// The light grid of a graph box, when graph lines are on: a vertical line at
// each graph frequency and horizontal lines at rows first..rows of `rows`
// equal steps from the top. No handling of its own.
void printGridLines(print::Printer& printer, float left, float right, float top, float bottom, int firstRow,
                    int rows);
// The two thick axes of a box: left edge and bottom edge.
void printGraphAxes(print::Printer& printer, float left, float right, float top, float bottom);
// Ticks across the left edge at `steps` equal steps from top to bottom (both
// ends included), each with its label `labelOffset` units left of the edge.
// Where this platform's font would run a label into its tick, the label ends
// (its digits, a printed number's trailing blank aside) 4 units before the
// edge; where its digits would then start left of `leftBound` (the right
// edge of a graph beside it), the axis' labels are set a size smaller.
void printLevelTicks(print::Printer& printer, float left, float top, float bottom, int steps, double labelOffset,
                     const std::function<std::string(int)>& labelOf, double leftBound = -1e9);
// A level axis' title above a graph, at (x, top - 10), or higher where this
// platform's font would bring its foot within 4 units of the graph's top:
// there the top level number and its tick stand.
void printAxisTitle(print::Printer& printer, double x, float top, const std::string& title);
// Ticks across the bottom edge at the six octaves 250 to 8000 Hz, at equal
// sixths of the width, with their numbers below.
void printOctaveTicks(print::Printer& printer, float left, float right, float bottom);
// A legend row beside an audiometric box: the curve's name in its colour at
// 6 pt and its symbol (8 x 7) at (x, y); black afterwards.
void printCurveLegend(print::Printer& printer, double x, double y, const std::string& legend,
                      const std::string& symbol, print::Colour colour);

// The legends of the audiometric box's three curves (air, upper limit, bone),
// printed beside it.
inline constexpr const char* kHearingLevelLegends[3] = {"AC (HL)", "UL", "BC (HL)"};

// The two graphs of a fitting report's graph page side by side, from a 25th
// of the page width in: the targets box and, 23 units right of it, the
// audiometric box. On Letter they are 450 and 200 units wide (the targets
// box 400 high, the audiometric 200). Right of the audiometric box stand
// its frequency caption and its curves' legends; where the page leaves them
// too little room at those widths (A4 is narrower than Letter, and so is a
// family wider than the one the layout was made with), both boxes are
// narrowed alike, so that everything stays on the paper.
struct FittingGraphColumns {
  float targetsLeft = 0, targetsRight = 0, audioLeft = 0, audioRight = 0;
};
FittingGraphColumns fittingGraphColumns(print::Printer& printer, float pageWidth);

// The y of a hearing level on an audiometric box: 0 lies at y0, 140 at y140;
// a level beyond 0..140 lies beyond the box (its curve is marked where it
// leaves it, never held to the edge as if it read 0 or 140).
float dBToPrintY(float level, float y0, float y140);

// The x of a frequency on a logarithmic 125..8000 Hz axis from `left` over
// `width` units (frequencies below 125 Hz on the left edge).
double xOfFrequency(double left, double width, double frequency);

// The light grey of the report grids.
inline constexpr print::Colour kReportGridGrey = print::rgb(238, 238, 238);

// The symbol pictures of an ear's audiometric curves, in the symbol set in use.
struct EarSymbolPictures {
  std::string airHL, upperLimitHL, boneHL, thresholdSPL, upperLimitSPL;
};
EarSymbolPictures earSymbolPictures(std::int32_t ear);

// The curve markers of the fitting reports' graphs: 10 units high (about
// 2 dB on the targets graph), centred on their points and kept inside
// their graph; the audiometric graph's a little smaller, its box being half
// as high for 140 dB.
inline constexpr double kReportMarkerSize = 10;
inline constexpr double kAudiogramMarkerSize = 8;
// The legend lines' symbols, as high as the legend's capitals: a symbol 7
// units wide leaves the text at its place, 10 units right of the line's start.
inline constexpr double kLegendSymbolSize = 7;
// A curve's mark by the rule of every graph's marks (paintReportMarker),
// its box kept clear of the graph's `arrows`; `standIn`: a symbol on the
// edge for a level beyond it.
void paintCurveMarker(print::Printer& printer, const std::string& path, double x, double y, double size, float left,
                      float right, float top, float bottom, ReportBeyondMarks& arrows, bool standIn = false);

// Paints a picture stretched to a size and passes over any failure: a
// missing symbol only costs the symbol.
void paintSymbolScaled(print::Printer& printer, const std::string& path, double x, double y, double width,
                       double height);

}  // namespace orvalis::reports
