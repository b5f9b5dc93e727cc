// The office database's schema as kept in the repository (schema/base.sql for
// the base and code tables, schema/upgrade_tables.sql for the tables the
// upgrade creates). Everything that creates a table or adds a column takes
// its definition from here, so a column has one declaration everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalis::db {

const char* baseSchemaSql();
const char* upgradeTablesSql();

// The CREATE TABLE statement of `table` followed by its CREATE INDEX
// statements, from the base or the upgrade script; empty when neither
// defines the table.
std::vector<std::string> tableDefinitionStatements(std::string_view table);

// The CREATE INDEX statement of the index named `index` in the base or the
// upgrade script; empty when neither defines it.
std::string indexDefinitionStatement(std::string_view index);

// The declaration of one column as its table defines it, ready for ADD COLUMN
// ("TEXT(50) COLLATE NOCASE", "INTEGER NOT NULL DEFAULT 0"). Throws when the
// schema does not define the column.
std::string columnDeclaration(std::string_view table, std::string_view column);

}  // namespace orvalis::db
