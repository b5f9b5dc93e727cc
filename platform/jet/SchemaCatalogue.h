// What the layer knows of a table's columns: names, declared types and the
// declared size of each text column, read from the database itself so that
// it holds for every file, old or new.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::jet {

struct ColumnInfo {
  std::string name;
  std::string declaredType;   // as written in the table's definition, e.g. "TEXT(50)"
  std::string baseType;       // upper case, without the size: "TEXT", "DATE", "SMALLINT"
  std::optional<int> textSize;  // declared size of a sized text column
  bool notNull = false;
  bool primaryKey = false;
  std::string defaultValue;   // the default's SQL text, empty when none

  bool isText() const;  // TEXT, VARCHAR, CHAR, MEMO ... (text affinity)
  bool isDate() const;  // DATE or DATETIME
};

struct TableInfo {
  std::string name;
  std::vector<ColumnInfo> columns;
  // The column of that name, compared without regard to case; null when absent.
  const ColumnInfo* find(std::string_view column) const;
};

// Splits a declared type into its upper-case base and its size.
void parseDeclaredType(std::string_view declared, std::string& base, std::optional<int>& size);

// A name quoted for use as an identifier in SQL text ("Test Type" -> "\"Test Type\"").
std::string quoteName(std::string_view name);

// Number of characters of a UTF-8 text, as the size limits count them.
std::size_t characterCount(std::string_view utf8);

}  // namespace orvalis::jet
