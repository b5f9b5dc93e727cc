/*
 * Formats dates and times for display by the operator's chosen formats. Each function fetches the
 * format anew, so a changed setting counts from the next call; the date format comes from the
 * shell state, the time format from the shell tables, and an empty one falls back to its default.
 */
#include "shell/GeneralFormats.h"

#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

std::string generalDateFormatText() {
  const std::string& format = shellState().generalDateFormat;
  return format.empty() ? std::string(kDefaultDateFormat) : format;
}

std::string generalTimeFormatText() {
  const std::string& format = shellTables().generalTimeFormat;
  return format.empty() ? std::string(kDefaultTimeFormat) : format;
}

std::string generalDateFormatShown() { return std::string(dateFormatAsMenuShows(generalDateFormatText())); }

std::string generalDateText(const LocalDateTime& when) { return formatDateTime(when, generalDateFormatText()); }

std::string generalTimeText(const LocalDateTime& when) { return formatDateTime(when, generalTimeFormatText()); }

std::string storedDateShown(std::string_view stored) { return storedDateText(stored, generalDateFormatText()); }

std::string storedTimeShown(std::string_view stored) { return storedTimeText(stored, generalTimeFormatText()); }

}  // namespace orvalis
