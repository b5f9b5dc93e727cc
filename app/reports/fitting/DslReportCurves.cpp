// The curves of the DSL report's two graphs and their legends: targets and
// measurements of the four DSL sources, the threshold, upper limit and speech
// spectrum in SPL on the DSL graph, the hearing levels on the audiometric
// graph. What is ticked on the fitting window prints, in its colour.
#include <algorithm>
#include <optional>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/MeasuredCurves.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/report/ReportMarkers.h"

namespace orvalis::reports {

namespace {

bool isMeasuredPoint(float v) { return !(v == -999.0f || v == 999.0f || v == -32768.0f); }

// The y of a curve value on the DSL graph: rounded to one decimal, turned into
// the plotted value of the window's dB window and placed on the box's scale.
// A value beyond the window lies beyond the box here; the curve is marked
// where it leaves the box.
float dslValueY(float value, bool gain) {
  const DslReportPage& page = dslReportPage();
  const ReportGraphBox& box = page.dslGraphBox;
  const double v = oneDecimal(value);
  const int scroll = fittingWindowModel().vsbGraph2.Value;
  const double plotted = gain ? 160 - scroll - dslEnvironment().DSLGainReduce - v : 160 - scroll - v;
  const float span = static_cast<float>(page.dslLevelSpan);
  return box.bottom -
         (span - static_cast<float>(plotted)) * (box.bottom - box.top) / (span - static_cast<float>(page.dslLevelBase));
}

double dslX(double frequency) {
  const ReportGraphBox& box = dslReportPage().dslGraphBox;
  return xOfFrequency(box.left, double(box.right) - box.left, frequency);
}

// The row label's frequency, or the graph frequency of the row's place.
double rowFrequency(const GridModel& grid, int row) {
  if (grid.fixedCols() > 0) return cellNumber(grid.textMatrix(row, grid.fixedCols() - 1));
  const auto& frequencies = shellTables().graphFrequencies;
  return frequencies.at(static_cast<std::size_t>(row - grid.fixedRows()));
}

// The rows of a grid column that hold a value, top to bottom (a value
// outside its field is none, as on the window's graphs).
std::vector<int> filledRows(const GridModel& grid, int column) {
  std::vector<int> rows;
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    if (!grid.textMatrix(row, column).empty() && !fittingCellHoldsOutsideValue(grid, row, column))
      rows.push_back(row);
  return rows;
}

ReportGraphArea areaOf(const ReportGraphBox& box) { return ReportGraphArea{box.left, box.top, box.right, box.bottom}; }

// A point's mark, on its value where it lies inside the page's window or on
// its edge (`inside`); a value beyond it has its arrow at its frequency and
// no mark, except on a threshold or limit printed by its marks alone
// (`alone`), which would otherwise be lost from the page: its symbol stands
// in on the edge it lies beyond, its arrow beside it.
void pointMark(print::Printer& p, const std::string& symbol, double x, float y, bool inside,
               const ReportGraphBox& box, bool alone, ReportBeyondMarks& arrows) {
  if (!inside && !alone) return;
  const double at = inside ? y : beyondMarkOf(x, y, box.top, box.bottom).y;
  paintCurveMarker(p, symbol, x, at, kReportMarkerSize, box.left, box.right, box.top, box.bottom, arrows, !inside);
}

}  // namespace

void DSL_PRINTCurveMEASURED(print::Printer& p, const std::array<float, 80>& curve, const std::string& symbol,
                            print::Colour colour, std::int16_t width, bool gain, ReportBeyondMarks* arrows) {
  try {
    const ReportGraphBox& box = dslReportPage().dslGraphBox;
    p.setDrawWidth(width < 1 ? 5 : 2 * width + 3);
    const bool symbols = dslEnvironment().GraphSymbols;
    static constexpr int kSymbolSlots[] = {1, 4, 9, 14, 19, 29, 39, 59, 79};
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, areaOf(box));
    LevelsThroughWindow drawn = printedLevels(p, colour, areaOf(box), *arrows);
    for (int n = 0; n < 80; ++n) {
      if (!isMeasuredPoint(curve[static_cast<std::size_t>(n)])) continue;
      const double x1 = dslX((n + 1) * 100.0);
      const float y1 = dslValueY(curve[static_cast<std::size_t>(n)], gain);
      const bool inside = drawn.level(x1, y1);
      if (symbols && std::find(std::begin(kSymbolSlots), std::end(kSymbolSlots), n) != std::end(kSymbolSlots))
        pointMark(p, symbol, x1, y1, inside, box, false, *arrows);
      int next = n + 1;
      while (next < 80 && !isMeasuredPoint(curve[static_cast<std::size_t>(next)])) ++next;
      if (next >= 80) continue;
      const double x2 = dslX((next + 1) * 100.0);
      const float y2 = dslValueY(curve[static_cast<std::size_t>(next)], gain);
      drawn.join(x1, y1, x2, y2);
    }
  } catch (const std::exception& e) {
    fittingReportBox("DSL_PRINTCurveMEASURED_ERR: " + descriptionColonNumber(e));
  }
}

