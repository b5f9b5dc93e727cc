// Lists, trees, grids and tab strips as a screen reader meets them, with
// the focus where the keyboard is. The toolkit's own reading marks a list's
// current row, a tree's current row, a grid's current cell and a tab strip's
// page as focused whether or not the control has the keyboard, so that a
// reader asking "where am I" found the Test Menu's page, its tree row and the
// field the person was typing in, all at once. Here a part is focused only
// while its control has the keyboard; everything else reads as before: the
// same objects, in the same order, with the same names, headings and states.
// Nor does a grid tell the reader the focus moved to a cell the program made
// current while the keyboard is elsewhere. And where the toolkit tells the
// bridge nothing of a changed cell (a reader keeping what it heard heard a
// typed value as the one before), every change a reader may hold is told.
//
// A change is heard before, or with, the focus that lands on it: changes
// waiting to be told are told before any focus is; and once the work of a
// command (a menu entry, a tool button, a window's key) and of a focus
// landing is done, the focus is told again where the part it was told of
// now says other words (File > New emptied the cell the focus came back
// to from the menu, Tools > Ear showed the other ear), or where a view's
// rows were made again under the keyboard (a list read again).
#pragma once

class QAbstractItemView;
class QString;

namespace orvalis::ui {

// Makes every list, tree, grid and tab strip of the program read so. Needs a
// QApplication. Called again, it stands again between the program and
// whatever now takes what the program tells the bus.
void installAccessibleItemViews();

// A reader that keeps what it last heard of a cell (its name, its value and
// its description) hears again only when it is told of a change: every
// change to the cells of a view's model is told, once each pass of the event
// loop, for each cell a reader may hold, as the change of its name, of its
// text and of its description, whichever changed; a run filling a grid is
// one such telling, however many cells it wrote. `tellChangedCells` tells
// at once what changed without a change to the model (words a grid says of
// a key it refused).
void tellChangedCells(QAbstractItemView* view);

// The ear of a grid that exists per ear ("Left Ear"): every cell of `view`
// says it in its description, after its own words, so a reader arriving in
// the grid, or moving in it, hears which ear the values are of. Empty for a
// grid of no one ear. A changed ear is told to a reader holding cells.
void setCellsEar(QAbstractItemView* view, const QString& ear);
QString cellsEar(const QAbstractItemView* view);

}  // namespace orvalis::ui
