// Small helpers for the office rows the mapping writes: texts cut to their
// column's declared size, dates in the stored form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jet/Value.h"
#include "shell/Clock.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::noahmodule {

// The text cut to the declared size of the column (its first characters);
// unchanged for a column without a size. A name or identifier people type
// (db::holdsTypedName) first loses the blanks at its ends.
std::string cutToColumn(jet::Connection& connection, std::string_view table, std::string_view column,
                        const std::string& text);

// A stored value as text: empty for null.
std::string textOf(const jet::Value& value);

// A date as stored ("YYYY-MM-DD"), or null.
jet::Value storedDate(const std::optional<LocalDateTime>& date);

// A stored date text back as a date (the day only); nothing when it is no date.
std::optional<LocalDateTime> dateFromStored(const jet::Value& value);
// The stored date with the stored time of day ("hh:mm" or "hh:mm:ss") when
// the test holds one; the day alone (at 00:00:00) when it holds none.
std::optional<LocalDateTime> dateAndTimeFromStored(const jet::Value& date, const jet::Value& time);

}  // namespace orvalis::noahmodule
