#include "db/UpgradeSteps.h"
#include "db/OfficeDamage.h"
#include "db/OfficeDatabaseFile.h"

#include <sqlite3.h>
#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "db/ChangeCounters.h"
#include "db/ComparedForms.h"
#include "db/CodeTables.h"
#include "db/HeldModels.h"
#include "db/DatabaseState.h"
#include "db/SchemaDefinition.h"
#include "db/TestProvenance.h"
#include "db/TextDates.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

using jet::Connection;
using jet::DbError;
using jet::ErrorKind;
using jet::Params;
using jet::quoteName;
using jet::Transaction;
using jet::Value;

namespace {

using ColumnList = std::vector<std::pair<std::string, std::vector<std::string>>>;

const ColumnList& aidFieldColumns() {
  static const ColumnList list = {
      {"CliAid", {"HAType", "HABattSize", "HAWarrantyDate", "HAPurchaseDate"}},
      {"Client", {"CliHearingLoss"}},
  };
  return list;
}

const ColumnList& dslNalColumns() {
  static const ColumnList list = {
      {"DSLTest",
       {"NALNumOfAids",           "NALChannels",           "NALTubing",
        "NALventing",             "NALThType",             "NALmeasRECDType",
        "NALTransducerTHInputType", "NALRECDEntryType",    "NALREDDEntryType",
        "NALREUGEntryType",       "NALCrvSignalOutputType", "NALprmOutputType1",
        "NALprmOutputType2",      "NALprmGainAt1Selection", "NALprmGainAt2Selection",
        "NALprmGainAt3Selection", "DSLSignalFilter",       "NALWBCT",
        "NALCompThWBSignal",      "NALOrientation",        "NALrefPosition",
        "NALrefMicrophone",       "NALMicExist",           "NALTargetTypeSelection",
        "NALLimiting",            "DSLVersion"}},
      {"DSLTestDefaults",
       {"NALNumOfAids", "NALChannels", "NALLimiting", "NALTubing", "NALventing", "NALThType", "NALmeasRECDType",
        "NALTransducerTHInputType", "NALRECDEntryType", "NALREDDEntryType", "NALREUGEntryType", "NALCompThWBSignal",
        "NALOrientation", "DSLDSignalFilter", "DSLDMax"}},
      {"DSLTestData",
       {"crvState", "CrvSpcWeightType", "CrvSrcType", "CrvSrcVal", "CrvMeasType", "crvMeasTEST", "CrvSignalType"}},
  };
  return list;
}

const std::vector<std::pair<std::string, std::string>>& dateColumns() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"Client", "CliBirthDate"},    {"Client", "CliregDate"},      {"Client", "CliLastEntryDate"},
      {"Instrument", "insmanDate"},  {"Instrument", "insCalibDate"}, {"Personel", "perBirthDate"},
      {"Personel", "perStartDate"},  {"Personel", "perFinishDate"}, {"AidRepair", "repSentDate"},
      {"AidRepair", "repBackDate"},  {"Services", "serDate"},       {"Payments", "payDate"},
  };
  return list;
}

// Creates each listed table that the file lacks, with its indexes; table
// names are compared without regard to case, as SQLite itself compares them.
void createMissingTables(Connection& db, const std::vector<std::string>& tables) {
  std::vector<std::string> missing;
  for (const auto& t : tables)
    if (!db.tableExists(t)) missing.push_back(t);
  if (missing.empty()) return;
  Transaction transaction(db);
  for (const auto& table : missing) {
    for (const auto& statement : tableDefinitionStatements(table)) db.execute(statement);
    if (table == "ServiceTypes")
      for (const auto& row : serviceTypeRows())
        db.insert("ServiceTypes", {{"SerTypeCode", row.code}, {"SerTypeName", row.name}});
  }
  transaction.commit();
}

