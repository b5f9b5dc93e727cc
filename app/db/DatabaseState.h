// Program-wide state of the database group, beside the shell's (which keeps
// the current and template database paths and the backup-on-exit flag).
#pragma once

#include <functional>
#include <string>

namespace orvalis::db {

// A message the database procedures show the operator. The shell routes it
// to the program's message box; tests install their own sink and read it.
struct DatabaseMessage {
  enum class Icon { None, Information, Exclamation, Critical };
  std::string text;
  std::string title;  // empty: the application title
  Icon icon = Icon::None;
};

using DatabaseMessageSink = std::function<void(const DatabaseMessage&)>;

struct DatabaseState {
  // Where messages go; when empty they are written to the standard error.
  DatabaseMessageSink messageSink;
  // Source of the two imports: a folder for the older program's database,
  // the path of another office database for the merge import.
  std::string importSourcePath;
};

DatabaseState& databaseState();

// Hands one message to the sink.
void showDatabaseMessage(const std::string& text, DatabaseMessage::Icon icon = DatabaseMessage::Icon::None,
                         const std::string& title = std::string());

}  // namespace orvalis::db
