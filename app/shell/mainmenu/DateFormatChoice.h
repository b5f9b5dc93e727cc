// The general date format the operator picks in the main menu's
// Settings > Date items: which item is ticked for the format in force, and
// what choosing an item sets and writes.
#pragma once

namespace orvalis {

// The index (0 to 5) of the format in force. A stored format that is none of
// the six becomes "mm/dd/yyyy" in memory (item 3); the settings file keeps
// what it holds until the operator picks an item. Sets `dateDisplayPattern`.
int applyStoredGeneralDateFormat();

// Sets the general date format and its display pattern of item `index` (any
// index outside 0 to 5 sets item 3's) and writes the format to
// "Orvalis System"/"General Date Format". Returns the item now ticked.
int chooseGeneralDateFormat(int index);

}  // namespace orvalis
