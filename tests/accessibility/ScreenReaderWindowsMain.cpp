// orvalis-screen-reader-windows: the assembled program, started on a fresh
// program folder with a client and an aid, opening every window it has in
// turn (every page of each window's tab controls, and of the pages a list
// chooses), then from some windows the boxes and pickers a person meets
// there (the questions of deleting, leaving or moving away from a change,
// the picture picker, the target and options windows), shown as the person
// sees them, then each window that takes a test or an instrument with its
// data in it, in every view a person switches it to (ProgramWindowsWithData.h,
// the control panel with a KL82 run as its own program among them), for a
// screen reader to read through the accessibility bus. For
// each view it writes to its standard output
//   VIEW <tab> window name <tab> what shows <tab> the title of the one
//        window read (a box or picker in front of its window), or nothing
//   CONTROL <tab> control name <tab> x <tab> y <tab> width <tab> height
//           <tab> the words it shows itself <tab> its value
//     (one line for each focusable control on the screen, and each gauge,
//      its place on the screen, so that the reader can say which control
//      it means; a button's own caption and a control's tip, and what a
//      field, a list or a gauge holds now)
//   QUIET <tab> control name
//     (after the program, not the person, made another cell of that grid
//      current while the keyboard is elsewhere: the reader must not have
//      been told the focus went into it)
//   ARRIVED <tab> control name
//     (after a key took the keyboard into that grid: what the reader was
//      told of the grid since the view before must be a cell of it, with its
//      row and column headings, and the focus told last must be there)
//   MARK <tab> a text
//     (the text the program has just put into a box never shown, told over
//      the bus after all it told before: the reader judges what it heard for
//      the view once it has heard the mark)
//   FOCUS <tab> the title of a window
//     (after a box put in front of it closed: the window must have the
//      focus again, on a control)
//   TOLD <tab> control name
//     (after a key changed the control's value: the reader must have been
//      told the value it shows now, or, for a list's row or a tab strip's
//      page, that the focus is on it now)
//   NAMED <tab> control name <tab> the name a reader must hear for it
//     (the speech boxes of the audiogram window, by their row and column)
//   REFUSED <tab> control name <tab> "cell" or "box" <tab> the words
//     (after a key the control refused: the reader must have been told
//      those words as the description of the part it is on, the grid's
//      current cell or the box)
//   KEEP <tab> control name
//     (a grid whose cells the reader keeps as a reader does, told of each
//      change only by what it hears: the cells it kept must read as they
//      read now; written by the walks of cell changes, CellChangeWalks.h)
//   RENAMED <tab> control name <tab> how many times
//     (a control the program told renamed to the name it was last told by,
//      since the view before, in the walks of cell changes)
//   EAR <tab> control name <tab> the ear
//     (a grid shown that exists for one ear, where its name does not say
//      which: each of its cells must say that ear)
//   COMMAND
//     (the view follows a command given by keys from the window's menus:
//      the last focus the reader heard must be where the keyboard is, and
//      say what it says now)
//   READY
// and waits, with its event loop running (the reader's questions are
// answered by it), until a line arrives on its standard input: "again" has
// the view written again as it stands then, any other line the next view. Given window names as its arguments, it reads those windows
// alone, as they open, and with their data too where --with-data is among
// the arguments; given --share K/N, it reads the K-th of N shares of every
// reading (each window as it opens, each view of a window with its data);
// given --changes NAME, it takes that walk of cell changes alone
// (CellChangeWalks.h), each change a view. A box is then answered with the button that changes nothing
// (Cancel, No), a picker closed. DONE ends the list. Run by
// check-screen-reader-names.py.
#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "CellChangeWalks.h"
#include "MenuKeys.h"
#include "RoadProgram.h"
#include "ProgramWindows.h"
#include "coupler/windows/TestProgressWindow.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "layout/LayoutOffences.h"
#include "layout/ProgramWindowList.h"
#include "layout/ProgramWindowsWithData.h"
#include "shell/MessageBox.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/AccessibleItemViews.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "support/RoadInstrument.h"
#include "support/SpeechBoxesHeard.h"

namespace {

using namespace orvalis;

// The control's name as the window knows it: its own, or its control's (a
// date box's field is named by its date box).
std::string controlName(const QWidget* w) {
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_")) return p->objectName().toStdString();
  return std::string(w->metaObject()->className());
}

void settle() {
  for (int i = 0; i < 3; ++i) roads::letEventsRun();
}

enum class ReaderSays { Next, Again, End };

// Waits, answering the reader, for its line: "again" when what the reader
// finds on the bus does not yet agree with the view as written (a window
// manager still placing a window moves every control), any other line for
// the next view.
ReaderSays readerAnswer() {
  QEventLoop loop;
  bool ended = false;
  std::string line;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
      if (c == '\n') break;
      line += c;
    }
    if (c != '\n') ended = true;
    loop.quit();
  });
  loop.exec();
  if (ended) return ReaderSays::End;
  return line == "again" ? ReaderSays::Again : ReaderSays::Next;
}

