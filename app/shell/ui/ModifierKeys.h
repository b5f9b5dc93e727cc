// Keys that only change what the next key means (Shift, Ctrl, Alt, AltGr,
// Meta, Caps Lock): a field's rules for what a key typed does pass them by,
// so that Ctrl held for Ctrl+V is no key typed before the paste.
#pragma once

#include <Qt>

namespace orvalis::ui {

inline bool isModifierKey(int key) {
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

}  // namespace orvalis::ui
