/*
 * Cuts table and index statements as text out of the two schema scripts, and rebuilds a column's
 * declaration from a database in memory into which both scripts were run. The text searches read
 * the base script first and go on to the upgrade script when it gave nothing. Only a column
 * question needs the database, which the first such question builds and later ones share.
 */
#include "db/SchemaDefinition.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "jet/Connection.h"
#include "jet/SqlScript.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

namespace {

// The whole schema, built once in memory, answers questions about columns.
jet::Connection& schemaInMemory() {
  // If a script throws, the flag stays unset and the next call builds a new database.
  static std::once_flag once;
  static std::shared_ptr<jet::Connection> connection;
  std::call_once(once, [] {
    connection = jet::Connection::createInMemory();
    connection->executeScript(baseSchemaSql());
    connection->executeScript(upgradeTablesSql());
  });
  return *connection;
}

}  // namespace

std::vector<std::string> tableDefinitionStatements(std::string_view table) {
  std::vector<std::string> out;
  for (const char* script : {baseSchemaSql(), upgradeTablesSql()}) {
    for (const auto& s : jet::splitSqlScript(script))
      if (!s.kind.empty() && names::sameName(s.table, table)) out.push_back(s.sql);
    // All statements come from one script: once the base script names the table, the upgrade
    // script is not searched.
    if (!out.empty()) break;
  }
  return out;
}

std::string indexDefinitionStatement(std::string_view index) {
  for (const char* script : {baseSchemaSql(), upgradeTablesSql()})
    for (const auto& s : jet::splitSqlScript(script)) {
      if (s.kind != "INDEX") continue;
      // "CREATE INDEX <name> ON ...": the name is the third word.
      std::size_t at = 0;
      // In "CREATE INDEX ByName ON T (A)" two rounds leave `at` at 12, the blank after INDEX; the
      // name then runs from 13 up to 19.
      for (int word = 0; word < 2 && at != std::string::npos; ++word) {
        at = s.sql.find_first_not_of(" \t\r\n", at);
        at = at == std::string::npos ? at : s.sql.find_first_of(" \t\r\n", at);
      }
      if (at == std::string::npos) continue;
      at = s.sql.find_first_not_of(" \t\r\n", at);
      const std::size_t end = s.sql.find_first_of(" \t\r\n(", at);
      if (at != std::string::npos && names::sameName(s.sql.substr(at, end - at), index))
        return s.sql.substr(s.sql.find_first_not_of(" \t\r\n"));
    }
  return {};
}

std::string columnDeclaration(std::string_view table, std::string_view column) {
  auto info = schemaInMemory().findTable(table);
  const jet::ColumnInfo* c = info ? info->find(column) : nullptr;
  if (!c) throw std::logic_error("The schema defines no column " + std::string(table) + "." + std::string(column));
  std::string declaration = c->declaredType;
  // COLLATE NOCASE goes on every text column, without asking which collation the script gave it.
  if (c->isText()) declaration += " COLLATE NOCASE";
  if (c->notNull) declaration += " NOT NULL";
  if (!c->defaultValue.empty()) declaration += " DEFAULT " + c->defaultValue;
  return declaration;
}

}  // namespace orvalis::db