std::string oneLine(QString text) {
  text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
  return text.toStdString();
}

// The words a control shows of itself: a button's caption, and its tip.
std::string ownCaption(const QWidget* w) {
  QString text;
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text().remove('&');
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (!p->toolTip().isEmpty()) {
      text += ' ' + p->toolTip();
      break;
    }
  return oneLine(text.trimmed());
}

// What a control holds now, as a person reads it off the screen.
std::string valueOf(const QWidget* w) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
    return button->isChecked() ? "checked" : "not checked";
  if (const auto* box = qobject_cast<const QComboBox*>(w)) return oneLine(box->currentText());
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    // The field of a drop-down list one may type into is the list's.
    if (const auto* box = qobject_cast<const QComboBox*>(edit->parentWidget())) return oneLine(box->currentText());
    return oneLine(edit->text());
  }
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return oneLine(spin->text());
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) return oneLine(text->toPlainText());
  if (const auto* text = qobject_cast<const QTextEdit*>(w)) return oneLine(text->toPlainText());
  if (const auto* gauge = qobject_cast<const QProgressBar*>(w)) return std::to_string(gauge->value());
  // A list's or tree's row the keyboard is on, a tab strip's page shown.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && !qobject_cast<const QTableView*>(w))
    return oneLine(view->currentIndex().data().toString());
  if (const auto* strip = qobject_cast<const QTabBar*>(w)) return oneLine(strip->tabText(strip->currentIndex()).remove('&'));
  if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) return oneLine(tabs->tabText(tabs->currentIndex()).remove('&'));
  return {};
}

// A mark the reader hears after everything the accessibility bridge told it
// before: what one program tells goes over the bus in the order told, so a
// reader that has heard the mark has heard all that came before it, and
// judges what it heard then, never after a while. Told as text put into a
// box that is never shown.
QLineEdit*& markBox() {
  static QLineEdit* box = nullptr;
  return box;
}

std::string tellMark() {
  static int count = 0;
  if (!markBox()) return {};
  const QString text = QString("orvalis reader mark %1").arg(++count);
  QAccessibleTextInsertEvent told(markBox(), 0, text);
  QAccessible::updateAccessibility(&told);
  return text.toStdString();
}

// Controls that show no caption of their own, by the names a reader must
// hear for them: the control panel's arrows by what they change and which
// way, its grids by what they list, each curve's box by its curve and the
// label read into it ("<Empty>" says nothing).
using HeardName = std::function<std::string(QWidget*)>;
std::vector<std::pair<std::string, HeardName>> controlsHeard(const std::string& window) {
  if (window.rfind("CPanelMDI", 0) != 0) return {};
  const auto fixed = [](const char* name) { return [name](QWidget*) { return std::string(name); }; };
  std::vector<std::pair<std::string, HeardName>> heard = {
      {"SpinButton1Up", fixed("Source amplitude up")}, {"SpinButton1Down", fixed("Source amplitude down")},
      {"SpinButton2Up", fixed("Frequency up")},        {"SpinButton2Down", fixed("Frequency down")},
      {"Flex1", fixed("Panel settings")},
  };
  // The curve data's grid where its window stands in front.
  if (window.size() >= 14 && window.compare(window.size() - 14, 14, "its curve data") == 0)
    heard.push_back({"Grid4", fixed("Curve data")});
  for (int n = 0; n < 4; ++n)
    heard.push_back({"CrLbl1(" + std::to_string(n) + ")", [n](QWidget* w) {
                       const QString caption = static_cast<QAbstractButton*>(w)->text();
                       const std::string curve = "Curve " + std::to_string(n + 1);
                       return caption == "<Empty>" ? curve : curve + ": " + caption.toStdString();
                     }});
  return heard;
}

// The grids whose cells the reader keeps, in the walks of cell changes.
std::vector<std::string>& keptGrids() {
  static std::vector<std::string> grids;
  return grids;
}

// The controls told renamed to the name they were last told by, and how
// often, since the view before: such a rename tells a reader nothing and
// costs it a question (a curve's box named anew at every pass of a
// measurement). Counted where the program hands its words to the bridge.
std::map<std::string, int>& needlessRenames() {
  static std::map<std::string, int> renames;
  return renames;
}

void watchRenames(QAccessibleEvent* event) {
  static QHash<QAccessible::Id, QString> told;
  QAccessibleInterface* part = event->type() == QAccessible::NameChanged ? event->accessibleInterface() : nullptr;
  if (part && part->isValid()) {
    const QAccessible::Id id = QAccessible::uniqueId(part);
    const QString name = part->text(QAccessible::Name);
    if (told.contains(id) && told.value(id) == name) {
      auto* w = qobject_cast<QWidget*>(event->object());
      ++needlessRenames()[w ? controlName(w) : oneLine(name)];
    }
    told.insert(id, name);
  }
  // On to the bridge, through the program's own handler, which takes it
  // back from here.
  QAccessible::updateAccessibility(event);
}

