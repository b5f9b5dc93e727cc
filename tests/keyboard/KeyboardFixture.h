// The assembled program worked from the keyboard alone: real key events sent
// to the control that has the focus (or to the active window when none has
// it), as a person's keyboard sends them, and the focus read back by control
// name. The office holds a client with an aid of a model of a manufacturer.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// The audiogram window turns to its audiograms half a second after it opens,
// unless the person acts first. The walks open it hundreds of times and
// each goes on once it has turned, as a person would; the window's own
// timer is run out at once rather than its half second waited through idle.
inline bool audiogramSettled(QWidget* audiogram) {
  auto* settling = audiogram ? audiogram->findChild<QTimer*>("Timer1") : nullptr;
  if (!settling || !settling->isActive()) return true;
  const int interval = settling->interval();
  settling->start(0);
  const bool settled = QTest::qWaitFor([&] { return !settling->isActive(); }, 30000);
  settling->setInterval(interval);
  return settled;
}

// Counts the mouse events that reach any part of the program.
class MouseWatch : public QObject {
 public:
  MouseWatch() { qApp->installEventFilter(this); }
  ~MouseWatch() override { qApp->removeEventFilter(this); }
  int events = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) ++events;
    return false;
  }
};

class KeyboardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NE(startAtTheMainMenu(), nullptr);
    db = db::currentDatabase();
    maker = db->insert("Manufacturer", {{"ManName", "Acme"}, {"ManCity", "Springfield"}, {"ManDel", 0}});
    model = db->insert("HearingAid", {{"ManCode", maker}, {"AidModel", "M1"}, {"AidType", "BTE"}, {"AidDel", 0}});
    client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"},
                                   {"CliBirthDate", "1950-03-04"}, {"CliCity", "Springfield"}, {"CliDel", 0}});
    aid = db->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "123"}, {"AidEar", "R"}});
    db->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "Ray"}, {"PerDel", 0}});
    db->insert("Instrument", {{"InsModel", "KL82"}, {"InsSerialNo", "9"}, {"ManCode", maker}, {"InsDel", 0}});
  }

  // The window that has the keyboard now.
  static QWidget* keyboardWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* focus = QApplication::focusWidget()) return focus->window();
    return QApplication::activeWindow();
  }

  // One key pressed and released where the keyboard is: sent to the window
  // that has the focus, which hands it on as the desktop's keys are (to an
  // open menu, to the control with the focus, to the window's shortcuts).
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* target = QGuiApplication::focusWindow();
    if (!target && keyboardWindow()) target = keyboardWindow()->windowHandle();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, key, modifiers);
    flushDeletes();
  }
  // Text typed key by key.
  static void type(const std::string& text) {
    for (char c : text) {
      QWindow* target = QGuiApplication::focusWindow();
      ASSERT_NE(target, nullptr) << "no window has the keyboard";
      QTest::keyClick(target, c);
    }
    flushDeletes();
  }

  // The control that has the focus, by its control name (a date box's field
  // by its date box's name).
  static std::string focused() {
    for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return w->objectName().toStdString();
    return QApplication::focusWidget() ? std::string("(unnamed ") + QApplication::focusWidget()->metaObject()->className() + ")"
                                       : std::string("(nothing)");
  }

  // Waits for the window to take the keyboard, as a shown window does.
  static bool activated(QWidget* window) {
    if (!window) return false;
    return QTest::qWaitForWindowActive(window, 10000);
  }

  // The window as the screen shows it now, focus frame and all, written to
  // the keyboard pictures under `name`.
  static void picture(QWidget* window, const std::string& name) {
    window->grab().save(QString::fromStdString((artefactFolder("keyboard") / (name + ".png")).string()));
  }

  // Tab round the window until `control` has the focus; a name that ends
  // in "(" stands for any control of that array ("selPic(": the option
  // button of a group that Tab reaches is its chosen one).
  static bool tabTo(const std::string& control) {
    const auto reached = [&] {
      const std::string now = focused();
      return control.back() == '(' ? now.rfind(control, 0) == 0 : now == control;
    };
    for (int i = 0; i < 120 && !reached(); ++i) press(Qt::Key_Tab);
    return reached();
  }

  // The main menu's Data Entry, then the office menu's Office Manager, by
  // their keys.
  QWidget* officeManager() {
    activated(mainMenu());
    press(Qt::Key_D, Qt::ControlModifier);
    if (!activated(ui::windows().find("OfficeMenuFrm"))) return nullptr;
    press(Qt::Key_F, Qt::ControlModifier);
    QWidget* office = ui::windows().find(ui::kOfficeManagerWindow);
    return activated(office) ? office : nullptr;
  }

  // A new test of the aid from the test menu: the window, once it has the
  // keyboard.
  QWidget* newAidTestWindow(int launcherEntry, const char* window) {
    QWidget* w = openNewAidTestOf(client, aid, launcherEntry, window);
    return activated(w) ? w : nullptr;
  }

  // A new audiogram of the client from the test menu, settled on its
  // audiograms.
  QWidget* newAudiogram() {
    QWidget* testMenu = openTestMenuOn(client);
    if (!testMenu) return nullptr;
    ui::findControl<QAction>(testMenu, "mhnew")->trigger();
    ui::findControl<QAction>(ui::windows().find("NewCliTestFrm"), "mnuAudio")->trigger();
    flushDeletes();
    QWidget* audiogram = ui::windows().find(ui::kAudiogramWindow);
    if (!activated(audiogram)) return nullptr;
    return audiogramSettled(audiogram) ? audiogram : nullptr;
  }

  // A new fitting test of the client, whose audiogram (a test of both ears'
  // air thresholds) its targets are worked out from: the window, once it
  // has the keyboard.
  QWidget* newFittingTest() {
    const std::int64_t test =
        db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2026-03-01"}, {"TstDel", 0}});
    for (int code : {30, 35}) {
      const std::int64_t curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", code}});
      for (int f : {250, 500, 1000, 2000, 4000, 8000})
        db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", f}, {"CurDatYVal", 40}, {"CurDatZVal", 0}});
    }
    QWidget* fitting = openNewFittingTestOf(client);
    return fitting && activated(fitting) ? fitting : nullptr;
  }

  // Text typed where the keyboard is, into the named box of a window (a
  // combo box's text), its text selected first.
  static void typeIntoBox(QWidget* window, const char* name, const std::string& text) {
    QWidget* box = ui::findControl<QWidget>(window, name);
    ASSERT_NE(box, nullptr) << name;
    if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
    ASSERT_TRUE(box && box->isVisible()) << name << " is not on the screen";
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    type(text);
  }

  // The client's services window, from the Office Manager's client page,
  // and in it the entry of a new charge (70) or payment (50), a modal window
  // of its own: `there` runs in the entry, then Back leaves it and the
  // services window is left too.
  void inNewServiceEntry(bool payment, const std::function<void(QWidget*)>& there) {
    QWidget* manager = officeManager();
    ASSERT_NE(manager, nullptr);
    ui::findControl<QAction>(manager, "mnuClient")->trigger();
    ui::findControl<QAction>(manager, "mnuCliServices")->trigger();
    QWidget* services = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "CliServicesForm" && w->isVisible()) services = w;
    ASSERT_TRUE(activated(services));
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* entry = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(entry, nullptr);
      seen = true;
      [&] {
        ASSERT_TRUE(activated(entry));
        if (payment) {
          ui::findControl<QAbstractButton>(entry, "SSOption5(1)")->click();
          typeIntoBox(entry, "sPayment", "50");
        } else {
          typeIntoBox(entry, "sCharge", "70");
        }
        there(entry);
      }();
      ui::findControl<QAbstractButton>(entry, "SSCommand8")->click();
      // Back leaves the entry; where it did not (a failure above left a
      // change it asks about), the entry is put away so the run goes on.
      EXPECT_FALSE(entry->isVisible()) << "Back did not leave the entry";
      if (entry->isVisible()) entry->reject();
    });
    ui::findControl<QAbstractButton>(services, "SSCommand11")->click();
    EXPECT_TRUE(seen);
    ui::findControl<QAbstractButton>(services, "SSCommand8")->click();
    flushDeletes();
  }

  // The stops Tab can reach in the window as it shows now.
  static std::set<QWidget*> reachableStops(QWidget* window) {
    std::set<QWidget*> stops;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
          w->isVisible() && w->isEnabled())
        stops.insert(w);
    return stops;
  }

  std::shared_ptr<jet::Connection> db;
  std::int64_t maker = 0, model = 0, client = 0, aid = 0;
};

}  // namespace orvalis::testing
