// The report's two graphs: the response graph with the session's coupler
// curves (levels against a 125 to 8000 Hz log axis, shifted by the session
// window's scroll value) and the input/output graph with one curve per
// attack/release frequency.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "ansisession/AnsiReport.h"
#include "ansisession/AnsiSessionScreen.h"
#include "shell/FrequencyAxis.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/graph/LevelWindowClip.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/report/ReportMarkers.h"

namespace orvalis::ansi {

namespace {

constexpr print::Colour kGrey = print::rgb(128, 128, 128);
constexpr int kLevelSpan = 80;  // the response graph spans 80 dB
constexpr int kCurveWidthCode = 2;

double round0(double v) { return roundHalfEven(v); }

void font(print::Printer& p, double size, bool bold = false) {
  p.setFontSize(size);
  p.setFontBold(bold);
}

void printAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.print(text);
}

std::string asNumber(int v) { return print::asPrintedNumber(std::to_string(v)); }

// The curves' markers: 10 units high (under 3 dB on the response graph),
// centred on their points and inside the graph, so that each reads on its
// value and none strikes through the tables beside the graph.
constexpr double kMarkerSize = 10;
// The input/output curves' numbers, in type: small beside a graph 100 units wide.
constexpr double kIONumberPoints = 6;

// A caption over a graph: its bottom two units above the graph's top edge,
// where no grid line, frame or title band crosses it.
void printOverGraph(print::Printer& p, double x, double graphTop, const std::string& text) {
  printAt(p, x, graphTop - 2 - p.textHeight(text), text);
}

// A level number left of its tick: at the place given, or further left where
// this platform's font would run it into the tick.
void printLevelNumber(print::Printer& p, double x, double y, double axisX, const std::string& text) {
  printAt(p, std::min(x, axisX - 4 - p.textWidth(text)), y, text);
}

const ScreenControl* control(const AnsiSessionScreen& screen, const std::string& name) {
  const auto it = screen.controls.find(name);
  return it == screen.controls.end() ? nullptr : &it->second;
}

double xOffset(double width, int frequency) {
  return xFromFreqLog125_8000(static_cast<std::int16_t>(round0(width)), static_cast<std::int16_t>(frequency))
      .value_or(0);
}

// y of a level: how far it lies below the top label. A level beyond the
// window lies beyond the box here; its segments are held to the box's edge
// when they are drawn.
double yOfLevel(const ReportBox& b, int scroll, double level) {
  const float d = static_cast<float>(kLevelSpan - roundHalfEven(level, 1) + 80 - scroll);
  return b.Y2 - (kLevelSpan - d) * (b.Y2 - b.Y1) / kLevelSpan;
}

bool symbolPoint(int i) {
  static constexpr int points[] = {1, 4, 9, 14, 19, 29, 39, 59, 77};
  return std::find(std::begin(points), std::end(points), i) != std::end(points);
}

// The bottom output label of the input/output graph. The window sets its own
// from the curves by the rule the printed curves are placed by; the page
// takes it from that same rule and the same curves, so that its numbers name
// the lines its curves are drawn on even where the window has not redrawn
// its graph since the curves changed.
int ioLabelBase() { return reportIOTop(ansiSession()) - 50; }

}  // namespace

void PrintZRBAnsiPrfGraphlines(print::Printer& p, const AnsiSessionScreen& screen, const AnsiReportLayout& layout) {
  try {
    p.setFontItalic(false);
    const ReportBox& io = layout.ioGraphBox;
    font(p, 6);
    // Both captions above the graph: inside it the title would run through
    // its grid lines.
    printOverGraph(p, io.X1 - 5, io.Y1, "Output");
    printOverGraph(p, std::max<double>(io.X1 + 25, io.X1 - 5 + p.textWidth("Output") + 8), io.Y1, "I/O Measurements");
    printAt(p, io.X2 - 3, io.Y2 + 15, "Input");
    font(p, 9);
    p.setDrawWidth(2);
    p.setDrawStyle(print::LineStyle::Solid);
    p.line(io.X1, io.Y1, io.X1, io.Y2);
    p.line(io.X1, io.Y2, io.X2, io.Y2);
    font(p, 6);
    const int base = ioLabelBase();
    // The top line has its tick and number too, so that a person reads the
    // highest outputs off a number, not by counting lines.
    for (int i = 0; i <= 5; ++i) {
      const double y = io.Y2 - (io.Y2 - io.Y1) / 5 * i;
      p.line(io.X1 - 3, y, io.X1 + 3, y);
      printLevelNumber(p, io.X1 - 16, y - 4, io.X1 - 3, std::to_string(base + 10 * i));
    }
    for (int i = 0; i <= 4; ++i) {
      const double x = io.X1 + (io.X2 - io.X1) / 4 * i;
      p.line(x, io.Y2 + 3, x, io.Y2 - 3);
      printAt(p, x - 7, io.Y2 + 7, asNumber(50 + 10 * i));
    }

    const ReportBox& r = layout.respGraphBox;
    PrintYXCurveLines(p, r);
    font(p, 7);
    printOverGraph(p, r.X1 - 5, r.Y1, "SPL(dB)");
    font(p, 9);
    p.setDrawWidth(2);
    p.setDrawStyle(print::LineStyle::Solid);
    p.line(r.X1, r.Y1, r.X1, r.Y2);
    p.line(r.X1, r.Y2, r.X2, r.Y2);
    font(p, 8);
    for (int i = 0; i <= 8; ++i) {
      const double y = r.Y1 + (r.Y2 - r.Y1) / 8 * i;
      p.line(r.X1 - 3, y, r.X1 + 3, y);
      printLevelNumber(p, r.X1 - 20, y - 3, r.X1 - 3, std::to_string(160 - 10 * i - screen.graphScroll));
    }
    static constexpr int frequencies[] = {250, 500, 1000, 2000, 4000, 8000};
    for (int i = 1; i <= 6; ++i) {
      const double x = r.X1 + (r.X2 - r.X1) / 6 * i;
      p.line(x, r.Y2 + 3, x, r.Y2 - 3);
      printAt(p, x - 10, r.Y2 + 7, asNumber(frequencies[i - 1]));
    }
    p.setCurrentY(r.Y2);
  } catch (const std::exception& e) {
    showErrorMessage("PrintZRBAnsiPrfGraphlines_ERR: ", reportErrorInfo(e), false);
  }
}