// Whether the view written is the one after a command given by keys from a
// window's menus, in the walks of cell changes.
bool& commandView() {
  static bool command = false;
  return command;
}

void writeView(const std::string& window, const std::string& view, QWidget* only, const std::string& told,
               QWidget* focusBack, const std::string& quiet, const std::string& arrived,
               const std::string& refused) {
  std::cout << "VIEW\t" << window << '\t' << view << '\t' << (only ? oneLine(only->windowTitle()) : std::string()) << '\n';
  for (QWidget* shown : only ? std::vector<QWidget*>{only} : testing::shownWindows())
    for (QWidget* w : shown->findChildren<QWidget*>()) {
      if (w->window() != shown || w->focusProxy() || !w->isVisible()) continue;
      if (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QProgressBar*>(w)) continue;
      const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
      std::cout << "CONTROL\t" << controlName(w) << '\t' << at.x() << '\t' << at.y() << '\t' << at.width() << '\t'
                << at.height() << '\t' << ownCaption(w) << '\t' << valueOf(w) << '\n';
    }
  // The names the speech boxes must be heard by, written from their
  // captions, for each one shown.
  static const std::vector<testing::SpeechBoxHeard> speechBoxes = testing::speechBoxesHeard();
  for (const testing::SpeechBoxHeard& box : speechBoxes)
    for (QWidget* shown : only ? std::vector<QWidget*>{only} : testing::shownWindows())
      if (auto* w = ui::findControl<QWidget>(shown, QString::fromStdString(box.control)); w && w->isVisible())
        std::cout << "NAMED\t" << box.control << '\t' << box.heard << '\n';
  for (const auto& [control, heard] : controlsHeard(window))
    for (QWidget* shown : only ? std::vector<QWidget*>{only} : testing::shownWindows())
      if (auto* w = ui::findControl<QWidget>(shown, QString::fromStdString(control)); w && w->isVisible())
        std::cout << "NAMED\t" << control << '\t' << heard(w) << '\n';
  for (const std::string& grid : keptGrids()) std::cout << "KEEP\t" << grid << '\n';
  for (const auto& [control, times] : needlessRenames()) std::cout << "RENAMED\t" << control << '\t' << times << '\n';
  needlessRenames().clear();
  for (QWidget* shown : only ? std::vector<QWidget*>{only} : testing::shownWindows())
    for (const auto& [grid, ear] : testing::gridEars(shown)) std::cout << "EAR\t" << grid << '\t' << ear << '\n';
  if (!told.empty()) std::cout << "TOLD\t" << told << '\n';
  if (!quiet.empty()) std::cout << "QUIET\t" << quiet << '\n';
  if (!arrived.empty()) std::cout << "ARRIVED\t" << arrived << '\n';
  if (!refused.empty()) std::cout << "REFUSED\t" << refused << '\n';
  if (commandView()) std::cout << "COMMAND\n";
  if (focusBack) std::cout << "FOCUS\t" << oneLine(focusBack->windowTitle()) << '\n';
  // The reader judges what it was told (or not told) once it has heard the
  // mark, told after all the view's work has run.
  std::cout << "MARK\t" << tellMark() << '\n';
  std::cout << "READY" << std::endl;
}

// Writes the view and waits for the reader; written again, as it stands now,
// each time the reader asks.
bool announce(const std::string& window, const std::string& view, QWidget* only = nullptr,
              const std::string& told = {}, QWidget* focusBack = nullptr, const std::string& quiet = {},
              const std::string& arrived = {}, const std::string& refused = {}) {
  for (;;) {
    writeView(window, view, only, told, focusBack, quiet, arrived, refused);
    switch (readerAnswer()) {
      case ReaderSays::Next: return true;
      case ReaderSays::End: return false;
      case ReaderSays::Again: settle(); break;
    }
  }
}

// The window as it opens, then each further page of its tab controls and
// of the pages a list beside them chooses.
bool readWindow(const std::string& name, QWidget* window) {
  if (!announce(name, "as it opens")) return false;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    const int first = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == first || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      settle();
      if (!announce(name, "page " + tabs->tabText(i).toStdString())) return false;
      if (name == ui::kAudiogramWindow && tabs->tabText(i) == "Speech Audiometry")
        for (const testing::SpeechBoxHeard& box : testing::speechBoxesHeard())
          if (auto* w = ui::findControl<QWidget>(window, QString::fromStdString(box.control)); !w || !w->isVisible()) {
            std::cerr << name << "'s speech page does not show " << box.control << '\n';
            return false;
          }
    }
    tabs->setCurrentIndex(first);
    settle();
  }
  for (QStackedWidget* pages : window->findChildren<QStackedWidget*>()) {
    // (A tab control's own pages were read above.)
    if (!pages->isVisible() || pages->window() != window || qobject_cast<QTabWidget*>(pages->parentWidget())) continue;
    const int first = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
      if (i == first) continue;
      pages->setCurrentIndex(i);
      settle();
      if (!announce(name, "page " + std::to_string(i + 1) + " of " + pages->objectName().toStdString())) return false;
    }
    pages->setCurrentIndex(first);
    settle();
  }
  return true;
}

