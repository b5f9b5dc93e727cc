/*
 * Surrounds an audiogram picture with its level and frequency labels and its captions. The
 * constructor creates and measures the labels, derives the margins from their sizes, places the
 * picture and fixes the widget's own size; only then are the labels positioned, since their places
 * are computed from the picture's position and size. Painting adds the parts of symbols that the
 * picture itself cuts off at its edges.
 */
#include "audiometry/ui/AudiogramScales.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "audiometry/AudiogramDrawing.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {
namespace {

constexpr int kGap = 4;

// Sized to its text at once, because the constructor reads widths and heights before any layout or
// showing.
QLabel* scaleLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->adjustSize();
  return label;
}

// Puts a label's centre on (x, y), rounded to whole pixels.
void centreOn(QLabel* label, double x, double y) {
  label->move(static_cast<int>(std::lround(x - label->width() / 2.0)),
              static_cast<int>(std::lround(y - label->height() / 2.0)));
}

}  // namespace

AudiogramScales::AudiogramScales(int ear, AudiogramPicture* picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
  // Ear 1 is the right; any other value is treated as the left.
  const bool right = ear == 1;
  // From here on the picture's position is relative to this widget, which frameX, frameY and the
  // overhang painting rely on.
  picture_->setParent(this);
  const auto& frequencies = audiometry::audiogramFrequencyMarks();
  // Frequency labels are indexed from 1 and level labels from 0, so lookups by name must use the
  // matching base.
  for (std::size_t i = 0; i < frequencies.size(); ++i)
    frequencyLabels_[i] = nameControl(scaleLabel(frequencies[i].text, this), right ? "Lblr" : "Lbll",
                                      static_cast<int>(i) + 1);
  const auto& levels = audiometry::audiogramLevelMarks();
  for (std::size_t i = 0; i < levels.size(); ++i)
    levelLabels_[i] = nameControl(scaleLabel(levels[i].text, this), right ? "LevelScaleR" : "LevelScaleL",
                                  static_cast<int>(i));
  levelCaption_ = scaleLabel("dB HL", this);
  frequencyCaption_ = scaleLabel("Frequency", this);
  unitCaption_ = scaleLabel("in KHz", this);

  // Room for the widest level label (or the unit above them) on the left,
  // half a label above the top line and beside the last frequency, and the
  // frequency labels with both captions below.
  int levelWidth = levelCaption_->width();
  for (QLabel* label : levelLabels_) levelWidth = std::max(levelWidth, label->width());
  // The wider need wins: with level labels up to 30 wide and a first frequency label of 40, the
  // margin is max(34, 20) = 34.
  const int left = std::max(levelWidth + kGap, frequencyLabels_.front()->width() / 2);
  const int top = levelLabels_.front()->height() / 2 + levelCaption_->height() + kGap;
  const int right_ = frequencyLabels_.back()->width() / 2 + kGap;
  const int below = underPicture() + frequencyLabels_.front()->height() + frequencyCaption_->height() +
                    unitCaption_->height() + kGap;
  // The picture has to be moved before placeLabels runs. That call is made directly because the
  // resize event may not arrive until the widget is shown.
  picture_->move(left, top);
  setFixedSize(left + picture_->width() + right_, top + picture_->height() + below);
  placeLabels();
}

// The user scale starts at 0 on the picture's left edge and reaches its right edge at
// kAudiogramScaleWidth.
double AudiogramScales::frameX(double userX) const {
  return picture_->x() + userX / audiometry::kAudiogramScaleWidth * picture_->width();
}

double AudiogramScales::frameY(double level) const {
  return picture_->y() + (level - audiometry::kAudiogramTop) /
                             (audiometry::kAudiogramBottom - audiometry::kAudiogramTop) * picture_->height();
}

// A parent is painted before its children, so the picture then covers whatever part of these
// symbols falls inside it.
void AudiogramScales::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_->paintOverhangs(painter);
}

void AudiogramScales::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLabels();
}

// With a level label 16 high this gives max(2, 9) = 9 pixels.
int AudiogramScales::underPicture() const {
  // The frequency labels start below the lowest level label, which hangs
  // half its height under the bottom line: the corner's "120" and "0.125"
  // stand apart.
  return std::max(kGap / 2, levelLabels_.back()->height() / 2 + 1);
}

void AudiogramScales::placeLabels() {
  const auto& frequencies = audiometry::audiogramFrequencyMarks();
  const int belowPicture = picture_->y() + picture_->height() + underPicture();
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    QLabel* label = frequencyLabels_[i];
    centreOn(label, frameX(frequencies[i].at), belowPicture + label->height() / 2.0);
  }
  const auto& levels = audiometry::audiogramLevelMarks();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    QLabel* label = levelLabels_[i];
    // Right-aligned against the picture, centred on its line.
    label->move(picture_->x() - kGap - label->width(),
                static_cast<int>(std::lround(frameY(levels[i].at) - label->height() / 2.0)));
  }
  // Sits directly above the first level label, but never above the widget's top edge, where it
  // would be cut off.
  levelCaption_->move(picture_->x() - kGap - levelCaption_->width(),
                      std::max(0, levelLabels_.front()->y() - levelCaption_->height()));
  const double middle = picture_->x() + picture_->width() / 2.0;
  const int captionTop = belowPicture + frequencyLabels_.front()->height();
  centreOn(frequencyCaption_, middle, captionTop + frequencyCaption_->height() / 2.0);
  centreOn(unitCaption_, middle, captionTop + frequencyCaption_->height() + unitCaption_->height() / 2.0);
}

}  // namespace orvalis::ui
