#include "db/records/OrderedCopy.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "db/records/OrderIndex.h"
#include "jet/SchemaCatalogue.h"

namespace orvalis::db {
namespace {

// The rows this connection changed, by table, as SQLite's update hook
// reports them. The hook misses a few kinds of change (a DELETE without
// WHERE, tables without a rowid); those still show in the connection's total
// change count, so a count the hook did not see makes every copy stale.
struct Watch {
  std::uint64_t seen = 0;
  std::map<std::string, std::uint64_t> byTable;  // lower-case names
  std::uint64_t epoch = 0;                       // counts the times the hook had to be put back
  // The count of the table changed last: a statement changes rows of one
  // table in a run, so most rows cost one comparison.
  std::string lastTable;
  std::uint64_t* lastCount = nullptr;
};

void onRowChanged(void* arg, int, const char*, const char* table, sqlite3_int64) {
  auto* watch = static_cast<Watch*>(arg);
  ++watch->seen;
  if (!table) table = "";
  if (!watch->lastCount || watch->lastTable != table) {
    watch->lastTable = table;
    watch->lastCount = &watch->byTable[jet::lowerName(table)];
  }
  ++*watch->lastCount;
}

struct Stamp {
  std::int64_t dataVersion = 0;
  std::int64_t schemaVersion = 0;
  std::uint64_t epoch = 0;
  std::int64_t unseen = 0;          // changes the hook did not report
  std::uint64_t tableChanges = 0;   // changes to the tables the copy reads
  bool operator==(const Stamp&) const = default;
};

struct Made {
  std::string query;
  std::vector<std::string> tables;  // lower-case names of the tables it reads
  OrderedCopy copy;
  Stamp stamp;
  std::uint64_t lastUse = 0;
};

struct ConnectionCopies {
  std::unique_ptr<Watch> watch = std::make_unique<Watch>();
  std::vector<Made> made;
};

// The copies made, by connection. A connection closed and another opened at
// the same address has neither the hook nor the TEMP tables: the hook is
// found missing (every copy then counts as stale) and an entry is trusted
// only while its table is there.
struct Registry {
  std::mutex lock;
  std::map<sqlite3*, ConnectionCopies> byConnection;
  std::uint64_t uses = 0;
  std::uint64_t named = 0;
};
Registry& registry() {
  // Never destroyed: a connection still open while the program ends keeps
  // the hook, and with it a pointer into this registry.
  static Registry* r = new Registry;
  return *r;
}

// The connection's copies with the hook in place on it.
ConnectionCopies& copiesOf(sqlite3* handle) {
  ConnectionCopies& copies = registry().byConnection[handle];
  Watch* watch = copies.watch.get();
  if (sqlite3_update_hook(handle, &onRowChanged, watch) != watch) ++watch->epoch;
  return copies;
}

Stamp stampOf(jet::Connection& db, const Watch& watch, const std::vector<std::string>& tables) {
  // Another connection's commit changes data_version; this connection's own
  // writes show in the hook's counts by table and in its total change count
  // (making a copy with CREATE TABLE AS counts none), and a table made anew
  // under its name (an upgrade's rebuild) in the file's schema version.
  Stamp s;
  s.dataVersion = db.scalar("PRAGMA data_version").asInteger();
  s.schemaVersion = db.scalar("PRAGMA main.schema_version").asInteger();
  s.epoch = watch.epoch;
  s.unseen = sqlite3_total_changes64(db.database().getHandle()) - static_cast<std::int64_t>(watch.seen);
  for (const std::string& t : tables)
    if (auto it = watch.byTable.find(t); it != watch.byTable.end()) s.tableChanges += it->second;
  return s;
}

// Every name in the query that is a table of the file: the tables whose
// changes make the copy stale.
std::vector<std::string> tablesRead(jet::Connection& db, const std::string& query) {
  std::set<std::string> names;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) names.insert(jet::lowerName(word));
    word.clear();
  };
  for (char c : query) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
      word += c;
    else
      flush();
  }
  flush();
  std::vector<std::string> tables;
  for (const jet::Row& r : db.query("SELECT name FROM sqlite_master WHERE type = 'table'"))
    if (names.count(jet::lowerName(r.at(0).asText()))) tables.push_back(jet::lowerName(r.at(0).asText()));
  return tables;
}

bool tableThere(jet::Connection& db, const std::string& quoted) {
  const std::string bare = quoted.substr(1, quoted.size() - 2);
  return !db.scalar("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?", {jet::Value(bare)}).isNull();
}

void drop(jet::Connection& db, const std::string& quoted) {
  try {
    db.execute("DROP TABLE IF EXISTS temp." + quoted);
  } catch (const std::exception&) {
    // A copy that cannot go now (a statement still reading it) goes with the connection.
  }
}

}  // namespace

OrderedCopy ensureOrderedCopy(jet::Connection& db, const std::string& query) {
  sqlite3* handle = db.database().getHandle();
  Registry& r = registry();
  std::string stale;
  std::vector<std::string> tables;
  Watch* watch = nullptr;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    ConnectionCopies& copies = copiesOf(handle);
    watch = copies.watch.get();
    for (auto it = copies.made.begin(); it != copies.made.end(); ++it) {
      if (it->query != query) continue;
      if (it->stamp == stampOf(db, *watch, it->tables) && tableThere(db, it->copy.table)) {
        it->lastUse = ++r.uses;
        return it->copy;
      }
      stale = it->copy.table;
      tables = it->tables;
      copies.made.erase(it);
      break;
    }
  }
  if (!stale.empty()) drop(db, stale);
  if (tables.empty()) tables = tablesRead(db, query);

  std::string name;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    name = "\"orvalis ordered copy " + std::to_string(++r.named) + "\"";
  }
  // The stamp is read before the copy is made: a commit by another program
  // while it is being made leaves it stale, never wrongly fresh.
  const Stamp before = stampOf(db, *watch, tables);
  db.execute("CREATE TEMP TABLE " + name + " AS " + query);
  OrderedCopy copy{name, 0};
  const jet::Value last = db.scalar("SELECT MAX(rowid) FROM temp." + name);
  copy.rows = last.isNull() ? 0 : last.asInteger();

  std::vector<std::string> old;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto& made = r.byConnection[handle].made;
    made.push_back({query, tables, copy, before, ++r.uses});
    while (made.size() > kOrderedCopiesKept) {
      auto oldest = made.begin();
      for (auto it = made.begin(); it != made.end(); ++it)
        if (it->lastUse < oldest->lastUse) oldest = it;
      old.push_back(oldest->copy.table);
      made.erase(oldest);
    }
  }
  for (const std::string& table : old) drop(db, table);
  return copy;
}

bool orderedCopyFresh(jet::Connection& db, const OrderedCopy& copy) {
  if (copy.table.empty()) return false;
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    ConnectionCopies& copies = copiesOf(db.database().getHandle());
    bool fresh = false;
    for (const Made& m : copies.made)
      fresh = fresh || (m.copy.table == copy.table && m.stamp == stampOf(db, *copies.watch, m.tables));
    if (!fresh) return false;
  }
  return tableThere(db, copy.table);
}

std::string collationOfColumn(jet::Connection& db, const std::string& qualified) {
  const auto dot = qualified.find('.');
  if (dot == std::string::npos) return "BINARY";
  return collationOf(db, qualified.substr(0, dot), qualified.substr(dot + 1));
}

}  // namespace orvalis::db
