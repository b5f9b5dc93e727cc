// The keys of lists, trees and grids whose lines do something when clicked:
// the record the keys are on is the current record, as a click makes it,
// and Return does what a click (or double click) on the line does.
//
// - A list whose lines stand for records (clients, aids, tests, a list of
//   records): the line an arrow, Page, Home, End or a typed letter lands on
//   is chosen as a click chooses it (the window's fields follow), once the
//   view has moved by the key; Return opens the line as a click or double
//   click opens it; Space (in a view that takes no typing) chooses the line
//   the keys are on and goes nowhere else.
// - A list whose lines are commands (the test kinds of a launcher): Return
//   and Space run the line the keys are on.
//
// Every view that acts on a click is routed through here; a walk over the
// program's windows finds any that is not (`keysActAsClicks`).
#pragma once

#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace orvalis::ui {

// Lines that stand for records: `choose` runs on the line the keys reach,
// `open` on Return (each may be empty: a view whose current line is its
// choice already, or one whose lines open nothing).
void chooseRecordsByKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> choose,
                         std::function<void(const QModelIndex&)> open);

// Return (or Enter) on `view` runs `act` on its current item, as a click
// or double click on it does.
void onReturn(QAbstractItemView* view, std::function<void()> act);
// The same, and Space too: a list whose items are commands (a chooser of
// test kinds) runs the one the arrow keys reached.
void onReturnOrSpace(QAbstractItemView* view, std::function<void()> act);

// Whether the keys act on `view` as clicks do, through one of the above.
bool keysActAsClicks(const QAbstractItemView* view);

// Whether anything in the program acts on a click, double click or press
// of one of `view`'s lines (a connection to one of its signals that say
// so; an activation, which Return gives too, is not counted).
bool actsOnClicks(const QAbstractItemView* view);

}  // namespace orvalis::ui
