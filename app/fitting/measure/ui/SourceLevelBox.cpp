// The source-level box's keys and pasted texts.
#include "SourceLevelBox.h"

#include <QLineEdit>
#include <QValidator>

#include "fitting/measure/SourceLevel.h"
#include "shell/ui/TypedNumberBox.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

namespace {

// A text of digits stands whole, a level below 50 too: the box is left on
// it, and leaving holds it at 50.
class LevelText : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return measure::sourceLevelTextTaken(input.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

void takeSourceLevelsOnly(QLineEdit* box) {
  // The box keeps the tip its window gave it.
  const QString tip = box->toolTip();
  takeTypedNumbers(box, [] { return measure::sourceLevelField(); });
  ui::takeTypedBy(box, new LevelText(box));
  if (!tip.isEmpty()) box->setToolTip(tip);
}

}  // namespace orvalis::ui
