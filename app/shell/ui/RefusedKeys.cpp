// The tip and the description of a refused key, and the one watch over the
// boxes with a length limit.
#include "shell/ui/RefusedKeys.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace orvalis::ui {
namespace {

constexpr const char* kSaidAtKey = "orvalisRefusedAtKey";
// The field's own description, given back when the words end.
constexpr const char* kOwnDescription = "orvalisOwnDescription";
constexpr const char* kSaying = "orvalisSayingRefusedKey";

// The keys the program has met, counted by the application's watch, which
// sees each key before any field does: a field's words said during a key
// hold past that key's own handling.
quint64& keySerial() {
  static quint64 serial = 0;
  return serial;
}

void clearWords(QWidget* field) {
  if (!field->property(kSaying).toBool()) return;
  field->setProperty(kSaying, false);
  field->setAccessibleDescription(field->property(kOwnDescription).toString());
  QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

// Takes a field's words back once they no longer hold: when the field is
// left, and at the next key it meets.
class WordsEnd : public QObject {
 public:
  explicit WordsEnd(QWidget* field) : QObject(field), field_(field) {
    setObjectName("orvalisRefusedKeyWordsEnd");
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    if (event->type() == QEvent::FocusOut) clearWords(field_);
    if (event->type() == QEvent::KeyPress && field_->property(kSaidAtKey).toULongLong() != keySerial())
      clearWords(field_);
    return false;
  }

 private:
  QWidget* field_;
};

class LengthWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    ++keySerial();
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || box->isReadOnly() || !box->inputMask().isEmpty() || box->maxLength() >= 32767) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    if (box->text().size() - box->selectedText().size() + typed.size() <= box->maxLength()) return false;
    sayRefusedKey(box, "At most " + std::to_string(box->maxLength()) + " characters here.");
    return false;
  }
};

}  // namespace

void sayRefusedKey(QWidget* field, const std::string& words, const QRect& cell) {
  if (!field || words.empty()) return;
  const QString text = QString::fromStdString(words);
  field->setProperty(kSaidAtKey, keySerial());
  // Found by its name: a watch of no class of Qt's own cannot be found by
  // its type without a cast the sanitizers refuse.
  if (!field->findChild<QObject*>("orvalisRefusedKeyWordsEnd", Qt::FindDirectChildrenOnly)) new WordsEnd(field);
  if (!field->property(kSaying).toBool()) field->setProperty(kOwnDescription, field->accessibleDescription());
  field->setProperty(kSaying, true);
  field->setAccessibleDescription(text);
  QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
  // A cell of a grid is a place in its page of cells.
  QWidget* at = field;
  if (auto* view = qobject_cast<QAbstractItemView*>(field); view && !cell.isNull()) at = view->viewport();
  const QRect area = cell.isNull() ? field->rect() : cell;
  // Just under the field, where the eye is: the toolkit hangs a tip a
  // pointer's height below the point it is given.
  QToolTip::showText(at->mapToGlobal(area.bottomLeft() - QPoint(0, 14)), text, at, area, kRefusedKeyTipMs);
}

void sayRefusedKeyAtCurrentCell(QWidget* grid, const std::string& words) {
  auto* view = qobject_cast<QAbstractItemView*>(grid);
  sayRefusedKey(grid, words, view ? view->visualRect(view->currentIndex()) : QRect());
}

QString refusedKeyWords(const QWidget* field) {
  return field && field->property(kSaying).toBool() ? field->accessibleDescription() : QString();
}

void sayKeysPastTheLength() {
  static LengthWatch* watch = nullptr;
  if (watch || !qApp) return;
  watch = new LengthWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace orvalis::ui
