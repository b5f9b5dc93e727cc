#include "TypedNumberBox.h"


#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QValidator>

#include "shell/ui/ModifierKeys.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/TypingLimit.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {

// Whether the reader takes a whole text key by key from an empty box, and
// the text it shows then (the workstation's decimal mark as a point).
bool readerTakes(const std::string& typed, const NumberField& field, std::string& shown) {
  shown.clear();
  bool refusing = false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const NumberKeyResult key = typeNumberKey(shown, typed[i], field, i == 0, refusing);
    if (key.refused) return false;
    shown = key.text;
    refusing = key.refusingDigits;
  }
  return true;
}

// What reaches the box other than typed keys (a paste, a drop) goes in only
// where the reader takes the whole text it makes; taking characters away
// always may.
class PastedText : public QValidator {
 public:
  PastedText(QLineEdit* box, std::function<NumberField()> field) : QValidator(box), box_(box), field_(std::move(field)) {}

  State validate(QString& input, int& position) const override {
    if (input.size() < box_->text().size()) return Intermediate;
    const NumberField field = field_();
    std::string shown;
    if (!readerTakes(input.toStdString(), field, shown)) return Invalid;
    if (QString::fromStdString(shown) != input) {
      input = QString::fromStdString(shown);
      position = std::min<int>(position, static_cast<int>(input.size()));
    }
    return typedNumberValue(shown, field) ? Acceptable : Intermediate;
  }

 private:
  QLineEdit* box_;
  std::function<NumberField()> field_;
};

// The mark of a value outside the box's field (see the header).
class OutsideWatch : public QObject {
 public:
  OutsideWatch(QLineEdit* box, std::function<NumberField()> field) : QObject(box), box_(box), field_(std::move(field)) {
    setObjectName("orvalisOutsideWatch");
    box->installEventFilter(this);
  }
  void show() {
    // While the person types there, a value more digits can bring into the
    // field still stands.
    const bool typing = box_->hasFocus();
    markOutsideValue(box_, outsideWords(box_->text().toStdString(), field_(), !typing));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) show();
    return false;
  }

 private:
  QLineEdit* box_;
  std::function<NumberField()> field_;
};

// The keys typed into the box, each through the reader: the first key in a
// box just reached or over a selection starts the value afresh; a refused
// key leaves the text as it was and is said at the box, and the digits the
// reader refuses after it (a separator's, a value past the range's) stay
// refused until the value ends (the box left, a key that deletes).
class ReaderKeys : public QObject {
 public:
  ReaderKeys(QLineEdit* box, std::function<NumberField()> field) : QObject(box), box_(box), field_(std::move(field)) {
    // A paste the box refuses is said as a key is.
    QObject::connect(box, &QLineEdit::inputRejected, this,
                     [this] { sayRefusedKey(box_, "That text is not taken here: " + numberFieldRule(field_()) + "."); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      reached_ = event->type() == QEvent::FocusIn;
      refusing_ = false;
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // The value ends as with Tab, which the box passes to its window.
      reached_ = refusing_ = false;
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(box_, &tab);
      return true;
    }
    const QString text = key->text();
    // A key that only changes what the next key means (Ctrl held for a
    // paste) ends nothing.
    if (isModifierKey(key->key())) return false;
    // A paste is typing: in a box just reached it replaces the value, as the
    // first key would, and the validator reads the whole text it makes.
    if (key->matches(QKeySequence::Paste)) {
      if (reached_ && !box_->isReadOnly() && !box_->hasSelectedText()) box_->selectAll();
      reached_ = refusing_ = false;
      return false;
    }
    if (command || text.size() != 1 || !text.at(0).isPrint()) {
      // A key that deletes or moves ends the value typed.
      reached_ = refusing_ = false;
      return false;
    }
    const bool afresh = reached_ || box_->hasSelectedText();
    reached_ = false;
    const char typed = text.at(0).unicode() < 0x80 ? static_cast<char>(text.at(0).unicode()) : '\x7F';
    const std::string before = afresh ? std::string() : box_->text().toStdString();
    const NumberField field = field_();
    const NumberKeyResult read = typeNumberKey(before, typed, field, afresh, refusing_);
    refusing_ = read.refusingDigits;
    if (read.refused) {
      // The value refused stays as it was, and what is typed next goes on
      // from the refused key, not over the value afresh.
      box_->deselect();
      box_->end(false);
      sayRefusedKey(box_, refusalWords(read, typed, field));
    } else {
      const QString now = QString::fromStdString(read.text);
      box_->setText(now);
      box_->setCursorPosition(static_cast<int>(now.size()));
      emit box_->textEdited(now);
      // A value taken outside the field is said as the key goes in.
      if (read.outside) sayRefusedKey(box_, refusalWords(read, typed, field));
    }
    return true;
  }

 private:
  QLineEdit* box_;
  std::function<NumberField()> field_;
  bool reached_ = false;
  bool refusing_ = false;
};

}  // namespace

void watchOutsideValue(QLineEdit* box, std::function<NumberField()> field) {
  installRefusedNumberFocus();
  new OutsideWatch(box, std::move(field));
}

void showOutsideMark(QLineEdit* box) {
  QObject* watch = box->findChild<QObject*>("orvalisOutsideWatch", Qt::FindDirectChildrenOnly);
  if (watch) static_cast<OutsideWatch*>(watch)->show();
}

void takeTypedNumbers(QLineEdit* box, std::function<NumberField()> field) {
  takeTypedBy(box, new PastedText(box, field));
  box->installEventFilter(new ReaderKeys(box, field));
  // Whoever set the text (a key, a paste, the window showing its record),
  // a value outside the field is marked.
  watchOutsideValue(box, field);
  QObject::connect(box, &QLineEdit::textChanged, box, [box] { showOutsideMark(box); });
  // What the box takes, at hand before any key is refused.
  const std::string rule = numberFieldRule(field());
  box->setToolTip(QString::fromStdString(names::upperAscii(rule.front()) + rule.substr(1)));
}

}  // namespace orvalis::ui
