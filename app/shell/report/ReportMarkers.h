// The curve marks and legend symbols of the printed graphs. A symbol
// picture painted at its own size with its corner on a point comes out the
// size of a few decibels on paper and reads that much below and right of the
// point it marks, and where curves run close their numbers pile up. The
// reports mark their curves through these: small, placed by the rule every
// graph shares (shell/graph/CurveLabelLayout.h), each measured point's
// symbol centred on its point, and a curve's number printed as its number
// in type, sharp at any scale and readable as text, inside the graph's box
// and clear of its frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/Printer.h"
#include "shell/graph/CurveNumberPictures.h"
#include "shell/graph/LevelWindowClip.h"

namespace orvalis {

// A graph's box on the page, in the report's scale units.
struct ReportGraphArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The labels of the graphs a report is drawing. While one lives on a
// printer, the labels painted on it wait, and when it ends (or is printed)
// they are printed over every curve drawn meanwhile, each graph's box
// placed as one: a label left out where it would cover another, and every
// curve keeping one. Without one a label is printed at once, on its own.
class ReportGraphLabels {
 public:
  explicit ReportGraphLabels(print::Printer& printer);
  ~ReportGraphLabels();
  ReportGraphLabels(const ReportGraphLabels&) = delete;
  ReportGraphLabels& operator=(const ReportGraphLabels&) = delete;

  // Places and prints what waits; the printer's font, colour and position
  // are left as they were.
  void print();

  struct Label;
  struct Line;
  struct Arrows;

 private:
  print::Printer& printer_;
  ReportGraphLabels* outer_;
  std::vector<Label> labels_;
  std::vector<Line> lines_;
  std::vector<Arrows> arrows_;
  friend class ReportBeyondMarks;
  friend void addReportLabel(print::Printer& printer, Label label);
  friend void noteReportCurveLine(print::Printer& printer, const std::string& curve, double x1, double y1, double x2,
                                  double y2, const ReportGraphArea& area);
};

// A piece of a curve's line just drawn in `area` at the printer's line
// width: the numbers of the other curves of that graph keep off it. `curve`
// names the curve as its number does (its number picture). Nothing waits
// without labels living on the printer.
void noteReportCurveLine(print::Printer& printer, const std::string& curve, double x1, double y1, double x2,
                         double y2, const ReportGraphArea& area);

// Paints a curve's mark `size` units high (its width in proportion, at most
// three times that) centred on (x, y) in `area`, placed by the rule of every
// graph's marks (CurveLabelLayout.h): a measured point's symbol stands there
// always, whole, across the frame line where its level is on it; a picture
// of one of the program's curve numbers prints as that number, a word that
// gives way to the symbols and to the numbers printed later. `standIn`: the
// symbol of a curve printed by its symbols alone, on the edge for a level
// beyond it (see MarkRole). False when the picture cannot be loaded (nothing
// is painted then).
bool paintReportMarker(print::Printer& printer, const std::string& path, double x, double y, double size,
                       const ReportGraphArea& area, bool standIn = false);

// A curve's number hung from its point (x, y): the number of the program's
// curve-number picture `path`, in type `size` points high.
bool printReportCurveNumber(print::Printer& printer, const std::string& path, double x, double y, double size,
                            const ReportGraphArea& area);


// The sign on a printed graph's edge that a curve goes on beyond it (see
// LevelWindowClip.h): a small arrow in the curve's colour, its tip on the
// edge at the mark's place, pointing out of the graph, the same size on
// every page, kept inside `area` across. Drawn solid at the printer's line
// width; its style and colour are left as they were.
void printBeyondMark(print::Printer& printer, const BeyondMark& mark, print::Colour colour,
                     const ReportGraphArea& area);

class ReportBeyondMarks;

// A curve printed through its graph's level window by the rule every framed
// graph follows (LevelWindowClip.h), `area` the graph's box (its top and
// bottom the window's edges): the lines inside in `colour` at the printer's
// line width, each noted for the labels of `curve` (its number picture; none
// when empty), no mark where a line crosses an edge, and each level beyond
// the window an arrow in `colour` (black for a curve in the paper's white)
// at its own frequency among `arrows`, the graph's beyond marks (printed
// beside the symbols and other arrows there). With `sidesCut` what lies left
// or right of the box is left out too.
LevelsThroughWindow printedLevels(print::Printer& printer, print::Colour colour, const ReportGraphArea& area,
                                  ReportBeyondMarks& arrows, const std::string& curve = {}, bool sidesCut = false);

// The beyond marks of one graph, printed together once its curves and
// symbols are down: each at the place it is given, or, where it would stand
// on a mark printed there (a symbol, another arrow), just beside it, as the
// windows place theirs (placeBeyondMarks). Every mark given is printed: two
// levels beyond at one place are two arrows side by side, whatever their
// colours. What waits is printed when the object goes; while labels wait on
// the printer (ReportGraphLabels), it waits with them and is placed beside
// them where they are placed.
class ReportBeyondMarks {
 public:
  ReportBeyondMarks(print::Printer& printer, const ReportGraphArea& area);
  ~ReportBeyondMarks();
  ReportBeyondMarks(const ReportBeyondMarks&) = delete;
  ReportBeyondMarks& operator=(const ReportBeyondMarks&) = delete;

  void add(const BeyondMark& mark, print::Colour colour);
  // A mark printed on the graph (a symbol's box) that no arrow may cover.
  void keepClearOf(double left, double top, double right, double bottom);
  // The same for a curve's mark given to paintReportMarker (picture `path`,
  // `size` units high, centred on (x, y), `standIn` as given there), in the
  // box it takes; its x is a level's frequency, which no arrow of another
  // stands nearer than its own.
  void keepClearOfMarker(const std::string& path, double x, double y, double size, bool standIn = false);
  void print();

 private:
  struct Pending {
    BeyondMark mark;
    print::Colour colour;
    int width = 1;   // the line width its curve was drawn with
    double own = 0;  // its level's x (the mark may be asked for beside its symbol)
  };
  // Places and prints `marks` on `area`, beside the boxes `taken`, each
  // nearer its own frequency than any of `frequencies` (the x's of the
  // graph's levels).
  static void printPlaced(print::Printer& printer, const ReportGraphArea& area, const std::vector<Pending>& marks,
                          const std::vector<MarkBox>& taken, const std::vector<double>& frequencies);

  print::Printer& printer_;
  ReportGraphArea area_;
  std::vector<Pending> marks_;
  std::vector<MarkBox> taken_;
  std::vector<double> frequencies_;  // the x's of the curves' marks (their levels)
  friend class ReportGraphLabels;
};

// Paints a legend line's symbol `size` units high with its top-left corner on
// (x, y) and returns the width it took (0 when there is none to paint), so
// that the line's text starts clear of it.
double paintLegendSymbol(print::Printer& printer, const std::string& path, double x, double y, double size);

}  // namespace orvalis
