/*
 * Supplies the model's selection test and list texts, the text that identifies a client, and two
 * renderings of a NOAH date.
 */
#include "logic/ModuleModel.h"

#include <fmt/format.h>

#include "shell/GeneralFormats.h"

namespace orvalis::noahmodule {

bool ListModel::anySelected() const {
  for (const auto& e : entries)
    if (e.selected) return true;
  return false;
}

std::vector<std::string> ListModel::texts() const {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.text);
  return out;
}

std::string clientIdentity(const std::shared_ptr<noah::Client>& client) {
  // No client gives empty text, while a client with blank fields still gives three separators, so
  // the two never compare equal.
  if (!client) return {};
  // A separator no name holds keeps "Ann Lee" apart from "An nLee".
  return client->number() + '\x1F' + client->firstName() + '\x1F' + client->middleName() + '\x1F' +
         client->lastName();
}

std::string noahDateText(const noah::NoahDate& d) {
  // 30 December 1899 is day zero of OLE dates and stands for "no date": with 14:05:00 only
  // "14:05:00" is returned. Day zero at midnight still shows as "1899-12-30", since noTime then
  // decides.
  const bool noDate = d.year == 1899 && d.month == 12 && d.day == 30;
  const bool noTime = d.hour == 0 && d.minute == 0 && d.second == 0;
  const std::string date = fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
  const std::string time = fmt::format("{:02}:{:02}:{:02}", d.hour, d.minute, d.second);
  if (noDate && !noTime) return time;
  if (noTime) return date;
  return date + " " + time;
}

std::string noahMomentShown(const noah::NoahDate& d) {
  const bool noDate = d.year == 1899 && d.month == 12 && d.day == 30;
  const bool noTime = d.hour == 0 && d.minute == 0 && d.second == 0;
  const LocalDateTime when{d.year, d.month, d.day, d.hour, d.minute, d.second, 0};
  // Same order of cases as in noahDateText; keep the two alike.
  if (noDate && !noTime) return generalTimeText(when);
  if (noTime) return generalDateText(when);
  return generalDateText(when) + " " + generalTimeText(when);
}

}  // namespace orvalis::noahmodule