// What a step returns: "" once read, kReaderStopped when the reader ended,
// else why the step could not be taken (a step never passes untaken).
constexpr const char* kReaderStopped = "the reader stopped";

// The button of a box that changes nothing: its Escape button, else No,
// else its last.
QAbstractButton* harmlessAnswer(QMessageBox* box) {
  if (QAbstractButton* escape = box->escapeButton()) return escape;
  QAbstractButton* last = nullptr;
  for (QAbstractButton* b : box->buttons()) {
    if (box->standardButton(b) == QMessageBox::No || box->standardButton(b) == QMessageBox::Cancel) return b;
    last = b;
  }
  return last;
}

// Reads each box or picker that opens while `step` runs, as it shows, and
// closes it after the reader has read it: boxes as the person sees them, not
// answered by the script.
std::string readWhatOpens(const std::string& window, const std::string& road, QWidget* opener,
                          const std::function<void()>& step) {
  MessageBoxResponderOverride real(platformMessageBoxResponder());
  QPointer<QWidget> openedBy(opener);
  bool boxRead = false;
  bool going = true;
  std::set<QWidget*> read;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || read.count(modal) || !modal->isVisible()) return;
    read.insert(modal);
    QPointer<QWidget> guard(modal);
    watch.stop();
    settle();
    const std::string what = (qobject_cast<QMessageBox*>(modal) ? "box " : "window ") + oneLine(modal->windowTitle()) +
                             " (" + road + ")";
    if (going && guard) going = announce(window, what, guard);
    if (qobject_cast<QMessageBox*>(guard.data())) boxRead = true;
    if (guard) {
      if (auto* box = qobject_cast<QMessageBox*>(guard.data())) {
        if (QAbstractButton* answer = harmlessAnswer(box)) answer->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    }
    watch.start();
  });
  watch.start();
  step();
  settle();
  watch.stop();
  // The window a box was put in front of has the focus back once it closed.
  if (going && boxRead && openedBy && openedBy->isVisible())
    going = announce(window, "after " + road, nullptr, {}, openedBy);
  if (!going) return kReaderStopped;
  if (read.empty()) return "nothing opened in " + window + " on the road '" + road + "'";
  return {};
}

// A box or picker a person meets in a window, and the step that opens it.
struct Road {
  std::string window;
  std::string what;
  std::function<void(QWidget*)> step;
};

// A menu entry of the window chosen by keys, as a person chooses it; what
// kept it from being chosen is the walk's failure.
std::string& menuKeysFailed() {
  static std::string failed;
  return failed;
}

void trigger(QWidget* window, const char* action) {
  const std::string failed = testing::chooseByMenuKeys(window, action);
  if (!failed.empty() && menuKeysFailed().empty()) menuKeysFailed() = failed;
}

// Keys typed, once they have arrived: the accessibility bridge holds each
// key back until the bus has seen it (see readKeyStep), and a road that
// went on at once would close a window its keys had not yet changed, and
// meet no box.
// Keys that never changed what they were typed into, told as the walk's
// failure: the road after them would read nothing of what it is for.
std::string& keysLost() {
  static std::string lost;
  return lost;
}

void typeInto(QWidget* into, const char* text, const std::function<bool()>& arrived) {
  QTest::keyClicks(into, text);
  if (!QTest::qWaitFor(arrived, 60000) && keysLost().empty())
    keysLost() = std::string("the keys \"") + text + "\" never changed " + into->objectName().toStdString();
}

std::vector<Road> roads() {
  return {
      {ui::kOfficeManagerWindow, "delete the client", [](QWidget* w) { trigger(w, "mnuDelete"); }},
      {ui::kOfficeManagerWindow, "the picture picker", [](QWidget* w) { trigger(w, "mnuLoadPictureFile"); }},
      {ui::kOfficeManagerWindow, "move on from a change",
       [](QWidget* w) {
         if (auto* name = ui::findControl<QLineEdit>(w, "CName")) {
           name->setFocus(Qt::TabFocusReason);
           typeInto(name, "x", [name, before = name->text()] { return name->text() != before; });
         }
         trigger(w, "mnuMoveNext");
       }},
      {"ClientQuickFrm", "leave a change",
       [](QWidget* w) {
         if (auto* name = ui::findControl<QLineEdit>(w, "CName")) {
           name->setFocus(Qt::TabFocusReason);
           typeInto(name, "Zed", [name] { return name->text().contains("Zed"); });
         }
         w->close();
       }},
      {ui::kAudiogramWindow, "the target curves", [](QWidget* w) { trigger(w, "mnuCTrgC"); }},
      {ui::kAudiogramWindow, "leave a new audiogram",
       [](QWidget* w) {
         if (auto* grid = ui::findControl<QTableWidget>(w, "CrvGrid2")) {
           grid->setFocus(Qt::TabFocusReason);
           // The grid takes the keys into its cell itself, with no editor.
           typeInto(grid, "40", [grid] { return grid->currentItem() && grid->currentItem()->text() == "40"; });
         }
         w->close();
       }},
      {ui::kResponseCurvesWindow, "send curves", [](QWidget* w) { trigger(w, "mnuSendCurves"); }},
      {ui::kFittingWindow, "the settings", [](QWidget* w) { trigger(w, "mnuOptions"); }},
      {"CliServicesForm", "a new service",
       [](QWidget* w) {
         if (auto* add = ui::findControl<QAbstractButton>(w, "SSCommand11")) add->click();
       }},
  };
}

