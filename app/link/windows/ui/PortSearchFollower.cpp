#include "link/windows/ui/PortSearchFollower.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace orvalis::ui {

namespace {

// How often the waits let the windows draw and look for Escape: often
// enough that the search ends at once, seldom enough to cost the line nothing.
constexpr int kEventsEveryMs = 25;

}  // namespace

PortSearchFollower::PortSearchFollower(std::function<void(int)> showTrying)
    : showTrying_(std::move(showTrying)), previous_(setPortSearchObserver(this)) {}

PortSearchFollower::~PortSearchFollower() {
  if (searching_) QCoreApplication::instance()->removeEventFilter(this);
  setPortSearchObserver(previous_);
}

void PortSearchFollower::searchStarted() {
  stop_ = false;
  searching_ = true;
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
  sinceEvents_.start();
}

void PortSearchFollower::tryingPort(int comNumber) {
  if (showTrying_) showTrying_(comNumber);
  letWindowsDraw();
}

bool PortSearchFollower::stopRequested() {
  if (!stop_ && sinceEvents_.elapsed() >= kEventsEveryMs) letWindowsDraw();
  return stop_;
}

void PortSearchFollower::searchEnded() {
  searching_ = false;
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void PortSearchFollower::letWindowsDraw() {
  sinceEvents_.restart();
  if (searching_ && QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool PortSearchFollower::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_ = true;
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
      return true;
    case QEvent::Timer: {
      // A window's timer (a live reading, an instrument check) waits for the
      // search's end: its exchange would run inside the search's own.
      auto* timer = qobject_cast<QTimer*>(watched);
      return timer && qobject_cast<QWidget*>(timer->parent()) != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace orvalis::ui
