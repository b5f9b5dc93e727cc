// The coupler-test graph (the graph panel of window I and of the ANSI
// S3.42-1992 window) read off its rendered picture as a person reads it: the
// level scale from where the level captions LblY(0..6) stand and what they
// say, the frequency scale from the captions LblX(0..5) (250 Hz to 8 kHz,
// one octave apart). Nothing is taken from the graph's own mapping, so a
// graph that draws a level where its captions do not say it reads wrong.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QString>

#include <cmath>
#include <vector>

#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraphWidget.h"
#include "support/PictureReading.h"

namespace orvalis::testing {

struct CouplerGraphReading {
  QImage image;  // the panel's picture
  QRect graph;   // where the graph stands on it
  std::vector<const QLabel*> captions;
  CaptionScale levels, octaves;  // octaves above 250 Hz
  double x(double frequency) const { return octaves.at(std::log2(frequency / 250)); }
};

inline CouplerGraphReading readCouplerGraph(ui::CouplerGraphPanel& panel) {
  CouplerGraphReading r;
  panel.grab();  // lays the panel out and paints it
  QApplication::processEvents();
  r.image = panel.grab().toImage();
  auto* graph = panel.graph();
  r.graph = QRect(graph->mapTo(&panel, QPoint(0, 0)), graph->size());
  std::vector<std::pair<double, double>> levelPairs, octavePairs;
  for (int i = 0; i <= 6; ++i) {
    const QLabel* label = panel.findChild<QLabel*>(QString("LblY(%1)").arg(i));
    if (!label) continue;
    r.captions.push_back(label);
    levelPairs.push_back({labelTextRect(label, &panel).center().y() + 0.5, label->text().toDouble()});
  }
  for (int i = 0; i < 6; ++i) {
    const QLabel* label = panel.findChild<QLabel*>(QString("LblX(%1)").arg(i));
    if (!label) continue;
    r.captions.push_back(label);
    octavePairs.push_back({labelTextRect(label, &panel).center().x() + 0.5,
                           std::log2(label->text().trimmed().toDouble() * 1000 / 250)});
  }
  r.levels = scaleFromCaptions(levelPairs);
  r.octaves = scaleFromCaptions(octavePairs);
  return r;
}

}  // namespace orvalis::testing
