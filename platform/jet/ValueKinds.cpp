/*
 * A column's declared type is reduced to a kind, and a value is then checked against that kind by
 * its storage class and, for texts, by its content. The result is empty when the value fits and
 * otherwise a phrase without a subject, for the caller to put after a name. Nulls and blank texts
 * fit each kind.
 */
#include "jet/ValueKinds.h"

#include <sqlite3.h>

namespace orvalis::jet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number as SQLite reads one when it stores a text in a number
// column: a sign, digits with at most one point, an exponent; blanks around.
bool readsAsNumber(std::string_view text) {
  text = trimmed(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) digits = true;
    else if (text[i] == '.' && !point) point = true;
    else break;
  }
  // A sign or a point alone is no number, while ".5" and "5." both are.
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const std::size_t exponent = k;
    while (k < text.size() && isDigit(text[k])) ++k;
    // An exponent needs a digit of its own: "1e" and "1e+" are refused.
    if (k == exponent) return false;
    i = k;
  }
  // Anything left over refuses the text: "1.2.3" stops at its second point, with i at 3 of 5.
  return i == text.size();
}

}  // namespace

ColumnKind columnKindOf(const ColumnInfo& column) {
  const std::string& type = column.baseType;
  // Text types are settled first, and a column declared without a type takes anything. What no
  // test here names, such as SMALLINT, ends as a number.
  if (column.isText() || type.empty() || type.find("BLOB") != std::string::npos) return ColumnKind::Any;
  if (type == "DATE" || type == "DATETIME") return ColumnKind::Date;
  if (type == "TIME") return ColumnKind::Any;
  return ColumnKind::Number;
}

bool isStoredDate(std::string_view text) {
  // The length is checked first, which makes the fixed positions below valid to read. "2024-1-5"
  // fails here with its 8 characters.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(text[i])) return false;
  const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // 2000 is a leap year and 1900 is not. For 2024-02-29 the limit is 28 + 1, so the day passes; in
  // 2023 it does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<std::string> wrongKindOf(ColumnKind kind, int storageClass, std::string_view text) {
  if (kind == ColumnKind::Any || storageClass == SQLITE_NULL) return std::nullopt;
  if (storageClass == SQLITE_TEXT && trimmed(text).empty()) return std::nullopt;
  if (kind == ColumnKind::Number) {
    if (storageClass == SQLITE_INTEGER || storageClass == SQLITE_FLOAT) return std::nullopt;
    if (storageClass == SQLITE_TEXT && readsAsNumber(text)) return std::nullopt;
    // Blobs end here as well as unreadable texts.
    return std::string("is not a number");
  }
  // Numbers are refused in a date column whatever their value, and the text is not trimmed: a date
  // with a blank before it is refused, though a number would pass.
  if (storageClass == SQLITE_TEXT && isStoredDate(text)) return std::nullopt;
  return std::string("is not a date (YYYY-MM-DD)");
}

std::optional<std::string> wrongKindOf(ColumnKind kind, const Value& value) {
  // The text can be left empty for these classes, since it is looked at only for SQLITE_TEXT.
  if (value.isNull()) return wrongKindOf(kind, SQLITE_NULL, {});
  if (value.isInteger()) return wrongKindOf(kind, SQLITE_INTEGER, {});
  if (value.isReal()) return wrongKindOf(kind, SQLITE_FLOAT, {});
  // Kept in a local so that the view passed on stays valid during the call.
  const std::string text = value.asText();
  return wrongKindOf(kind, SQLITE_TEXT, text);
}

}  // namespace orvalis::jet
