/*
 * Copies what a window's named widgets show into a FormControls object of plain values. It walks
 * the child widgets at any depth and files each under its object name by its kind: a text, a
 * pressed state, or a list of entries with its selection. The result keeps no link to the widgets,
 * so later typing does not alter it.
 */
#include "office/services/ui/WindowControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "shell/ui/DatePicker.h"

namespace orvalis::ui {

office::FormControls readWindowControls(const QWidget& window) {
  office::FormControls controls;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    // Qt's own parts (a picker's inner editor) carry no name or a "qt_" one.
    if (name.empty() || name.rfind("qt_", 0) == 0) continue;
    // The first cast that fits decides how a widget is read; a widget of a kind not named in this
    // chain adds nothing.
    if (auto* picker = qobject_cast<const DatePicker*>(w)) {
      controls.setText(name, picker->value().toStdString());
    } else if (auto* line = qobject_cast<const QLineEdit*>(w)) {
      controls.setText(name, line->text().toStdString());
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
      controls.setText(name, combo->currentText().toStdString());
    } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
      controls.setText(name, plain->toPlainText().toStdString());
    } else if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
      controls.setText(name, rich->toPlainText().toStdString());
    } else if (auto* label = qobject_cast<const QLabel*>(w)) {
      controls.setText(name, label->text().toStdString());
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
      // A checkable button keeps its state after the click, while a plain one counts as pressed
      // only as long as it is held down.
      controls.setPressed(name, button->isCheckable() ? button->isChecked() : button->isDown());
    } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
      auto& items = controls.list(name);
      for (int i = 0; i < list->count(); ++i) items.add(list->item(i)->text().toStdString(), 0);
      // currentRow is -1 when no row is chosen, and is passed on as it is. The entries themselves
      // carry their texts with the number 0.
      items.select(list->currentRow());
    }
  }
  return controls;
}

}  // namespace orvalis::ui
