#include "audiometry/AudiogramDrawing.h"

#include <cmath>
#include <optional>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/TransducerLimits.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {
namespace {

constexpr GraphColour kGridColour = graphRgb(224, 224, 224);

double xOf(double frequency) {
  const double clamped = std::fmin(std::fmax(frequency, -32768.0), 32767.0);
  return audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(clamped));
}

// A cell's level as drawn: text that is no number at 0 dB. A no-response
// mark (not on the target) stands at the level typed after it, or, without
// one, at its transducer's limit at that frequency, where the printed
// audiogram puts it too: at 0 dB it would read as normal hearing. A mark
// without a level where no audiometer's limits apply stands nowhere, and is
// not drawn (nothing).
std::optional<double> drawnLevel(const std::string& text, int kind, int frequencyColumn, bool& noResponse) {
  noResponse = kind != 8 && text.find('*') != std::string::npos;
  std::optional<double> level = noResponse ? typedNoResponseLevel(text) : parseNumber(text);
  if (!level && noResponse) {
    level = noResponseLimit(kind, frequencyColumn);
    if (!level) return std::nullopt;
  }
  return roundToEvenWhole(level.value_or(0.0));
}

void drawCurve(int ear, int kind, const AudiogramScreen& screen, const SymbolTables& tables, GraphCanvas& canvas,
               const AudiogramDisplay& display) {
  const auto column = curveKindColumn(ear, kind);
  if (!column) return;
  const auto& boxes = ear == kRightEar ? screen.CrvLblR : screen.CrvLblL;
  if (!boxes[static_cast<std::size_t>(kind)].checked) return;
  const GraphColour colour = boxes[static_cast<std::size_t>(kind)].colour;
  const GridModel& grid = screen.grid(column->grid);
  const int col = gridColumn(screen, *column);
  const int frequencyCol = grid.fixedCols() - 1;
  const std::string symbol = display.showSymbols ? symbolPicture(ear, kind) : std::string();
  canvas.setPenWidth(2);
  canvas.setDotted(false);
  // A level beyond the audiogram's -20 to 120 dB is drawn as beyond: no
  // symbol (one on the frame would read as that edge's level; one past it
  // would stand among the scale's labels) but an arrow on the edge at its own
  // frequency, pointing out. Each value on an audiogram belongs to its
  // frequency, so the arrow never stands where the joining line happens to
  // cross the edge (that would read as a level stored there). The line is
  // cut where it crosses the edge: bent down to the arrow it would show
  // levels between the two values that neither of them has.
  LevelsThroughWindow drawn(kAudiogramTop, kAudiogramBottom, canvasLines(canvas, colour),
                            canvasBeyondMarks(canvas, colour), levelMarkGap(kAudiogramScaleWidth));

  // A value typed outside its cell's field is no level: it stands marked in
  // the grid until corrected, and the audiogram shows nothing for it.
  const auto drawn_at = [&](int row) {
    return !grid.textMatrix(row, col).empty() && !cellHoldsOutsideValue(column->grid, grid, row, col);
  };
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
    const std::string& text = grid.textMatrix(row, col);
    if (!drawn_at(row)) continue;
    const double frequency = parseNumber(grid.textMatrix(row, frequencyCol)).value_or(0.0);
    const int frequencyColumn = FreqToAudCol(frequency);
    const double x = xOf(frequency);
    bool noResponse = false;
    const std::optional<double> level = drawnLevel(text, kind, frequencyColumn, noResponse);
    if (!level) continue;
    const double y = *level;
    const std::string picture = noResponse ? noResponsePicture(ear, kind) : symbol;

    std::int32_t order = 0;
    if (frequencyColumn >= 1 && frequencyColumn <= 13) {
      const double clamped = std::fmin(std::fmax(y, -32768.0), 32767.0);
      const int levelRow = LevelToAudRow(static_cast<std::int16_t>(clamped));
      order = tables.slot[static_cast<std::size_t>(kind)][static_cast<std::size_t>(frequencyColumn - 1)]
                         [static_cast<std::size_t>(levelRow)];
    }
    // A value on an edge (-20 or 120 dB) is inside: its symbol, no arrow.
    const bool inside = drawn.level(x, y);
    if (!picture.empty() && order != 10 && inside) {
      if (order == 2)
        canvas.picture(picture, x - 150, y - 5);
      else if (order == 3)
        canvas.picture(picture, x - 200, y - 5);
      else
        canvas.picture(picture, x - 50, y - 3);
    }

    // A no-response is no threshold: the patient heard nothing up to that
    // level. A line to or from it would read as the hearing level there, so
    // it stands by its own picture and the curve's line breaks at it.
    for (int next = row + 1; next < grid.rows(); ++next) {
      const std::string& nextText = grid.textMatrix(next, col);
      if (!drawn_at(next)) continue;
      const double frequency2 = parseNumber(grid.textMatrix(next, frequencyCol)).value_or(0.0);
      const double x2 = xOf(frequency2);
      bool nextNoResponse = false;
      const std::optional<double> y2 = drawnLevel(nextText, kind, FreqToAudCol(frequency2), nextNoResponse);
      // (a mark standing nowhere is a no-response all the same: no line
      // crosses it)
      if (y2 && !noResponse && !nextNoResponse) drawn.join(x, y, x2, *y2);
      break;
    }
  }
}

}  // namespace

