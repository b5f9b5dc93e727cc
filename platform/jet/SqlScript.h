// Schema scripts: a text of SQL statements kept in the repository, split into
// its statements so that each table's definition can be run on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalis::jet {

struct ScriptStatement {
  std::string sql;        // the statement without its closing semicolon
  std::string kind;       // "TABLE", "INDEX" or "" for any other statement
  std::string table;      // the table created, or the table an index is on
};

// Splits at semicolons outside quotes, brackets and comments; statements that
// hold only comments are dropped.
std::vector<ScriptStatement> splitSqlScript(std::string_view script);

}  // namespace orvalis::jet
