#include "TypedNumberBox.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "shell/TextConversion.h"

namespace orvalis::ui {

namespace {

// A text the reader would have taken key by key from an empty box. The
// reader shows the workstation's decimal mark as a point: so does the box.
class ReaderKeys : public QValidator {
 public:
  ReaderKeys(QObject* parent, std::function<NumberField()> field) : QValidator(parent), field_(std::move(field)) {}

  State validate(QString& input, int& position) const override {
    const NumberField field = field_();
    const std::string typed = input.toStdString();
    std::string text;
    bool refusing = false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const NumberKeyResult key = typeNumberKey(text, typed[i], field, i == 0, refusing);
      if (key.refused) return Invalid;
      text = key.text;
      refusing = key.refusingDigits;
    }
    if (text != typed) {
      input = QString::fromStdString(text);
      position = std::min<int>(position, static_cast<int>(input.size()));
    }
    return typedNumberValue(text, field) ? Acceptable : Intermediate;
  }

 private:
  std::function<NumberField()> field_;
};

// The box just reached replaces its text with the first key typed; a
// refused key is said at the box.
class ReachedBox : public QObject {
 public:
  ReachedBox(QLineEdit* box, std::function<NumberField()> field) : QObject(box), box_(box), field_(std::move(field)) {
    QObject::connect(box, &QLineEdit::inputRejected, this, [this] { sayRange(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    if (event->type() == QEvent::FocusIn) reached_ = true;
    if (event->type() == QEvent::FocusOut) reached_ = false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
      const QString text = key->text();
      const bool character = !command && !text.isEmpty() && text.at(0).isPrint();
      if (reached_ && character) box_->selectAll();
      reached_ = false;
    }
    return false;
  }

 private:
  void sayRange() {
    const QString words = QString::fromStdString(typedNumberRange(field_()));
    box_->setAccessibleDescription(words);
    QAccessibleEvent changed(box_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())), words, box_);
  }

  QLineEdit* box_;
  std::function<NumberField()> field_;
  bool reached_ = false;
};

}  // namespace

void takeTypedNumbers(QLineEdit* box, std::function<NumberField()> field) {
  box->setValidator(new ReaderKeys(box, field));
  box->installEventFilter(new ReachedBox(box, field));
  box->setToolTip(QString::fromStdString(typedNumberRange(field())));
}

std::string typedNumberRange(const NumberField& field) {
  const std::string range = "from " + numberText(field.lowest) + " to " + numberText(field.highest);
  if (field.decimals <= 0) return "Whole numbers " + range;
  return "Numbers " + range + ", with up to " + std::to_string(field.decimals) +
         (field.decimals == 1 ? " decimal" : " decimals");
}

}  // namespace orvalis::ui
