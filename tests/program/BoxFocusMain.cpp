// orvalis-box-focus: boxes put to the person in front of a window, answered
// with real keys on a real X display (with or without a window manager, as
// the test runs it): when each box closes, the window that opened it must
// have the keyboard again, with a control focused, so that the person's
// next Tab moves within it. Among them the prompt an IEC run puts to the
// person halfway, against yarvix-instrument run as its own program. Exits 0
// when every window took it back, 1 naming those that did not.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "RoadProgram.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/RoadInstrument.h"

namespace {

using namespace orvalis;

// Generous: a busy machine or the sanitizers slow the X round trips down.
constexpr int kGuardMs = 60000;

bool hasTheKeyboard(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  return window && QApplication::activeWindow() == window && focus && focus->window() == window;
}

// A box, and the keys that answer it without changing anything.
struct BoxStep {
  std::string what;
  std::function<QWidget*()> openWindow;
  std::function<void(QWidget*)> openBox;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // The words of the box read, where the command puts others before it.
  std::string says = {};
  // The window that must have the keyboard after the box, where the command
  // opened a window in front of the one it started from: that one.
  std::function<QWidget*()> inFrontAfter = {};
};

// Opens the box with `step` and answers it with its keys once it has the
// keyboard; "" when its window has the keyboard again afterwards.
std::string boxGoesAndFocusComesBack(const BoxStep& step) {
  QWidget* window = step.openWindow();
  if (!window) return "the window never opened";
  window->show();
  window->activateWindow();
  if (!QTest::qWaitFor([&] { return hasTheKeyboard(window); }, kGuardMs)) return "the window never took the keyboard";
  MessageBoxResponderOverride real(platformMessageBoxResponder());
  bool answered = false;
  std::string failure;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (answered) {
      // A later box of the same command (a run's closing word): closed, so
      // that the command ends; the focus is read after it.
      box->reject();
      return;
    }
    // Boxes the command puts before the one read are answered alike.
    const bool read = step.says.empty() || box->text().toStdString() == step.says;
    if (read) answered = true;
    // The person answers the box when it has the keyboard.
    QPointer<QMessageBox> guard(box);
    QPointer<QWidget> over = box->parentWidget() ? box->parentWidget()->window() : window;
    if (!QTest::qWaitFor([&] { return !guard || QApplication::activeWindow() == guard; }, kGuardMs)) {
      failure = "the box never took the keyboard";
      if (guard) guard->reject();
      return;
    }
    if (guard) QTest::keyClick(guard->windowHandle(), step.key, step.modifiers);
    if (guard && QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, kGuardMs)) {
      // A box put halfway through a command: the window it was put over
      // (the run's progress window, in front while it measures) has the
      // keyboard again while the command goes on, not only once it ends.
      if (read && !step.says.empty() &&
          !QTest::qWaitFor([&] { return over && QApplication::activeWindow() == over; }, kGuardMs))
        failure = "the keyboard stayed nowhere while the command went on (the box was put over " +
                  (over ? over->objectName().toStdString() : std::string("a window gone")) + ")";
      return;
    }
    failure = "the keys did not answer the box";
    if (guard) guard->reject();
  });
  watch.start();
  step.openBox(window);
  roads::letEventsRun();
  watch.stop();

  if (!failure.empty()) return failure;
  if (!answered) return "no box opened";
  if (step.inFrontAfter) {
    QWidget* front = step.inFrontAfter();
    if (!front || !front->isVisible()) return "the command opened no window";
    if (!QTest::qWaitFor([&] { return hasTheKeyboard(front); }, kGuardMs)) {
      QWidget* active = QApplication::activeWindow();
      return front->objectName().toStdString() + " is in front, but the keyboard is in " +
             (active ? active->objectName().toStdString() : std::string("no window"));
    }
    window = front;
  }
  if (!QTest::qWaitFor([&] { return hasTheKeyboard(window); }, kGuardMs)) return "the keyboard stayed nowhere";
  // And the next Tab moves within the window.
  QWidget* before = QApplication::focusWidget();
  QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  if (QApplication::focusWidget() == before || !hasTheKeyboard(window)) return "Tab did not move within the window";
  return {};
}