// What a column step must add: the listed columns each table lacks, and the
// listed tables the file does not have. A missing table does not keep the
// other tables of the step from getting their columns; the step reports it
// once they have them.
struct ColumnPlan {
  std::vector<std::pair<std::string, std::string>> missing;
  std::vector<std::string> absentTables;
};

ColumnPlan planColumns(Connection& db, const ColumnList& list) {
  ColumnPlan plan;
  for (const auto& [table, columns] : list) {
    auto info = db.findTable(table);
    if (!info) {
      plan.absentTables.push_back(table);
      continue;
    }
    for (const auto& column : columns)
      if (!info->find(column)) plan.missing.emplace_back(info->name, column);
  }
  return plan;
}

void reportAbsentTables(const ColumnPlan& plan) {
  if (plan.absentTables.empty()) return;
  std::string names;
  for (const auto& t : plan.absentTables) names += (names.empty() ? "" : ", ") + t;
  throw DbError(ErrorKind::NoSuchTable, "Item not found in this collection: table " + names);
}

// Copies the model's value into a column just added to the individual aids,
// for each aid whose model has a value that is neither empty nor null.
void fillFromModel(Connection& db, const std::string& aidColumn, const std::string& modelColumn) {
  const std::string model = "(SELECT h." + quoteName(modelColumn) +
                            " FROM HearingAid h WHERE h.AidCode = CliAid.AidCode AND h." + quoteName(modelColumn) +
                            " <> '' ORDER BY h.rowid LIMIT 1)";
  db.execute("UPDATE CliAid SET " + quoteName(aidColumn) + " = " + model + " WHERE " + model + " IS NOT NULL");
}

void addColumns(Connection& db, const std::vector<std::pair<std::string, std::string>>& missing) {
  Transaction transaction(db);
  for (const auto& [table, column] : missing) {
    db.addColumn(table, column, columnDeclaration(table, column));
    if (names::sameName(table, "CliAid") && column == "HABattSize") fillFromModel(db, "HABattSize", "AidBattSize");
    if (names::sameName(table, "CliAid") && column == "HAType") fillFromModel(db, "HAType", "AidSubType");
  }
  transaction.commit();
}

// Steps whose columns are added silently skip a file that cannot be written.
void addMissingColumnsQuietly(Connection& db, const ColumnList& list) {
  const ColumnPlan plan = planColumns(db, list);
  if (!plan.missing.empty() && !db.isReadOnly()) addColumns(db, plan.missing);
  reportAbsentTables(plan);
}

std::string today() { return isoDateText(programClock().now()); }

void isoDateFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_null(context);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto order = static_cast<DayMonthOrder>(reinterpret_cast<std::intptr_t>(sqlite3_user_data(context)));
  auto date = textToIsoDate(text ? text : "", order);
  if (date)
    sqlite3_result_text(context, date->c_str(), static_cast<int>(date->size()), SQLITE_TRANSIENT);
  else
    sqlite3_result_null(context);
}

// The conversion reads ambiguous day/month texts in the order of the general
// date format in force, the format the office windows wrote them in.
void registerDateFunction(Connection& db) {
  const DayMonthOrder order = dayMonthOrderOf(shellState().generalDateFormat);
  sqlite3_create_function_v2(db.database().getHandle(), "orvalis_iso_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                             reinterpret_cast<void*>(static_cast<std::intptr_t>(order)), isoDateFunction, nullptr,
                             nullptr, nullptr);
}

std::string stepFailureText(const std::string& step, const DbError& e) {
  return step + "_Error: " + e.description() + ". " + std::to_string(e.number());
}

}  // namespace

void createPolarTestTables(Connection& db) {
  createMissingTables(db, {"PolarTest", "PolarTestCurves", "PolarTestCurveData", "PolarTestDifferenceData"});
}

void createNewTables(Connection& db) {
  createMissingTables(db,
                      {"Services", "Payments", "ServiceTypes", "AudioImpedance", "DSLSaveSelections", "ImportInProgress"});
}

