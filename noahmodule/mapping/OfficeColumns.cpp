#include "mapping/OfficeColumns.h"

#include "db/HeldModels.h"
#include "db/TextDates.h"
#include "jet/Connection.h"
#include "shell/TextConversion.h"

namespace orvalis::noahmodule {

namespace {

// The first `count` characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      if (characters == count) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

// A stored time of day without a date that may stand before it.
std::string trimmedTimeText(const std::string& text) {
  const std::size_t blank = text.find_last_of(' ');
  return blank == std::string::npos ? text : text.substr(blank + 1);
}

}  // namespace

std::string cutToColumn(jet::Connection& connection, std::string_view table, std::string_view column,
                        const std::string& text) {
  // The table's description lives here while its column is read: a column
  // found in a temporary description would be gone by the next line.
  const jet::TableInfo description = connection.tableInfo(table);
  const jet::ColumnInfo* info = description.find(column);
  // A name or identifier loses the blanks at its ends, as the office
  // stores what people type.
  const std::string typed = db::holdsTypedName(table, column) ? db::typedName(text) : text;
  if (!info || !info->textSize) return typed;
  return firstCharacters(typed, static_cast<std::size_t>(*info->textSize));
}

std::string textOf(const jet::Value& value) { return value.isNull() ? std::string() : value.asText(); }

jet::Value storedDate(const std::optional<LocalDateTime>& date) {
  if (!date) return jet::Value();
  return jet::Value(isoDateText(*date));
}

std::optional<LocalDateTime> dateFromStored(const jet::Value& value) {
  if (value.isNull()) return std::nullopt;
  const std::string text = value.asText();
  if (text.empty()) return std::nullopt;
  const auto iso = db::textToIsoDate(text);
  if (!iso) return std::nullopt;
  const auto parsed = readStoredDate(*iso);
  if (!parsed) return std::nullopt;
  return LocalDateTime{parsed->year, parsed->month, parsed->day, 0, 0, 0, 0};
}

std::optional<LocalDateTime> dateAndTimeFromStored(const jet::Value& date, const jet::Value& time) {
  std::optional<LocalDateTime> when = dateFromStored(date);
  if (!when || time.isNull()) return when;
  if (const auto parsed = readStoredDate(isoDateText(*when) + " " + trimmedTimeText(time.asText()))) {
    when->hour = parsed->hour;
    when->minute = parsed->minute;
    when->second = parsed->second;
  }
  return when;
}

}  // namespace orvalis::noahmodule
