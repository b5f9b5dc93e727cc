/*
 * Ties a repeating timer to a window and runs a given check on its ticks.
 */
#include "shell/ui/CommitWatch.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "shell/MessageBox.h"

namespace orvalis::ui {

QTimer* watchCommits(QWidget* window, std::function<void()> pass) {
  auto* timer = new QTimer(window);
  timer->setObjectName(kCommitWatchName);
  timer->setInterval(kCommitWatchInterval);
  QObject::connect(timer, &QTimer::timeout, window, [window, pass = std::move(pass)] {
    // A skipped tick is not made up; the next comes 1500 ms later.
    if (!window->isVisible() || openMessageBoxCount() > 0 || QApplication::activeModalWidget()) return;
    pass();
  });
  timer->start();
  return timer;
}

}  // namespace orvalis::ui