void UpdateDatabaseCurveTypes(Connection& db) {
  // Each code table is completed in one transaction of its own: a table that
  // fails ends the step, and the tables completed before it stay completed.
  for (const auto& table : codeTables()) {
    const std::string t = quoteName(table.table), code = quoteName(table.codeColumn),
                      name = quoteName(table.nameColumn);
    // The first row of each code, in stored order; later rows of a code are
    // never looked at.
    std::map<int, std::pair<std::int64_t, Value>> existing;
    db.forEach("SELECT rowid, " + code + ", " + name + " FROM " + t + " ORDER BY rowid", {},
               [&](const jet::Row& row) {
                 if (row.at(1).isNull()) return true;
                 existing.try_emplace(static_cast<int>(row.at(1).asInteger()), row.at(0).asInteger(), row.at(2));
                 return true;
               });
    std::vector<const CodeRow*> toAdd;
    std::vector<std::pair<std::int64_t, const CodeRow*>> toRename;
    for (const auto& row : table.rows) {
      auto it = existing.find(row.code);
      if (it == existing.end())
        toAdd.push_back(&row);
      else if (!it->second.second.isNull() && it->second.second.asText() != row.name)  // exact: case and blanks count
        toRename.emplace_back(it->second.first, &row);
    }
    if (toAdd.empty() && toRename.empty()) continue;
    Transaction transaction(db);
    for (const auto* row : toAdd)
      db.execute("INSERT INTO " + t + " (" + code + ", " + name + ") VALUES (?, ?)", {row->code, row->name});
    for (const auto& [rowid, row] : toRename)
      db.execute("UPDATE " + t + " SET " + name + " = ? WHERE rowid = ? AND " + name + " <> ? COLLATE BINARY",
                 {row->name, rowid, row->name});
    transaction.commit();
  }
}

void UpdateDatabaseAidFields(Connection& db) { addMissingColumnsQuietly(db, aidFieldColumns()); }

void UpdateDatabaseAnsiParameterFields(Connection& db) { addMissingColumnsQuietly(db, {{"HitPm1", {"RSETS"}}}); }

// Besides the test's user, where each test was measured (db/TestProvenance.h).
void UpdateDatabaseTestTable(Connection& db) {
  addMissingColumnsQuietly(db, {{"Test", {"TstUser", kMeasuredElsewhereColumn, kAudiometerNamedColumn}}});
}

// A file without one of these tables has nothing for the import to extend:
// the table is passed over without a message.
void UpdateDatabaseImportFields(Connection& db) {
  const ColumnPlan plan = planColumns(db, {{"HitTest", {"HitbattSize", "HitIOFr"}},
                                           {"HitCurve", {"HcFlg1", "HcFlg2", "HcHdr1", "HcHdr2", "HcCNum"}},
                                           {"AudioTest", {"AudSpcTst3", "AudSpcTst4"}}});
  if (!plan.missing.empty() && !db.isReadOnly()) addColumns(db, plan.missing);
}

void UpdateDatabaseDSL_NALFields(Connection& db) {
  const ColumnPlan plan = planColumns(db, dslNalColumns());
  if (!plan.missing.empty()) {
    if (db.isReadOnly()) {
      for (std::size_t i = 0; i < plan.missing.size(); ++i)
        showDatabaseMessage("TableDef not Updatable! Unable to complete task.");
    } else {
      addColumns(db, plan.missing);
    }
  }
  reportAbsentTables(plan);
}

void UpdateDatabaseFittingChoices(Connection& db) {
  // A file without the fitting tests' table has no choice to keep; the
  // step before says so.
  const ColumnPlan plan =
      planColumns(db, {{"DSLTest", {"DSLMax", "NALUseBCValues"}}, {"DSLTestDefaults", {"NALUseBCValues"}}});
  if (!plan.missing.empty() && !db.isReadOnly()) addColumns(db, plan.missing);
}

