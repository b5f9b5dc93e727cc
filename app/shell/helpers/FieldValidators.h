// Checks that the office and test windows apply to text boxes, grid cells
// and record values before they store them.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

// True when the text converts to a number by the general numeric conversion:
// blanks around it, a sign, digit grouping with commas, a decimal point and
// an exponent ("1e3", "2.5D-1") are accepted.
bool isNumericText(const std::string& text);

// True for what a save takes from a date picker: the empty text (no date)
// or a date in the stored form ("1950-04-30"), read by the one reader of
// stored dates. A picker holds any other text only when the person typed
// one that names no date, and every save refuses that.
bool isPickedDate(const std::string& value);

// After a save or a search refused the text typed in the date field named
// `field` (a date picker, or a box that takes a date; its box shown and
// answered): the window in front puts the keyboard focus back in that field,
// its text selected, so the person mends the date the box spoke of rather
// than whatever field the focus had moved on to. Every refusal of a date
// calls this; the window layer installs how (`refusedDateFocus`), and
// without it (logic run alone) nothing happens.
void focusRefusedDate(const std::string& field);
std::function<void(const std::string& field)>& refusedDateFocus();

// Social-security number "999-99-9999": true for that pattern (each group
// numeric), for the empty text and for the empty mask "___-__-____".
bool checkSocSecFormat(const std::string& text);

}  // namespace orvalis
