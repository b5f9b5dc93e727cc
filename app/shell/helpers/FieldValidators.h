// Checks and conversions that the office and test windows apply to text
// boxes, grid cells and record values before they store them. A value that
// may be null (a database field, an empty box stored as null) is an
// `std::optional<std::string>`.
#pragma once

#include <functional>
#include <optional>
#include <string>


namespace orvalis {

using NullableText = std::optional<std::string>;

// True when the text converts to a date by the general date conversion:
// year-month-day with four-digit years ("2024/02/29", "2024-2-29"),
// month/day/year or, when that is no date, day/month/year ("2/29/2024",
// "29.2.24"), month/day of the current year, month names ("29 Feb 2024",
// "February 29, 2024"), each optionally followed by a time, or a time alone
// ("10:30", "10:30:15 PM"). Two-digit years below 30 are 20xx, others 19xx.
bool convertsToDate(const std::string& text);

// True when the text converts to a number by the general numeric conversion:
// blanks around it, a sign, digit grouping with commas, a decimal point and
// an exponent ("1e3", "2.5D-1") are accepted.
bool isNumericText(const std::string& text);

// True when the value is the empty text or converts to a date; false for null.
bool isValidDate(const NullableText& value);

// True for what a save takes from a date picker: the empty text (no date)
// or an ISO date ("1950-04-30"). A picker holds any other text only when the
// person typed one that names no date, and every save refuses that, where
// `isValidDate` would take "12/31/2026" in a "yyyy/mm/dd" picker.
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