namespace {

// What the upgrade says when two records hold one identifier once the
// blanks at its end are gone: `scope` names the column within which the
// identifier must differ (the model of an aid's serial), `described` the
// rows for the log.
struct IdentifierColumn {
  const char* table;
  const char* key;
  const char* column;
  const char* scope;       // "" for the whole table
  const char* deleteFlag;  // "" where the table keeps none
  const char* what;        // "client number", for the log
  const char* described;   // SQL text naming one row, for the log
};

const std::vector<IdentifierColumn>& identifierColumns() {
  static const char* const kClientNamed =
      "IFNULL(CliName, '') || ' ' || IFNULL(CliLastName, '') || ' (Client Code: ' || CliCode || ')'";
  static const std::vector<IdentifierColumn> columns = {
      {"Client", "CliCode", "CliNo", "", "CliDel", "client number", kClientNamed},
      {"Client", "CliCode", "CliSocSec", "", "CliDel", "social security number", kClientNamed},
      {"CliAid", "CliAidCode", "AidSerialNo", "AidCode", "", "serial number",
       "'Aid Code: ' || CliAidCode || IFNULL(' of the model ' || (SELECT AidModel FROM HearingAid h WHERE h.AidCode = "
       "CliAid.AidCode), '')"},
      {"Instrument", "InsCode", "InsSerialNo", "InsModel", "InsDel", "serial number",
       "'Instrument Code: ' || InsCode || IFNULL(' of the model ' || InsModel, '')"},
  };
  return columns;
}

// The rows that hold one identifier with the row `key` (whose identifier
// lost its blanks), as the office compares what people type: the same
// scope, the same text but for letter case. Each as the log names it.
std::vector<std::string> rowsHoldingTheSame(Connection& db, const IdentifierColumn& c, const Value& key) {
  const std::string table = quoteName(c.table), column = quoteName(c.column);
  const auto ofKey = [&](const std::string& of) {
    return "(SELECT i." + of + " FROM " + table + " i WHERE i." + quoteName(c.key) + " = ?)";
  };
  std::string sql = std::string("SELECT ") + c.described + " FROM " + table + " WHERE " + jet::kFoldCaseFunction + "(" +
                    table + "." + column + ") = " + jet::kFoldCaseFunction + "(" + ofKey(column) + ")";
  Params params{key};
  if (*c.scope) {
    sql += " AND " + table + "." + quoteName(c.scope) + " IS " + ofKey(quoteName(c.scope));
    params.push_back(key);
  }
  if (*c.deleteFlag) sql += " AND " + table + "." + quoteName(c.deleteFlag) + " = 0";
  std::vector<std::string> rows;
  for (const jet::Row& row : db.query(sql + " ORDER BY " + table + "." + quoteName(c.key), params))
    rows.push_back(row.at(0).asText());
  return rows;
}

// Appends the upgrade's notes about one office to its log, whole lines
// only; an office whose notes cannot be written says them in a box, so
// that none goes unsaid.
void appendUpgradeLog(Connection& db, const std::vector<std::string>& notes) {
  std::string entry = "* * *\r\n" + isoDateText(programClock().now()) + " Upgrade of the office database '" +
                      db.path() + "':\r\n";
  for (const std::string& note : notes) entry += note + "\r\n";
  std::ofstream log(typedBlanksLogPath(), std::ios::app | std::ios::binary);
  if (log.write(entry.data(), static_cast<std::streamsize>(entry.size())) && log.flush()) return;
  std::string said;
  for (const std::string& note : notes) said += (said.empty() ? "" : "\n") + note;
  showDatabaseMessage("UpdateDatabaseNameBlanks: " + said);
}

}  // namespace

std::string typedBlanksLogPath() { return (programFolder() / "UpgradeOrvalisDB.txt").string(); }