void DSL_PRINTCurve(print::Printer& p, const GridModel& grid, std::int16_t column, const std::string& symbol,
                    print::Colour colour, bool gain, bool symbolAfter, ReportBeyondMarks* arrows) {
  try {
    const ReportGraphBox& box = dslReportPage().dslGraphBox;
    p.setDrawWidth(1);
    p.setDrawStyle(print::LineStyle::Dot);
    const bool symbols = dslEnvironment().GraphSymbols;
    const std::vector<int> rows = filledRows(grid, column);
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, areaOf(box));
    // Each target, threshold and limit marked where it lies: inside the
    // window on its value, beyond it by an arrow on the edge at its own
    // frequency; nothing where a line crosses an edge.
    LevelsThroughWindow drawn = printedLevels(p, colour, areaOf(box), *arrows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const double x1 = dslX(rowFrequency(grid, rows[i]));
      const float y1 = dslValueY(static_cast<float>(cellNumber(grid.textMatrix(rows[i], column))), gain);
      const bool inside = drawn.level(x1, y1);
      // A curve printed by its marks alone keeps every one on the page.
      const bool alone = colour == print::kWhite;
      if (!symbolAfter && symbols) pointMark(p, symbol, x1, y1, inside, box, alone, *arrows);
      if (i + 1 < rows.size()) {
        const double x2 = dslX(rowFrequency(grid, rows[i + 1]));
        const float y2 = dslValueY(static_cast<float>(cellNumber(grid.textMatrix(rows[i + 1], column))), gain);
        // A curve printed in the paper's white is its marks alone: its
        // line would show nothing but rub out the curves it crosses.
        if (colour != print::kWhite) drawn.join(x1, y1, x2, y2);
      }
      if (symbolAfter && symbols) pointMark(p, symbol, x1, y1, inside, box, alone, *arrows);
    }
  } catch (const std::exception& e) {
    fittingReportBox("DSL_PRINTCurve_Error: " + descriptionColonNumber(e));
  }
}

