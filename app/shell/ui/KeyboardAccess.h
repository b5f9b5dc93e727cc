// The keyboard and the screen reader, for every window alike.
//
// - A window's tab table: the controls it names take the first keyboard
//   positions, in the order given, on the widget that really takes the
//   focus (a date box's date field, a combo box, the buttons of a pair); a
//   name the window does not hold, or a control that takes no focus, is
//   passed over and the count goes on. Every other control keeps its place
//   in the window's design order, after them.
// - No control keeps Tab: lists, grids, tab strips and text boxes pass it
//   on; their arrow keys move within them. In a frame of inner windows Tab
//   goes on from one inner window to the next (InnerWindowTabs.h).
// - Every focusable control carries a name a screen reader can say: the
//   caption of the label that stands for it (its buddy, or the label before
//   it in its row or column), a button's caption, or, for a button that
//   shows only a picture, its tip, which says its command in words.
// - Return presses the focused button, else a window's default button,
//   and the push button it would press wears the default button's look;
//   Escape closes a dialog as its close box does (a dialog whose close box
//   is its Cancel cancels).
//
// `installKeyboardAccess` does the last three on every window the program
// shows; the windows apply their tab tables when they load.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "shell/ui/ItemViewKeys.h"

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace orvalis::ui {

// Gives the controls named in `table` (their control names, "SSec(0)") the
// first keyboard positions of `window`, in that order.
void applyTabTable(QWidget* window, const QStringList& table);

// Names every focusable control of `window` that a screen reader could not
// name, from its caption; a control named so before is named again from its
// caption as it reads now (captions that change with a record kind).
void nameControlsForScreenReaders(QWidget* window);

// Lists, grids, tab strips and text boxes of `window` pass Tab on.
void letTabLeaveControls(QWidget* window);

// Return in `window` presses `button` (when the focused control does not
// take Return itself), and `button` looks it while it would.
void setDefaultButton(QWidget* window, QAbstractButton* button);

// The window's own keys (its menus' Ctrl keys) run its commands whichever
// control has the focus, as a window that sees keys before its controls:
// a text box's editing keys of the same name (Ctrl+X cuts, Ctrl+U clears
// the line) give way to them.
void windowTakesKeys(QWidget* window, const QStringList& keys);

// A window that is a dialog without being a QDialog (the about box, the
// label window): Escape closes it as its close box does.
void treatAsDialog(QWidget* window);

// Names, Tab and the dialog keys on every window the program shows. Needs a
// QApplication.
void installKeyboardAccess();

}  // namespace orvalis::ui
