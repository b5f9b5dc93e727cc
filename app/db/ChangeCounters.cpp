/*
 * Builds the triggers that count writes to the office tables, and reads their counts back as
 * stamps. addChangeCounters compares the file with the counted tables and the trigger events and
 * runs only the statements that are lacking; from then on SQLite does the counting inside each
 * write. changeStamp keeps what it read in a CounterWatch attached to the connection, and has
 * readCounters refill it once the data version or the connection's own change total has moved.
 * rowChangesBetween takes two such counts and fetches the keys noted between them.
 */
#include "db/ChangeCounters.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <map>
#include <set>

#include "db/SchemaDefinition.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "textcase/NameCase.h"

namespace orvalis::db {
namespace {

using jet::quoteName;

// A null key stands for the side of the row an event lacks: OLD for an insert, NEW for a delete.
// Having both marks the update, which is how triggerSql and triggerCurrent pick out the one
// trigger with a WHEN condition.
struct TriggerEvent {
  const char* name;  // in the trigger's name
  const char* when;  // AFTER ...
  const char* oldKey;
  const char* newKey;
};
constexpr TriggerEvent kEvents[] = {{"Inserted", "INSERT", nullptr, "NEW"},
                                    {"Changed", "UPDATE", "OLD", "NEW"},
                                    {"Deleted", "DELETE", "OLD", nullptr}};

std::string triggerName(const CountedTable& t, const TriggerEvent& e) {
  return std::string(t.table) + "_Counted_" + e.name;
}

// Quotes inside the text are not doubled, so this is for the fixed names of countedTables(), not
// for text from elsewhere.
std::string literal(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> columnsOf(jet::Connection& db, const std::string& table) {
  std::vector<std::string> columns;
  for (const jet::Row& r : db.query("SELECT name FROM pragma_table_info(?)", {jet::Value(table)}))
    columns.push_back(r.at(0).asText());
  return columns;
}

// A row written back as it was read changes nothing a list shows, and is
// not counted: a change of any column is, letter case included.
std::string changedCondition(const std::vector<std::string>& columns) {
  // IS NOT treats null as a value: null to 5 counts and null to null does not, where <> would give
  // null for both. COLLATE BINARY overrides a column collation that takes "smith" and "SMITH" as
  // equal.
  std::string when;
  for (const std::string& c : columns)
    when += (when.empty() ? " WHEN " : " OR ") + std::string("OLD.") + quoteName(c) + " IS NOT NEW." + quoteName(c) +
            " COLLATE BINARY";
  return when;
}

// Advances the table's counter and notes the row in the ring slot of the
// new count, both in the writer's own transaction.
std::string triggerSql(jet::Connection& db, const CountedTable& t, const TriggerEvent& e) {
  const std::string name = literal(t.table);
  auto key = [&](const char* row) { return row ? std::string(row) + "." + quoteName(t.key) : std::string("NULL"); };
  const std::string when = e.oldKey && e.newKey ? changedCondition(columnsOf(db, t.table)) : std::string();
  // The UPDATE must come first, as the INSERT takes its slot and number from the count just
  // advanced. Count 130 goes to slot 130 % 64 = 2, where change 66 was.
  return "CREATE TRIGGER " + quoteName(triggerName(t, e)) + " AFTER " + e.when + " ON " + quoteName(t.table) + when +
         " BEGIN UPDATE TableChanges SET TblChanges = TblChanges + 1 WHERE TblName = " + name +
         "; INSERT OR REPLACE INTO RowChanges (RowTable, RowSlot, RowChange, RowOldKey, RowNewKey) SELECT TblName, "
         "TblChanges % " + std::to_string(kRowChangesKept) + ", TblChanges, " + key(e.oldKey) + ", " + key(e.newKey) +
         " FROM TableChanges WHERE TblName = " + name + "; END";
}

// Whether a trigger in the file is as it would be made now: the update
// trigger names every column the table has (an upgrade may have added one).
bool triggerCurrent(jet::Connection& db, const CountedTable& t, const TriggerEvent& e, const std::string& sql) {
  // Insert and delete triggers name no column but the key, so one that is there needs no
  // comparing.
  if (!(e.oldKey && e.newKey)) return true;
  // The blank after the name matches what changedCondition writes before IS NOT. The trigger body
  // also names the old key, but with a comma after it, so that mention does not pass for a
  // compared column. The two texts must be changed together, or update triggers are made again at
  // each call.
  for (const std::string& c : columnsOf(db, t.table))
    if (sql.find("OLD." + quoteName(c) + " ") == std::string::npos) return false;
  return true;
}

// What the connection last read of the counters, and when: read again only
// after another connection's commit, a change of its own or a new schema.
struct CounterWatch {
  bool read = false;
  std::int64_t dataVersion = 0;
  std::int64_t ownChanges = 0;
  // Differs from the file's schema number at the start, so that the first readCounters looks the
  // triggers up.
  std::int64_t schema = -1;
  std::set<std::string> triggered;  // lower-case tables with all their triggers
  std::map<std::string, std::int64_t> counts;
  // The file's data version as last looked at, and when another
  // connection's commit was last seen by it changing.
  std::optional<std::int64_t> versionSeen;
  std::optional<std::chrono::steady_clock::time_point> othersWroteAt;
};

// The first look only sets a baseline and reports no write. versionSeen is kept apart from
// dataVersion because othersWroteWithin moves it without reading the counters; with one field for
// both, the next changeStamp would take its old counts as current.
void noteDataVersion(CounterWatch& watch, std::int64_t dataVersion) {
  if (watch.versionSeen && *watch.versionSeen != dataVersion) watch.othersWroteAt = std::chrono::steady_clock::now();
  watch.versionSeen = dataVersion;
}

// Needed beside data_version, which moves for commits of other connections but not for this
// connection's own.
std::int64_t totalChanges(jet::Connection& db) { return sqlite3_total_changes64(db.database().getHandle()); }

void readCounters(jet::Connection& db, CounterWatch& watch) {
  const std::int64_t schema = db.scalar("PRAGMA schema_version").asInteger();
  // Creating or dropping a trigger or table moves schema_version, so the trigger names are looked
  // up again only then, while the counts are read at each call.
  if (schema != watch.schema) {
    // The counters are trusted only for tables whose three triggers are there.
    std::set<std::string> triggers;
    for (const jet::Row& r : db.query("SELECT name FROM sqlite_master WHERE type = 'trigger'"))
      triggers.insert(names::lowerName(r.at(0).asText()));
    watch.triggered.clear();
    for (const CountedTable& t : countedTables()) {
      bool all = true;
      for (const TriggerEvent& e : kEvents) all = all && triggers.count(names::lowerName(triggerName(t, e))) > 0;
      if (all) watch.triggered.insert(names::lowerName(t.table));
    }
    watch.schema = schema;
  }
  watch.counts.clear();
  if (watch.triggered.empty()) return;
  try {
    for (const jet::Row& r : db.query("SELECT TblName, TblChanges FROM TableChanges"))
      if (!r.at(0).isNull() && watch.triggered.count(names::lowerName(r.at(0).asText())))
        watch.counts[names::lowerName(r.at(0).asText())] = r.at(1).asInteger();
  } catch (const jet::DbError&) {
    // A map filled halfway is emptied, so that changeStamp finds no count and falls back to the
    // versions of the whole file.
    watch.counts.clear();
  }
}

}  // namespace

const std::vector<CountedTable>& countedTables() {
  static const std::vector<CountedTable> tables = {
      {"Client", "CliCode"},      {"HearingAid", "AidCode"}, {"CliAid", "CliAidCode"}, {"Manufacturer", "ManCode"},
      {"Instrument", "InsCode"}, {"Personel", "PerCode"},   {"AidRepair", "RepCode"},
      {"Services", "SerCode"},   {"Payments", "payCode"}};
  return tables;
}

// Statements are gathered before anything is written, in the order they depend on each other: the
// two tables, then a table's counter row, then its triggers.
void addChangeCounters(jet::Connection& db) {
  std::vector<std::string> statements;
  for (const char* table : {"TableChanges", "RowChanges"})
    if (!db.tableExists(table))
      for (const std::string& sql : tableDefinitionStatements(table)) statements.push_back(sql);
  std::map<std::string, std::string> triggers;
  for (const jet::Row& r : db.query("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"))
    triggers[names::lowerName(r.at(0).asText())] = r.at(1).asText();
  std::set<std::string> counted;
  if (db.tableExists("TableChanges"))
    for (const jet::Row& r : db.query("SELECT TblName FROM TableChanges"))
      if (!r.at(0).isNull()) counted.insert(names::lowerName(r.at(0).asText()));
  for (const CountedTable& t : countedTables()) {
    if (!db.tableExists(t.table)) continue;
    // The triggers only UPDATE the counter, so without this row they would count nothing. A row
    // already there keeps its count, as going back to 0 could make an old stamp look current.
    if (!counted.count(names::lowerName(t.table)))
      statements.push_back("INSERT INTO TableChanges (TblName, TblChanges) VALUES (" + literal(t.table) + ", 0)");
    for (const TriggerEvent& e : kEvents) {
      const auto there = triggers.find(names::lowerName(triggerName(t, e)));
      if (there != triggers.end() && triggerCurrent(db, t, e, there->second)) continue;
      // An outdated trigger goes first, since CREATE TRIGGER fails while the name is taken.
      if (there != triggers.end()) statements.push_back("DROP TRIGGER " + quoteName(triggerName(t, e)));
      statements.push_back(triggerSql(db, t, e));
    }
  }
  if (statements.empty()) return;
  jet::Transaction transaction(db);
  for (const std::string& sql : statements) db.execute(sql);
  transaction.commit();
}

// Splits the text into words and keeps the tables whose name is among them: "SELECT CliName FROM
// Client" gives select, cliname, from and client, and so Client. A column or quoted text spelled
// like a table also brings that table in, which costs only a needless reading.
std::vector<std::string> tablesNamedIn(jet::Connection& db, const std::string& text) {
  std::set<std::string> names;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) names.insert(names::lowerName(word));
    word.clear();
  };
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
      word += c;
    else
      flush();
  }
  // A name at the very end has no separator after it to flush it.
  flush();
  std::vector<std::string> tables;
  for (const jet::Row& r : db.query("SELECT name FROM main.sqlite_master WHERE type = 'table'"))
    if (names.count(names::lowerName(r.at(0).asText()))) tables.push_back(r.at(0).asText());
  return tables;
}

