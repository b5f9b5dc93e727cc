// A printed graph read from the recording printer's drawing rather than the
// report's own numbers: its scales from the tick marks it drew and the
// numbers it printed beside them, and the pictures it drew, so that a
// measured point's symbol can be looked for at the place its stored value
// reads on that scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QString>

#include "print/RecordingPrinter.h"
#include "support/PictureReading.h"

namespace orvalis::pages {

struct RecordedGraph {
  testing::CaptionScale levels;   // y of a level
  testing::CaptionScale octaves;  // x of log2(frequency / 125)
  double x(double frequency) const { return octaves.at(std::log2(frequency / 125)); }
  double y(double level) const { return levels.at(level); }
  double unitsPerDecibel() const { return std::fabs(levels.slope); }
};

// A number a recorded text reads as (" 100 ", "-20"); none for a word.
inline std::optional<double> recordedNumber(const std::string& text) {
  bool ok = false;
  const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// The audiogram page's two ear graphs, right then left, on its first page:
// each level axis a column of short level ticks (10 units across) with a
// level number left of each, top to bottom; each frequency axis a row of
// short frequency ticks (10 units high) with a frequency number under
// each, left to right, belonging to the level axis left of it.
inline std::vector<RecordedGraph> recordedAudiogramGraphs(const print::RecordingPrinter& recorded) {
  using Op = print::RecordedOperation;
  std::map<double, std::vector<double>> levelTicks;  // by the axis's x: the ticks' y
  std::vector<std::pair<double, double>> frequencyTicks;  // x, y
  for (const Op& line : recorded.operationsOf(Op::Kind::Line)) {
    if (line.page > 1) continue;
    if (line.y1 == line.y2 && std::fabs(line.x2 - line.x1 - 10) < 1e-6) levelTicks[line.x1 + 5].push_back(line.y1);
    if (line.x1 == line.x2 && std::fabs(std::fabs(line.y2 - line.y1) - 10) < 1e-6)
      frequencyTicks.push_back({line.x1, std::max(line.y1, line.y2)});
  }
  std::vector<std::pair<double, std::vector<double>>> axes;  // x, ticks: those of seven levels
  for (auto& [x, ys] : levelTicks)
    if (ys.size() == 7) {
      std::sort(ys.begin(), ys.end());
      axes.push_back({x, ys});
    }
  std::vector<RecordedGraph> graphs;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    const double axis = axes[a].first, next = a + 1 < axes.size() ? axes[a + 1].first : 1e9;
    // Its level numbers: left of the axis, on the ticks' rows, top down.
    std::vector<std::pair<double, double>> numbers;  // y, value
    for (const Op& t : recorded.operationsOf(Op::Kind::Text))
      if (t.page <= 1 && t.x1 < axis && t.x1 > axis - 80 && t.y1 > axes[a].second.front() - 20 &&
          t.y1 < axes[a].second.back() + 10)
        if (const auto v = recordedNumber(t.text)) numbers.push_back({t.y1, *v});
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::pair<double, double>> byTick;
    if (numbers.size() == axes[a].second.size())
      for (std::size_t i = 0; i < numbers.size(); ++i) byTick.push_back({axes[a].second[i], numbers[i].second});
    // Its frequency ticks and the numbers under them, left to right.
    std::vector<double> ticks;
    double floor = 0;
    for (const auto& [x, y] : frequencyTicks)
      if (x >= axis - 1e-6 && x < next - 40) {
        ticks.push_back(x);
        floor = y;
      }
    std::sort(ticks.begin(), ticks.end());
    std::vector<std::pair<double, double>> frequencies;  // x, frequency
    for (const Op& t : recorded.operationsOf(Op::Kind::Text))
      if (t.page <= 1 && t.y1 > floor - 5 && t.y1 < floor + 30 && t.x1 > axis - 40 && t.x1 < next - 40)
        if (const auto v = recordedNumber(t.text); v && *v >= 125) frequencies.push_back({t.x1, *v});
    std::sort(frequencies.begin(), frequencies.end());
    std::vector<std::pair<double, double>> byColumn;
    if (frequencies.size() == ticks.size())
      for (std::size_t i = 0; i < ticks.size(); ++i) byColumn.push_back({ticks[i], std::log2(frequencies[i].second / 125)});
    if (byTick.size() < 2 || byColumn.size() < 2) continue;
    graphs.push_back({testing::scaleFromCaptions(byTick), testing::scaleFromCaptions(byColumn)});
  }
  return graphs;
}

struct RecordedPicture {
  double x = 0, y = 0;  // its middle
  std::string path;
};

// The pictures drawn on the first page, by their middles.
inline std::vector<RecordedPicture> recordedPictures(const print::RecordingPrinter& recorded) {
  std::vector<RecordedPicture> pictures;
  for (const auto& op : recorded.operationsOf(print::RecordedOperation::Kind::Picture))
    if (op.page <= 1) pictures.push_back({(op.x1 + op.x2) / 2, (op.y1 + op.y2) / 2, op.text});
  return pictures;
}

// Takes out of `pictures` the one whose middle stands on (x, y), within a
// fifth of a decibel; false when none does.
inline bool takeSymbolAt(std::vector<RecordedPicture>& pictures, double x, double y, double unitsPerDecibel) {
  const double near = std::max(0.5, unitsPerDecibel / 5);
  const auto at = std::find_if(pictures.begin(), pictures.end(), [&](const RecordedPicture& p) {
    return std::fabs(p.x - x) <= near && std::fabs(p.y - y) <= near;
  });
  if (at == pictures.end()) return false;
  pictures.erase(at);
  return true;
}

}  // namespace orvalis::pages