void UpdateDatabaseNameBlanks(Connection& db) {
  if (db.isReadOnly()) return;
  // Spaces, tabs and no-break spaces, as typedName drops them from what is
  // typed now. One pass over each table, writing only the rows that differ.
  static const char* const kBlanks = "(' ' || char(9) || char(160))";
  std::vector<std::string> tables;
  for (const TypedNameColumn& c : typedNameColumns())
    if (std::find(tables.begin(), tables.end(), c.table) == tables.end()) tables.push_back(c.table);
  std::vector<std::string> collisions;
  for (const std::string& table : tables) {
    const auto info = db.findTable(table);
    if (!info) continue;
    std::string set, differ;
    for (const TypedNameColumn& c : typedNameColumns()) {
      if (c.table != table || !info->find(c.column)) continue;
      const std::string trimmed = std::string("trim(") + c.column + ", " + kBlanks + ")";
      set += (set.empty() ? "" : ", ") + std::string(c.column) + " = " + trimmed;
      differ += (differ.empty() ? "" : " OR ") + std::string(c.column) + " <> " + trimmed;
    }
    if (set.empty()) continue;
    // Looked for first: a read never waits for another workstation, and an
    // office whose names are tidy already is not written at all, so that a
    // program starting while a colleague saves does not queue for the file.
    if (db.query("SELECT 1 FROM " + table + " WHERE " + differ + " LIMIT 1").empty()) continue;
    // The identifiers about to lose their blanks: one that then stands
    // beside another record's is named in the log, for a person to mend.
    std::vector<std::pair<const IdentifierColumn*, Value>> trimmedRows;
    for (const IdentifierColumn& c : identifierColumns()) {
      if (c.table != table || !info->find(c.column) || !info->find(c.key) || (*c.scope && !info->find(c.scope)) ||
          (*c.deleteFlag && !info->find(c.deleteFlag)))
        continue;
      for (const jet::Row& row : db.query(std::string("SELECT ") + quoteName(c.key) + " FROM " + table + " WHERE " +
                                          c.column + " <> trim(" + c.column + ", " + kBlanks + ")"))
        trimmedRows.push_back({&c, row.at(0)});
    }
    try {
      db.execute("UPDATE " + table + " SET " + set + " WHERE " + differ);
    } catch (const DbError& e) {
      // Another program held the office past the wait: the names are tidied
      // at the next start; a save trims what it stores meanwhile.
      if (e.kind() != ErrorKind::Locked) throw;
      return;
    }
    std::set<std::string> said;
    for (const auto& [c, key] : trimmedRows) {
      const std::vector<std::string> holders = rowsHoldingTheSame(db, *c, key);
      if (holders.size() < 2) continue;
      const std::string held = db.scalar(std::string("SELECT ") + quoteName(c->column) + " FROM " + table + " WHERE " +
                                             quoteName(c->key) + " = ?",
                                         {key})
                                   .asText();
      std::string line = "These records now hold one " + std::string(c->what) + " (" + held +
                         "), which blanks at its ends told apart before:";
      for (const std::string& holder : holders) line += "\r\n- " + holder;
      if (said.insert(line).second) collisions.push_back(line);
    }
  }
  if (!collisions.empty()) appendUpgradeLog(db, collisions);
}