void dropChangeCounters(jet::Connection& db, const std::string& table) {
  for (const CountedTable& t : countedTables())
    if (names::sameName(t.table, table))
      for (const TriggerEvent& e : kEvents) db.execute("DROP TRIGGER IF EXISTS " + quoteName(triggerName(t, e)));
}

ChangeStamp changeStamp(jet::Connection& db, const std::vector<std::string>& tables) {
  CounterWatch& watch = db.attached<CounterWatch>();
  const std::int64_t dataVersion = db.scalar("PRAGMA data_version").asInteger();
  noteDataVersion(watch, dataVersion);
  const std::int64_t own = totalChanges(db);
  if (!watch.read || dataVersion != watch.dataVersion || own != watch.ownChanges) {
    readCounters(db, watch);
    watch.read = true;
    watch.dataVersion = dataVersion;
    watch.ownChanges = own;
  }
  ChangeStamp stamp;
  stamp.schema = watch.schema;
  stamp.counted = !tables.empty();
  for (const std::string& t : tables) {
    const auto it = watch.counts.find(names::lowerName(t));
    // One table without a count makes the whole stamp uncounted, since a write to that table could
    // not be told from the others' counts.
    if (it == watch.counts.end()) {
      stamp.counted = false;
      break;
    }
    stamp.counts.push_back(it->second);
  }
  // The file-wide numbers are filled in only here. In a counted stamp they would make two stamps
  // differ after a write to a table nobody asked about.
  if (!stamp.counted) {
    stamp.counts.clear();
    stamp.dataVersion = dataVersion;
    stamp.ownChanges = own;
  }
  return stamp;
}

