// Waiting for an open window's next look at the office file: its commit
// watch (shell/ui/CommitWatch.h) has run its pass when the timer's tick
// reaches a spy connected after the window's own handler. The generous
// guard only ends a hung run; the verdict is the tick itself.
#pragma once

#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include "shell/ui/CommitWatch.h"

namespace orvalis::testing {

inline bool nextLook(QWidget* window) {
  auto* watch = window->findChild<QTimer*>(ui::kCommitWatchName);
  if (!watch) return false;
  QSignalSpy tick(watch, &QTimer::timeout);
  return tick.wait(60000);
}

}  // namespace orvalis::testing
