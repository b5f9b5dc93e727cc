// The office database file: where the current one is, the template a new one
// is made from, the backup copy, and a new empty database.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

inline constexpr const char* kDefaultDatabaseName = "Orvalis0.mdb";
inline constexpr const char* kTemplateDatabaseName = "OrvalisTemp0.mdb";
inline constexpr const char* kBackupFolderName = "BackUps";
inline constexpr const char* kBackupDatabaseName = "Orvalis_BackUp.mdb";

// The 24 tables a new database is emptied of, children before parents.
const std::vector<std::string>& tablesEmptiedByCreateDB();

// The shared connection to the database at the current database path, for
// the windows and procedures opened while it is current. Throws jet::DbError.
std::shared_ptr<jet::Connection> currentDatabase();

// Program folder + "Templates/OrvalisTemp0.mdb", "BackUps/Orvalis_BackUp.mdb".
std::string defaultTemplatePath();
std::string backupDatabasePath();

// The text that refuses a file without the office tables.
std::string notAnOfficeDatabaseText(const std::string& path);

// Whether the file has the Client and Test tables, looked at through a
// read-only open. Throws jet::DbError when it cannot be read as a database.
bool holdsOfficeTables(const std::string& path);

// Looks at the file without writing to it (a read-only open) and throws
// jet::DbError when it is not an office database: NotADatabase with
// `notAnOfficeDatabaseText` when it has no Client and Test tables, or the
// error of the open (missing, damaged, not a database at all). Every
// connection the program opens for writing passes this first, so a file of
// another program is never changed.
void recogniseOfficeDatabase(const std::string& path);

// Whether `path` names an office database, without a word to the operator.
bool isUsableOfficeDatabase(const std::string& path);

// Makes a new, empty office database at `path` from the template: a compacted
// copy of the template with the 24 tables emptied in one transaction; the
// code tables and the upgrade's tables keep their rows. Refuses an existing
// file. Shows its own messages; true when the database was made.
bool CreateDB(const std::string& path);

// Copies the current database to the backup file in the BackUps folder,
// creating the folder when missing. Shows its own messages.
bool SaveToBackUpDatabase();
bool BackUpDatabase(const std::string& from, const std::string& to);
// Writes a compacted copy of `from` to `to`. The copy is made beside the
// target under a temporary name and then renamed over it, so a failed copy
// leaves the previous file at `to` as it was.
bool CreateRep(const std::string& from, const std::string& to);
// Removes what copies to `target` that were killed before they finished left
// beside it (the temporary and its journal). The start-up runs it for the
// backup file. The number of files removed.
int removeLeftoverCopyTemporaries(const std::string& target);

// Start-up: reads the current database path from "DB Files"/"Default"; when
// it is empty or names a missing file, falls back to the default database
// (and writes it back) or warns that there is none. True when the current
// path then names an existing file.
bool loadCurrentDatabasePath();

// Writes a complete template database (every table, index and code row) at
// `path`, which must not exist. Throws jet::DbError on failure.
void createTemplateDatabase(const std::string& path);

// First start: makes the template in the program folder's Templates folder
// when it is missing, and the default database from it when that is missing.
// False with a message in `error` when either cannot be made.
bool layOutOfficeDatabase(const std::filesystem::path& programFolder, std::string& error);

}  // namespace orvalis::db
