// The upgrade run whenever an office database is opened: ten steps that each
// look at the file first and change only what is missing, so that an
// up-to-date file is left untouched. Each step does its work in one
// transaction, reports its own failure and never keeps the later steps from
// running.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

struct UpgradeResult {
  bool opened = false;          // the file could be opened
  bool officeDatabase = false;  // it has the Client and Test tables
  bool readOnly = false;        // it can only be read: it was not upgraded
  bool damaged = false;         // SQLite's quick check found it damaged
  std::vector<std::string> failedSteps;
};

// Upgrades the database at the current database path.
void UpdateDatabase();
// Upgrades the database at `path`; reports through the database messages.
// A damaged file (OfficeDamage.h) is said first, and upgraded and written
// to only when the operator chooses to work on it as it is.
UpgradeResult upgradeDatabaseAt(const std::string& path);

// The same in two halves, so that the check for damage, which reads the
// whole file, runs beside the start rather than before it: the first
// recognises and opens the file and starts the check, every write to the
// file refused meanwhile; the second (on the window thread, before
// anything may write) waits for the check's answer, says a damaged file,
// and upgrades. Nothing when no opening of `path` is unfinished.
UpgradeResult beginOpeningOffice(const std::string& path);
std::optional<UpgradeResult> finishOpeningOffice(const std::string& path);

// The steps, in the order the upgrade runs them. Each throws jet::DbError on
// failure; upgradeDatabaseAt reports it under the step's name.
void createPolarTestTables(jet::Connection& db);
void UpdateDatabaseCurveTypes(jet::Connection& db);
void UpdateDatabaseAidFields(jet::Connection& db);
void UpdateDatabaseAnsiParameterFields(jet::Connection& db);
void UpdateDatabaseTestTable(jet::Connection& db);
// The columns that only the older program's import writes: the raw header
// words of its curves, its battery size and I/O frequency, and special tests
// 3 and 4 of its audiograms.
void UpdateDatabaseImportFields(jet::Connection& db);
void createNewTables(jet::Connection& db);
void UpdateDatabaseDSL_NALFields(jet::Connection& db);
// The fitting choices a test keeps beyond those columns (the ear's maximum
// output choice); quiet, and a file without the table is passed over.
void UpdateDatabaseFittingChoices(jet::Connection& db);
// The record lists' order indexes (<table>_ListOrder in the schema), the
// client search's, the indexes of the columns a save looks up and those
// the merge finds copies of a source client's records by, where an older
// file lacks them; quiet, and a file that cannot be written is passed over.
void UpdateDatabaseListIndexes(jet::Connection& db);
// Names and identifiers people type (clients', makers', models', personnel
// and instrument names; client and social security numbers, aid and
// instrument serial numbers) stored with blanks at their ends (as they were
// stored before they were trimmed) without them, so that "Lee " is found
// as "Lee", a maker "Hörwerk Süd " is asked about beside "Hörwerk Süd" and
// the serial "S-1 " is the aid S-1's lookalike, never passed over as
// another. Records that then hold one identifier (two aids of a model with
// one serial, two clients with one number) are named in the upgrade's log
// (typedBlanksLogPath), for a person to tell apart. Quiet otherwise, and a
// file that cannot be written is passed over.
void UpdateDatabaseNameBlanks(jet::Connection& db);
// The compared forms of the clients' names and numbers (db/ComparedForms.h),
// their table and its triggers where an older file lacks them, and the forms
// of the clients written since they were last filled (every client's, the
// first time); quiet, and a file that cannot be written is passed over.
void UpdateDatabaseComparedForms(jet::Connection& db);
// The upgrade's log: "UpgradeOrvalisDB.txt" in the program folder.
std::string typedBlanksLogPath();
// The change counters and their triggers (db/ChangeCounters.h) where an
// older file lacks them; quiet, and a file that cannot be written is passed
// over (its lists then follow every change to the file).
void UpdateDatabaseChangeCounters(jet::Connection& db);
// Reports a failure of one column's conversion itself and goes on with the
// next column; throws only when a listed table or column is missing.
void ConvertTextdateToDate(jet::Connection& db);

// Converts one text column to a date column. Texts that are no date are kept
// in the UnconvertedDates table. Returns false after reporting a failure.
bool transferTextToDateType(jet::Connection& db, const std::string& table, const std::string& column);

}  // namespace orvalis::db
