// The settings' general date and time formats, as every window, list,
// report and log shows a date or a time: the format the operator chose, or
// the default where none is set.
#pragma once

#include <string>
#include <string_view>

#include "shell/Clock.h"

namespace orvalis {

std::string generalDateFormatText();
std::string generalTimeFormatText();
// The office's date format as its main-menu entry names it ("dd/mmm/yyyy"
// where "dd mmm yyyy" is stored): what a refused date's message names.
std::string generalDateFormatShown();

// A moment's date and its time of day in those formats.
std::string generalDateText(const LocalDateTime& when);
std::string generalTimeText(const LocalDateTime& when);

// A stored date ("1950-04-03") as every window and page of the office shows
// it, formatted here once; the empty text, and a value that is no stored
// date, as it stands. Nothing shown is ever read back as a date.
std::string storedDateShown(std::string_view stored);

// A stored time ("21:05:00") as every window, list and page of the office
// shows it: in the general time format, formatted here once; the empty text,
// and a value that is no stored time, as it stands.
std::string storedTimeShown(std::string_view stored);

}  // namespace orvalis
