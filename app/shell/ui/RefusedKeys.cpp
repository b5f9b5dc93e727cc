// The tip and the description of a refused key, and the one watch over the
// boxes with a length limit.
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/TypingLimit.h"
#include "shell/ui/AccessibleItemViews.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <optional>
#include <vector>

#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis::ui {
namespace {

constexpr const char* kSaidAtKey = "orvalisRefusedAtKey";
// The field's own description, given back when the words end.
constexpr const char* kOwnDescription = "orvalisOwnDescription";
constexpr const char* kSaying = "orvalisSayingRefusedKey";
// The words of a value outside the field, while it holds one; the field's
// own tip and colours, given back when the mark goes.
constexpr const char* kOutside = "orvalisOutsideWords";
constexpr const char* kOwnTip = "orvalisOwnTip";
constexpr const char* kOwnPalette = "orvalisOwnPalette";

void tellDescriptionChanged(QWidget* field);

bool saying(const QWidget* field) { return field->property(kSaying).toBool(); }
bool marked(const QWidget* field) { return !field->property(kOutside).toString().isEmpty(); }

// The field's own description, kept while words of either kind stand in
// its place.
void keepOwnDescription(QWidget* field) {
  if (!saying(field) && !marked(field)) field->setProperty(kOwnDescription, field->accessibleDescription());
}

// What the field's description says now: the words of a refused key while
// they hold, else the mark's, else its own.
void showDescription(QWidget* field) {
  const QString description = saying(field)   ? field->property("orvalisSaidWords").toString()
                              : marked(field) ? field->property(kOutside).toString()
                                              : field->property(kOwnDescription).toString();
  if (field->accessibleDescription() == description) return;
  field->setAccessibleDescription(description);
  tellDescriptionChanged(field);
}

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
  if (auto* view = qobject_cast<QAbstractItemView*>(field)) tellChangedCells(view);
}

void clearWords(QWidget* field) {
  if (!saying(field)) return;
  hideTipOf(field->property("orvalisSaidWords").toString());
  field->setProperty(kSaying, false);
  showDescription(field);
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
    const int limit = box ? typingLimit(box) : 0;
    if (!box || box->isReadOnly() || !box->inputMask().isEmpty() || limit <= 0) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // (a longer text the window showed may be edited, never lengthened)
    const qsizetype allowed = std::max<qsizetype>(limit, box->text().size());
    if (box->text().size() - box->selectedText().size() + typed.size() <= allowed) return false;
    sayRefusedKey(box, "At most " + std::to_string(limit) + " characters here.");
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
  keepOwnDescription(field);
  field->setProperty(kSaying, true);
  field->setProperty("orvalisSaidWords", text);
  showDescription(field);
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
  return field && saying(field) ? field->property("orvalisSaidWords").toString() : QString();
}

QColor outsideValueTint() { return QColor(255, 214, 214); }

void markOutsideValue(QWidget* field, const std::string& words) {
  if (!field) return;
  const QString text = QString::fromStdString(words);
  if (field->property(kOutside).toString() == text) return;
  if (text.isEmpty()) {
    field->setProperty(kOutside, QString());
    field->setToolTip(field->property(kOwnTip).toString());
    field->setPalette(field->property(kOwnPalette).value<QPalette>());
    showDescription(field);
    return;
  }
  if (!marked(field)) {
    keepOwnDescription(field);
    field->setProperty(kOwnTip, field->toolTip());
    field->setProperty(kOwnPalette, QVariant::fromValue(field->palette()));
    QPalette tinted = field->palette();
    tinted.setColor(QPalette::Base, outsideValueTint());
    tinted.setColor(QPalette::Text, Qt::black);
    field->setPalette(tinted);
  }
  field->setProperty(kOutside, text);
  field->setToolTip(text);
  showDescription(field);
}

namespace {

// The tab pages that hide `field` in `window` alone, outermost first; nullopt
// when something else hides it (a closed panel, a hidden control).
std::optional<std::vector<QWidget*>> tabPagesHiding(QWidget* field, QWidget* window) {
  std::vector<QWidget*> pages;
  for (QWidget* w = field; w && w != window; w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack || !qobject_cast<QTabWidget*>(stack->parentWidget())) return std::nullopt;
    pages.insert(pages.begin(), w);
  }
  return pages;
}

}  // namespace

QWidget* refusedFieldNamed(const QString& name) {
  std::vector<QWidget*> windows;
  if (QWidget* modal = QApplication::activeModalWidget()) windows.push_back(modal);
  if (QWidget* active = QApplication::activeWindow()) windows.push_back(active);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) windows.push_back(top);
  for (QWidget* window : windows)
    for (QWidget* named : window->findChildren<QWidget*>(name)) {
      const auto pages = tabPagesHiding(named, window);
      if (!pages || !named->isEnabled()) continue;
      for (QWidget* page : *pages)
        qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())->setCurrentWidget(page);
      return named;
    }
  return nullptr;
}

void installRefusedNumberFocus() {
  static const bool installed = [] {
    refusedNumberFocus() = [](const std::string& control, int row, int col) {
      QWidget* field = refusedFieldNamed(QString::fromStdString(control));
      if (!field) return;
      const auto take = [field, row, col] {
        if (auto* grid = qobject_cast<QTableWidget*>(field); grid && row >= 0 && col >= 0) {
          // The keyboard comes to the grid anew even where it stood there: a
          // grid come back to takes the first key as a new value, so the
          // value typed to mend the refused one replaces it.
          if (grid->hasFocus()) grid->clearFocus();
          grid->setFocus(Qt::OtherFocusReason);
          grid->setCurrentCell(row, col);
          if (QTableWidgetItem* item = grid->item(row, col)) grid->scrollToItem(item);
          return;
        }
        field->setFocus(Qt::OtherFocusReason);
        if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
      };
      take();
      // Once more after the refusing command has run to its end: a window
      // that shows its record again after every command sets the text and
      // the current cell anew. Not where the field went out of sight
      // meanwhile (another screen chosen): the keyboard stays on the screen
      // on view, never on a control no one sees.
      QMetaObject::invokeMethod(
          field,
          [field, take] {
            if (field->isVisible()) take();
          },
          Qt::QueuedConnection);
    };
    return true;
  }();
  (void)installed;
}

void sayKeysPastTheLength() {
  static LengthWatch* watch = nullptr;
  if (watch || !qApp) return;
  watch = new LengthWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace orvalis::ui
