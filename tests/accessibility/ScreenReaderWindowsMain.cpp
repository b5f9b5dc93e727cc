// orvalis-screen-reader-windows: the assembled program, started on a fresh
// program folder with a client and an aid, opening every window it has in
// turn (and every page of each window's tab controls), for a screen reader
// to read through the accessibility bus. For each view it writes to its
// standard output
//   VIEW <tab> window name <tab> what shows
//   CONTROL <tab> control name <tab> x <tab> y <tab> width <tab> height
//     (one line for each focusable control on the screen, its place on
//      the screen, so that the reader can say which control it means)
//   READY
// and waits, with its event loop running (the reader's questions are
// answered by it), until a line arrives on its standard input; then the
// next view. DONE ends the list. Run by check-screen-reader-names.py.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "RoadProgram.h"
#include "ProgramWindows.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "layout/LayoutOffences.h"
#include "layout/ProgramWindowList.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"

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

// Waits, answering the reader, for its line.
bool readerGoesOn() {
  QEventLoop loop;
  bool ended = false;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1)
      if (c == '\n') break;
    if (c != '\n') ended = true;
    loop.quit();
  });
  loop.exec();
  return !ended;
}

bool announce(const std::string& window, const std::string& view) {
  std::cout << "VIEW\t" << window << '\t' << view << '\n';
  for (QWidget* shown : testing::shownWindows())
    for (QWidget* w : shown->findChildren<QWidget*>()) {
      if (w->window() != shown || w->focusPolicy() == Qt::NoFocus || w->focusProxy() || !w->isVisible()) continue;
      const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
      std::cout << "CONTROL\t" << controlName(w) << '\t' << at.x() << '\t' << at.y() << '\t' << at.width() << '\t'
                << at.height() << '\n';
    }
  std::cout << "READY" << std::endl;
  return readerGoesOn();
}

// The window as it opens, then each further page of its tab controls.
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
    }
    tabs->setCurrentIndex(first);
    settle();
  }
  return true;
}

std::string run() {
  std::string folder = (std::filesystem::temp_directory_path() / "orvalis-screen-reader-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return "no program folder could be made";
  // No instrument on any port: a window that looks for one is told at once.
  for (int n = 1; n <= 9; ++n)
    ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder + "/no-instrument").c_str(), 1);
  roads::RoadOffice office;
  std::string failure = roads::prepareProgramFolder(folder, office);
  if (failure.empty()) failure = roads::startAtTheMainMenu();
  if (failure.empty()) {
    // The database manager registers its two import windows when it loads.
    ui::registerImportWindows();
    ui::registerMergeImportWindow();
    testing::trackWindowOrder();
    // One window at a time: the main menu stands aside until its turn.
    if (QWidget* menu = ui::windows().find(ui::kMainMenuWindow)) menu->hide();
    for (const testing::ProgramWindow& w : testing::everyProgramWindow()) {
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
      ui::windows().unloadAll();
      settle();
      for (QWidget* left : testing::shownWindows()) left->hide();
    }
  }
  ui::windows().unloadAll();
  settle();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::string failure;
  {
    ScriptedMessageBoxes boxes;
    failure = run();
  }
  if (!failure.empty()) {
    std::cerr << "orvalis-screen-reader-windows: " << failure << std::endl;
    return 1;
  }
  std::cout << "DONE" << std::endl;
  return 0;
}
