/*
 * Sets up a QInputDialog in text mode and runs it modally, so the caller waits until it closes.
 */
#include "shell/ui/InputBox.h"
#include "shell/ui/TypingLimit.h"

#include <QInputDialog>
#include <QLineEdit>

namespace orvalis::ui {

std::optional<QString> askForText(QWidget* parent, const QString& title, const QString& prompt, const QString& answer,
                                  int maxLength) {
  QInputDialog box(parent);
  box.setObjectName(kInputBoxWindow);
  box.setWindowTitle(title);
  box.setInputMode(QInputDialog::TextInput);
  box.setLabelText(prompt);
  box.setTextValue(answer);
  if (auto* text = box.findChild<QLineEdit*>()) {
    text->setObjectName(kInputBoxText);
    text->setAccessibleName(prompt);
    if (maxLength > 0) ui::limitTyping(text, maxLength);
  }
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  // OK on an empty box gives an empty string, which callers can tell from the nothing of Cancel.
  return box.textValue();
}

}  // namespace orvalis::ui
