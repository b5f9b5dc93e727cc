// The settings' general date and time formats, as every window, list,
// report and log shows a date or a time: the format the operator chose, or
// the default where none is set.
#pragma once

#include <string>

#include "shell/Clock.h"

namespace orvalis {

std::string generalDateFormatText();
std::string generalTimeFormatText();

// A moment's date and its time of day in those formats.
std::string generalDateText(const LocalDateTime& when);
std::string generalTimeText(const LocalDateTime& when);

}  // namespace orvalis