void UpdateDatabaseListIndexes(Connection& db) {
  // Index, table, and the columns a file must have for it.
  struct Wanted {
    const char* name;
    const char* table;
    std::vector<std::string> columns;
  };
  static const std::vector<Wanted> indexes = {
      {"Client_ListOrder", "Client", {"CliDel", "CliLastName", "CliName"}},
      {"HearingAid_ListOrder", "HearingAid", {"AidDel", "AidModel"}},
      {"Manufacturer_ListOrder", "Manufacturer", {"ManDel", "ManName"}},
      {"Instrument_ListOrder", "Instrument", {"InsDel", "InsModel"}},
      {"Personel_ListOrder", "Personel", {"PerDel", "PerLastName", "PerName"}},
      {"Client_CliSocSec", "Client", {"CliSocSec"}},
      {"Client_SearchOrder", "Client", {"CliDel", "CliName", "CliLastName"}},
      {"Client_SearchNo", "Client", {"CliDel", "CliNo", "CliName", "CliLastName", "CliZipCode"}},
      {"Client_SearchZipCode", "Client", {"CliDel", "CliZipCode", "CliName", "CliLastName", "CliNo"}},
      {"Client_SearchBirthDate", "Client", {"CliDel", "CliBirthDate"}},
      {"Client_SearchLastVisit", "Client", {"CliDel", "CliLastEntryDate"}},
      // Copies of a source client's records, found by their days whoever
      // holds them now (a client renamed since an earlier merge).
      {"Test_TstDate", "Test", {"TstDate", "TstTypeNo"}},
      {"Services_SerDate", "Services", {"SerDate"}},
      {"Payments_payDate", "Payments", {"payDate"}},
      // A client's or aid's records of one day, however many records of
      // other owners share the day.
      {"Test_ClientDay", "Test", {"CliCode", "TstDate", "TstTypeNo"}},
      {"Test_AidDay", "Test", {"CliAidCode", "TstDate", "TstTypeNo"}},
      {"Services_ClientDay", "Services", {"CliCode", "SerDate"}},
      {"Payments_ClientDay", "Payments", {"CliCode", "payDate"}},
      {"CopiedRecords_ClientKey", "CopiedRecords", {"LinkSource", "SrcClient", "SrcTable", "SrcKey"}},
  };
  // Indexes an earlier version made that another serves now: each costs
  // every write to its table and serves no read.
  static const std::vector<std::string> formerIndexes = {
      // Its columns begin CopiedRecords_ClientKey.
      "CopiedRecords_Client",
  };
  if (db.isReadOnly()) return;
  std::vector<std::string> changes;
  for (const std::string& name : formerIndexes)
    if (db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE", {name})
            .asInteger() > 0)
      changes.push_back("DROP INDEX " + quoteName(name));
  for (const auto& [name, table, columns] : indexes) {
    if (!db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE", {name})
             .asInteger() == 0)
      continue;
    // A file too old for the columns has no list for the index to serve.
    auto info = db.findTable(table);
    bool complete = info.has_value();
    for (const auto& column : columns) complete = complete && info->find(column) != nullptr;
    if (complete) changes.push_back(indexDefinitionStatement(name));
  }
  if (changes.empty()) return;
  Transaction transaction(db);
  for (const auto& sql : changes) db.execute(sql);
  transaction.commit();
}

void UpdateDatabaseComparedForms(Connection& db) { addComparedForms(db); }

void UpdateDatabaseChangeCounters(Connection& db) {
  if (db.isReadOnly()) return;
  addChangeCounters(db);
}

bool transferTextToDateType(Connection& db, const std::string& table, const std::string& column) {
  static const std::string temp = "tempDateField";
  try {
    registerDateFunction(db);
    Transaction transaction(db);
    // A column a trigger names cannot be dropped: the counting triggers go
    // meanwhile, and the upgrade's last step puts them back.
    dropChangeCounters(db, table);
    const std::string t = quoteName(table), c = quoteName(column), tc = quoteName(temp);
    if (db.columnExists(table, temp)) db.dropColumn(table, temp);
    db.addColumn(table, temp, "DATE");
    db.execute("UPDATE " + t + " SET " + tc + " = orvalis_iso_date(" + c + ")");
    // Texts that are no date are kept, with the key of their row, before the
    // text column goes.
    const std::int64_t lost = db.scalar("SELECT count(*) FROM " + t + " WHERE " + tc + " IS NULL AND " + c +
                                        " IS NOT NULL AND trim(CAST(" + c + " AS TEXT)) <> ''")
                                  .asInteger();
    if (lost > 0) {
      createMissingTables(db, {"UnconvertedDates"});
      db.execute("INSERT INTO UnconvertedDates (TableName, ColumnName, RowKey, OriginalText, ConvertedOn) SELECT ?, ?, "
                 "rowid, CAST(" + c + " AS TEXT), ? FROM " + t + " WHERE " + tc + " IS NULL AND " + c +
                     " IS NOT NULL AND trim(CAST(" + c + " AS TEXT)) <> '' ORDER BY rowid",
                 {table, column, today()});
    }
    const std::string realName = db.tableInfo(table).find(column)->name;
    db.dropColumn(table, column);
    db.addColumn(table, realName, "DATE");
    db.execute("UPDATE " + t + " SET " + c + " = " + tc);
    db.dropColumn(table, temp);
    transaction.commit();
    return true;
  } catch (const DbError& e) {
    showDatabaseMessage("transferTextToDateType_ERROR: " + e.description() + " . " + std::to_string(e.number()));
    return false;
  }
}

