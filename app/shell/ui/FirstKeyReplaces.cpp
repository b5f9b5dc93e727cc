#include "shell/ui/FirstKeyReplaces.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvalis::ui {

namespace {

// Keys that only change what the next key means.
bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
      return true;
    default:
      return false;
  }
}

class FirstKey : public QObject {
 public:
  explicit FirstKey(QLineEdit* box) : QObject(box), box_(box) {}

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
        // places the cursor)
        if (box_->hasFocus() && !clickedIn_) reached_ = false;
        clickedIn_ = false;
        break;
      case QEvent::MouseButtonRelease:
        clickedIn_ = false;
        break;
      case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        if (!command && text.size() == 1 && text.at(0).isPrint()) {
          if (reached_ && !box_->isReadOnly()) box_->selectAll();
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

void firstKeyReplaces(QLineEdit* box) { box->installEventFilter(new FirstKey(box)); }

}  // namespace orvalis::ui
