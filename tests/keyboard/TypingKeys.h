// The keys and clicks of a person typing into a control where it stands:
// its page brought up, the control reached (by Tab, or a grid's cell by a
// click), keys typed where the keyboard is, and the control left. Shared by
// the walks over every window's controls (TypingWalkTest.cpp,
// WaysOutWalkTest.cpp).
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "TypingControls.h"
#include "TypingTable.h"
#include "decimal/DecimalText.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"

namespace orvalis::testing {

using ui::findControl;

// ---- the keys a person types, where the control stands ------------------

// The control's page in front: chosen from the window's list of screens
  // where it has one, as a person chooses it; else each tab page and
  // stacked page that holds it.
inline void showPageOf(QWidget* control) {
  if (control->isVisible()) return;
  if (auto* screens = findControl<QListWidget>(control->window(), "ListView1"))
    for (int i = 0; i < screens->count() && !control->isVisible(); ++i) {
      emit screens->itemClicked(screens->item(i));
      QApplication::processEvents();
    }
  if (control->isVisible()) return;
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget* holder = w->parentWidget();
    if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
      stack->setCurrentWidget(w);
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
    }
  }
  QApplication::processEvents();
}

// A control of the fitting window brought up as a person goes there: the
// screens from the window's list; the data pages from the buttons of the
// screens that show them.
inline void fittingPageOf(QWidget* control) {
  QWidget* fitting = control->window();
  auto* screens = findControl<QListWidget>(fitting, "ListView1");
  const auto screen = [&](int item) {
    emit screens->itemClicked(screens->item(item - 1));
    flushDeletes();
  };
  const auto press = [&](const char* button) {
    if (auto* b = findControl<QAbstractButton>(fitting, button); b && b->isVisible()) b->click();
    flushDeletes();
  };
  for (int item = 1; item <= screens->count() && !control->isVisible(); ++item) screen(item);
  if (!control->isVisible()) {
    screen(2);
    press("SSCommand3");  // DSL: View Curve Data
  }
  if (!control->isVisible()) {
    screen(3);
    press("SSCommand1");  // NAL: View Parameter Table
  }
  if (!control->isVisible()) {
    screen(3);
    press("SSCommand14");  // NAL: View Curve Data
  }
}

// The fitting test's settings opened from its window (Options), and the
// right ear's aid made compressing there (the last circuit of its list), as
// a person chooses it: its input level is one of the Info screen's boxes
// then.
inline void chooseACompressingRightAid(QWidget* fitting) {
  whenModalShows([](QWidget* settings) {
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([settings] { return QGuiApplication::focusWindow() == settings->windowHandle(); },
                                10000))
        << "the settings never had the keyboard";
    auto* circuit = findControl<QComboBox>(settings, "IC_RCircuit");
    ASSERT_NE(circuit, nullptr);
    showPageOf(circuit);
    circuit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(circuit, Qt::Key_End);
    findControl<QAbstractButton>(settings, "cmdexit2")->click();
  });
  findControl<QAction>(fitting, "mnuOptions")->trigger();
  flushDeletes();
}

// Keys typed where the keyboard is: a point stands for the key of the
// workstation's decimal mark.
inline void typeAtFocus(const std::string& keys) {
  for (char c : keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
    QTest::keyClick(focus, c == '.' ? decimal::workstationDecimalMark() : c);
  }
  flushDeletes();
}

// The part of a control that holds its text and says its refusals.
inline QWidget* textHolder(QWidget* control) {
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->lineEdit();
  return control;
}

inline std::string shownText(QWidget* control, const TypingRow& row) {
  if (auto* grid = qobject_cast<QTableWidget*>(control)) {
    QTableWidgetItem* item = grid->item(row.row, row.col);
    return item ? item->text().toStdString() : std::string();
  }
  if (auto* picker = qobject_cast<ui::DatePicker*>(control)) return picker->displayText().toStdString();
  if (auto* box = qobject_cast<QLineEdit*>(control)) return box->text().toStdString();
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText().toStdString();
  if (auto* text = qobject_cast<QPlainTextEdit*>(control)) return text->toPlainText().toStdString();
  if (auto* rich = qobject_cast<QTextEdit*>(control)) return rich->toPlainText().toStdString();
  return "(no text)";
}

// The person arrives where the value is typed, as Tab or a click brings
// them: a box shows its text selected (a multi-line box once Ctrl+A chose
// it all), a grid's cell is clicked.
// How a window brings a control's page up, as a person goes there.
using BringUp = std::function<void(QWidget* control)>;

inline void leave(QWidget* control);
inline void arrive(QWidget* control, const TypingRow& row, const BringUp& bringUp) {
  if (bringUp) bringUp(control);
  else showPageOf(control);
  // The person's click into the control brings its window to the front: a
  // menu that closed after the window opened may have given the keyboard
  // back to the window under it.
  if (QWidget* window = control->window(); !window->isActiveWindow()) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "its window did not come to the front";
  }
  // Where the keyboard is already, the person goes and comes back.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == control || control->isAncestorOf(focus))) leave(control);
  if (auto* grid = qobject_cast<QTableWidget*>(control)) {
    grid->setFocus(Qt::TabFocusReason);
    QTableWidgetItem* item = grid->item(row.row, row.col);
    ASSERT_NE(item, nullptr) << "no cell " << row.row << "," << row.col;
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
  } else {
    control->setFocus(Qt::TabFocusReason);
    if (qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control))
      QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
  }
  flushDeletes();
}

// The person leaves: the keyboard goes on to the next control that takes it.
inline void leave(QWidget* control) {
  QWidget* next = control->nextInFocusChain();
  while (next && next != control &&
         (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus) ||
          control->isAncestorOf(next) || next->focusProxy()))
    next = next->nextInFocusChain();
  if (next && next != control) next->setFocus(Qt::TabFocusReason);
  else control->clearFocus();
  flushDeletes();
}


}  // namespace orvalis::testing
