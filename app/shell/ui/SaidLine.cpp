/*
 * Makes a label that stays hidden until it has words, then keeps its text, accessible name and
 * visibility in step at each change.
 */
#include "shell/ui/SaidLine.h"

#include <QAccessible>
#include <QLabel>

#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

QLabel* makeSaidLine(const char* name, SaidLineKind kind) {
  auto* line = nameControl(new QLabel, name);
  line->setWordWrap(true);
  if (kind == SaidLineKind::Warning) line->setStyleSheet("color: #a00000; font-weight: bold;");
  line->hide();
  return line;
}

bool showSaidLine(QLabel* line, const std::string& words) {
  const QString text = QString::fromStdString(words);
  // A new line's text is empty, so empty words return false here; repeated words are not announced
  // again.
  if (!line || text == line->text()) return false;
  line->setText(text);
  line->setAccessibleName(text);
  line->setVisible(!text.isEmpty());
  QAccessibleEvent changed(line, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  return true;
}

}  // namespace orvalis::ui