void DSL_PRINT_HLCurve(print::Printer& p, const GridModel& grid, std::int16_t column, const std::string& symbol,
                       print::Colour colour, std::int16_t width, ReportBeyondMarks* arrows) {
  try {
    const ReportGraphBox& box = dslReportPage().audioGraphBox;
    p.setDrawWidth(width < 1 ? 3 : width + 1);
    const bool symbols = dslEnvironment().GraphSymbols;
    const std::vector<int> rows = filledRows(grid, column);
    auto point = [&](int row) {
      const auto level = static_cast<float>(cellNumber(grid.textMatrix(row, column)));
      const double x = xOfFrequency(box.left, double(box.right) - box.left, rowFrequency(grid, row));
      return std::pair<double, double>(x, dBToPrintY(level, box.top, box.bottom));
    };
    // Each level marked at its own frequency, as the audiograms mark theirs:
    // its symbol on a level inside the box's 0 to 140 dB or on its edge, an
    // arrow on the edge for a level beyond it; no mark where a line crosses
    // an edge.
    const ReportGraphArea area = areaOf(box);
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, area);
    LevelsThroughWindow drawn = printedLevels(p, colour, area, *arrows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto [x1, y1] = point(rows[i]);
      if (drawn.level(x1, y1) && symbols)
        paintCurveMarker(p, symbol, x1, y1, kAudiogramMarkerSize, box.left, box.right, box.top, box.bottom, *arrows);
      if (i + 1 < rows.size()) {
        const auto [x2, y2] = point(rows[i + 1]);
        drawn.join(x1, y1, x2, y2);
      }
    }
  } catch (const std::exception& e) {
    fittingReportBox("DSL_PRINT_HLCurve_Error " + descriptionColonNumber(e));
  }
}

namespace {

// One legend line of the DSL graph, printed once every curve is drawn: where
// its column goes depends on how wide the lines of both columns are.
struct DslLegendLine {
  std::string symbol;
  print::Colour colour;
  std::string text;
  double textOffset;
};

constexpr double kLegendFont = 7;
constexpr int kLinesInFirstColumn = 7;

// The text of a line starts right of its symbol, which is painted as high as
// the text (at its own size it would be taller than a line and cover the
// text's first letters and the symbols of the lines around it).
double legendSymbolWidth(print::Printer& p, const DslLegendLine& line) {
  if (line.symbol.empty()) return 0;
  const auto extent = p.pictureExtent(line.symbol);
  if (!extent || extent->second <= 0) return 0;
  return std::min(3 * kLegendSymbolSize, kLegendSymbolSize * extent->first / extent->second);
}

double legendTextOffset(print::Printer& p, const DslLegendLine& line) {
  const double symbol = legendSymbolWidth(p, line);
  return std::max(line.textOffset, symbol > 0 ? symbol + 2.5 : 0.0);
}

// Seven lines right of the DSL graph, below the audiometric graph, and the
// rest in a second column beside them. The second column starts 190 units
// right of the graph when it fits there, else as far left as the first column
// allows. Where two columns cannot stand side by side on the page (A4 is
// narrower than Letter), all lines go into one column that ends at the graph's
// bottom, and the type gets smaller only if a line is still too wide: no text
// runs off the page or under a symbol.
void printDslLegend(print::Printer& p, const std::vector<DslLegendLine>& lines) {
  if (lines.empty()) return;
  const ReportGraphBox& box = dslReportPage().dslGraphBox;
  const double pageRight = dslReportPage().pageWidth - 4;
  const double below = box.top + (double(box.bottom) - box.top) * 7 / 11;
  const double x1 = box.right + 10;
  p.setFontBold(false);
  p.setFontSize(kLegendFont);
  auto widthOf = [&](const DslLegendLine& line) { return legendTextOffset(p, line) + p.textWidth(line.text); };
  double width1 = 0, width2 = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double& widest = static_cast<int>(i) < kLinesInFirstColumn ? width1 : width2;
    widest = std::max(widest, widthOf(lines[i]));
  }
  const double x2 = std::min(box.right + 190.0, pageRight - width2);
  const bool twoColumns = x2 >= x1 + width1 + 4;
  auto place = [&](std::size_t i) {
    const int n = static_cast<int>(i) + 1;
    if (!twoColumns) {
      const double top = box.bottom - 14.0 * static_cast<double>(lines.size()) - 4;
      return std::pair<double, double>(x1, std::min(below + 14, top) + 14.0 * (n - 1));
    }
    const bool first = n <= kLinesInFirstColumn;
    return std::pair<double, double>(first ? x1 : x2, below + 14 * (first ? n : n - kLinesInFirstColumn));
  };
  if (!twoColumns) {
    for (double size = kLegendFont; size > 4.5; size -= 0.5) {
      p.setFontSize(size);
      double widest = 0;
      for (const DslLegendLine& line : lines) widest = std::max(widest, widthOf(line));
      if (x1 + widest <= pageRight) break;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DslLegendLine& line = lines[i];
    const auto [x, y] = place(i);
    paintLegendSymbol(p, line.symbol, x, y, kLegendSymbolSize);
    p.setForeColor(line.colour);
    p.moveTo(x + legendTextOffset(p, line), y);
    p.print(line.text);
    p.setForeColor(print::kBlack);
  }
}

// "Src: type level dB" as far as the source's lists have a selection.
std::string sourceText(const ListControl& type, const ListControl& level) {
  const bool t = type.hasSelection(), l = level.hasSelection();
  if (!t && !l) return {};
  std::string text = "Src: ";
  if (t) text += shownText(type);
  if (t && l) text += " ";
  if (l) text += shownText(level) + " dB";
  return text;
}

}  // namespace

