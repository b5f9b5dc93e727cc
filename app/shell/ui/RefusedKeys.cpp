// The tip and the description of a refused key, and the one watch over the
// boxes with a length limit.
#include "shell/ui/RefusedKeys.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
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

// The tip shown now, where it shows; nothing while none does.
QWidget* shownTip() {
  if (!QToolTip::isVisible()) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QTipLabel")) return top;
  return nullptr;
}

// The tip of words no longer said goes with them: left up, it would stand
// over the cell the keyboard moved on to and say what no longer holds.
// (At once: the toolkit's own hiding lets the tip fade for a while.)
void hideTipOf(const QString& words) {
  QWidget* tip = words.isEmpty() ? nullptr : shownTip();
  if (!tip || QToolTip::text() != words) return;
  QToolTip::hideText();
  tip->hide();
}

// A reader is told the field's description changed; in a grid, also its
// current cell's, which the reader is on (the cell reads the grid's words
// while they hold).
void tellDescriptionChanged(QWidget* field) {
  QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
  if (!qobject_cast<QAbstractItemView*>(field)) return;
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(field);
  QAccessibleInterface* cell = grid ? grid->focusChild() : nullptr;
  if (!cell) return;
  QAccessibleEvent cellChanged(field, QAccessible::DescriptionChanged);
  cellChanged.setChild(grid->indexOfChild(cell));
  QAccessible::updateAccessibility(&cellChanged);
}

void clearWords(QWidget* field) {
  if (!field->property(kSaying).toBool()) return;
  hideTipOf(field->accessibleDescription());
  field->setProperty(kSaying, false);
  field->setAccessibleDescription(field->property(kOwnDescription).toString());
  tellDescriptionChanged(field);
}

// Takes a field's words back once they no longer hold: when the field is
// left or hidden (its window closed), and at the next key it meets.
class WordsEnd : public QObject {
 public:
  explicit WordsEnd(QWidget* field) : QObject(field), field_(field) {
    setObjectName("orvalisRefusedKeyWordsEnd");
    field->installEventFilter(this);
  }
  // The field gone, its tip goes too.
  ~WordsEnd() override { hideTipOf(words); }
  QString words;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) clearWords(field_);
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
  QObject* end = field->findChild<QObject*>("orvalisRefusedKeyWordsEnd", Qt::FindDirectChildrenOnly);
  if (!end) end = new WordsEnd(field);
  static_cast<WordsEnd*>(end)->words = text;
  if (!field->property(kSaying).toBool()) field->setProperty(kOwnDescription, field->accessibleDescription());
  field->setProperty(kSaying, true);
  field->setAccessibleDescription(text);
  tellDescriptionChanged(field);
  // A cell of a grid is a place in its page of cells.
  QWidget* at = field;
  if (auto* view = qobject_cast<QAbstractItemView*>(field); view && !cell.isNull()) at = view->viewport();
  const QRect area = cell.isNull() ? field->rect() : cell;
  QToolTip::showText(at->mapToGlobal(area.bottomLeft()), text, at, area, kRefusedKeyTipMs);
  // Just under the field, where the eye is, or just over it where the
  // screen ends below it; never on it. The toolkit hangs a tip by the
  // pointer's size and turns it over the point at the screen's end, which
  // can put it on the field (a large pointer, a field at the bottom).
  if (QWidget* tip = shownTip()) {
    const QRect place(at->mapToGlobal(area.topLeft()), area.size());
    const QScreen* screen = at->screen();
    const QRect room = screen ? screen->geometry() : QRect();
    QPoint corner(place.left(), place.bottom() + 3);
    if (room.isValid()) {
      if (corner.y() + tip->height() > room.bottom() + 1) corner.setY(place.top() - 2 - tip->height());
      corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - tip->width())));
    }
    tip->move(corner);
  }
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
