/*
 * Filters the keys of an editable ear list so that one typed letter replaces the whole text, while
 * editing keys and shortcuts pass through untouched.
 */
#include "office/aids/ui/EarBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "office/aids/IndividualAidRecord.h"
#include "shell/ui/RefusedKeys.h"

namespace orvalis::ui {
namespace {

class EarKeys : public QObject {
 public:
  // The list is the parent, so the filter is deleted with it.
  explicit EarKeys(QComboBox* list) : QObject(list), list_(list) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    if (typed.size() != 1 || !typed[0].isPrint()) return false;
    // A character outside ASCII becomes an empty string here and is refused below.
    const std::string ear = typed[0].unicode() < 128 ? office::normalizedEar(typed.toStdString()) : std::string();
    if (ear != "L" && ear != "R" && ear != "B") {
      sayRefusedKey(list_->lineEdit(), "\"" + typed.toStdString() + "\" is not taken here: L, R or B.");
      return true;
    }
    list_->setEditText(QString::fromStdString(ear));
    // setEditText does not emit textEdited, so it is emitted here for whoever listens to typing.
    emit list_->lineEdit()->textEdited(list_->currentText());
    return true;
  }

 private:
  QComboBox* list_;
};

}  // namespace

void takeEarsOnly(QComboBox* list) {
  if (!list || !list->lineEdit()) return;
  // The list has the keyboard and hands its keys to its line itself.
  list->installEventFilter(new EarKeys(list));
}

}  // namespace orvalis::ui
