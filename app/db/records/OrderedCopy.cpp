#include "db/records/OrderedCopy.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <vector>

namespace orvalis::db {
namespace {

struct Stamp {
  std::int64_t dataVersion = 0;
  std::int64_t totalChanges = 0;
  bool operator==(const Stamp&) const = default;
};

struct Made {
  std::string query;
  OrderedCopy copy;
  Stamp stamp;
  std::uint64_t lastUse = 0;
};

// The copies made, by connection. A connection closed and another opened at
// the same address finds none of its TEMP tables, so an entry is trusted
// only while its table is there.
struct Registry {
  std::mutex lock;
  std::map<sqlite3*, std::vector<Made>> byConnection;
  std::uint64_t uses = 0;
  std::uint64_t named = 0;
};
Registry& registry() {
  static Registry r;
  return r;
}

Stamp stampOf(jet::Connection& db) {
  // Another connection's commit changes data_version; this connection's own
  // writes show only in its change count, which counts every row inserted,
  // changed or deleted (making a copy with CREATE TABLE AS counts none).
  return {db.scalar("PRAGMA data_version").asInteger(), sqlite3_total_changes64(db.database().getHandle())};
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
  const Stamp now = stampOf(db);
  std::string stale;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto& made = r.byConnection[handle];
    for (auto it = made.begin(); it != made.end(); ++it) {
      if (it->query != query) continue;
      if (it->stamp == now && tableThere(db, it->copy.table)) {
        it->lastUse = ++r.uses;
        return it->copy;
      }
      stale = it->copy.table;
      made.erase(it);
      break;
    }
  }
  if (!stale.empty()) drop(db, stale);

  std::string name;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    name = "\"orvalis ordered copy " + std::to_string(++r.named) + "\"";
  }
  // The stamp is read before the copy is made: a commit by another program
  // while it is being made leaves it stale, never wrongly fresh.
  const Stamp before = stampOf(db);
  db.execute("CREATE TEMP TABLE " + name + " AS " + query);
  OrderedCopy copy{name, 0};
  const jet::Value last = db.scalar("SELECT MAX(rowid) FROM temp." + name);
  copy.rows = last.isNull() ? 0 : last.asInteger();

  std::vector<std::string> old;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    auto& made = r.byConnection[handle];
    made.push_back({query, copy, before, ++r.uses});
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
  const Stamp now = stampOf(db);
  {
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.byConnection.find(db.database().getHandle());
    if (found == r.byConnection.end()) return false;
    bool fresh = false;
    for (const Made& m : found->second) fresh = fresh || (m.copy.table == copy.table && m.stamp == now);
    if (!fresh) return false;
  }
  return tableThere(db, copy.table);
}

std::string collationOfColumn(jet::Connection& db, const std::string& qualified) {
  const auto dot = qualified.find('.');
  if (dot == std::string::npos) return "BINARY";
  const std::string table = qualified.substr(0, dot);
  const std::string column = qualified.substr(dot + 1);
  const char* type = nullptr;
  const char* collation = nullptr;
  int notNull = 0, primaryKey = 0, autoIncrement = 0;
  if (sqlite3_table_column_metadata(db.database().getHandle(), nullptr, table.c_str(), column.c_str(), &type,
                                    &collation, &notNull, &primaryKey, &autoIncrement) != SQLITE_OK ||
      !collation)
    return "BINARY";
  return collation;
}

}  // namespace orvalis::db
