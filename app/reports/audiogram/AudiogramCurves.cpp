// The curves, grids and legends of the audiogram report's ear frames. Each
// curve is read afresh from the window's grids, placed on the frame's log
// frequency axis and level axis, marked with its symbol picture (shifted by the
// window's own symbol order so that stacked symbols stand side by side) and
// joined to the next value in the curve's colour.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/TransducerLimits.h"
#include "decimal/DecimalText.h"
#include "reports/audiogram/AudiogramReports.h"
#include "reports/audiogram/ReportSteps.h"
#include "shell/FrequencyAxis.h"
#include "shell/report/ReportTextFit.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportMarkers.h"
#include "shell/report/ReportRounding.h"

namespace orvalis::reports {
using namespace audiogram_detail;

namespace {

constexpr const char* kCaptions[9] = {"Air - HTL", "Air - Mask", "Air - UCL", "Bone - HTL", "Bone - Mask",
                                      "Aided",     "Unaided",    "Other",    "TARGET"};

struct CurveSource {
  audiometry::AudGrid grid;
  int column;  // counted from the first value column
};

CurveSource curveSource(int curve, int ear) {
  using audiometry::AudGrid;
  const AudGrid earGrid = ear == 1 ? AudGrid::CrvGrid2 : AudGrid::CrvGrid1;
  const int side = ear == 1 ? 0 : 1;
  switch (curve) {
    case 0: return {earGrid, 0};
    case 1: return {earGrid, 1};
    case 2: return {earGrid, 3};
    case 3: return {earGrid, 4};
    case 4: return {earGrid, 5};
    case 5: return {AudGrid::Grid3, 0 + side};
    case 6: return {AudGrid::Grid3, 3 + side};
    case 7: return {AudGrid::Grid3, 6 + side};
    default: return {earGrid, 7};
  }
}

std::string picturesFolder() {
  const std::string& folder = shellTables().picturesFolder;
  return folder;
}

// A number the whole text reads as; an error of the kind the boxes report
// when it does not.
double numberOf(const std::string& text) {
  const std::size_t begin = std::min(text.find_first_not_of(' '), text.size());
  const decimal::Reading reading = decimal::readFront(std::string_view(text).substr(begin));
  const std::size_t end = begin + reading.length;
  if (reading.length == 0 || text.find_first_not_of(' ', end) != std::string::npos || !std::isfinite(reading.value))
    throw print::PrintError("Type mismatch", 13);
  return reading.value;
}

// The 14 limit fields of a transducer's row; nothing where no audiometer's
// limits bound the test (measured elsewhere, or on an audiometer whose
// limits the office does not know); a row of fewer fields is an error.
std::optional<std::vector<std::string>> limitFields(audiometry::Transducer transducer) {
  if (audiometry::limitsAudiometer().source == audiometry::LimitsSource::AudiogramScale) return std::nullopt;
  std::optional<std::vector<std::string>> fields = audiometry::transducerLimitFields(transducer);
  if (!fields) throw print::PrintError("Invalid procedure call or argument", 5);
  return fields;
}

struct PlacedPoint {
  double x = 0, y = 0;
  float level = 0;
  int column = 1;
  bool noResponse = false;
};

}  // namespace

std::string reportSymbolPicture(int standard, int ear, int curve) {
  static const char* kUsa[9][2] = {{"OSymbol.bmp", "XSymbol.bmp"},   {"ucgen.bmp", "kare.bmp"},
                                   {"U.gif", "U.gif"},               {"kucuktur.bmp", "buyuktur.bmp"},
                                   {"AyirR.bmp", "AyirL.bmp"},       {"AidedR.bmp", "AidedL.bmp"},
                                   {"UnAidedR.bmp", "UnAidedL.bmp"}, {"otherR.bmp", "otherL.bmp"},
                                   {"TargetR.bmp", "TargetL.bmp"}};
  static const char* kUk[5][2] = {{"British_AC_R.bmp", "British_AC_L.bmp"},
                                  {"British_AC_R.bmp", "British_AC_L.bmp"},
                                  {"British_UL_R.bmp", "British_UL_L.bmp"},
                                  {"British_BC_R.bmp", "British_BC_L.bmp"},
                                  {"British_BC_R.bmp", "British_BC_L.bmp"}};
  const int side = ear == 1 ? 0 : 1;
  const int c = std::clamp(curve, 0, 8);
  const char* name = (standard != 1 && c <= 4) ? kUk[c][side] : kUsa[c][side];
  return picturesFolder() + name;
}

std::string reportNoResponsePicture(int ear, int curve) {
  static const char* kNames[5][2] = {{"NOhtlAR.bmp", "NOhtlAL.bmp"},
                                     {"NOMskAR.bmp", "NOMskAL.bmp"},
                                     {"NoResp.bmp", "NoResp.bmp"},
                                     {"NOhtlBR.bmp", "NOhtlBL.bmp"},
                                     {"NOMskBR.bmp", "NOMskBL.bmp"}};
  const int side = ear == 1 ? 0 : 1;
  return picturesFolder() + (curve >= 0 && curve <= 4 ? kNames[curve][side] : "NoResp.bmp");
}

float audLevelPageY(float level, float top, float bottom) {
  return bottom - (120.0f - level) * (bottom - top) / 140.0f;
}

void PrnAudGridLines(print::Printer& p, const AudiogramReportSource& source, const AudiogramFrame& fr) {
  if (!source.gridOn) return;
  const std::int16_t width = toInt16(fr.right - fr.left);
  const std::int16_t height = toInt16(fr.bottom - fr.top);
  p.setDrawWidth(1);
  p.setDrawStyle(print::LineStyle::Dot);
  for (std::int32_t frequency : {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000}) {
    const double x = fr.left + xFromFreqLog125_16000(width, static_cast<std::int16_t>(frequency)).value_or(0);
    p.line(x, fr.top, x, fr.top + height, print::rgb(224, 224, 224));
  }
  for (int i = 1; i <= 14; ++i) {
    const double y = fr.top + height * i / 14.0;
    p.line(fr.left, y, fr.left + width, y, print::rgb(238, 238, 238));
  }
  p.setDrawStyle(print::LineStyle::Solid);
}

void PrnAudCurve2_New(print::Printer& p, const AudiogramReportSource& source, std::int16_t curve,
                      const AudiogramFrame& fr, std::uint8_t ear, std::string& symbolPath, ReportBeyondMarks* arrows) {
  const CurveSource src = curveSource(curve, ear);
  symbolPath = source.symbolsOff ? std::string() : reportSymbolPicture(reportHeaderGlobals().symbolStandard, ear, curve);
  try {
    const GridModel& grid = source.screen.grid(src.grid);
    const int col = grid.fixedCols() + src.column;
    using audiometry::Transducer;
    const std::optional<std::vector<std::string>> air = limitFields(Transducer::Air);
    const std::optional<std::vector<std::string>> bone = limitFields(Transducer::Bone);
    const std::optional<std::vector<std::string>> spkr = limitFields(Transducer::Speaker);
    const Transducer transducer = audiometry::noResponseTransducer(curve).value_or(Transducer::Speaker);
    const std::optional<std::vector<std::string>>& limits =
        transducer == Transducer::Air ? air : transducer == Transducer::Bone ? bone : spkr;
    const audiometry::CurveBox& box = (ear == 1 ? source.screen.CrvLblR : source.screen.CrvLblL)[curve];
    const audiometry::SymbolTables& order = ear == 1 ? source.symbolOrder.right : source.symbolOrder.left;
    p.setDrawWidth(2);

    // A mark without a level where no audiometer's limits apply stands
    // nowhere: it is not printed, as the window does not draw it.
    auto place = [&](int row) -> std::optional<PlacedPoint> {
      PlacedPoint point;
      const std::int16_t frequency = toInt16(numberOf(grid.textMatrix(row, 0)));
      point.column = audiometry::FreqToAudCol(static_cast<double>(frequency));
      const std::int16_t width = toInt16(fr.right - fr.left);
      const auto offset = xFromFreqLog125_16000(width, frequency);
      if (!offset) throw print::PrintError("Invalid procedure call or argument", 5);
      point.x = fr.left + *offset;
      const std::string& text = grid.textMatrix(row, col);
      point.noResponse = curve <= 7 && text.find('*') != std::string::npos;
      // A no-response stands where the window shows it: at the level typed
      // after its mark, or at its transducer's limit when none was typed.
      double level = 0;
      if (!point.noResponse)
        level = numberOf(text);
      else if (const std::optional<double> typed = audiometry::typedNoResponseLevel(text))
        level = *typed;
      else if (!limits)
        return std::nullopt;
      else
        level = numberOf((*limits)[static_cast<std::size_t>(std::clamp(point.column, 1, 14) - 1)]);
      point.level = static_cast<float>(level);
      // Where the level truly lies, beyond the frame too: the curve is cut
      // at the frame below.
      point.y = audLevelPageY(point.level, fr.top, fr.bottom);
      return point;
    };

    // Every level is marked at its own frequency, as the audiogram window
    // marks it: a level inside the frame or on its edge (-20 or 120 dB) by
    // its symbol, a level beyond the frame by an arrow on the edge it lies
    // beyond, pointing out (a symbol on the frame would read as that edge's
    // level). The lines between levels are cut where they cross the frame
    // and get no mark there: a crossing is no measured level, and a stretch
    // of the curve wholly beyond the frame is shown by the arrows of its
    // own levels.
    const ReportGraphArea area{fr.left, fr.top, fr.right, fr.bottom};
    std::optional<ReportBeyondMarks> ownArrows;
    if (!arrows) arrows = &ownArrows.emplace(p, area);
    LevelsThroughWindow drawn = printedLevels(p, box.colour, area, *arrows);

    const bool showSymbols = !source.symbolsOff;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
      if (grid.textMatrix(row, col).empty()) continue;
      const std::optional<PlacedPoint> placed = place(row);
      if (!placed) continue;
      const PlacedPoint& point = *placed;
      const bool inside = drawn.level(point.x, point.y);
      if (showSymbols && inside) {
        const int levelRow = audiometry::LevelToAudRow(toInt16(point.level));
        const int column = std::clamp(point.column, 1, 13) - 1;
        const std::int32_t code = order.slot[static_cast<std::size_t>(curve)][static_cast<std::size_t>(column)]
                                            [static_cast<std::size_t>(levelRow)];
        if (code != 10) {
          const std::string picture = point.noResponse ? reportNoResponsePicture(ear, curve) : symbolPath;
          // The symbol's middle on its value, as the screen and the other
          // printed graphs place theirs (by its corner it read about a
          // decibel low and to the right); a second and third symbol at one
          // place stand beside the first, on the same level.
          const auto extent = p.pictureExtent(picture);
          if (!extent) throw print::PrintError("Invalid picture", 481);
          double px = point.x - extent->first / 2, py = point.y - extent->second / 2;
          if (code == 2) px -= 20;
          if (code == 3) px -= 50;
          if (!p.paintPicture(picture, px, py)) throw print::PrintError("Invalid picture", 481);
          arrows->keepClearOf(px, py, px + extent->first, py + extent->second);
        }
      }
      int next = row + 1;
      while (next < grid.rows() && grid.textMatrix(next, col).empty()) ++next;
      // A no-response is no threshold: no line leads to or from it (as on
      // the screen), so that it never reads as a hearing level.
      if (next < grid.rows() && !point.noResponse) {
        const std::optional<PlacedPoint> to = place(next);
        if (to && !to->noResponse) {
          p.setDrawWidth(2);
          drawn.join(point.x, point.y, to->x, to->y);
        }
      }
    }
  } catch (const std::exception& e) {
    messageBox("PrnAudCurve2_New_Error: " + describedWithNumber(e, " "));
  }
}

