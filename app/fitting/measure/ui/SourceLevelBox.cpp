// The source-level box's keys and pasted texts.
#include "SourceLevelBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "fitting/measure/SourceLevel.h"
#include "shell/ui/RefusedKeys.h"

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
      auto* box = static_cast<QLineEdit*>(watched);
      // A key held with Ctrl is a command (paste, undo), not a character
      // typed: what it puts in the box is read whole.
      const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
      // The key replaces what the box shows selected, unless a key refused
      // before it began the value there (the selection stays as it was).
      QString text = box->text();
      if (box->hasSelectedText()) text.remove(box->selectionStart(), box->selectedText().size());
      const bool afresh = box->hasSelectedText() && text.isEmpty() && !refusingDigits_;
      if (const auto refused = measure::refusedLevelKey(text.toStdString(),
                                                        command ? std::string() : key->text().toStdString(), afresh,
                                                        refusingDigits_)) {
        sayRefusedKey(box, *refused);
        return true;
      }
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
