// What a column's declared type lets it hold, for values that come from
// another file. SQLite keeps whatever it is given (a word in a number column,
// any text in a date column), so a copy from a file no one here wrote checks
// each value against the kind of its column before it is stored: a number
// column holds numbers, a date column dates in the stored form; every other
// column holds what it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jet/SchemaCatalogue.h"
#include "jet/Value.h"

namespace orvalis::jet {

enum class ColumnKind { Any, Number, Date };

// By SQLite's own reading of a declared type: a text or blob type holds
// anything; DATE and DATETIME hold dates; TIME holds its texts; every other
// type (INTEGER, SMALLINT, DOUBLE, CURRENCY, ...) holds numbers.
ColumnKind columnKindOf(const ColumnInfo& column);

// Why a value cannot stand in a column of `kind` ("is not a number", "is not
// a date"), or nothing when it fits. `storageClass` is SQLite's (1 integer,
// 2 real, 3 text, 4 blob, 5 null) and `text` the value's bytes when it is a
// text. A null and a blank text fit every column: they hold no value of any
// kind. A text that reads as a number fits a number column, which stores it
// as that number; a date column takes "YYYY-MM-DD" of a real day.
std::optional<std::string> wrongKindOf(ColumnKind kind, int storageClass, std::string_view text);
std::optional<std::string> wrongKindOf(ColumnKind kind, const Value& value);

// Whether a text is a date in the stored form, "YYYY-MM-DD", of a day that exists.
bool isStoredDate(std::string_view text);

}  // namespace orvalis::jet
