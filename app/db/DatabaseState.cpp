#include "db/DatabaseState.h"

#include <iostream>

namespace orvalis::db {

DatabaseState& databaseState() {
  static DatabaseState state;
  return state;
}

void showDatabaseMessage(const std::string& text, DatabaseMessage::Icon icon, const std::string& title) {
  DatabaseMessage message{text, title, icon};
  if (databaseState().messageSink)
    databaseState().messageSink(message);
  else
    std::cerr << (title.empty() ? std::string("Orvalis") : title) << ": " << text << '\n';
}

}  // namespace orvalis::db
