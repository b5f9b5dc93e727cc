/*
 * Paints level curves over a logarithmic frequency axis from the shared curve tables, for a model
 * with five curve boxes and one with twelve slots. The range functions derive the scroll bar from
 * the ticked curves, then the labels and the picture follow from the bar's value, which is the
 * level at the top of a 60 dB window. Each full drawing clears the canvas and sets its scale
 * before any line, then paints the grid and the ticked curves. Both curve painters share one
 * walker that chooses the segments and calls back for the number pictures. A curve painted alone
 * relies on the scale left by the last full drawing.
 */
#include "shell/graph/CurveGraph.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/NumberedError.h"

namespace orvalis {

namespace {

constexpr int ansiGraphWidth = kAnsiGraphWidth;
constexpr int responseGraphWidth = 800;

// A leading space marks a position without a curve. An empty caption does not, so such a position
// is still drawn and counted.
bool captionMarksNoCurve(const std::string& caption) { return !caption.empty() && caption.front() == ' '; }

// The code of field 13 of a curve's entry as a number; no value counts as 0.
int pointsCode(const CurveTables& tables, int curveNumber) {
  // Curve numbers start at 1, while box positions and buffer indexes start at 0, so callers pass
  // position + 1.
  if (curveNumber < 1 || curveNumber > tables.curveInfoTable.lastCurve()) return 0;
  const jet::Value& code = tables.curveInfoTable.entry(curveNumber).field(13).code;
  if (code.isNull()) return 0;
  // The code may be stored as text or as a number. Text that does not parse counts as 0, like a
  // missing value.
  if (code.isText()) return static_cast<int>(parseNumber(code.asText()).value_or(0));
  return static_cast<int>(code.asInteger());
}

bool levelIsMarker(const CurvePoint& p) { return p.level && (*p.level == kMissingLevel || *p.level == -999.0); }

// Zero or no frequency has no place on a logarithmic axis.
bool frequencyDrawable(const CurvePoint& p) { return p.frequency && *p.frequency != 0; }

// The partner of start point j: the next present point, bridging missing ones.
// -1 when nothing is to be drawn for j.
int partnerOf(const CurvePoints& points, int j) {
  // With levels at points 3 and 6 and none at 4 and 5, start point 3 gets partner 6. The search
  // stops at the last slot whether or not that has a level, so the index stays inside the array
  // and the partner still has to be tested below.
  int k = j + 1;
  while (k < curvePointSlots - 1 && !points[static_cast<std::size_t>(k)].levelPresent()) ++k;
  const CurvePoint& partner = points[static_cast<std::size_t>(k)];
  // A marker gives back j itself: walkCurve then joins the point to itself and still calls
  // onSegment, so the point can carry its number. With -1 the point is passed over altogether.
  if (levelIsMarker(partner)) return j;
  if (!partner.levelPresent()) return -1;
  return k;
}

// Walks a curve through the graph's 60 dB window below `top` on a graph
// `width` units wide; `onSegment` is called for every drawn segment with the
// start point and the running count of present start points. `curve` names
// the curve as its numbers do (its number picture). Each level the curve
// draws is shown where it was measured: inside the window the line runs
// through it, beyond it an arrow on the edge at its own frequency. What lies
// left of 200 Hz (an 80-point curve's 100 Hz) is off the axis: where it runs
// beyond the window there says nothing about a level the graph shows. (8000
// Hz, just past the right edge, is left to the picture to clip.)
template <class OnSegment>
void walkCurve(GraphCanvas& canvas, const CurvePoints& points, int n, GraphColour colour, const std::string& curve,
               int top, int width, OnSegment onSegment) {
  canvas.setCurve(curve);
  canvas.setPenWidth(2);
  {
    // The inner block ends the life of `drawn` while the curve's pen width and name are still set
    // on the canvas.
    LevelsThroughWindow drawn(top, top - 60, canvasLines(canvas, colour), canvasBeyondMarks(canvas, colour),
                              levelMarkGap(width), 0);
    int count = 0, shown = -1;
    auto level = [&](int i) {
      // Neighbouring segments share a point, so each level is handed on once. After segment 3 to
      // 6, the next start is 6 again and is skipped here. Indexes only rise, so remembering the
      // last one is enough.
      if (i <= shown) return;
      shown = i;
      const CurvePoint& p = points[static_cast<std::size_t>(i)];
      drawn.level(freqToX(static_cast<float>(*p.frequency)), *p.level);
    };
    // Each start needs a point after it, so a 64-point curve has starts 0 to 62, and point 63 can
    // only be a partner.
    for (int j = 0; j <= n - 2; ++j) {
      const CurvePoint& start = points[static_cast<std::size_t>(j)];
      if (!start.levelPresent()) continue;
      // Counted before the partner and frequency tests, so a present point that draws no segment
      // still moves the count on which drawCurve spaces its numbers.
      ++count;
      const int k = partnerOf(points, j);
      if (k < 0) continue;
      const CurvePoint& end = points[static_cast<std::size_t>(k)];
      if (!frequencyDrawable(start) || !frequencyDrawable(end)) continue;
      level(j);
      level(k);
      drawn.join(freqToX(static_cast<float>(*start.frequency)), *start.level,
                 freqToX(static_cast<float>(*end.frequency)), *end.level);
      onSegment(j, count, start);
    }
  }
  canvas.setPenWidth(1);
  canvas.setCurve({});
}

// A point's number stands on the graph only where its level does: a number
// for a level beyond the window would stand on the frame, as if it read it.
bool levelShown(const CurvePoint& point, int top) { return insideLevelWindow(*point.level, top, top - 60); }

void gridLines(GraphCanvas& canvas, int width, int top) {
  canvas.setPenWidth(1);
  canvas.setDotted(true);
  for (std::int16_t f : shellTables().graphFrequencies) {
    if (f <= 0) continue;
    const double x = xFromFreqLog200_8000(static_cast<std::int16_t>(width), f).value_or(0);
    canvas.line(x, top, x, top - 60, gridGrey);
  }
  // The line at the top itself is left out: a top of 80 gives lines from 75 down to 20.
  for (int y = top - 5; y >= top - 60; y -= 5) canvas.line(0, y, width, y, gridGrey);
  canvas.setDotted(false);
}

// Draws the left and lower edges only, and leaves the pen at width 1 and undotted for what
// follows.
void blackFrame(GraphCanvas& canvas, int width, int top) {
  canvas.setPenWidth(2);
  canvas.setDotted(false);
  canvas.line(0, top, 0, top - 60, frameBlack);
  canvas.line(0, top - 60, width, top - 60, frameBlack);
  canvas.setPenWidth(1);
}

// Rounds to the nearest ten: 47 becomes 5 tens, so 50.
int snapToTen(int value) { return static_cast<int>(roundToEvenWhole(value / 10.0)) * 10; }

std::int32_t hundredths(double level) { return static_cast<std::int32_t>(roundToEvenWhole(level * 100.0)); }

}  // namespace

// 500 units for each tenfold frequency, counted from 200 Hz: 200 gives 0, 2000 gives 500, 8000
// about 801, and 100 about -150, left of the axis. The negated test also catches NaN, which gives
// 0 like zero and negative input.
double freqToX(float frequency) {
  if (!(frequency > 0)) return 0;
  return 500.0 * (std::log10(static_cast<double>(frequency)) - std::log10(200.0));
}

const CurveSymbols& curveSymbols() {
  // One shared array, filled again from the shell's table at each call, so a reference kept by a
  // caller shows the values of the latest call.
  static CurveSymbols symbols;
  const auto& fromShell = shellTables().curveSlotSymbols;
  for (std::size_t i = 0; i < symbols.size(); ++i) symbols[i] = fromShell[i];
  return symbols;
}

void drawAnsiCurve(GraphCanvas& canvas, const CurveTables& tables, const AnsiGraphModel& window, int position,
                   const CurveSymbols& symbols) {
  if (position < 0 || position > 4) return;
  const CurveCheckBox& box = window.chkCurve[static_cast<std::size_t>(position)];
  if (captionMarksNoCurve(box.caption)) return;
  if (static_cast<std::size_t>(position) >= tables.curveBuffer.size()) return;
  const int code = pointsCode(tables, position + 1);
  // Codes 0, 1 and 3 mean 64 points; 2 and any other code mean 80. In drawCurve code 0 means 80
  // instead, so the two choices cannot simply be merged.
  const int n = (code == 2 || (code != 1 && code != 3 && code != 0)) ? 80 : 64;
  walkCurve(canvas, tables.curveBuffer[static_cast<std::size_t>(position)], n, box.foreColour,
            symbols[static_cast<std::size_t>(position)], window.vsbGraph.value, ansiGraphWidth,
            [&](int j, int, const CurvePoint& start) {
              if (!window.crvNum || !levelShown(start, window.vsbGraph.value)) return;
              // The point index is shifted by the position so that the numbers of different curves
              // fall on different points: position 0 marks 0, 12, 24, and position 2 marks 0, 2,
              // 14, 26.
              if (j == 0 || (j - position >= 0 && (j - position) % 12 == 0)) {
                // A missing picture costs only the picture.
                canvas.cornerMarker(symbols[static_cast<std::size_t>(position)], freqToX(static_cast<float>(*start.frequency)),
                               *start.level);
              }
            });
}

// True also when there was nothing to draw; false only after a numbered error has been shown in a
// message box.
bool drawCurve(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window, int slot,
               bool symbolsOff, const CurveSymbols& symbols) {
  if (slot < 0 || slot > 11) return true;
  const CurveCheckBox& box = window.crLbl1[static_cast<std::size_t>(slot)];
  if (box.caption == "<Empty>") return true;
  try {
    // Thrown inside the try, so a slot beyond the tables ends in the same message box as a missing
    // picture.
    if (static_cast<std::size_t>(slot) >= tables.curveBuffer.size() || slot + 1 > tables.curveInfoTable.lastCurve())
      throw NumberedError(9, "Subscript out of range");
    const int code = pointsCode(tables, slot + 1);
    int n = 80;
    // `step` is the spacing of the curve numbers, counted in present start points; 6 stays for
    // codes not listed below.
    int step = 6;
    switch (code) {
      case 1: n = 64; step = 2; break;
      case 2: n = 80; step = 8; break;
      case 3: n = 64; step = 2; break;
      case 0: n = 80; step = 10; break;
      default: break;
    }
    walkCurve(canvas, tables.curveBuffer[static_cast<std::size_t>(slot)], n, box.foreColour,
              symbols[static_cast<std::size_t>(slot)], window.vsbGraph.value, responseGraphWidth,
              [&](int, int count, const CurvePoint& start) {
                if (!window.crvNum || symbolsOff || !levelShown(start, window.vsbGraph.value)) return;
                // Goes by the running count, not the point index, so missing points use up no
                // places: step 8 marks the 1st, 2nd, 8th and 16th present start point.
                if (count == 1 || count == 2 || count % step == 0) {
                  // Unlike in drawAnsiCurve, a picture that cannot be drawn ends the curve here,
                  // leaving the segments already painted.
                  if (!canvas.cornerMarker(symbols[static_cast<std::size_t>(slot)],
                                      freqToX(static_cast<float>(*start.frequency)), *start.level))
                    throw NumberedError(53, "File not found");
                }
              });
    return true;
  } catch (const NumberedError& e) {
    // The exception left walkCurve before its closing lines, so the pen width and curve name are
    // put back here. Without this the next lines would be drawn as part of this curve.
    canvas.setPenWidth(1);
    canvas.setCurve({});
    messageBox(std::to_string(e.number()) + ". " + e.what(), BoxButtons::OK);
    return false;
  }
}

double ansiGridX(double frequency) {
  // Uses the same conversion as gridLines, so the result falls exactly on the grid line of that
  // frequency.
  return xFromFreqLog200_8000(static_cast<std::int16_t>(ansiGraphWidth), static_cast<std::int16_t>(frequency)).value_or(0);
}

void drawAnsiGraph(GraphCanvas& canvas, const CurveTables& tables, const AnsiGraphModel& window) {
  const int top = window.vsbGraph.value;
  canvas.clear();
  // Left, top, right, bottom: from here on coordinates are axis units and dB, with the higher
  // level at the top.
  canvas.setScale(0, top, ansiGraphWidth, top - 60);
  gridLines(canvas, ansiGraphWidth, top);
  canvas.setPenWidth(1);
  canvas.line(ansiGraphWidth, 0, 0, 0, canvas.foreColour());
  for (int position = 0; position < 5; ++position) {
    if (window.chkCurve[static_cast<std::size_t>(position)].ticked) drawAnsiCurve(canvas, tables, window, position);
  }
  // The left edge is drawn after the curves, so it lies over anything they painted there.
  canvas.line(0, top, 0, top - 60, canvas.foreColour());
}

void drawResponseGraph(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window) {
  const int top = window.vsbGraph.value;
  canvas.clear();
  canvas.setScale(0, top, responseGraphWidth, top - 60);
  blackFrame(canvas, responseGraphWidth, top);
  gridLines(canvas, responseGraphWidth, top);
  canvas.line(responseGraphWidth, 0, 0, 0, canvas.foreColour());
  for (int slot = 0; slot < 12; ++slot) {
    // The result is not used: a curve that fails shows its message and the remaining slots are
    // still drawn.
    if (window.crLbl1[static_cast<std::size_t>(slot)].ticked) drawCurve(canvas, tables, window, slot, false);
  }
  canvas.setPenWidth(1);
  canvas.line(0, top, 0, top - 60, canvas.foreColour());
}

void drawOnlineGraphGrid(GraphCanvas& canvas, const ResponseGraphModel& window) {
  const int top = window.vsbGraph.value;
  canvas.clear();
  canvas.setScale(0, top, responseGraphWidth, top - 60);
  blackFrame(canvas, responseGraphWidth, top);
  canvas.setDotted(true);
  // Evenly spaced lines instead of the frequency table's: 16 steps of 50 units end exactly at the
  // width of 800.
  for (int i = 1; i <= 16; ++i) canvas.line(50.0 * i, top, 50.0 * i, top - 60, gridGrey);
  for (int y = top; y >= top - 60; y -= 5) {
    // Moves each line down to a multiple of 5, whatever the top is: a top of 47 gives 45, 40 and
    // so on. Rounding down also holds below zero, where -13 gives -15.
    const double at = 5.0 * std::floor(y / 5.0);
    canvas.line(0, at, responseGraphWidth, at, gridGrey);
  }
  canvas.setDotted(false);
  canvas.line(responseGraphWidth, 0, 0, 0, canvas.foreColour());
  canvas.line(0, top, 0, top - 60, canvas.foreColour());
}

void redrawOnlineGraph(GraphCanvas& canvas, const CurveTables& tables, const ResponseGraphModel& window) {
  drawOnlineGraphGrid(canvas, window);
  for (int slot = 0; slot < 12; ++slot) {
    // The final `true` turns the number pictures off, so none is drawn even with curve numbers
    // ticked.
    if (window.crLbl1[static_cast<std::size_t>(slot)].ticked) drawCurve(canvas, tables, window, slot, true);
  }
}

void setLevelLabels(LevelLabels& labels, int top) {
  // Label 0 is the lowest: a top of 80 gives "20" in label 0 and "80" in label 6.
  for (int i = 0; i <= 6; ++i) labels[static_cast<std::size_t>(i)] = std::to_string(top - 60 + 10 * i);
}

void SetAnsiGraphYLabels(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window) {
  setLevelLabels(window.lblY, window.vsbGraph.value);
  drawAnsiGraph(canvas, tables, window);
}

void SetRespGraphYLabels(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window) {
  setLevelLabels(window.lblY, window.vsbGraph.value);
  drawResponseGraph(canvas, tables, window);
}

void ansiGraphScrolled(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window) {
  // The snapped value goes back into the model before labels and graph are made from it, so bar,
  // captions and picture agree. It is not held to the bar's ends here.
  window.vsbGraph.value = snapToTen(window.vsbGraph.value);
  SetAnsiGraphYLabels(canvas, tables, window);
}

GraphRange graphRangeOf(const CurveBuffer& buffer, const std::vector<int>& curves) {
  // Levels are compared in hundredths of a dB. The two start values lie outside what is accepted
  // as a minimum or maximum, so finding them unchanged afterwards means no level was met.
  std::int32_t max = -32767;
  std::int32_t min = 32767;
  for (int c : curves) {
    // Curve indexes outside the buffer are passed over, so callers need not check them.
    if (c < 0 || static_cast<std::size_t>(c) >= buffer.size()) continue;
    for (const CurvePoint& p : buffer[static_cast<std::size_t>(c)]) {
      if (!p.level || *p.level == kMissingLevel) continue;
      const std::int32_t v = hundredths(*p.level);
      if (v > max) max = v;
      // A marker of -999 becomes -99900, too low to count as either the maximum or the minimum, so
      // it cannot stretch the range.
      if (v < min && v >= -32766) min = v;
    }
  }
  GraphRange range;
  range.anyLevel = max != -32767 || min != 32767;
  // Without any level the range is that of 30 and -20 dB, which gives tops from 40 down to -30.
  if (max == -32767) max = 3000;
  if (min == 32767) min = -2000;
  // The highest top lies above the highest level, the lowest at least 10 dB under the lowest:
  // levels from -12.5 to 23.4 give 30 and -30. A level of exactly 30 gives 40, so it never sits on
  // the upper edge.
  range.highestTop = 10 * (static_cast<int>(std::floor(max / 1000.0)) + 1);
  range.lowestTop = 10 * (static_cast<int>(std::floor(min / 1000.0)) - 1);
  return range;
}

namespace {
GraphRange ansiGraphRange(const CurveTables& tables, const AnsiGraphModel& window) {
  std::vector<int> counted;
  for (int position = 0; position < 5; ++position) {
    const CurveCheckBox& box = window.chkCurve[static_cast<std::size_t>(position)];
    if (!captionMarksNoCurve(box.caption) && box.caption != "<Empty>" && box.ticked) counted.push_back(position);
  }
  return graphRangeOf(tables.curveBuffer, counted);
}
}  // namespace

// Sets bar and labels without painting, so the caller has to redraw the graph.
void setAnsiGraphRange(const CurveTables& tables, AnsiGraphModel& window) {
  const GraphRange range = ansiGraphRange(tables, window);
  // The bar runs upside down: its min holds the highest top and its max the lowest, and
  // CouplerGraphPanel counts its positions down from min.
  window.vsbGraph.min = range.highestTop;
  window.vsbGraph.max = range.lowestTop;
  window.vsbGraph.value = snapToTen(range.highestTop);
  setLevelLabels(window.lblY, window.vsbGraph.value);
  window.vsbGraph.enabled = true;
}

void SetRange3_1(GraphCanvas& canvas, const CurveTables& tables, AnsiGraphModel& window) {
  const GraphRange range = ansiGraphRange(tables, window);
  // Each change of the scroll bar reaches the window's own scroll handler.
  window.vsbGraph.min = range.highestTop;
  window.vsbGraph.max = range.lowestTop;
  window.vsbGraph.value = range.highestTop;
  ansiGraphScrolled(canvas, tables, window);
  SetAnsiGraphYLabels(canvas, tables, window);
  window.vsbGraph.enabled = true;
}

void SetRange3(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window) {
  std::vector<int> counted;
  for (int slot = 0; slot < 12; ++slot) {
    const CurveCheckBox& box = window.crLbl1[static_cast<std::size_t>(slot)];
    if (box.caption != "<Empty>" && box.ticked) counted.push_back(slot);
  }
  const GraphRange range = graphRangeOf(tables.curveBuffer, counted);
  {
    // `quiet` lives only for the three assignments and is gone before the labels and the graph are
    // made.
    QuietGraphControls quiet;
    window.vsbGraph.min = range.highestTop;
    window.vsbGraph.max = range.lowestTop;
    window.vsbGraph.value = range.highestTop;
  }
  SetRespGraphYLabels(canvas, tables, window);
  window.vsbGraph.enabled = true;
}

void SetRange3_OnLine(GraphCanvas& canvas, const CurveTables& tables, ResponseGraphModel& window) {
  GraphEventFlags& state = graphEventFlags();
  // Set before the bar changes and cleared after the redraw, so code reached in between can tell
  // that a curve is being read.
  state.curveReadInProgress = true;
  // Only the last used slot sets the range: with 3 slots in use it is slot 2. The redraw still
  // paints every ticked slot. With none in use the slot is -1, and bar values, labels and picture
  // stay as they are.
  const int slot = window.usedSlotCount - 1;
  if (slot >= 0 && slot < 12) {
    const CurveCheckBox& box = window.crLbl1[static_cast<std::size_t>(slot)];
    if (box.caption != "<Empty>" && box.ticked) {
      const GraphRange range = graphRangeOf(tables.curveBuffer, {slot});
      window.vsbGraph.min = range.highestTop;
      window.vsbGraph.max = range.lowestTop;
      window.vsbGraph.value = range.highestTop;
      setLevelLabels(window.lblY, window.vsbGraph.value);
      redrawOnlineGraph(canvas, tables, window);
    }
  }
  state.curveReadInProgress = false;
  window.vsbGraph.enabled = true;
}

}  // namespace orvalis
