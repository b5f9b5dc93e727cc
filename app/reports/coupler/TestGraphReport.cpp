#include "reports/coupler/TestGraphReport.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "coupler/CouplerTestState.h"
#include "reports/coupler/IOCurveDataReport.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"
#include "shell/report/ReportMarkers.h"
#include "shell/report/ReportTextFit.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::reports {
namespace {

const print::Colour kDashGrey = print::rgb(191, 191, 191);
// The curve numbers on the graph, in points: about 2 dB of its 10 units per
// dB on its 2000-unit page.
constexpr double kNumberPoints = 8;

void textAt(print::Printer& p, double x, double y, const std::string& text, bool endLine) {
  p.moveTo(x, y);
  if (endLine)
    p.print(text);
  else
    p.printOnLine(text);
}

// A whole value as its digits, any other in its shortest text with a point,
// whatever the language.
std::string printedNumber(double value) { return print::asPrintedNumber(numberText(value)); }

void setFont(print::Printer& p, double size, bool bold) {
  p.setFont(print::Font{p.font().name, size, bold, false, false});
}

// A row of short grey segments along x or y.
void dashedAlongX(print::Printer& p, double y, double left, int segments, double step, double length) {
  for (int j = 0; j < segments; ++j) p.line(left + j * step, y, left + j * step + length, y, kDashGrey);
}
void dashedAlongY(print::Printer& p, double x, double top, int segments, double step, double length) {
  for (int j = 0; j < segments; ++j) p.line(x, top + j * step, x, top + j * step + length, kDashGrey);
}

// Table steps leave gaps where a cell cannot be read.
void quietly(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

std::optional<double> numberIn(const GridModel& g, int r, int c) {
  if (r < 0 || r >= g.rows() || c < 0 || c >= g.cols()) return std::nullopt;
  const std::string& text = g.textMatrix(r, c);
  if (text.empty()) return std::nullopt;
  return parseNumber(text);
}

// A level the analyzer marked as not measured (-999) or a cell never filled
// is no point: it neither moves the page's window nor is drawn.
bool levelHasValue(const CurvePoint& point) { return point.levelPresent(); }

struct GraphRun {
  print::Printer& p;
  CouplerReportView& view;
  TestGraphLayout g;
  IOGraphLayout io;
  int slotCount = 3;

  void frame(double start) {
    g.top = pageWindowTop();
    g.frameLeft = g.pageWidth / 15;
    g.frameRight = g.frameLeft + 800;
    g.frameTop = start + 40;
    g.frameBottom = start + 840;
    const double left = g.frameLeft, right = g.frameRight, top = g.frameTop, bottom = g.frameBottom;
    axisCaption(0, top, 36, "Amplitude (dB)");
    textAt(p, right + 60, bottom + 10, "Frequency (Hz.)", true);
    setFont(p, 8, false);
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(2);
    p.line(left, top, left, bottom, print::kBlack);
    p.line(left, bottom, right, bottom, print::kBlack);
    p.setDrawWidth(1);
    // (each tick over the grey dashes of its grid line, not under them)
    for (int k = 0; k <= 16; ++k) {
      const double y = top + 50 * k;
      dashedAlongX(p, y, left, 101, 8, 4);
      p.line(left - 5, y, left + 5, y, print::kBlack);
      if (k % 2 == 0) levelNumber(left, y, printedNumber(g.top + 20 - 5 * k));
    }
    static const struct {
      int k;
      const char* label;
    } kFrequencyLabels[] = {{1, "250"}, {4, "500"}, {7, "1000"}, {10, "2000"}, {13, "4000"}, {16, "8000"}};
    for (int k = 0; k <= 16; ++k) {
      const double x = left + 50 * k;
      dashedAlongY(p, x, top, 101, 8, 4);
      p.line(x, bottom - 5, x, bottom + 5, print::kBlack);
      for (const auto& f : kFrequencyLabels)
        if (f.k == k) textAt(p, startCentredOn(p, f.label, x), bottom + 10, f.label, true);
    }
    setFont(p, 7, false);
    const double keepY = p.currentY();
    if (view.testState == 4 || view.testState == 8 || view.testState == 13) distortionTable();
    if (view.testState == testStateAnsi96) ansi96Tables();
    p.setCurrentY(keepY);
  }

  // The page shows the window's 60 dB and 20 dB above them. Where that
  // leaves a printed curve beyond it (a JIS test's full-on gain 70 dB below
  // its OSPL90), the page's window moves onto the curves, its top the next
  // multiple of 10 dB above the highest level, as the window's own range rule
  // places its graph; what still lies beyond is marked where it leaves.
  int pageWindowTop() const {
    const int windowTop = view.vsbGraph;
    std::optional<double> highest, lowest;
    for (int s = 0; s < slotCount && s < static_cast<int>(view.slotBoxes.size()); ++s) {
      const CurveCheckBox* box = view.slotBoxes[static_cast<std::size_t>(s)];
      if (!box->ticked || box->caption == kEmptySlotCaption || !view.curves ||
          s >= static_cast<int>(view.curves->size()))
        continue;
      for (const CurvePoint& point : (*view.curves)[static_cast<std::size_t>(s)]) {
        if (!levelHasValue(point) || point.frequency.value_or(0) <= 199) continue;
        highest = std::max(highest.value_or(*point.level), *point.level);
        lowest = std::min(lowest.value_or(*point.level), *point.level);
      }
    }
    if (!highest || (*lowest >= windowTop - 60 && *highest <= windowTop + 20)) return windowTop;
    return 10 * (static_cast<int>(std::floor(*highest / 10)) + 1) - 20;
  }

  // A level axis's caption over its top number, in 7 points: `above` units
  // over the axis's top where the layout puts it, or higher where the
  // family's lines are taller than the layout's (or the page's scale is
  // stretched), so that its line ends where the number's begins.
  void axisCaption(double x, double top, double above, const std::string& caption) {
    setFont(p, 8, false);
    const double numberHalf = p.textHeight("0") / 2;
    setFont(p, 7, false);
    textAt(p, x, std::min(top - above, top - numberHalf - p.textHeight(caption)), caption, true);
  }

  // A level number beside the tick at (left, y): its middle on the tick, and
  // its digits where the layout puts them (50 units left of the axis) or
  // further left where the family's wider digits would reach the tick.
  void levelNumber(double left, double y, const std::string& label) {
    textAt(p, std::min(left - 50, startEndingAt(p, label, left - 9)), y - p.textHeight(label) / 2, label, true);
  }

  double x0() const { return std::nearbyint(g.frameRight + 120); }
  double y0() const { return std::nearbyint(g.frameTop + 300); }

  void gridRows(GridModel* grid, int firstRow, int lastRow, double step2, double step3,
                const std::function<bool(int)>& bold, const std::function<double(int)>& after) {
    // At this platform's fonts a heading ("Dist Frq (Hz)") can be wider
    // than its column: a cell is set smaller, down to 5 points, and then on
    // more lines where it would run into the next column or off the page;
    // the row ends under its tallest cell.
    const double size = p.font().size;
    for (int r = firstRow; r <= lastRow; ++r) {
      quietly([&] {
        p.setFontBold(bold(r));
        const double top = p.currentY();
        double under = top;
        const auto cell = [&](const std::string& text, double x, double width) {
          p.moveTo(x, top);
          printFitted(p, text, width, size, 5);
          under = std::max(under, p.currentY());
        };
        cell(grid->textMatrix(r, 0), x0(), step2 - 6);
        cell(grid->textMatrix(r, 1), x0() + step2, step3 - step2 - 6);
        cell(grid->textMatrix(r, 2), x0() + step3, g.pageWidth - 10 - (x0() + step3));
        p.moveTo(x0(), under);
      });
      p.setCurrentY(p.currentY() + after(r));
    }
  }

  void distortionTable() {
    if (!view.grid2) return;
    p.moveTo(x0(), y0());
    gridRows(view.grid2, 0, 3, 120, 240, [](int r) { return r == 0; }, [](int) { return 5.0; });
  }

  void ansi96Tables() {
    p.moveTo(x0(), y0());
    setFont(p, 7, false);
    p.print("");
    p.setCurrentY(p.currentY() + 5);
    if (view.ansi96 && view.ansi96->grid1)
      gridRows(view.ansi96->grid1, 0, 6, 100, 200, [](int r) { return r <= 1; },
               [](int r) { return r <= 1 ? 5.0 : 3.0; });
    if (view.ansi96 && view.ansi96->grid2) {
      GridModel* g2 = view.ansi96->grid2;
      quietly([&] {
        p.setFontBold(true);
        p.setCurrentX(x0());
        p.printOnLine(g2->textMatrix(0, 0));
        p.setFontBold(false);
        p.setCurrentX(x0() + 100);
        p.printOnLine(g2->textMatrix(0, 1));
        p.setCurrentX(x0() + 200);
        p.print(g2->textMatrix(0, 2));
      });
      p.setCurrentY(p.currentY() + 3);
    }
    // "Release Time: ..." and "Attack Time: ...": a caption's colon only
    // after a caption, never a stray mark beside the graph.
    const auto captioned = [&](int label, const char* box) {
      p.setCurrentX(x0());
      p.printOnLine(view.labelBeforeValue(label));
      p.print(view.box(box));
    };
    quietly([&] {
      captioned(41, "hRelease");
      captioned(47, "hAttack");
    });
    p.setCurrentY(p.currentY() + 21);
    if (view.grid2)
      gridRows(view.grid2, 0, 3, 150, 300, [](int r) { return r == 0; }, [](int) { return 5.0; });
  }

  void curves() {
    // (the arrows of every curve placed together, each beside the others')
    ReportBeyondMarks arrows(p, ReportGraphArea{g.frameLeft, g.frameTop, g.frameRight, g.frameBottom});
    for (int s = 0; s < slotCount && s < static_cast<int>(view.slotBoxes.size()); ++s) {
      const CurveCheckBox* box = view.slotBoxes[static_cast<std::size_t>(s)];
      if (!box->ticked || box->caption == kEmptySlotCaption) continue;
      try {
        graphCurve(s, *box, arrows);
      } catch (const std::exception& e) {
        messageBox("GraphCrv_ERROR: " + errorDescriptionOf(e));
      }
    }
  }

  void graphCurve(int s, const CurveCheckBox& box, ReportBeyondMarks& arrows) {
    const std::string symbol = shellTables().curveSlotSymbols.at(static_cast<std::size_t>(s));
    p.setDrawStyle(print::LineStyle::Solid);
    p.setDrawWidth(10);
    if (view.curves && s < static_cast<int>(view.curves->size())) {
      const CurvePoints& points = (*view.curves)[static_cast<std::size_t>(s)];
      const int last = static_cast<int>(points.size()) - 1;  // P
      auto F = [&](int n) { return points[static_cast<std::size_t>(n)].frequency.value_or(0.0); };
      auto L = [&](int n) { return *points[static_cast<std::size_t>(n)].level; };
      auto has = [&](int n) { return levelHasValue(points[static_cast<std::size_t>(n)]); };
      // Each level shown where it was measured, as on the screen: one beyond
      // the page's window by an arrow on the frame's top or bottom edge at
      // its own frequency, never drawn along the edge; nothing where the
      // line crosses it.
      const ReportGraphArea area{g.frameLeft, g.frameTop, g.frameRight, g.frameBottom};
      p.setForeColor(box.foreColour);
      LevelsThroughWindow drawn = printedLevels(p, box.foreColour, area, arrows, symbol);
      // (each level given once: a segment's end is the next one's start)
      int shown = -1;
      bool shownInside = false;
      for (int i = 0; i < last; ++i) {
        if (!has(i) || F(i) <= 199) continue;
        int j = i + 1;
        while (j < last && !has(j)) ++j;
        if (!has(j)) j = i;
        if (F(i) == 0 || F(j) == 0) continue;
        const double x1 = g.graphX(F(i)), y1 = g.graphY(L(i));
        const bool inside = i > shown ? drawn.level(x1, y1) : shownInside;
        shownInside = j > i ? drawn.level(g.graphX(F(j)), g.graphY(L(j))) : inside;
        shown = j;
        drawn.join(x1, y1, g.graphX(F(j)), g.graphY(L(j)));
        // The curve's number hangs from its point inside the frame, as on
        // the screen; a point beyond the window has none.
        if (view.crvNum && ((i - s) % 12 == 0 || i == 1) && inside)
          printReportCurveNumber(p, symbol, x1, y1, kNumberPoints, area);
      }
    }
    p.moveTo(g.frameRight + 120, g.frameTop + s * 800.0 / 30);
    p.setFont(print::Font{p.font().name, 8, true, false, false});
    p.setForeColor(box.foreColour);
    p.print(box.caption);
    p.setForeColor(print::kBlack);
    p.setDrawWidth(1);
  }

  // ---- input/output graphs

  void ioAxes(double left, double labelDrop, bool inLabel) {
    const double top = io.top, bottom = io.bottom, right = left + io.side;
    setFont(p, 8, false);
    p.setForeColor(print::kBlack);
    p.setDrawWidth(3);
    p.line(left, top, left, bottom, print::kBlack);
    p.line(left, bottom, right, bottom, print::kBlack);
    p.setDrawWidth(1);
    const double step = io.side / 10, dash = io.side / 100;
    for (int i = 0; i <= 10; ++i) {
      const double x = left + step * i;
      dashedAlongY(p, x, top, 51, 2 * dash, dash);
      p.line(x, bottom - 5, x, bottom + 5, print::kBlack);
      if (i % 2 == 1) {
        const std::string label = printedNumber(50 + 5 * i);
        textAt(p, startCentredOn(p, label, x), bottom + labelDrop, label, true);
      }
      if (i == 10 && inLabel) textAt(p, x, bottom + labelDrop, "In (dB)", true);
    }
    for (int i = 0; i <= 10; ++i) dashedAlongX(p, top + step * i, left, 51, 2 * dash, dash);
  }

  void setIOLayout() {
    // Room under the frequency numbers of the graph above for the output
    // caption over the top output number.
    io.top = g.frameBottom + 80;
    // Each graph is 500 units square: under a tall header the whole block is
    // set taller to keep its input numbers on the paper (blockStretch), so
    // on the paper the graphs come out smaller.
    io.bottom = io.top + io.side;
    io.left1 = g.pageWidth / 15;
    io.right1 = io.left1 + io.side;
    io.left2 = io.right1 + 100;
    io.right2 = io.left2 + io.side;
  }

  void outputAxis(double left, double top) {
    p.setForeColor(print::kBlack);
    axisCaption(left - 60, io.top, 32, "Out (dB)");
    setFont(p, 8, false);
    for (int i = 0; i <= 10; ++i) {
      const double y = io.top + io.side / 10 * i;
      p.line(left - 5, y, left + 5, y, print::kBlack);
      if (i % 2 == 0) levelNumber(left, y, printedNumber(top - 5 * i));
    }
  }

  double maximumOf(const GridModel& g3, const std::vector<int>& columns) const {
    double m = 0;
    for (int r = g3.fixedRows(); r <= g3.fixedRows() + 8; ++r)
      for (int c : columns)
        if (const auto v = numberIn(g3, r, c); v && *v > m) m = *v;
    return m;
  }

  // One curve from its input and output columns. A row holds a point only
  // when both its input and its output are numbers: an empty cell is no
  // level, and nothing is drawn for it (the rows of a three-point curve end
  // at its third point). Neighbouring points are joined; a lone one prints
  // as a dot. Each output is shown where it was measured, as on every
  // framed graph: one beyond the output axis by an arrow on that edge at its
  // own input (the axis' top follows the highest output; a low one may lie
  // under its floor), never drawn past the frame.
  void ioCurve(const GridModel& g3, int inCol, int outCol, double left, double top, print::Colour colour,
               const std::string* symbol) {
    auto point = [&](int r) -> std::optional<std::pair<double, double>> {
      const auto in = numberIn(g3, r, inCol);
      const auto out = numberIn(g3, r, outCol);
      if (!in || !out) return std::nullopt;
      const double perDb = io.side / 50;
      return std::pair<double, double>(left + perDb * (*in - 50), io.top + perDb * (top - *out));
    };
    p.setDrawWidth(4);
    const ReportGraphArea area{left, io.top, left + io.side, io.bottom};
    ReportBeyondMarks arrows(p, area);
    LevelsThroughWindow drawn = printedLevels(p, colour, area, arrows, symbol ? *symbol : std::string(), true);
    const int last = g3.rows() - 1;
    for (int r = g3.fixedRows(); r <= last; ++r) {
      const auto start = point(r);
      if (!start) continue;
      drawn.level(start->first, start->second);
      const auto end = r < last ? point(r + 1) : std::nullopt;
      if (end) {
        drawn.join(start->first, start->second, end->first, end->second);
        if (symbol && r % 2 == 1 && insideLevelWindow(end->second, io.top, io.bottom))
          printReportCurveNumber(p, *symbol, end->first, end->second, kNumberPoints, area);
      } else if (r == g3.fixedRows() || !point(r - 1)) {
        drawn.join(start->first, start->second, start->first, start->second);
      }
    }
    p.setDrawWidth(1);
  }

  void singleIOGraph() {
    setIOLayout();
    ioAxes(io.left1, 10, true);
    try {
      const GridModel& g3 = view.data->grid3;
      bool any = false;
      for (int r = g3.fixedRows(); r <= g3.fixedRows() + 8; ++r)
        if (numberIn(g3, r, 1)) any = true;
      if (!any) return;
      const double top = ioAxisTop(maximumOf(g3, {1}));
      outputAxis(io.left1, top);
      ioCurve(g3, 0, 1, io.left1, top, print::kBlack, nullptr);
    } catch (const std::exception& e) {
      clearMousePointers();
      messageBox("PrnIOGraph1_Error: " + std::to_string(errorNumberOf(e)) + ". " + errorDescriptionOf(e));
    }
  }

  void ansi96IOGraphs() {
    setIOLayout();
    ioAxes(io.left1, 15, false);
    ioAxes(io.left2, 15, true);
    try {
      const GridModel& g3 = view.data->grid3;
      const bool numbers = view.ioCurveNumbers.value_or(ioCurveNumbersOption(view.testState));
      auto ticked = [&](int n) {
        return view.ansi96 && view.ansi96->chkCurve[static_cast<std::size_t>(n)] &&
               view.ansi96->chkCurve[static_cast<std::size_t>(n)]->ticked;
      };
      std::vector<int> first, second;
      for (int n = 0; n <= 2; ++n)
        if (ticked(n)) first.push_back(2 * n + 3);
      for (int n = 3; n <= 4; ++n)
        if (ticked(n)) second.push_back(2 * n + 3);
      const double top1 = ioAxisTop(maximumOf(g3, first));
      const double top2 = ioAxisTop(maximumOf(g3, second));
      outputAxis(io.left1, top1);
      outputAxis(io.left2, top2);
      for (int n = 0; n <= 4; ++n) {
        if (!ticked(n)) continue;
        const CurveCheckBox& box = *view.ansi96->chkCurve[static_cast<std::size_t>(n)];
        const double left = n <= 2 ? io.left1 : io.left2;
        const double top = n <= 2 ? top1 : top2;
        p.setForeColor(box.foreColour);
        const std::string symbol = shellTables().curveSlotSymbols.at(static_cast<std::size_t>(n));
        ioCurve(g3, 2 * n + 2, 2 * n + 3, left, top, box.foreColour, numbers ? &symbol : nullptr);
        const double keepX = p.currentX(), keepY = p.currentY();
        p.moveTo(io.right2 + 40, io.top + 30 * n);
        setFont(p, 7, true);
        p.setForeColor(box.foreColour);
        p.printOnLine(std::to_string(n + 1) + ". ");
        p.print(g3.textMatrix(0, 2 * n + 2));
        p.moveTo(keepX, keepY);
      }
      p.setForeColor(print::kBlack);
    } catch (const std::exception& e) {
      clearMousePointers();
      messageBox("PrnIO96Graph1_Error: " + std::to_string(errorNumberOf(e)) + ". " + errorDescriptionOf(e));
    }
  }
};

}  // namespace

double TestGraphLayout::graphX(double frequency) const {
  return frameLeft + 500 * (std::log10(frequency) - std::log10(200.0));
}

double TestGraphLayout::graphY(double level) const { return frameBottom - 10 * (level - bottomLevel()); }

int graphSlotCount(std::int32_t testState) {
  switch (testState) {
    case 2: case 3: case 10: case 14: return 12;
    case 5: return 5;
    default: return 3;
  }
}

double ioAxisTop(double maximum) {
  const double floored = 10 * std::floor(maximum / 10);
  return floored < maximum ? floored + 10 : maximum;
}

namespace {

// How much taller the block's scale is set than its 2000 units so that the
// block stays on the paper: 1, or more where the lines above it, in a family
// whose lines are taller than the page was laid out for, leave it less room
// than it takes. Its graphs then come out that much shorter; its type keeps
// its size. The block takes 840 units for the response graph, and under it
// either the frequency numbers or the input/output graphs with theirs.
double blockStretch(print::Printer& p, double start, bool ioData, double ioNumbersDrop) {
  p.setFont(print::Font{p.font().name, 8, false, false, false});
  const double numbers = p.textHeight("0");
  const double drawn = 40 + 800 + (ioData ? 80 + 500 + ioNumbersDrop : 10);
  constexpr double kSpare = 2;
  const double room = 2000 - start - numbers;
  if (room <= 0 || start + drawn + numbers + kSpare <= 2000) return 1;
  // With the scale r times as tall, the block's start and its type's height
  // in units grow r times and its drawn parts keep their units.
  return (drawn + kSpare) / room;
}

}  // namespace

TestGraphLayout PrnGraphII_1(CouplerReportView& view, print::Printer& p, double start) {
  HourglassScope busy;
  GraphRun run{p, view, {}, {}, graphSlotCount(view.testState)};
  try {
    run.g.pageWidth = 2000 * p.pageWidth() / p.pageHeight();
    p.setScale(0, 0, run.g.pageWidth, 2000);
    const std::int32_t kind = view.testState;
    const bool ansiKind = kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 13;
    const bool ioData = ansiKind && view.data && IOGridHasData(*view.data);
    const double stretch = blockStretch(p, start, ioData, kind == testStateAnsi96 ? 15 : 10);
    if (stretch > 1) {
      p.setScale(0, 0, run.g.pageWidth, 2000 * stretch);
      start *= stretch;
    }
    run.frame(start);
    // Every graph's curve numbers print over all its curves, kept apart.
    ReportGraphLabels labels(p);
    run.curves();
    if (ioData) {
      if (kind == testStateAnsi96)
        run.ansi96IOGraphs();
      else
        run.singleIOGraph();
    }
  } catch (const std::exception& e) {
    clearMousePointers();
    messageBox("PrnGraphII_1_Error: " + std::to_string(errorNumberOf(e)) + ". " + errorDescriptionOf(e));
  }
  return run.g;
}

}  // namespace orvalis::reports
