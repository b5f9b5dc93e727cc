#include "shell/ui/TypingLimit.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace orvalis::ui {

namespace {

class TypingLimitValidator : public QValidator {
 public:
  TypingLimitValidator(QLineEdit* box, int limit)
      : QValidator(box), box_(box), limit_(limit), shown_(box->text().size()) {
    setObjectName("orvalisTypingLimit");
    // The length of the text as it stands before each change: whoever set
    // it, the window or the keys.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text.size(); });
  }

  State validate(QString& input, int& position) const override {
    // The window's own text (setText, which leaves the box unmodified) is
    // taken whole: only an edit is held to the limit.
    if (box_->isModified() && input.size() > std::max<qsizetype>(limit_, shown_)) return Invalid;
    return inner_ ? inner_->validate(input, position) : Acceptable;
  }
  void fixup(QString& input) const override {
    if (inner_) inner_->fixup(input);
  }

  int limit() const { return limit_; }

  void setInner(QValidator* inner) {
    if (inner) inner->setParent(this);
    inner_ = inner;
  }

 private:
  QLineEdit* box_;
  int limit_;
  qsizetype shown_;
  QPointer<QValidator> inner_;
};

TypingLimitValidator* limitOf(const QLineEdit* box) {
  return box ? dynamic_cast<TypingLimitValidator*>(const_cast<QValidator*>(box->validator())) : nullptr;
}

}  // namespace

void limitTyping(QLineEdit* box, int limit) {
  if (!box) return;
  const QValidator* before = box->validator();
  auto* validator = new TypingLimitValidator(box, limit);
  validator->setInner(const_cast<QValidator*>(before));
  box->setValidator(validator);
}

int typingLimit(const QLineEdit* box) {
  const TypingLimitValidator* limit = limitOf(box);
  return limit ? limit->limit() : 0;
}

void takeTypedBy(QLineEdit* box, QValidator* validator) {
  if (TypingLimitValidator* limit = limitOf(box)) {
    limit->setInner(validator);
    return;
  }
  box->setValidator(validator);
}

}  // namespace orvalis::ui