const std::array<AudiogramScaleMark, 8>& audiogramFrequencyMarks() {
  static const std::array<AudiogramScaleMark, 8> marks = {{{"0.125", xOf(125)},
                                                           {"0.25", xOf(250)},
                                                           {"0.5", xOf(500)},
                                                           {"1", xOf(1000)},
                                                           {"2", xOf(2000)},
                                                           {"4", xOf(4000)},
                                                           {"8", xOf(8000)},
                                                           {"16", xOf(16000)}}};
  return marks;
}

const std::array<AudiogramScaleMark, 8>& audiogramLevelMarks() {
  static const std::array<AudiogramScaleMark, 8> marks = {
      {{"-20", -20}, {"0", 0}, {"20", 20}, {"40", 40}, {"60", 60}, {"80", 80}, {"100", 100}, {"120", 120}}};
  return marks;
}

AudiogramSymbolTables& audiogramSymbolTables() {
  static AudiogramSymbolTables tables;
  return tables;
}

AudiogramDisplay currentAudiogramDisplay() {
  return {shellTables().showGraphLines, shellTables().showGraphSymbols};
}

std::string symbolPicture(int ear, int kind) {
  const ShellTables& t = shellTables();
  const bool right = ear == kRightEar;
  switch (kind) {
    case 0:
      return right ? t.picAudiogramRightAir : t.picAudiogramLeftAir;
    case 1:
      return right ? t.picAudiogramMaskedAirRight : t.picAudiogramMaskedAirLeft;
    case 2:
      return right ? t.picAudiogramUclRight : t.picAudiogramUclLeft;
    case 3:
      return right ? t.picRightBone : t.picLeftBone;
    case 4:
      return right ? t.picAudiogramMaskedBoneRight : t.picAudiogramMaskedBoneLeft;
    case 5:
      return right ? t.picAidedR : t.picAidedL;
    case 6:
      return right ? t.picUnaidedR : t.picUnaidedL;
    case 7:
      return right ? t.picOtherR : t.picOtherL;
    case 8:
      return right ? t.picTargetR : t.picTargetL;
    default:
      return {};
  }
}

std::string noResponsePicture(int ear, int kind) {
  const ShellTables& t = shellTables();
  const bool right = ear == kRightEar;
  switch (kind) {
    case 0:
      return right ? t.picNoRespAirR : t.picNoRespAirL;
    case 1:
      return right ? t.picNoRespMaskedAirR : t.picNoRespMaskedAirL;
    case 3:
      return right ? t.picNoRespBoneR : t.picNoRespBoneL;
    case 4:
      return right ? t.picNoRespMaskedBoneR : t.picNoRespMaskedBoneL;
    case 8:
      return {};
    default:
      return t.picNoResponse;
  }
}

void drawAudGrid(GraphCanvas& canvas, const AudiogramDisplay& display) {
  if (!display.showGrid) return;
  canvas.setPenWidth(1);
  canvas.setDotted(false);
  for (const std::int32_t frequency : audiogramFrequencyTable()) {
    const double x = xOf(frequency);
    canvas.line(x, kAudiogramTop, x, kAudiogramBottom, kGridColour);
  }
  for (int level = -20; level <= 120; level += 5) canvas.line(0, level, kAudiogramScaleWidth, level, kGridColour);
  canvas.line(0, kAudiogramTop, 0, kAudiogramBottom, canvas.foreColour());
  canvas.line(0, 0, kAudiogramScaleWidth, 0, canvas.foreColour());
}

void drawAudiometerGraphs(int ear, const AudiogramScreen& screen, GraphCanvas& canvas,
                          const AudiogramDisplay& display) {
  if (ear != kRightEar && ear != kLeftEar) return;
  SymbolTables& tables = ear == kRightEar ? audiogramSymbolTables().right : audiogramSymbolTables().left;
  tables = SymbolTables{};
  const auto& boxes = ear == kRightEar ? screen.CrvLblR : screen.CrvLblL;
  for (int kind = 0; kind <= 8; ++kind) {
    if (!boxes[static_cast<std::size_t>(kind)].checked) continue;
    for (int index = 0; index <= 12; ++index) {
      std::int16_t levelRow = 0;
      std::string text;
      getAudCurveGridColumn(screen, ear, kind, index, levelRow, text);
      if (text.empty()) continue;
      auto& count = tables.count[static_cast<std::size_t>(index)][static_cast<std::size_t>(levelRow)];
      count = count >= 3 ? 10 : count + 1;
      tables.slot[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)][static_cast<std::size_t>(levelRow)] =
          count;
    }
  }
  canvas.clear();
  canvas.setScale(0, kAudiogramTop, kAudiogramScaleWidth, kAudiogramBottom);
  drawAudGrid(canvas, display);
  for (int kind = 0; kind <= 8; ++kind) drawCurve(ear, kind, screen, tables, canvas, display);
}

}  // namespace orvalis::audiometry
