// A label and a colour swatch that answer a mouse click: the colour windows'
// row captions and swatches, the about box's web address.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace orvalis::ui {

class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
  }
};

// A swatch takes the focus, by Tab as by a click, and is pressed with Space
// or Return too: every colour is chosen from the keyboard as from the mouse.
class ColourSwatch : public QFrame {
  Q_OBJECT
 public:
  explicit ColourSwatch(QWidget* parent = nullptr) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setMinimumSize(32, 20);
    setFocusPolicy(Qt::StrongFocus);
  }
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
      emit clicked();
      return;
    }
    QFrame::keyPressEvent(event);
  }
};

}  // namespace orvalis::ui