void ConvertTextdateToDate(Connection& db) {
  for (const auto& [table, column] : dateColumns()) {
    auto info = db.findTable(table);
    if (!info) throw DbError(ErrorKind::NoSuchTable, "Item not found in this collection: table " + table);
    const jet::ColumnInfo* c = info->find(column);
    if (!c) throw DbError(ErrorKind::NoSuchColumn, "Item not found in this collection: " + table + "." + column);
    if (c->isDate()) continue;
    transferTextToDateType(db, info->name, c->name);
  }
}

namespace {

// An office opened by the first half and not yet finished, by canonical path.
std::map<std::string, std::shared_ptr<Connection>>& unfinishedOpenings() {
  static std::map<std::string, std::shared_ptr<Connection>> openings;
  return openings;
}

}  // namespace

UpgradeResult beginOpeningOffice(const std::string& path) {
  UpgradeResult result;
  // The file is looked at read-only first: an empty or foreign file comes
  // out of the check as it went in, without a database header and without a
  // -wal or -shm file beside it.
  try {
    result.officeDatabase = holdsOfficeTables(path);
  } catch (const DbError& e) {
    showDatabaseMessage(stepFailureText("UpdateDatabase", e));
    return result;
  }
  result.opened = true;
  if (!result.officeDatabase) {
    showDatabaseMessage("UpdateDatabase_Error: " + notAnOfficeDatabaseText(path));
    return result;
  }
  // Nothing is written to the file, by the upgrade or by any window, until
  // its check for damage has answered; the check reads it meanwhile. Not
  // even the switch of its journal mode: a file found damaged and not to be
  // worked on stays as it lies, byte for byte.
  jet::ConnectionRegistry::refuseWrites(path, true);
  std::shared_ptr<Connection> db;
  try {
    db = jet::ConnectionRegistry::shared(path);
  } catch (const DbError& e) {
    jet::ConnectionRegistry::refuseWrites(path, false);
    showDatabaseMessage(stepFailureText("UpdateDatabase", e));
    result.opened = false;
    return result;
  }
  startDamageCheck(path);
  unfinishedOpenings()[jet::ConnectionRegistry::canonicalKey(path)] = db;
  return result;
}

