// Drop-down lists read by their names, their choices as their values.
#include "shell/ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace orvalis::ui {
namespace {

class AccessibleComboBox : public QAccessibleWidget {
 public:
  explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QComboBox* box() const { return static_cast<QComboBox*>(object()); }

  // The name is the window's (its caption, or the label that stands for
  // it); the value is the choice shown.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
    return QAccessibleWidget::text(t);
  }

  // The list of choices, and the text box of a list one may type into.
  int childCount() const override { return box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0 && box()->view()) return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->isEditable() && box()->lineEdit()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == box()->view()) return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (box()->isEditable() && box()->lineEdit() &&
        QRect(box()->lineEdit()->mapToGlobal(QPoint(0, 0)), box()->lineEdit()->size()).contains(x, y))
      return child(1);
    return nullptr;
  }
  // The text box of a list one may type into has the focus in its stead.
  QAccessibleInterface* focusChild() const override { return box()->isEditable() ? child(1) : nullptr; }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = box()->view() && box()->view()->isVisible();
    s.editable = box()->isEditable();
    return s;
  }

  // Opening the list, as Alt+Down does.
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (box()->view() && box()->view()->isVisible()) box()->hidePopup();
      else box()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType()) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  return box ? new AccessibleComboBox(box) : nullptr;
}

}  // namespace

void installAccessibleComboBoxes() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(comboBoxFactory);
}

}  // namespace orvalis::ui
