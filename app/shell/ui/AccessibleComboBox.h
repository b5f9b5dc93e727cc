// A drop-down list as a screen reader meets it: named by its caption and
// read with its choice as its value. Qt's own reading of a drop-down list on
// this platform gives its choice as its name too, whatever name the window
// gives it, so that "Aid Ear" reads "R" and every comparison list of a
// criteria window reads " = ", and an empty list has no name at all.
#pragma once

namespace orvalis::ui {

// Makes every drop-down list of the program read so. Needs a QApplication.
void installAccessibleComboBoxes();

}  // namespace orvalis::ui