// A control a person reaches and changes with a key, read before and after
// the key.
struct KeyStep {
  std::string window;
  std::string control;
  Qt::Key key;
  std::string keyName;
};

std::vector<KeyStep> keySteps() {
  return {
      {"Ecomset", "Combo1(0)", Qt::Key_Down, "Down"},
      {ui::kOfficeManagerWindow, "cliLossList", Qt::Key_Down, "Down"},
      {ui::kOfficeManagerWindow, "ListView1", Qt::Key_Down, "Down"},
      {ui::kTestMenuWindow, "SSTab1", Qt::Key_Right, "Right"},
  };
}

std::string readKeyStep(QWidget* window, const KeyStep& step) {
  auto* control = ui::findControl<QWidget>(window, QString::fromStdString(step.control));
  if (!control) return step.window + " has no " + step.control + " to press " + step.keyName + " on";
  // A tab control's stop is its strip (the control itself takes no focus).
  if (auto* tabs = qobject_cast<QTabWidget*>(control)) control = tabs->tabBar();
  control->setFocus(Qt::TabFocusReason);
  settle();
  if (!announce(step.window, step.control + " focused")) return kReaderStopped;
  const std::string before = valueOf(control);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : control, step.key);
  // The accessibility bridge holds a key back until the bus has seen it, and
  // hands it on when the bus answers: the control changes then. A value that
  // never changes is the checker's to report, from what the reader heard.
  static_cast<void>(QTest::qWaitFor([&] { return valueOf(control) != before; }, 60000));
  settle();
  return announce(step.window, step.keyName + " on " + step.control, nullptr, step.control) ? "" : kReaderStopped;
}

// A grid whose current cell the program moves (a loader filling it) while
// the keyboard is in another control of the window.
struct QuietStep {
  std::string window;
  std::string keyboardOn;
  std::string movedGrid;
};

std::vector<QuietStep> quietSteps() { return {{ui::kAudiogramWindow, "CrvGrid2", "CrvGrid1"}}; }

// Shows the page of a tab control, or of a stack of pages a list beside it
// chooses, that holds `w`.
void showPageOf(QWidget* w) {
  for (QWidget* page = w; page && !page->isWindow(); page = page->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack || stack->indexOf(page) < 0) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
      tabs->setCurrentWidget(page);
    else
      stack->setCurrentWidget(page);
  }
}

std::string readQuietStep(QWidget* window, const QuietStep& step) {
  auto* keyboardOn = ui::findControl<QWidget>(window, QString::fromStdString(step.keyboardOn));
  auto* grid = ui::findControl<QTableWidget>(window, QString::fromStdString(step.movedGrid));
  if (!keyboardOn || !grid)
    return step.window + " has no " + (keyboardOn ? step.movedGrid : step.keyboardOn) + " for the quiet step";
  showPageOf(grid);
  keyboardOn->setFocus(Qt::TabFocusReason);
  settle();
  if (!announce(step.window, step.keyboardOn + " focused")) return kReaderStopped;
  // Another value cell than the current one, as a loader moves it.
  const int row = grid->currentRow() + 1 < grid->rowCount() ? grid->currentRow() + 1 : 0;
  grid->setCurrentCell(row, grid->columnCount() - 1);
  settle();
  return announce(step.window, "the program moves " + step.movedGrid + "'s cell", nullptr, {}, nullptr, step.movedGrid)
             ? ""
             : kReaderStopped;
}

// The keyboard taken into a grid by a key: Tab from the control before it,
// or Ctrl+Tab from a control of the page before the grid's page.
struct ArriveStep {
  std::string window;
  std::string grid;
  Qt::KeyboardModifiers modifiers;
};

std::vector<ArriveStep> arriveSteps() {
  // (The verification grid keeps its maximum-output columns hidden: the
  // cell arrived on is one the screen shows.)
  return {{ui::kFittingWindow, "Gr_DSLAssessment", Qt::NoModifier},
          {ui::kFittingWindow, "Gr_DSLH_LVerification", Qt::NoModifier},
          {ui::kAudiogramWindow, "CrvGrid2", Qt::NoModifier},
          {ui::kAudiogramWindow, "CrvGrid1", Qt::ControlModifier}};
}

