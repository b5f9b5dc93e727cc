#include "shell/ui/FirstKeyReplaces.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "shell/ui/ModifierKeys.h"

namespace orvalis::ui {

namespace {

class FirstKey : public QObject {
 public:
  FirstKey(QLineEdit* box, bool every) : QObject(box), everyClick(every), box_(box) {}

  // Every click in the box, not only the one that brings the keyboard.
  bool everyClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        reached_ = true;
        clickedIn_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        break;
      case QEvent::FocusOut:
        reached_ = clickedIn_ = false;
        break;
      case QEvent::MouseButtonPress:
        // (the press that brought the focus reaches the box; a later one
        // places the cursor, or in a date or time box reaches it again)
        if (box_->hasFocus() && !clickedIn_) reached_ = everyClick;
        clickedIn_ = false;
        break;
      case QEvent::MouseButtonRelease:
        clickedIn_ = false;
        break;
      case QEvent::ContextMenu:
        // The menu's Paste is a paste too: over the whole of a box just
        // reached, which shows its text chosen while the menu is up.
        if (reached_ && !box_->isReadOnly() && !box_->hasSelectedText()) box_->selectAll();
        break;
      case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        // A paste is typing: in a box just reached it replaces what the box
        // shows, as the first key would, never joins it.
        if (key->matches(QKeySequence::Paste)) {
          if (reached_ && !box_->isReadOnly() && !box_->hasSelectedText()) box_->selectAll();
          reached_ = false;
        } else if (!command && text.size() == 1 && text.at(0).isPrint()) {
          // (a part the person selected is what the key replaces)
          if (reached_ && !box_->isReadOnly() && !box_->hasSelectedText()) box_->selectAll();
          reached_ = false;
        } else if (!isModifierKey(key->key())) {
          reached_ = false;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  QLineEdit* box_;
  bool reached_ = false;
  // The focus came with the mouse press now being handled.
  bool clickedIn_ = false;
};

}  // namespace

void firstKeyReplaces(QLineEdit* box) { box->installEventFilter(new FirstKey(box, false)); }

void everyClickReplaces(QLineEdit* box) { box->installEventFilter(new FirstKey(box, true)); }

void setEveryClickReplaces(QLineEdit* box, bool every) {
  for (QObject* child : box->children())
    if (auto* watch = dynamic_cast<FirstKey*>(child)) watch->everyClick = every;
}

}  // namespace orvalis::ui
