// Lists, trees, grids and tab strips as a screen reader meets them, with
// the focus where the keyboard is. The toolkit's own reading marks a list's
// current row, a tree's current row, a grid's current cell and a tab strip's
// page as focused whether or not the control has the keyboard, so that a
// reader asking "where am I" found the Test Menu's page, its tree row and the
// field the person was typing in, all at once. Here a part is focused only
// while its control has the keyboard; everything else reads as before: the
// same objects, in the same order, with the same names, headings and states.
// Nor does a grid tell the reader the focus moved to a cell the program made
// current while the keyboard is elsewhere.
#pragma once

namespace orvalis::ui {

// Makes every list, tree, grid and tab strip of the program read so. Needs a
// QApplication. Called again, it stands again between the program and
// whatever now takes what the program tells the bus.
void installAccessibleItemViews();

}  // namespace orvalis::ui
