/*
 * Opens each window that everyProgramWindow() gives and writes its input controls to a text file,
 * as a list to read rather than a check: after start-up nothing is asserted. The fixture registers
 * the windows and starts the program, then the single test takes the windows one at a time, sorts
 * their child widgets by Qt type and prints a line for each input control. Each window is unloaded
 * and its events are run before the next one opens, so that one window's widgets do not linger
 * into the next.
 */
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <cstdio>
#include "ProgramWindows.h"
#include "layout/ProgramWindowList.h"
#include "layout/LayoutOffences.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/WindowFit.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell/ui/WindowNames.h"
#include "shell_windows/ShellWindowsFixture.h"
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/DatePicker.h"
using namespace orvalis; using namespace orvalis::ui;
namespace {
// processEvents() does not carry out deleteLater() when no event loop is running, so deferred
// deletions are sent explicitly. Further rounds pick up events that the earlier ones posted.
void settle2() { for (int i = 0; i < 3; ++i) { QApplication::processEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);} }
class Probe : public orvalis::testing::ShellWindowsTest {
 protected:
  void SetUp() override { ShellWindowsTest::SetUp(); registerProgramWindows(); registerExitResets(); registerImportWindows(); registerMergeImportWindow();
    // The main menu's timer handler is called directly, so the test need not wait for the timer to
    // fire.
    ASSERT_TRUE(startProgram()); auto* menu = dynamic_cast<FormMain1*>(windows().find(kMainMenuWindow)); menu->Timer1_Timer(); settle2(); }
};
// Climbs from the widget to the nearest ancestor with a name, passing over Qt's internal "qt_"
// names and stopping below the window. An unnamed editor inside "Panel1" gives "Panel1"; with no
// name on the way the result is empty.
std::string nm(QWidget* w) { std::string s; for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_")) { s = p->objectName().toStdString(); break;} return s; }
TEST_F(Probe, List) {
  FILE* f = fopen("/tmp/probe/controls.txt", "w");
  for (auto& [name, open] : orvalis::testing::everyProgramWindow()) {
    QWidget* w = open(); if (!w) { fprintf(f, "%s: NOLOAD\n", name.c_str()); continue; }
    w->show(); settle2(); fprintf(f, "WINDOW %s %s\n", name.c_str(), w->metaObject()->className());
    for (QWidget* c : w->findChildren<QWidget*>()) {
      const char* kind = nullptr; std::string extra;
      if (auto* e = qobject_cast<QLineEdit*>(c)) {
        // Combo boxes and spin boxes hold a line edit of their own; it is skipped here because the
        // outer control is handled as itself.
        if (qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QAbstractSpinBox*>(c->parentWidget())) continue;
        // The editor may sit several levels below the DatePicker, so the whole parent chain is
        // searched.
        bool inDate=false; for (QWidget* p=c->parentWidget(); p; p=p->parentWidget()) if (qobject_cast<DatePicker*>(p)) inDate=true;
        if (inDate) { kind = "date"; } else kind = e->isReadOnly() ? "lineedit(ro)" : "lineedit";
        // isEnabled() is also false when only an ancestor is disabled.
        extra = " max=" + std::to_string(e->maxLength()) + (e->validator() ? " validator" : "") + (e->inputMask().isEmpty() ? "" : " mask=" + e->inputMask().toStdString()) + (e->isEnabled()?"":" disabled") + (e->focusPolicy()==Qt::NoFocus?" nofocus":"");
      } else if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) { kind = s->isReadOnly() ? "spin(ro)" : "spin"; extra = std::string(" ") + c->metaObject()->className(); }
      else if (auto* t = qobject_cast<QTextEdit*>(c)) kind = t->isReadOnly() ? "text(ro)" : "text";
      else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) kind = t->isReadOnly() ? "ptext(ro)" : "ptext";
      else if (auto* cb = qobject_cast<QComboBox*>(c)) { if (!cb->isEditable()) continue; kind = "combo(editable)"; }
      else if (auto* t = qobject_cast<QTableWidget*>(c)) { auto* b = t->findChild<GridTableBinding*>(); kind = "grid"; extra = std::string(b && b->isEditable() ? " bound-editable" : b ? " bound" : " unbound") + " triggers=" + std::to_string(int(t->editTriggers())) + (t->focusPolicy()==Qt::NoFocus?" nofocus":""); }
      // Labels, buttons and other widgets that matched no branch still have a null kind and are
      // left out.
      if (!kind) continue;
      fprintf(f, "%s\t%s\t%s%s\n", name.c_str(), nm(c).c_str(), kind, extra.c_str());
    }
    windows().unloadAll(); settle2();
    // Windows still shown after unloading are hidden before the next one opens.
    for (QWidget* left : orvalis::testing::shownWindows()) left->hide();
  }
  fclose(f);
}
}