std::optional<UpgradeResult> finishOpeningOffice(const std::string& path) {
  auto& openings = unfinishedOpenings();
  const auto found = openings.find(jet::ConnectionRegistry::canonicalKey(path));
  if (found == openings.end()) return std::nullopt;
  const std::shared_ptr<Connection> db = found->second;
  openings.erase(found);
  UpgradeResult result;
  result.opened = result.officeDatabase = true;
  // A damaged file is said before the steps or any window write to it; the
  // operator chooses whether to work on it as it is. Unless he does,
  // nothing is written to it: writes stay refused until the check, and the
  // answer, allow them. Opened again, it is checked afresh.
  OfficeCheck check = officeCheckOf(path);
  // A busy office is no damaged one: another workstation's save held it
  // past the wait. The check is tried again as often as the person asks.
  while (check.busy() && messageBox(busyOfficeCheckText(path, check.words),
                                    BoxStyle(BoxButtons::RetryCancel, BoxIcon::Exclamation),
                                    kBusyOfficeTitle) == BoxAnswer::Retry)
    check = officeCheckOf(path);
  if (check.finding == OfficeCheck::Finding::Unchecked)
    messageBox(uncheckedOfficeText(path, check.words, "It is opened all the same, without the check."), BoxStyle(BoxButtons::OK, BoxIcon::Exclamation));
  if (check.damaged()) {
    const std::string& damage = check.words;
    rememberDamagedOffice(path, true);
    result.damaged = true;
    result.readOnly = true;
    // One that cannot be written is said all the same, with nothing to ask.
    if (db->fileIsReadOnly()) {
      messageBox(damagedReadOnlyOfficeText(path, damage), BoxStyle(BoxButtons::OK, BoxIcon::Exclamation),
                 kDamagedOfficeTitle);
      return result;
    }
    if (messageBox(damagedOfficeText(path, damage),
                   BoxStyle(BoxButtons::YesNo, BoxIcon::Exclamation).withDefaultButton(2),
                   kDamagedOfficeTitle) != BoxAnswer::Yes)
      return result;
    result.readOnly = false;
  } else {
    rememberDamagedOffice(path, false);
  }
  // Written to only as the file itself allows, once the check has answered.
  jet::ConnectionRegistry::refuseWrites(path, false);
  // Said now, when the file opens, rather than first at a save; the steps
  // would only fail one after the other.
  if (db->isReadOnly()) {
    result.readOnly = true;
    showDatabaseMessage("UpdateDatabase_Error: The office database '" + path +
                        "' can only be read: the file, its folder or its disk is write-protected. Its records can be "
                        "looked at, but no change can be saved, and it was not upgraded.");
    return result;
  }

  using Step = void (*)(Connection&);
  static const std::vector<std::pair<const char*, Step>> steps = {
      {"createPolarTestTables", createPolarTestTables},
      {"UpdateDatabaseFieldTypes", nullptr},  // changes nothing; kept in its place in the sequence
      {"UpdateDatabaseCurveTypes", UpdateDatabaseCurveTypes},
      {"UpdateDatabaseAidFields", UpdateDatabaseAidFields},
      {"UpdateDatabaseAnsiParameterFields", UpdateDatabaseAnsiParameterFields},
      {"UpdateDatabaseTestTable", UpdateDatabaseTestTable},
      {"createNewTables", createNewTables},
      {"UpdateDatabaseDSL_NALFields", UpdateDatabaseDSL_NALFields},
      {"UpdateDatabaseFittingChoices", UpdateDatabaseFittingChoices},
      {"ConvertTextdateToDate", ConvertTextdateToDate},
      {"UpdateDatabaseImportFields", UpdateDatabaseImportFields},
      {"UpdateDatabaseListIndexes", UpdateDatabaseListIndexes},
      {"UpdateDatabaseChangeCounters", UpdateDatabaseChangeCounters},
      {"UpdateDatabaseNameBlanks", UpdateDatabaseNameBlanks},
      {"UpdateDatabaseComparedForms", UpdateDatabaseComparedForms},
  };
  for (const auto& [name, step] : steps) {
    if (!step) continue;
    try {
      step(*db);
    } catch (const DbError& e) {
      result.failedSteps.push_back(name);
      if (std::string(name) == "ConvertTextdateToDate")
        showDatabaseMessage("ConvertTextdateToDate_error: " + e.description());
      else
        showDatabaseMessage(stepFailureText(name, e));
    } catch (const std::exception& e) {
      result.failedSteps.push_back(name);
      showDatabaseMessage(std::string(name) + "_Error: " + e.what() + ". " + std::to_string(jet::errorNumberOf(ErrorKind::Other)));
    }
  }
  return result;
}

UpgradeResult upgradeDatabaseAt(const std::string& path) {
  const UpgradeResult begun = beginOpeningOffice(path);
  if (!begun.opened || !begun.officeDatabase) return begun;
  return finishOpeningOffice(path).value_or(begun);
}

void UpdateDatabase() {
  const std::string path = shellState().currentDatabasePath;
  upgradeDatabaseAt(path);
}

}  // namespace orvalis::db
