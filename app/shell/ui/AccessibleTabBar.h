// Tab strips as a screen reader meets them: each page by its caption, the
// page shown selected, and focused only while the strip has the keyboard
// (the toolkit's own reading calls the page shown focused wherever the
// keyboard is).
#pragma once

namespace orvalis::ui {

// Makes every tab strip of the program read so. Needs a QApplication.
void installAccessibleTabBars();

}  // namespace orvalis::ui
