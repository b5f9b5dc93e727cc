/*
 * Holds the one import source path that callers share by reference, and shows database messages
 * through the shell's message box with an OK button alone.
 */
#include "db/DatabaseState.h"

#include "shell/MessageBox.h"

namespace orvalis::db {

DatabaseState& databaseState() {
  static DatabaseState state;
  return state;
}

static BoxIcon boxIconOf(DatabaseMessage::Icon icon) {
  switch (icon) {
    case DatabaseMessage::Icon::Information: return BoxIcon::Information;
    case DatabaseMessage::Icon::Exclamation: return BoxIcon::Exclamation;
    case DatabaseMessage::Icon::Critical: return BoxIcon::Critical;
    case DatabaseMessage::Icon::None: break;
  }
  // Reached for None, and for a value outside the enumeration as well.
  return BoxIcon::None;
}

void showDatabaseMessage(const std::string& text, DatabaseMessage::Icon icon, const std::string& title) {
  messageBox(text, BoxStyle(BoxButtons::OK, boxIconOf(icon)), title);
}

}  // namespace orvalis::db
