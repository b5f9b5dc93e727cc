// The stored test date and time as the session and directional reports print
// them: in the settings' general date and time formats. Tests store their
// dates as ISO text and their times as "hh:mm" or "hh:mm:ss"; a text that is
// no date or time prints as it is.
#pragma once

#include <string>

namespace orvalis {

std::string reportDateText(const std::string& storedDate);
std::string reportTimeText(const std::string& storedTime);

}  // namespace orvalis