std::string readArriveStep(QWidget* window, const ArriveStep& step) {
  auto* grid = ui::findControl<QTableWidget>(window, QString::fromStdString(step.grid));
  const std::string key = step.modifiers == Qt::NoModifier ? "Tab" : "Ctrl+Tab";
  if (!grid) return step.window + " has no " + step.grid + " to arrive in by " + key;
  const auto isStop = [](QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
  };
  QWidget* from = nullptr;
  if (step.modifiers == Qt::NoModifier) {
    showPageOf(grid);
    settle();
    // The stop Tab leaves for the grid: the one before it in the focus
    // chain that takes Tab, past the labels and frames that take none.
    for (QWidget* w = grid->previousInFocusChain(); w && w != grid && !from; w = w->previousInFocusChain())
      if (w->window() == window && isStop(w)) from = w;
  } else {
    // A control of the page before the grid's, in the grid's tab control.
    for (QWidget* page = grid; page && !page->isWindow() && !from; page = page->parentWidget()) {
      auto* tabs = page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
      if (!tabs || tabs->indexOf(page) < 1) continue;
      tabs->setCurrentIndex(tabs->indexOf(page) - 1);
      settle();
      for (QWidget* w : tabs->widget(tabs->indexOf(page) - 1)->findChildren<QWidget*>())
        if (!from && isStop(w)) from = w;
    }
  }
  if (!from) return "no control of " + step.window + " leads by " + key + " into " + step.grid;
  from->setFocus(Qt::TabFocusReason);
  settle();
  if (!announce(step.window, "before " + key + " into " + step.grid)) return kReaderStopped;
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : from, Qt::Key_Tab, step.modifiers);
  // The bridge hands the key on when the bus has seen it (see readKeyStep).
  // (Ctrl+Tab lands on the grid of the page the keyboard was in last.)
  const auto gridWithTheKeyboard = [] { return qobject_cast<QTableWidget*>(QApplication::focusWidget()); };
  static_cast<void>(QTest::qWaitFor([&] { return gridWithTheKeyboard() != nullptr; }, 60000));
  settle();
  if (!gridWithTheKeyboard())
    return key + " from " + controlName(from) + " of " + step.window + " took the keyboard to " +
           (QApplication::focusWidget() ? controlName(QApplication::focusWidget()) : std::string("nothing")) +
           ", not into a grid";
  if (step.modifiers == Qt::NoModifier && gridWithTheKeyboard() != grid)
    return "Tab from " + controlName(from) + " of " + step.window + " took the keyboard to " +
           controlName(gridWithTheKeyboard()) + ", not into " + step.grid;
  const std::string arrived = controlName(gridWithTheKeyboard());
  return announce(step.window, key + " into " + arrived, nullptr, {}, nullptr, {}, arrived) ? "" : kReaderStopped;
}

// Keys typed into a field, the last of which it refuses: a grid's cell (by
// its frequency) or a box.
struct RefusedStep {
  std::string window;
  std::string control;
  std::string frequency;  // the grid's row; empty for a box
  int column = 0;
  std::string keys;
};

std::vector<RefusedStep> refusedSteps() {
  return {{ui::kAudiogramWindow, "CrvGrid2", "1000", 1, "250"}, {ui::kAudiogramWindow, "spcTxt1(0)", {}, 0, "4x"}};
}

std::string readRefusedStep(QWidget* window, const RefusedStep& step) {
  auto* control = ui::findControl<QWidget>(window, QString::fromStdString(step.control));
  if (!control) return step.window + " has no " + step.control + " to refuse a key in";
  showPageOf(control);
  control->setFocus(Qt::TabFocusReason);
  if (auto* grid = qobject_cast<QTableWidget*>(control)) {
    for (int row = 0; row < grid->rowCount(); ++row)
      if (grid->item(row, 0) && grid->item(row, 0)->text().toStdString() == step.frequency)
        grid->setCurrentCell(row, step.column);
  }
  settle();
  if (!announce(step.window, step.control + " focused")) return kReaderStopped;
  QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : control,
                   QString::fromStdString(step.keys));
  // The bridge hands each key on when the bus has seen it (see readKeyStep).
  static_cast<void>(QTest::qWaitFor([&] { return !ui::refusedKeyWords(control).isEmpty(); }, 60000));
  settle();
  const QString words = ui::refusedKeyWords(control);
  if (words.isEmpty()) return "\"" + step.keys + "\" typed into " + step.control + " of " + step.window + " was refused in no words";
  const std::string part = qobject_cast<QTableWidget*>(control) ? "cell" : "box";
  return announce(step.window, "a key refused in " + step.control, nullptr, {}, nullptr, {}, {},
                  step.control + '\t' + part + '\t' + oneLine(words))
             ? ""
             : kReaderStopped;
}

