// The panel's graph: 60 dB high from the scroll bar's value down, 200 Hz to
// 8 kHz on a log axis, a dotted grid, the 0 dB line and the ticked curves
// with their number symbols. While measuring, only the current curve is
// drawn, alone and without the grid, so each pass stays cheap.
#include <cmath>
#include <exception>

#include "coupler/controlpanel/ControlPanel.h"
#include "shell/ShellTables.h"
#include "shell/graph/CurveGraph.h"

namespace orvalis::controlpanel {

namespace {

constexpr double kScaleWidth = 799;
// The vertical grid lines stand every 50 units.
constexpr double kGridSpacing = 50;

bool hasValue(const CurvePoint& p) { return p.level && *p.level > kMissingLevel; }

// Truncation toward zero of a level in hundredths to its tens of dB.
int tensOf(int hundredths) { return static_cast<int>(std::trunc(hundredths / 1000.0)); }

}  // namespace

int snapScrollValue(int value) {
  // Halves go to the even ten.
  return static_cast<int>(std::nearbyint(value / 10.0)) * 10;
}

CursorLines PlaceCPCursorLines(double left, double top, double width, double height) {
  CursorLines lines;
  const double s = width / 16;
  // Only the first two marks carry the extra 15 twips, as the panel always had them.
  lines.line1X[0] = left + s + 15;
  lines.line1X[1] = left + 4 * s + 15;
  for (int k = 2; k <= 5; ++k) lines.line1X[static_cast<std::size_t>(k)] = left + (1 + 3 * k) * s;
  const double t = height / 12;
  lines.line2Y[0] = top + 5;
  for (int k = 1; k <= 6; ++k) lines.line2Y[static_cast<std::size_t>(k)] = top + 2 * k * t;
  // The bottom mark is raised to stay on the graph's edge.
  lines.line2Y[6] -= 10;
  return lines;
}

std::array<int, 7> levelCaptions(const ControlPanel& panel) {
  std::array<int, 7> captions{};
  for (int i = 0; i < 7; ++i) captions[static_cast<std::size_t>(i)] = panel.vsbGraph.value - 60 + 10 * i;
  return captions;
}

double frequencyGridX(double frequency) {
  return kGridSpacing * std::round(freqToX(static_cast<float>(frequency)) / kGridSpacing);
}

void drawCPCurves(ControlPanel& panel, int n) {
  if (!panel.canvas || n < 0 || n >= kCurves) return;
  GraphCanvas& g = *panel.canvas;
  const PanelCheckBox& box = panel.crLbl1[static_cast<std::size_t>(n)];
  if (box.caption == kEmptyCurve) return;
  const auto& symbols = shellTables().curveSlotSymbols;
  const std::string symbol = symbols[static_cast<std::size_t>(n)];
  const CurvePoints& points = panel.tables.curveBuffer.at(static_cast<std::size_t>(n));
  g.setPenWidth(2);
  g.setCurve(symbol);
  // Each level shown where it was measured: one beyond the 60 dB window by
  // an arrow on the edge at its own frequency, on the axis (not left of
  // 200 Hz); a number stands only on a level the window shows.
  const double top = panel.vsbGraph.value;
  LevelsThroughWindow drawn(top, top - 60, canvasLines(g, box.colour), canvasBeyondMarks(g, box.colour),
                            levelMarkGap(kScaleWidth), 0);
  int shown = -1;
  for (int i = 0; i < curvePointSlots - 1; ++i) {
    const CurvePoint& pi = points[static_cast<std::size_t>(i)];
    if (!hasValue(pi)) continue;
    int j = i + 1;
    while (j < curvePointSlots - 1 && !hasValue(points[static_cast<std::size_t>(j)])) ++j;
    if (!hasValue(points[static_cast<std::size_t>(j)])) j = i;
    const CurvePoint& pj = points[static_cast<std::size_t>(j)];
    const double fi = pi.frequency.value_or(0), fj = pj.frequency.value_or(0);
    if (fi == 0 || fj == 0) continue;
    const double xi = freqToX(static_cast<float>(fi)), xj = freqToX(static_cast<float>(fj));
    if (i > shown) drawn.level(xi, *pi.level);
    if (j > i) drawn.level(xj, *pj.level);
    shown = std::max(shown, j);
    drawn.join(xi, *pi.level, xj, *pj.level);
    if (panel.crvNum && ((i - n) % 12 == 0 || i == 1) && !symbol.empty() &&
        insideLevelWindow(*pi.level, top, top - 60))
      g.cornerMarker(symbol, xi, *pi.level);
  }
  g.setPenWidth(1);
  g.setCurve({});
}

void drawCPGraph(ControlPanel& panel) {
  panel.graphCleared = false;
  if (!panel.canvas) return;
  GraphCanvas& g = *panel.canvas;
  const double v = panel.vsbGraph.value;
  g.clear();
  g.setScale(0, v, kScaleWidth, v - 60);
  g.setPenWidth(1);
  for (int i = 1; i <= 16; ++i)
    for (int j = 0; j <= 61; ++j) g.line(kGridSpacing * i, v - j, kGridSpacing * i, v - j - 0.5, gridGrey);
  for (int y0 = static_cast<int>(v) - 60; y0 <= static_cast<int>(v) - 5; y0 += 5) {
    const double y = std::floor(y0 / 5.0) * 5;
    if (y - v < -60) continue;
    for (int k = 0; k <= kScaleWidth; k += 10) g.line(k, y, k - 5, y, gridGrey);
  }
  g.line(kScaleWidth, 0, 0, 0, g.foreColour());
  for (int n = 0; n < kCurves; ++n)
    if (panel.crLbl1[static_cast<std::size_t>(n)].ticked) drawCPCurves(panel, n);
  g.line(0, v, 0, v - 60, g.foreColour());
}

void SetCPGraphYLabels(ControlPanel& panel) {
  if (panel.cpMeasuring) {
    panel.graphCleared = false;
    if (!panel.canvas) return;
    const double v = panel.vsbGraph.value;
    panel.canvas->clear();
    panel.canvas->setScale(0, v, kScaleWidth, v - 60);
    panel.canvas->setPenWidth(1);
    drawCPCurves(panel, panel.cpCurrentCurve - 1);
  } else {
    drawCPGraph(panel);
  }
}

void SetCPGraphRange(ControlPanel& panel) {
  int high = -32767, low = 32767;
  auto consider = [&](int n) {
    if (n < 0 || n >= kCurves) return;
    for (const CurvePoint& p : panel.tables.curveBuffer.at(static_cast<std::size_t>(n))) {
      if (!p.level || *p.level == kMissingLevel) continue;
      const int l = static_cast<int>(std::lround(100 * *p.level));
      if (l > high) high = l;
      if (l > -32767 && l < low) low = l;
    }
  };
  if (panel.cpMeasuring) {
    consider(panel.cpCurrentCurve - 1);
  } else {
    for (int n = 0; n < kCurves; ++n) {
      const PanelCheckBox& box = panel.crLbl1[static_cast<std::size_t>(n)];
      if (box.caption != kEmptyCurve && box.ticked) consider(n);
    }
  }
  if (high == -32767) high = 3000;
  if (low == 32767) low = -2000;
  const int top = 10 * (tensOf(high) + 1);
  const int bottom = 10 * (tensOf(low) - 1);
  PanelScrollBar& bar = panel.vsbGraph;
  // The view stays while the bar's range still covers the levels, so a
  // scrolled view is not thrown back to the top at every pass.
  if (bar.min >= top && bar.max <= bottom) {
    SetCPGraphYLabels(panel);
    return;
  }
  bar.min = top;
  bar.max = bottom;
  bar.value = top;
  bar.enabled = true;
  SetCPGraphYLabels(panel);
}

}  // namespace orvalis::controlpanel
