// The words of a field's mark for a value it does not take, read as a person
// finds them: the tip of a field tinted as holding such a value; empty while
// the field is not so tinted.
#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

#include "shell/ui/RefusedKeys.h"

namespace orvalis::testing {

inline QString outsideMarkWords(const QWidget* field) {
  if (!field || field->palette().color(QPalette::Base) != ui::outsideValueTint()) return {};
  return field->toolTip();
}

}  // namespace orvalis::testing
