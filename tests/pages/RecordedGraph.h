// A printed graph read from its recorded drawing rather than the report's
// own numbers: its axes from the tick marks it drew and the numbers it
// printed beside them, so that each measured point's symbol can be looked
// for where its stored value reads on them (SymbolsAtTheirPoints.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "print/RecordingPrinter.h"
#include "support/PictureReading.h"
#include "support/SymbolsAtTheirPoints.h"

namespace orvalis::pages {

// A number a recorded text reads as (" 100 ", "-20"); none for a word.
inline std::optional<double> recordedNumber(const std::string& text) {
  bool ok = false;
  const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// How a graph marks its scales: the length of its level ticks (across) and
// frequency ticks (up), how many level ticks an axis has, and the levels
// and frequencies at its frame's edges.
struct TickedScales {
  double tick = 10;
  std::size_t levelTicks = 7;
  double levelAtTop = -20, levelAtBottom = 120, hzAtLeft = 125, hzAtRight = 16000;
};

// The graphs of a page (from 1) of a drawing, left to right: each level
// axis a column of level ticks with a level number left of each, top to
// bottom; its frequency axis the row of frequency ticks under its lowest
// level tick, with a frequency number under each, left to right. Each
// graph as the axes its numbers give it.
inline std::vector<testing::GraphAxes> recordedGraphs(const std::vector<print::RecordedOperation>& drawing,
                                                      const TickedScales& scales, int page = 1) {
  using Op = print::RecordedOperation;
  const auto onPage = [&](const Op& op) { return std::max(op.page, 1) == page; };
  std::map<double, std::vector<double>> levelTicks;       // by the axis's x: the ticks' y
  std::vector<std::pair<double, double>> frequencyTicks;  // x, the tick's lower end
  for (const Op& line : drawing) {
    if (line.kind != Op::Kind::Line || !onPage(line)) continue;
    if (line.y1 == line.y2 && std::fabs(line.x2 - line.x1 - scales.tick) < 1e-6)
      levelTicks[line.x1 + scales.tick / 2].push_back(line.y1);
    if (line.x1 == line.x2 && std::fabs(std::fabs(line.y2 - line.y1) - scales.tick) < 1e-6)
      frequencyTicks.push_back({line.x1, std::max(line.y1, line.y2)});
  }
  std::vector<std::pair<double, std::vector<double>>> axes;
  for (auto& [x, ys] : levelTicks)
    if (ys.size() == scales.levelTicks) {
      std::sort(ys.begin(), ys.end());
      axes.push_back({x, ys});
    }
  std::vector<testing::GraphAxes> graphs;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    const double axis = axes[a].first, next = a + 1 < axes.size() ? axes[a + 1].first : 1e9;
    const double lowest = axes[a].second.back();
    // Its level numbers: left of the axis, on the ticks' rows, top down.
    std::vector<std::pair<double, double>> numbers;  // y, value
    for (const Op& t : drawing)
      if (t.kind == Op::Kind::Text && onPage(t) && t.x1 < axis && t.x1 > axis - 80 &&
          t.y1 > axes[a].second.front() - 20 && t.y1 < lowest + 10)
        if (const auto v = recordedNumber(t.text)) numbers.push_back({t.y1, *v});
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::pair<double, double>> byTick;
    if (numbers.size() == axes[a].second.size())
      for (std::size_t i = 0; i < numbers.size(); ++i) byTick.push_back({axes[a].second[i], numbers[i].second});
    // Its frequency ticks under it and the numbers under them.
    std::vector<double> ticks;
    double floor = 0;
    for (const auto& [x, y] : frequencyTicks)
      if (x >= axis - 1e-6 && x < next - 40 && y >= lowest - 5 && y <= lowest + 150) {
        ticks.push_back(x);
        floor = y;
      }
    std::sort(ticks.begin(), ticks.end());
    std::vector<std::pair<double, double>> frequencies;  // x, frequency
    for (const Op& t : drawing)
      if (t.kind == Op::Kind::Text && onPage(t) && t.y1 > floor - 5 && t.y1 < floor + 30 && t.x1 > axis - 40 &&
          t.x1 < next - 40)
        if (const auto v = recordedNumber(t.text); v && *v >= scales.hzAtLeft) frequencies.push_back({t.x1, *v});
    std::sort(frequencies.begin(), frequencies.end());
    std::vector<std::pair<double, double>> byColumn;
    if (frequencies.size() == ticks.size())
      for (std::size_t i = 0; i < ticks.size(); ++i)
        byColumn.push_back({ticks[i], std::log2(frequencies[i].second / scales.hzAtLeft)});
    if (byTick.size() < 2 || byColumn.size() < 2) continue;
    const testing::CaptionScale levels = testing::scaleFromCaptions(byTick);
    const testing::CaptionScale octaves = testing::scaleFromCaptions(byColumn);
    testing::GraphAxes graph;
    graph.frame =
        QRectF(QPointF(octaves.at(0), levels.at(scales.levelAtTop)),
               QPointF(octaves.at(std::log2(scales.hzAtRight / scales.hzAtLeft)), levels.at(scales.levelAtBottom)));
    graph.levelAtTop = scales.levelAtTop;
    graph.levelAtBottom = scales.levelAtBottom;
    graph.hzAtLeft = scales.hzAtLeft;
    graph.hzAtRight = scales.hzAtRight;
    graphs.push_back(graph);
  }
  return graphs;
}

// The pictures drawn on a page (from 1), as symbols drawn.
inline std::vector<testing::DrawnSymbol> recordedPictures(const std::vector<print::RecordedOperation>& drawing,
                                                          int page = 1) {
  std::vector<testing::DrawnSymbol> pictures;
  for (const auto& op : drawing)
    if (op.kind == print::RecordedOperation::Kind::Picture && std::max(op.page, 1) == page)
      pictures.push_back({op.text, QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)).normalized()});
  return pictures;
}

}  // namespace orvalis::pages
