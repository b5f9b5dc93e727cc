// Program-wide state of the database group, beside the shell's (which keeps
// the current and template database paths and the backup-on-exit flag).
#pragma once

#include <string>

namespace orvalis::db {

// A message the database procedures show the operator, with an OK button,
// through the program's one message box.
struct DatabaseMessage {
  enum class Icon { None, Information, Exclamation, Critical };
  std::string text;
  std::string title;  // empty: the application title
  Icon icon = Icon::None;
};

struct DatabaseState {
  // Source of the two imports: a folder for the older program's database,
  // the path of another office database for the merge import.
  std::string importSourcePath;
};

DatabaseState& databaseState();

// Shows one message box with an OK button.
void showDatabaseMessage(const std::string& text, DatabaseMessage::Icon icon = DatabaseMessage::Icon::None,
                         const std::string& title = std::string());

}  // namespace orvalis::db
