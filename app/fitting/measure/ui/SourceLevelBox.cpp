// The source-level box's keys and pasted texts.
#include "SourceLevelBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "fitting/measure/SourceLevel.h"

namespace orvalis::ui {

namespace {

class LevelText : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return measure::sourceLevelTextTaken(input.toStdString()) ? Acceptable : Invalid;
  }
};

class LevelKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Leaving the box ends the value typed there.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) refusingDigits_ = false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // A key held with Ctrl is a command (paste, undo), not a character
      // typed: what it puts in the box is read whole.
      const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
      if (measure::levelKeyRefused(command ? std::string() : key->text().toStdString(), refusingDigits_)) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool refusingDigits_ = false;
};

}  // namespace

void takeSourceLevelsOnly(QLineEdit* box) {
  box->setValidator(new LevelText(box));
  box->installEventFilter(new LevelKeys(box));
}

}  // namespace orvalis::ui