void Print_TargetCurves(print::Printer& p, std::int32_t ear) {
  std::vector<DslLegendLine> legend;
  try {
    FittingState& state = fittingState();
    const FittingWindowModel& w = fittingWindowModel();
    const DSLEarData& current = state.earRecord(state.session.DSLCurrentEar);
    const bool gain = current.DSLMidLData == 2;
    const bool realEar = current.DSLMidLInput == 1;
    const std::int32_t filter = current.dslsignalFilter;
    const std::int16_t defaultLevel = filter == 2 ? 0 : 65;
    const std::int32_t defaultType = filter == 2 ? 1 : filter == 0 ? 5 : 6;

    std::array<std::int16_t, 4> level{};
    std::array<std::int32_t, 4> type{};
    std::array<std::int16_t, 4> index{};
    for (std::size_t s = 0; s < 4; ++s) {
      level[s] = w.DSLSrcVal[s].hasSelection() ? static_cast<std::int16_t>(w.DSLSrcVal[s].selectedData()) : defaultLevel;
      type[s] = w.DSLSrcType[s].hasSelection() ? w.DSLSrcType[s].selectedData() : defaultType;
      index[s] = getLevelIndex(level[s]);
    }

    const ShellTables& t = shellTables();
    const EarSymbolPictures ears = earSymbolPictures(ear);
    struct Target {
      const GridModel* grid;
      int realEarColumn, couplerColumn;
    };
    const Target targets[4] = {{&w.Gr_DSLMidVerification, 1, 2},
                               {&w.Gr_DSLMidVerification, 5, 6},
                               {&w.Gr_DSLMidVerification, 9, 10},
                               {&w.Gr_DSLH_LVerification, 5, 6}};
    // (the arrows of every curve placed together, each beside the others'
    // and the marks: two targets beyond at one frequency are two arrows)
    ReportBeyondMarks arrows(p, areaOf(dslReportPage().dslGraphBox));
    for (int k = 0; k <= 7; ++k) {
      const std::size_t s = static_cast<std::size_t>(k / 2);
      const CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(k)];
      if (!box.Value) continue;
      const bool target = k % 2 == 0;
      const std::string& symbol = target ? t.fittingCurveMarkers[s].plain : t.fittingCurveMarkers[s].bold;
      if (target) {
        if (level[s] != 0 || filter == 2) {
          const Target& g = targets[s];
          DSL_PRINTCurve(p, *g.grid, static_cast<std::int16_t>(realEar ? g.realEarColumn : g.couplerColumn), symbol,
                         box.ForeColor, gain, false, &arrows);
        }
      } else if ((level[s] != 0 || !gain) && type[s] >= 0 && type[s] <= 8) {
        // A source type the store has no place for has no measurement to print.
        const DSLMeasuredCurve& m = state.DSLMeasuredCurves[ear == 1 ? 1 : 2][realEar ? 0 : 1]
                                                           [static_cast<std::size_t>(index[s])]
                                                           [static_cast<std::size_t>(type[s])];
        // Each point as the window's grid and graph show it.
        std::array<float, 80> values{};
        for (std::size_t n = 0; n < 80; ++n)
          values[n] = static_cast<float>(measuredPointShown(m, n, gain).value_or(-999.0));
        DSL_PRINTCurveMEASURED(p, values, symbol, box.ForeColor, 2, gain, &arrows);
      }
      std::string text = std::string(target ? "(Tar. " : "(Meas. ") + std::to_string(s + 1) + ") " +
                         sourceText(w.DSLSrcType[s], w.DSLSrcVal[s]);
      legend.push_back({symbol, box.ForeColor, text, 10});
    }
    if (current.DSLMidLData != 1) {
      arrows.print();
      printDslLegend(p, legend);
      return;
    }

    const bool predictedLimit = current.DSLupperLimit == 0;
    struct Assessment {
      int k, realEarColumn, couplerColumn;
      std::string symbol;
    };
    const Assessment limits[] = {{8, 3, 4, ears.thresholdSPL},
                                 {9, predictedLimit ? 7 : 8, predictedLimit ? 9 : 10, ears.upperLimitSPL}};
    for (const Assessment& a : limits) {
      const CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(a.k)];
      if (!box.Value) continue;
      // In white: on paper only the symbols of these curves show.
      DSL_PRINTCurve(p, w.Gr_DSLAssessment, static_cast<std::int16_t>(realEar ? a.realEarColumn : a.couplerColumn),
                     a.symbol, print::kWhite, false, true, &arrows);
      legend.push_back({a.symbol, box.ForeColor, box.Caption, 15});
    }
    for (int k = 10; k <= 12; ++k) {
      const CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(k)];
      if (!box.Value) continue;
      const std::string symbol = k == 10 ? t.picLtass : std::string();
      DSL_PRINTCurve(p, w.Gr_LTass, static_cast<std::int16_t>(k - 9), symbol, box.ForeColor, false, false, &arrows);
      if (k == 10) legend.push_back({symbol, box.ForeColor, box.Caption, 15});
    }
    arrows.print();
    printDslLegend(p, legend);
  } catch (const std::exception& e) {
    fittingReportBox("Print_TargetCurves_ERROR: " + descriptionDotNumber(e));
    // The lines of the curves reached so far still print.
    try {
      printDslLegend(p, legend);
    } catch (const std::exception&) {
    }
  }
}