bool othersWroteWithin(jet::Connection& db, std::chrono::milliseconds within) {
  CounterWatch& watch = db.attached<CounterWatch>();
  noteDataVersion(watch, db.scalar("PRAGMA data_version").asInteger());
  return watch.othersWroteAt && std::chrono::steady_clock::now() - *watch.othersWroteAt < within;
}

std::optional<std::vector<RowChange>> rowChangesBetween(jet::Connection& db, const std::string& table,
                                                        std::int64_t since, std::int64_t upTo) {
  std::vector<RowChange> changes;
  if (upTo <= since) return changes;
  // The ring can hold a span of exactly 64 changes; at 65 the first must have been written over,
  // so no query is made.
  if (upTo - since > kRowChangesKept) return std::nullopt;
  try {
    for (const jet::Row& r : db.query("SELECT RowOldKey, RowNewKey FROM RowChanges WHERE RowTable = ? AND "
                                      "RowChange > ? AND RowChange <= ? ORDER BY RowChange",
                                      {jet::Value(table), jet::Value(since), jet::Value(upTo)})) {
      RowChange c;
      if (!r.at(0).isNull()) c.oldKey = r.at(0).asInteger();
      if (!r.at(1).isNull()) c.newKey = r.at(1).asInteger();
      changes.push_back(c);
    }
  } catch (const jet::DbError&) {
    return std::nullopt;
  }
  // A slot written over by a later change no longer names its row.
  if (static_cast<std::int64_t>(changes.size()) != upTo - since) return std::nullopt;
  return changes;
}

}  // namespace orvalis::db
