/*
 * A line edit whose mask supplies the dashes and blanks, so the text displayed is the stored
 * value, with typed keys screened before the mask sees them.
 */
#include "shell/ui/SocialSecurityBox.h"

#include <QKeyEvent>

#include "shell/ui/RefusedKeys.h"

namespace orvalis::ui {

SocialSecurityBox::SocialSecurityBox(QWidget* parent) : QLineEdit(parent) {
  setInputMask("000-00-0000;_");
  // textEdited fires for a person's edits only, so setValue emits no valueEdited.
  connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
}

QString SocialSecurityBox::value() const { return displayText(); }

void SocialSecurityBox::setValue(const QString& text) {
  if (text == value()) return;
  setInputMask(QString());
  setInputMask("000-00-0000;_");
  // Each place takes its character only when it is a digit; the rest stay unfilled.
  QString digits;
  const QString pattern = kEmptySocialSecurity;
  for (int i = 0; i < pattern.size(); ++i) {
    // One index walks pattern and text, so the text needs its dashes in place: "12_-__-____" gives
    // "12" and seven spaces.
    if (pattern[i] == '-') continue;
    const QChar ch = i < text.size() ? text[i] : QChar('_');
    digits += ch.isDigit() ? ch : QChar(' ');
  }
  setText(digits);
}

void SocialSecurityBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Backspace and the arrows carry no printable text and pass on.
  if (typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    sayRefusedKey(this, "\"" + typed.toStdString() + "\" is not taken here: digits only, the number reads 999-99-9999.");
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace orvalis::ui