void Print_HLCurves(print::Printer& p, std::int32_t ear) {
  try {
    const FittingWindowModel& w = fittingWindowModel();
    const DSLEarData& r = fittingState().earRecord(ear);
    const bool predictedLimit = r.DSLupperLimit == 0;
    const EarSymbolPictures ears = earSymbolPictures(ear);
    struct Curve {
      const char* legend;
      int column, width;
      std::string symbol;
    };
    const Curve curves[3] = {{kHearingLevelLegends[0], 1, 2, ears.airHL},
                             {kHearingLevelLegends[1], predictedLimit ? 5 : 6, predictedLimit ? 1 : 2, ears.upperLimitHL},
                             {kHearingLevelLegends[2], 2, 2, ears.boneHL}};
    const ReportGraphBox& box = dslReportPage().audioGraphBox;
    // (the arrows of the three curves placed together, each beside the
    // others' and the symbols)
    ReportBeyondMarks arrows(p, areaOf(box));
    int counter = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const CheckControl& check = w.CrvLbl3[k];
      if (!check.Value) continue;
      const Curve& c = curves[k];
      DSL_PRINT_HLCurve(p, w.Gr_DSLAssessment, static_cast<std::int16_t>(c.column), c.symbol, check.ForeColor,
                        static_cast<std::int16_t>(c.width), &arrows);
      ++counter;
      const double x = box.right + 3;
      const double y = box.top + 15.0 * counter;
      printCurveLegend(p, x, y, c.legend, c.symbol, check.ForeColor);
    }
  } catch (const std::exception& e) {
    fittingReportBox("Print_HLCurves_ERROR: " + descriptionDotNumber(e));
  }
}

}  // namespace orvalis::reports
