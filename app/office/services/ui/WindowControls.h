// A window's controls read by their names, as the record cards read them:
// what each named text box, combo, label, date picker, button and list shows
// at this moment. The cards then print from these plain values.
#pragma once

#include <QWidget>

#include "office/FormControls.h"

namespace orvalis::ui {

// Date pickers read as their ISO date ("" when empty), labels as their
// caption, checkable buttons as pressed or not, list boxes as their entries.
office::FormControls readWindowControls(const QWidget& window);

}  // namespace orvalis::ui
