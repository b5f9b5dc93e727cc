#include "shell/ui/FirstActionWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvalis::ui {

FirstActionWatch::FirstActionWatch(QWidget* window, std::function<void()> acted)
    : QObject(window), window_(window), acted_(std::move(acted)) {
  // Keys and clicks go to the control under them, not to the window: only
  // the application sees them all.
  qApp->installEventFilter(this);
  watching_ = true;
}

FirstActionWatch::~FirstActionWatch() { stop(); }

void FirstActionWatch::stop() {
  if (!watching_) return;
  watching_ = false;
  qApp->removeEventFilter(this);
}

bool FirstActionWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
    return false;
  if (!watched->isWidgetType() || !window_ || static_cast<QWidget*>(watched)->window() != window_) return false;
  stop();
  if (acted_) acted_();
  return false;
}

}  // namespace orvalis::ui