void PrintYXCurveLines(print::Printer& p, const ReportBox& b) {
  try {
    const double w = round0(b.X2 - b.X1);
    const auto h = static_cast<int>(round0(b.Y2 - b.Y1));
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Solid);
    std::array<std::int16_t, 10> grid = shellTables().graphFrequencies;
    if (grid[0] == 0) grid = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
    for (std::int16_t f : grid) {
      const double x = b.X1 + xOffset(w, f);
      p.line(x, b.Y1, x, b.Y2, kGrey);
    }
    for (int k = 0; k <= 16; ++k) {
      const double y = b.Y1 + static_cast<double>(k * h) / 16;
      p.line(b.X1, y, b.X2, y, kGrey);
    }
  } catch (const std::exception& e) {
    showErrorMessage("PrintYXCurveLines: ", reportErrorInfo(e), true);
  }
}

void PrintYXCurveGraphics(print::Printer& p, const ReportBox& b, int scroll, const std::array<double, 80>& values,
                          const std::string& picturePath, print::Colour colour, bool showSymbols,
                          ReportBeyondMarks* arrows) {
  try {
    p.setDrawWidth(2 * kCurveWidthCode + 3);
    const double width = b.X2 - b.X1;
    // The 100 Hz point lies left of the 125 Hz axis, where it truly is (on
    // the axis it would show its level at 125 Hz): the curve is cut at the
    // axis with the level it has there, as the session window draws it.
    const auto xOf = [&](int i) {
      const int frequency = (i + 1) * 100;
      if (frequency < 125) return round0(b.X1 + xBelowLog125_8000(round0(width), frequency));
      return round0(b.X1 + xOffset(width, frequency));
    };
    // The symbols go over the curve once it is drawn: under its line, seven
    // pixels wide, a symbol of a few decibels loses its letter.
    std::vector<std::pair<double, double>> symbols;
    // Each level shown where it was measured: one above the top label or
    // below the bottom label by an arrow on that edge at its own frequency,
    // never drawn along it, and nothing where the line crosses the edge.
    const ReportGraphArea area{b.X1, b.Y1, b.X2, b.Y2};
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, area);
    LevelsThroughWindow drawn = printedLevels(p, colour, area, *arrows, {}, true);
    for (int i = 0; i < 80; ++i) {
      const double v = values[static_cast<std::size_t>(i)];
      if (v == -999) continue;
      const double x = xOf(i);
      const double y = yOfLevel(b, scroll, v);
      if (drawn.level(x, y) && symbolPoint(i) && showSymbols) {
        symbols.push_back({x, y});
        arrows->keepClearOfMarker(picturePath, x, y, kMarkerSize);
      }
      int j = i == 79 ? 79 : i + 1;
      while (values[static_cast<std::size_t>(j)] == -999 && j < 79) ++j;
      const double vj = values[static_cast<std::size_t>(j)];
      if (vj == -999) continue;
      drawn.join(x, y, xOf(j), yOfLevel(b, scroll, vj));
    }
    for (const auto& [x, y] : symbols)
      paintReportMarker(p, picturePath, x, y, kMarkerSize, area);
  } catch (const std::exception& e) {
    showErrorMessage("PrintYXCurveGraphics_ERR: ", reportErrorInfo(e), true);
  }
}

