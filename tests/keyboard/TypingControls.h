// The controls of a window a person could type into, found as the window
// holds them: line boxes, multi-line boxes, spin boxes, drop-down lists one
// may type a name into, and grids. Each by the name a person and a screen
// reader know it by, with what kind of control it is and whether it is
// read-only; a grid's typing is found by typing (TypingWalkTest.cpp).
#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/ui/DatePicker.h"

namespace orvalis::testing {

enum class ControlKind { LineBox, TextBox, SpinBox, TypedList, Grid, DateBox };

struct TypingControl {
  QWidget* widget;
  std::string name;
  ControlKind kind;
  bool readOnly;
};

// The control's name: its own, or its nearest named holder's (a date box's
// field by its date box's name).
inline std::string controlNameOf(const QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return w->objectName().toStdString();
  return {};
}

inline bool insideOf(const QWidget* w, const QWidget* top, bool (*is)(const QWidget*)) {
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (is(p)) return true;
  return false;
}

inline std::vector<TypingControl> typingControlsOf(QWidget* window) {
  std::vector<TypingControl> found;
  const auto partOfAnother = [](const QWidget* p) {
    return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
           qobject_cast<const ui::DatePicker*>(p) || qobject_cast<const QAbstractItemView*>(p);
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (qobject_cast<ui::DatePicker*>(w)) {
      found.push_back({w, controlNameOf(w), ControlKind::DateBox, false});
      continue;
    }
    if (insideOf(w, window, partOfAnother)) continue;
    if (auto* box = qobject_cast<QLineEdit*>(w))
      found.push_back({w, controlNameOf(w), ControlKind::LineBox, box->isReadOnly()});
    else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
      found.push_back({w, controlNameOf(w), ControlKind::TextBox, text->isReadOnly()});
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
      found.push_back({w, controlNameOf(w), ControlKind::TextBox, rich->isReadOnly()});
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
      found.push_back({w, controlNameOf(w), ControlKind::SpinBox, spin->isReadOnly()});
    else if (auto* list = qobject_cast<QComboBox*>(w); list && list->isEditable())
      found.push_back({w, controlNameOf(w), ControlKind::TypedList, false});
    else if (qobject_cast<QTableWidget*>(w))
      found.push_back({w, controlNameOf(w), ControlKind::Grid, false});
  }
  return found;
}

inline const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::LineBox: return "box";
    case ControlKind::TextBox: return "text box";
    case ControlKind::SpinBox: return "spin box";
    case ControlKind::TypedList: return "list one types into";
    case ControlKind::Grid: return "grid";
    case ControlKind::DateBox: return "date box";
  }
  return "";
}

}  // namespace orvalis::testing
