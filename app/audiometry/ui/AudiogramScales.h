// One audiogram with its scales, as tab 0 lays it out: the level scale in
// dB HL beside the picture, the frequency labels `Lblr` / `Lbll` 1 to 8 under
// it with the captions "Frequency" and "in KHz". Every label is placed from
// the audiogram's own user scale, so it stands at the grid line it names,
// and the frame is as large as its labels need at this platform's fonts.
#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace orvalis::ui {

class AudiogramPicture;

class AudiogramScales : public QWidget {
 public:
  // `ear` 1 right (`Lblr`), 2 left (`Lbll`); the picture becomes a child.
  AudiogramScales(int ear, AudiogramPicture* picture, QWidget* parent = nullptr);

  AudiogramPicture* picture() const { return picture_; }
  // Where a point of the audiogram's user scale lies in this frame.
  double frameX(double userX) const;
  double frameY(double level) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void placeLabels();
  // The room between the picture's bottom line and the frequency labels.
  int underPicture() const;

  AudiogramPicture* picture_;
  std::array<QLabel*, 8> frequencyLabels_{};
  std::array<QLabel*, 8> levelLabels_{};
  QLabel* levelCaption_ = nullptr;
  QLabel* frequencyCaption_ = nullptr;
  QLabel* unitCaption_ = nullptr;
};

}  // namespace orvalis::ui