void PrintZRBAnsiCurves(print::Printer& p, const AnsiSessionScreen& screen, const AnsiReportLayout& layout) {
  try {
    const AnsiSession& s = ansiSession();
    const ReportBox& b = layout.respGraphBox;
    // (the arrows of the three curves placed together, each beside the
    // others' and the symbols)
    ReportBeyondMarks arrows(p, ReportGraphArea{b.X1, b.Y1, b.X2, b.Y2});
    p.moveTo(b.X2 + 20, b.Y1);
    font(p, 10);
    p.setForeColor(print::kBlack);
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      const auto slot = static_cast<std::size_t>(i);
      std::array<double, 80> values{};
      for (std::size_t j = 0; j < 80; ++j) {
        const float level = s.curves[slot].level[j];
        values[j] = level == -32768.0f || level == noValue ? -999.0 : roundHalfEven(level, 1);
      }
      const ScreenControl* box = control(screen, "AnsiCurveSelection(" + std::to_string(i) + ")");
      if (!box || !box->checked || !box->visible || s.curves[slot].dataState == 0) continue;
      const auto colour = static_cast<print::Colour>(screen.curveColours[slot]);
      PrintYXCurveGraphics(p, b, screen.graphScroll, values, s.curveSymbolPicture[slot], colour,
                           screen.showGraphSymbols, &arrows);
      const double x = b.X1 + 150 * n;
      const double y = b.Y2 + 30;
      ++n;
      p.setForeColor(colour);
      try {
        p.box(x, y, x + 10, y + 10, colour);
        p.paintPicture(s.curveSymbolPicture[slot], x, y, 10, 10);
      } catch (const std::exception&) {
      }
      font(p, 8, true);
      printAt(p, x + 15, y, box->caption);
      p.setForeColor(print::kBlack);
    }
  } catch (const std::exception& e) {
    showErrorMessage("PrintZRBAnsiCurves_ERR: ", reportErrorInfo(e), true);
  }
}

int reportIOTop(const AnsiMeasuredValues& values) { return ioTopLevel(values); }

void printANSIIOCurves(print::Printer& p, const AnsiSessionScreen& screen, const AnsiReportLayout& layout) {
  try {
    const AnsiSession& s = ansiSession();
    const ReportBox& b = layout.ioGraphBox;
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Solid);
    for (int i = 1; i <= 4; ++i) {
      const double x = b.X1 + (b.X2 - b.X1) / 4 * i;
      p.line(x, b.Y1, x, b.Y2, kGrey);
    }
    for (int i = 1; i <= 5; ++i) {
      const double y = b.Y1 + (b.Y2 - b.Y1) / 5 * i;
      p.line(b.X1, y, b.X2, y, kGrey);
    }
    const int top = reportIOTop(s);
    const ReportGraphArea area{b.X1, b.Y1, b.X2, b.Y2};
    // The curves' numbers print over all five curves, kept apart and off
    // the other curves' lines; their arrows stand each beside the others'.
    ReportGraphLabels labels(p);
    ReportBeyondMarks arrows(p, area);
    for (std::size_t c = 0; c < 5; ++c) {
      // The levels as stored: taken to whole decibels, and the page's y to
      // whole units, a curve prints up to half a decibel off its values.
      std::array<double, 10> in{}, out{};
      for (std::size_t k = 0; k < 10; ++k) {
        const float i = s.ioCurves[c].inputLevel[k];
        const float o = s.ioCurves[c].outputLevel[k];
        in[k] = i == noValue ? -999 : i;
        out[k] = o == noValue ? -999 : o;
      }
      const auto colour = static_cast<print::Colour>(screen.ioColours[c]);
      p.setDrawWidth(2);
      const auto xOf = [&](std::size_t k) { return b.X1 + (b.X2 - b.X1) / 40 * (in[k] - 50); };
      const auto yOf = [&](std::size_t k) { return b.Y1 + (b.Y2 - b.Y1) / 50 * (top - out[k]); };
      // Inputs past 90 dB have no place on the axis and are left out at its
      // end; an output beyond the axis is an arrow at its own input.
      LevelsThroughWindow drawn = printedLevels(p, colour, area, arrows, s.ioNumberPicture[c], true);
      std::array<bool, 10> inside{};
      for (std::size_t k = 0; k < 10; ++k) {
        if (in[k] == -999 || out[k] == -999) continue;
        inside[k] = drawn.level(xOf(k), yOf(k));
        std::size_t m = k == 9 ? 9 : k + 1;
        while (out[m] == -999 && m < 9) ++m;
        if (in[m] == -999 || out[m] == -999) continue;
        drawn.join(xOf(k), yOf(k), xOf(m), yOf(m));
      }
      // Each curve's number at the points the screen numbers (the fifth,
      // eighth and tenth), where the point lies on the graph.
      for (std::size_t k : {std::size_t{4}, std::size_t{7}, std::size_t{9}})
        if (inside[k]) printReportCurveNumber(p, s.ioNumberPicture[c], xOf(k), yOf(k), kIONumberPoints, area);
    }
  } catch (const std::exception& e) {
    showErrorMessage("printANSIIOCurves_ERR: ", reportErrorInfo(e), false);
  }
}

}  // namespace orvalis::ansi
