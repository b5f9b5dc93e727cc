/*
 * Cuts a stored time at fixed character positions and passes the parts to the general time format.
 */
#include "coupler/ReportTimeText.h"

#include <cstdlib>
#include <string_view>

#include "shell/GeneralFormats.h"
#include "shell/Clock.h"

namespace orvalis {

std::string reportTimeText(const std::string& storedTime) {
  if (storedTime.size() < 5) return storedTime;
  LocalDateTime t;
  t.hour = std::atoi(storedTime.substr(0, 2).c_str());
  t.minute = std::atoi(storedTime.substr(3, 2).c_str());
  // A time such as "09:05" leaves the seconds at their initial value.
  if (storedTime.size() >= 8) t.second = std::atoi(storedTime.substr(6, 2).c_str());
  return generalTimeText(t);
}

}  // namespace orvalis