void PrnAudCurve1(print::Printer& p, const AudiogramReportSource& source) {
  HourglassScope busy;
  try {
    const AudiogramReportFrames& frames = audiogramReportFrames();
    const double legendLeft = frames.left.right + p.scaleWidth() / 100.0;
    const double legendRight = p.scaleWidth() - p.scaleWidth() / 42.0;
    const double legendTop = frames.left.top, legendBottom = frames.left.bottom;
    const double captionX = legendLeft + 8;
    const double columnX[2] = {legendRight - 100, legendRight - 50};
    p.box(legendLeft, legendTop, legendRight, roundHalfEven(legendBottom));
    p.setFontBold(true);
    textAt(p, legendLeft, legendTop - 30, "Legends: ");
    textAt(p, columnX[0], legendTop - 30, " R");
    textAt(p, columnX[1], legendTop - 30, " L");
    p.setFontBold(false);
    const double rowHeight = roundHalfEven((legendBottom - legendTop) / 9.0);

    for (std::uint8_t ear = 1; ear <= 2; ++ear) {
      const AudiogramFrame& fr = ear == 1 ? frames.right : frames.left;
      const auto& boxes = ear == 1 ? source.screen.CrvLblR : source.screen.CrvLblL;
      PrnAudGridLines(p, source, fr);
      // The ear's arrows stand clear of all its curves' symbols and of one
      // another, so none hides another curve's mark.
      ReportBeyondMarks arrows(p, ReportGraphArea{fr.left, fr.top, fr.right, fr.bottom});
      for (std::int16_t j = 0; j <= 8; ++j) {
        // An unticked curve's cell shows no symbol rather than another's.
        std::string symbolPath;
        if (boxes[static_cast<std::size_t>(j)].checked)
          PrnAudCurve2_New(p, source, j, fr, ear, symbolPath, &arrows);

        p.moveTo(captionX, fr.top - rowHeight / 2 + (fr.bottom - fr.top) * (j + 1) / 9.0);
        p.setFont(print::Font{p.font().name, 8, false, false, false});
        // In a smaller type where this platform's font would run the caption
        // ("Bone - Mask") into the R column's line.
        printFitted(p, kCaptions[j], columnX[0] - captionX - 3, 8, 6);
        p.setFontSize(8);
        const double cellLeft = columnX[ear - 1], cellRight = cellLeft + 50;
        const double rowTop = fr.top + (fr.bottom - fr.top) * j / 9.0;
        const double rowBottom = roundHalfEven(rowTop + rowHeight);
        const print::Colour keptColour = p.foreColor();
        const int keptWidth = p.drawWidth();
        p.setDrawWidth(2);
        p.box(cellLeft, rowTop, cellRight, rowBottom);
        p.setDrawWidth(4);
        p.filledBox(cellLeft + 20, rowTop + 25, cellRight - 20, rowBottom - 55, boxes[static_cast<std::size_t>(j)].colour);
        p.setDrawWidth(keptWidth);
        p.setForeColor(keptColour);
        try {
          const double shrunkWidth = (cellRight - 4) - (cellLeft + 4);
          const double shrunkHeight = (rowBottom - 4) - (rowTop + 4);
          if (!symbolPath.empty())
            p.paintPicture(symbolPath, cellLeft + 4 + 3, rowTop + 4 + 50, shrunkWidth - 6, shrunkHeight - 3 - 50);
        } catch (const std::exception&) {
          // A legend cell whose picture will not paint stays without one.
        }
      }
    }
  } catch (const std::exception& e) {
    messageBox("PrnAudCurve1_Error: " + describedWithNumber(e, " "));
  }
}

}  // namespace orvalis::reports
