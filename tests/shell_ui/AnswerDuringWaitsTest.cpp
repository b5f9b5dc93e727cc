// While a run holds the window's thread in the program clock's waits, the
// posted calls (how the accessibility bus's questions arrive) are delivered
// in the waits' breaks; timers and keys wait for the run to yield, so that
// nothing the person or a timer starts runs in the middle of an exchange on
// the line. The time waited is the clock's as before.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "shell/Clock.h"
#include "support/QtTestApp.h"
#include "shell/ui/AnswerDuringWaits.h"

namespace orvalis::ui {
namespace {

// Counts the keys that reach it.
class KeyCounter : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(AnswerDuringWaits, AWaitDeliversPostedCallsButNoTimerOrKey) {
  orvalis::testing::qtApp();
  ManualClock clock;
  Clock* before = setClock(&clock);
  QObject receiver;
  KeyCounter window;
  struct Wait {
    const char* what;
    std::function<void()> wait;
  };
  const Wait waits[] = {
      {"a sleep", [] { programClock().sleep(std::chrono::milliseconds(300)); }},
      {"turns of a wait on the line", [] {
         for (int i = 0; i < 300; ++i) programClock().pause();
       }},
  };
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.what);
    bool called = false, timed = false;
    QMetaObject::invokeMethod(&receiver, [&] { called = true; }, Qt::QueuedConnection);
    QTimer::singleShot(std::chrono::milliseconds(1), &receiver, [&] { timed = true; });
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    const std::int64_t start = clock.ticksMs();
    {
      AnswerDuringWaits answering;
      w.wait();
      EXPECT_TRUE(called) << "a posted call waited for the run";
      EXPECT_FALSE(timed) << "a timer ran inside the wait";
      EXPECT_EQ(window.keys, 0) << "a key reached a window inside the wait";
    }
    EXPECT_EQ(clock.ticksMs() - start, 300);
    EXPECT_EQ(&programClock(), &clock);
    // What was held back runs once the run yields.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.keys, 1);
    window.keys = 0;
  }
  setClock(before);
}

}  // namespace
}  // namespace orvalis::ui
