// Drop-down lists read by their names, their choices as their values.
#include "shell/ui/AccessibleComboBox.h"
#include "shell/ui/AccessibleReadOnlyText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace orvalis::ui {
namespace {

// A drop-down list also offers its choice as text: this platform's bridge
// publishes no value of a drop-down list, but a reader reads a drop-down
// list's text as its choice, as it reads the text of a typed-in one.
class AccessibleComboBox : public QAccessibleWidget, public AccessibleReadOnlyText {
 public:
  explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QComboBox* box() const { return static_cast<QComboBox*>(object()); }

  // The name is the window's (its caption, or the label that stands for
  // it); the value is the choice shown.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
    return QAccessibleWidget::text(t);
  }

  // The list of choices alone. The text box of a list one may type into is
  // not a second object of the reader's: the box is its one stop, reads its
  // text as its own and tells each change of it; a reader that met the text
  // box as a child heard an unnamed, focused "text" after the box.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == box()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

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

  // The choice as text, read-only: it is chosen, not typed, here (a list
  // one may type into is typed into through its text box).
  QString readOnlyText() const override { return text(QAccessible::Value); }
  QRect readOnlyTextRect() const override { return rect(); }
};

// A change of choice is told as a change of the text: the old choice goes,
// the new one comes (the toolkit itself tells only that the name changed,
// and the name is the caption).
void tellChoiceChanges(QComboBox* box) {
  QObject::connect(box, &QComboBox::currentTextChanged, box, [box, before = box->currentText()](const QString& now) mutable {
    if (before == now) return;
    if (!before.isEmpty()) {
      QAccessibleTextRemoveEvent gone(box, 0, before);
      QAccessible::updateAccessibility(&gone);
    }
    before = now;
    if (!now.isEmpty()) {
      QAccessibleTextInsertEvent come(box, 0, now);
      QAccessible::updateAccessibility(&come);
    }
  });
}

// The list that drops down from a box reads by the box's caption: open, it
// is where the reader is, and an unnamed list says nothing of what it offers.
class ListNamedAfterItsBox : public QObject {
 public:
  explicit ListNamedAfterItsBox(QComboBox* box) : QObject(box) {}

 protected:
  // Only a list that shows is named, and its box found then: while a box
  // goes, its list hears of its own going after the box has gone.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* list = static_cast<QWidget*>(watched);
    auto* box = qobject_cast<QComboBox*>(parent());
    if (!box || box->view() != list) return false;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    if (!name.isEmpty() && list->accessibleName() != name) list->setAccessibleName(name);
    return false;
  }
};

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType()) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  if (!box) return nullptr;
  // The reader asks for a box once; its answer is kept as long as the box.
  tellChoiceChanges(box);
  if (box->view()) box->view()->installEventFilter(new ListNamedAfterItsBox(box));
  return new AccessibleComboBox(box);
}

}  // namespace

void installAccessibleComboBoxes() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(comboBoxFactory);
}

}  // namespace orvalis::ui
