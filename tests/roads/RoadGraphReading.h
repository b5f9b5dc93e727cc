// What a road's graphs show, read off their pictures as a person reads
// them: the curve numbers (each reads on its own, clear of the frame, names
// a curve shown, and every curve shown keeps one), and an input/output
// graph's axis numbers (input and output, each on its own grid line, whole).
// The pictures are left in build/test-artefacts/roads/.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "support/CurveNumbersRead.h"
#include "support/DrawnGraph.h"
#include "support/PictureReading.h"
#include "support/TempProgramFolder.h"

namespace orvalis::roads {

// The numbers of `graph` (number n is the picture pictures[n - 1]) for the
// curves numbered in `shown`; with the curves' colours (by number), none
// has another curve's line through it.
inline void expectCurveNumbersReadWell(ui::CurveGraphWidget* graph, const std::vector<std::string>& pictures,
                                       const std::set<int>& shown, const std::string& shot,
                                       const std::map<int, QRgb>& colours = {}) {
  ASSERT_NE(graph, nullptr) << shot;
  const QImage image = graph->grab().toImage();
  image.save(QString::fromStdString((testing::artefactFolder("roads") / (shot + "-numbers.png")).string()));
  std::vector<testing::NumberPicture> known;
  for (std::size_t i = 0; i < pictures.size(); ++i)
    known.push_back(testing::numberPicture(static_cast<int>(i) + 1, pictures[i]));
  const testing::ReadNumbers read = testing::readCurveNumbers(image, image.rect(), known);
  EXPECT_FALSE(read.numbers.empty()) << shot << ": no curve number read";
  for (const std::string& fault : testing::curveNumberFaults(read, image.rect(), shown, shown, &image, colours))
    ADD_FAILURE() << shot << ": " << fault;
}

// The curves of a window's curve boxes `boxName`(0 .. count - 1) shown: the
// visible, ticked ones, numbered from 1.
inline std::set<int> tickedCurves(QWidget* window, const char* boxName, int count) {
  std::set<int> shown;
  for (int i = 0; i < count; ++i) {
    auto* box = ui::findControl<QCheckBox>(window, boxName, i);
    if (box && box->isVisibleTo(window) && box->isChecked()) shown.insert(i + 1);
  }
  return shown;
}

// The colours of the curves `shown` (numbered from 1) as their boxes
// `boxName`(i - 1) show them.
inline std::map<int, QRgb> curveColoursOfBoxes(QWidget* window, const char* boxName, const std::set<int>& shown) {
  std::map<int, QRgb> colours;
  for (int c : shown)
    if (auto* box = ui::findControl<QWidget>(window, boxName, c - 1))
      colours[c] = box->palette().color(QPalette::WindowText).rgb();
  return colours;
}

// An input/output graph's axis numbers: the captions named `outputName(i)`
// beside the plot and `inputName(i)` under it, read off the window. Every
// caption with a number shows whole and stands with its middle on the place
// of its number in the plot's scale (`outputY`, `inputX`: a level's place in
// the scale the plot is drawn in).
inline void expectIOAxisNumbersRead(QWidget* holder, ui::CurveGraphWidget* plot, const char* outputName,
                                    int firstOutput, int outputs, const std::function<double(double)>& outputY,
                                    const char* inputName, int firstInput, int inputs,
                                    const std::function<double(double)>& inputX, const std::string& shot) {
  ASSERT_NE(plot, nullptr) << shot;
  holder->grab().save(QString::fromStdString((testing::artefactFolder("roads") / (shot + "-io.png")).string()));
  ASSERT_TRUE(testing::drawnOn(*plot).scaled) << shot;
  QWidget* top = plot->window();
  const QPoint origin = plot->mapTo(top, QPoint(0, 0));
  int outputRead = 0, inputRead = 0;
  const auto read = [&](const char* name, int i, bool output) {
    auto* label = ui::findControl<QLabel>(holder, name, i);
    if (!label || label->text().trimmed().isEmpty() || !label->isVisibleTo(top)) return;
    bool ok = false;
    const double value = label->text().trimmed().toDouble(&ok);
    EXPECT_TRUE(ok) << shot << ": caption '" << label->text().toStdString() << "'";
    EXPECT_EQ(testing::cutBy(label), "") << shot << ": caption " << value << " cut";
    const QRect text = testing::labelTextRect(label, top);
    const auto at = output ? plot->pixelOf(0, outputY(value)) : plot->pixelOf(inputX(value), 0);
    ASSERT_TRUE(at.has_value());
    if (output)
      EXPECT_LE(std::fabs(text.center().y() + 0.5 - origin.y() - at->y()), 2.0) << shot << ": output " << value;
    else
      EXPECT_LE(std::fabs(text.center().x() + 0.5 - origin.x() - at->x()), 2.0) << shot << ": input " << value;
    ++(output ? outputRead : inputRead);
  };
  for (int i = 0; i < outputs; ++i) read(outputName, firstOutput + i, true);
  for (int i = 0; i < inputs; ++i) read(inputName, firstInput + i, false);
  EXPECT_GE(outputRead, 3) << shot << ": the output axis reads its top, its bottom and a line between";
  EXPECT_EQ(inputRead, inputs) << shot << ": every input number shows";
}

}  // namespace orvalis::roads