// The window, opened again if a step closed it, in front and settled.
QWidget* inFront(const testing::ProgramWindow& w) {
  QWidget* open = ui::windows().find(QString::fromStdString(w.name));
  if (!open) open = w.open();
  if (!open) return nullptr;
  open->show();
  open->activateWindow();
  settle();
  return open;
}

// A window with its data, as the road left it where it has no views, else
// in each of the views `views` (of its own) given; the one window in front each time (the main and test menus the road went
// through stand aside).
std::string readWithItsData(const testing::ProgramWindowWithData& w, QWidget* window,
                            const std::vector<const testing::DataView*>& views) {
  const std::string name = w.window + " " + w.data;
  const auto inFrontAlone = [](QWidget* shown) {
    for (QWidget* other : testing::shownWindows())
      if (other != shown && !other->isAncestorOf(shown)) other->hide();
    shown->show();
    shown->raise();
    shown->activateWindow();
    settle();
  };
  if (w.views.empty()) {
    inFrontAlone(window);
    return readWindow(name, window) ? "" : kReaderStopped;
  }
  for (const testing::DataView* view : views) {
    std::string failure;
    QWidget* shown = view->show(window, failure);
    if (!shown) return name + ", " + view->name + ": " + failure;
    inFrontAlone(shown);
    if (!readWindow(name + ", " + view->name, shown)) return kReaderStopped;
  }
  return {};
}

// A walk of cell changes: the window with its data, reached by its road,
// on the page that shows its grids, read as the road leaves it (the reader
// keeps the cells of the grids it names) and again after each change.
std::string readCellChanges(const testing::CellChangeWalk& walk, const roads::RoadOffice& office,
                            ScriptedMessageBoxes& boxes) {
  std::unique_ptr<testing::RoadInstrument> instrument;
  std::string failure;
  QWidget* window = nullptr;
  if (walk.open) {
    window = walk.open(office, failure);
  } else {
    const std::vector<testing::ProgramWindowWithData> all = testing::everyProgramWindowWithData();
    const auto road = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.window == walk.window; });
    if (road == all.end()) return "no road to " + walk.window + " with its data";
    instrument = testing::instrumentOf(*road, ORVALIS_YARVIX_INSTRUMENT);
    if (instrument && !instrument->started()) return "the " + road->instrument + " did not start";
    window = road->open(office, failure);
  }
  if (!window) return failure;
  for (QWidget* other : testing::shownWindows())
    if (other != window && !other->isAncestorOf(window)) other->hide();
  window->show();
  window->raise();
  window->activateWindow();
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count() && !walk.page.empty(); ++i)
      if (tabs->tabText(i).trimmed() == QString::fromStdString(walk.page)) tabs->setCurrentIndex(i);
  settle();
  if (walk.prepare) failure = walk.prepare(window);
  if (!failure.empty()) return walk.window + ": " + failure;
  settle();
  // The renames the program hands to the bridge are watched from here on.
  QAccessible::installUpdateHandler(watchRenames);
  ui::installAccessibleItemViews();
  needlessRenames().clear();
  keptGrids() = walk.grids;
  struct Unkeep {
    ~Unkeep() { keptGrids().clear(); }
  } unkeep;
  if (!announce(walk.window, "as its road leaves it")) return kReaderStopped;
  for (const testing::CellChange& change : walk.changes) {
    failure = change.make(window, boxes);
    if (!failure.empty()) return walk.window + ", " + change.what + ": " + failure;
    settle();
    commandView() = change.command;
    const bool read = announce(walk.window, change.what);
    commandView() = false;
    if (!read) return kReaderStopped;
  }
  return {};
}

// The readings a run makes: every window as it opens and every view of
// every window with its data, or the windows named, or one share of all the
// readings, dealt out in turn, so that each share is a run short enough for
// a busy machine under the sanitizers and all the shares read everything.
struct Readings {
  std::set<std::string> only;  // window names; empty for every window
  bool withData = true;
  int share = 0;   // the share this run reads, from 0
  int shares = 1;  // of so many
  int dealt = 0;
  std::string changes;  // a walk of cell changes alone, by its name
  // Whether the next reading (a window as it opens, or one view of a window
  // with its data) of the window `name` is this run's.
  bool takes(const std::string& name) {
    if (!only.empty() && !only.count(name)) return false;
    return dealt++ % shares == share;
  }
};

