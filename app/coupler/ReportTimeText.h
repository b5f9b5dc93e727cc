// The stored test time as the session and directional reports print it: in
// the settings' general time format. Tests store their times as "hh:mm" or
// "hh:mm:ss"; a text that is no time prints as it is. (Their stored dates
// print through storedDateShown, as every page's do.)
#pragma once

#include <string>

namespace orvalis {

std::string reportTimeText(const std::string& storedTime);

}  // namespace orvalis