std::string run() {
  if (QGuiApplication::platformName() != "xcb")
    return "the platform is " + QGuiApplication::platformName().toStdString() + ", not an X display";
  // No instrument on any port: a check finds none and says so in a box.
  std::string folder;
  roads::RoadOffice office;
  std::string failure = roads::startWalk("orvalis-box-focus", folder, office);
  // A directional test of the aid whose curves are gone (an office damaged
  // on the way): opening it shows the test window, then says it could not
  // be read.
  std::int64_t unreadable = 0;
  if (failure.empty()) {
    try {
      unreadable = db::currentDatabase()->insert(
          "Test", {{"CliCode", office.client}, {"CliAidCode", office.aid}, {"TstTypeNo", 21},
                   {"TstDate", "2024-05-06"}, {"TstTime", "10:00:00"}, {"TstDel", 0}});
    } catch (const std::exception& e) {
      failure = std::string("the office database: ") + e.what();
    }
  }
  // The analyzer of the run's step, started when its turn comes: the Check
  // before it must find none.
  std::unique_ptr<testing::RoadInstrument> analyzer;
  const std::vector<BoxStep> steps = {
      {"the Office Manager's Delete box (answered No)", [] { return roads::openOfficeManager(); },
       [](QWidget* w) { roads::trigger(w, "mnuDelete"); }, Qt::Key_N, Qt::AltModifier},
      {"the IEC window's box of its Check (answered OK)",
       [&]() -> QWidget* {
         ui::windows().unload(ui::kOfficeManagerWindow);
         ui::windows().unload("OfficeMenuFrm");
         roads::letEventsRun();
         if (!roads::openTestMenuOnAid(office) || !roads::newAidTest(5)) return nullptr;
         return ui::windows().find(ui::kCouplerTestWindow);
       },
       [](QWidget* w) { roads::click(w, "SSCommand1"); }, Qt::Key_Return, Qt::NoModifier},
      {"the IEC window's Set Reference Test Gain box, halfway through its run (answered OK)",
       [&]() -> QWidget* {
         analyzer = std::make_unique<testing::RoadInstrument>(ORVALIS_YARVIX_INSTRUMENT, roads::kFreshFolderCom, "KL82",
                                                              std::vector<std::string>{"--state", "15"});
         return analyzer->started() ? ui::windows().find(ui::kCouplerTestWindow) : nullptr;
       },
       [](QWidget* w) { roads::trigger(w, "mnuRun"); }, Qt::Key_Return, Qt::NoModifier, "Set Reference Test Gain"},
      // The box comes while the test window the command has just shown in
      // front of the test menu has not yet been given the keyboard by the
      // display: it is put in front of the test window, and gives the
      // keyboard to it, not to the test menu behind it.
      {"the box of a stored test that cannot be read, over the test window just opened (answered OK)",
       [&]() -> QWidget* {
         analyzer.reset();
         for (const char* name : {ui::kCouplerTestWindow, "HitTest2", "frmujotest"}) ui::windows().unload(name);
         roads::letEventsRun();
         return roads::openTestMenuOnAid(office);
       },
       [&](QWidget*) { roads::openStoredAidTest(unreadable); }, Qt::Key_Return, Qt::NoModifier,
       "Couldn't open the selected Polar Test", [] { return ui::windows().find("CouplerDirectionalForm"); }},
  };
  std::vector<std::string> lost;
  for (const BoxStep& step : steps) {
    if (!failure.empty()) break;
    const std::string result = boxGoesAndFocusComesBack(step);
    std::cout << step.what << ": " << (result.empty() ? "the window has the keyboard again" : result) << std::endl;
    if (!result.empty()) lost.push_back(step.what + ": " + result);
  }
  roads::closeWalk(folder);
  if (failure.empty() && !lost.empty()) {
    failure = "the focus was lost after";
    for (const std::string& l : lost) failure += " " + l + ";";
  }
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  return roads::runWalkingProgram(argc, argv, "orvalis-box-focus", [](ScriptedMessageBoxes&) { return run(); });
}