std::string run(Readings& readings, ScriptedMessageBoxes& boxes) {
  QLineEdit mark;
  mark.setObjectName("readerMark");
  markBox() = &mark;
  struct Unmark {
    ~Unmark() { markBox() = nullptr; }
  } unmark;
  std::string folder;
  roads::RoadOffice office;
  std::string failure = roads::startWalk("orvalis-screen-reader", folder, office);
  if (failure.empty() && !readings.changes.empty()) {
    if (QWidget* menu = ui::windows().find(ui::kMainMenuWindow)) menu->hide();
    const std::vector<testing::CellChangeWalk> walks = testing::cellChangeWalks();
    const auto walk = std::find_if(walks.begin(), walks.end(), [&](const auto& w) { return w.name == readings.changes; });
    failure = walk == walks.end() ? "no walk of cell changes named " + readings.changes
                                  : readCellChanges(*walk, office, boxes);
  } else if (failure.empty()) {
    // The database manager registers its two import windows when it loads.
    ui::registerImportWindows();
    ui::registerMergeImportWindow();
    testing::trackWindowOrder();
    // One window at a time: the main menu stands aside until its turn.
    if (QWidget* menu = ui::windows().find(ui::kMainMenuWindow)) menu->hide();
    std::vector<testing::ProgramWindow> all = testing::everyProgramWindow();
    // The progress window of a running test, with its gauge.
    all.push_back({"ujotstmes1", [] {
                     auto* w = new ui::TestProgressWindow;
                     ui::windows().adopt("ujotstmes1", w);
                     return static_cast<QWidget*>(w);
                   }});
    const std::vector<Road> boxRoads = roads();
    for (const testing::ProgramWindow& w : all) {
      if (!readings.takes(w.name)) continue;
      QWidget* window = w.open();
      if (!window) {
        failure = w.name + " did not open";
        break;
      }
      window->show();
      window->activateWindow();
      settle();
      if (!readWindow(w.name, window)) {
        failure = "the reader stopped";
        break;
      }
      for (const Road& road : boxRoads) {
        if (road.window != w.name || !failure.empty()) continue;
        QPointer<QWidget> open = inFront(w);
        failure = open ? readWhatOpens(w.name, road.what, open, [&] { road.step(open); })
                       : w.name + " did not open again";
        if (failure.empty()) failure = keysLost();
        if (failure.empty()) failure = menuKeysFailed();
      }
      for (const KeyStep& step : keySteps()) {
        if (step.window != w.name || !failure.empty()) continue;
        QWidget* open = inFront(w);
        failure = open ? readKeyStep(open, step) : w.name + " did not open again";
      }
      for (const ArriveStep& step : arriveSteps()) {
        if (step.window != w.name || !failure.empty()) continue;
        QWidget* open = inFront(w);
        failure = open ? readArriveStep(open, step) : w.name + " did not open again";
      }
      for (const RefusedStep& step : refusedSteps()) {
        if (step.window != w.name || !failure.empty()) continue;
        QWidget* open = inFront(w);
        failure = open ? readRefusedStep(open, step) : w.name + " did not open again";
      }
      for (const QuietStep& step : quietSteps()) {
        if (step.window != w.name || !failure.empty()) continue;
        QWidget* open = inFront(w);
        failure = open ? readQuietStep(open, step) : w.name + " did not open again";
      }
      if (!failure.empty()) break;
      ui::windows().unloadAll();
      settle();
      for (QWidget* left : testing::shownWindows()) left->hide();
    }
    // The windows with their data in them, each in every view a person
    // switches it to, reached by the roads a person takes.
    for (const testing::ProgramWindowWithData& w : testing::everyProgramWindowWithData()) {
      if (!failure.empty() || !readings.withData) break;
      // Its views this run reads; a window without views is one reading,
      // as the road leaves it.
      std::vector<const testing::DataView*> views;
      bool reads = false;
      if (w.views.empty()) reads = readings.takes(w.window);
      for (const testing::DataView& view : w.views)
        if (readings.takes(w.window)) views.push_back(&view);
      if (!reads && views.empty()) continue;
      const auto instrument = testing::instrumentOf(w, ORVALIS_YARVIX_INSTRUMENT);
      if (instrument && !instrument->started()) failure = "the " + w.instrument + " did not start";
      QWidget* window = failure.empty() ? w.open(office, failure) : nullptr;
      if (window) failure = readWithItsData(w, window, views);
      ui::windows().unloadAll();
      settle();
      for (QWidget* left : testing::shownWindows()) left->hide();
    }
  }
  roads::closeWalk(folder);
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  // The windows named on the command line, or every one, each with its data
  // too unless only some are named; "--share K/N" reads the K-th of N shares
  // of every reading.
  Readings readings;
  bool named = false, withData = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--changes" && i + 1 < argc) {
      readings.changes = argv[++i];
      named = true;
      continue;
    }
    if (arg == "--with-data") {
      withData = true;
      continue;
    }
    if (arg == "--share" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d/%d", &readings.share, &readings.shares) != 2 || readings.shares < 1 ||
          readings.share < 1 || readings.share > readings.shares) {
        std::cerr << "orvalis-screen-reader-windows: --share takes K/N, 1 <= K <= N\n";
        return 2;
      }
      --readings.share;
      continue;
    }
    readings.only.insert(arg);
    named = true;
  }
  readings.withData = !named || withData;
  const int status = roads::runWalkingProgram(argc, argv, "orvalis-screen-reader-windows",
                                              [&](ScriptedMessageBoxes& boxes) { return run(readings, boxes); });
  if (status != 0) return status;
  std::cout << "DONE" << std::endl;
  return 0;
}
