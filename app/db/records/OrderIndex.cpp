#include "db/records/OrderIndex.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <tuple>

#include "db/ChangeCounters.h"
#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::db {
namespace {

// The index's columns after the delete flag: a column named again is left
// out (its second place changes nothing), the key closes the list (a column
// after it changes nothing either), and the directions are turned so that
// the first column reads forwards; the index is then read backwards for the
// order turned round.
std::vector<OrderColumn> indexColumns(const OrderIndexRequest& request) {
  std::vector<OrderColumn> out;
  for (const OrderColumn& c : request.columns) {
    bool seen = false;
    for (const OrderColumn& o : out) seen = seen || names::sameName(o.column, c.column);
    if (seen) continue;
    out.push_back(c);
    if (names::sameName(c.column, request.key.column)) break;
  }
  if (out.empty() || !names::sameName(out.back().column, request.key.column)) out.push_back(request.key);
  if (out.front().descending)
    for (OrderColumn& c : out) c.descending = !c.descending;
  return out;
}

struct IndexColumn {
  std::string name;
  bool descending = false;
  std::string collation;
};

// The columns an index orders its entries by: its own, then the key when
// it does not name it (every index ends with the row's key, ascending).
std::vector<IndexColumn> orderedBy(jet::Connection& db, const std::string& index, const std::string& key) {
  std::vector<IndexColumn> out;
  for (const jet::Row& c :
       db.query("SELECT name, \"desc\", coll, key, cid FROM pragma_index_xinfo(?) ORDER BY seqno", {index})) {
    const bool own = c.at(3).asInteger() != 0;
    if (!own) {
      if (c.at(4).asInteger() == -1 && (out.empty() || !names::sameName(out.back().name, key)))
        out.push_back({key, false, "BINARY"});
      break;
    }
    if (c.at(0).isNull()) return {};  // an expression
    out.push_back({c.at(0).asText(), c.at(1).asInteger() != 0, c.at(2).asText()});
  }
  return out;
}

bool serves(jet::Connection& db, const std::string& index, const OrderIndexRequest& request,
            const std::vector<OrderColumn>& wanted) {
  const std::vector<IndexColumn> columns = orderedBy(db, index, request.key.column);
  if (columns.size() != wanted.size() + 1) return false;
  if (!names::sameName(columns[0].name, request.deleteFlag)) return false;
  int sameWay = 0, turned = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const IndexColumn& c = columns[i + 1];
    if (!names::sameName(c.name, wanted[i].column)) return false;
    if (!names::sameName(c.collation, collationOf(db, request.table, wanted[i].column))) return false;
    (c.descending == wanted[i].descending ? sameWay : turned) += 1;
  }
  return sameWay == 0 || turned == 0;
}

// Orders already found served, by file, table and columns, with the schema
// version they were found in: a list refreshed again asks nothing of the
// file. Orders found to have no room likewise, until the schema changes.
struct Found {
  std::mutex lock;
  std::map<std::tuple<std::string, std::string>, std::int64_t> versions;
  std::map<std::tuple<std::string, std::string>, std::int64_t> noRoom;
};
Found& found() {
  static Found f;
  return f;
}

std::string signature(const OrderIndexRequest& request, const std::vector<OrderColumn>& columns) {
  std::string s = names::lowerName(request.table) + "|" + names::lowerName(request.deleteFlag);
  for (const OrderColumn& c : columns) s.append("|").append(names::lowerName(c.column)).append(c.descending ? "-" : "+");
  return s;
}

std::int64_t schemaVersion(jet::Connection& db) { return db.scalar("PRAGMA schema_version").asInteger(); }

bool findServing(jet::Connection& db, const OrderIndexRequest& request, const std::vector<OrderColumn>& wanted) {
  for (const jet::Row& index : db.query("SELECT name FROM pragma_index_list(?) WHERE partial = 0", {request.table}))
    if (serves(db, index.at(0).asText(), request, wanted)) return true;
  return false;
}

bool isMadeName(const std::string& name) { return names::lowerName(name).find("_order_") != std::string::npos; }

// Bytes an index on these columns of the table takes: its rows times the
// size of an entry, read from the first rows of the table (each value, a
// byte of header each, the key, the cell's own bytes), on pages filled to
// about nine tenths as an index made in one pass fills them.
double estimatedIndexBytes(jet::Connection& db, const std::string& table, const std::vector<std::string>& columns) {
  std::string lengths = "0";
  for (const std::string& c : columns) lengths += " + COALESCE(length(CAST(" + jet::quoteName(c) + " AS BLOB)), 0) + 1";
  const double entry =
      db.scalar("SELECT AVG(" + lengths + ") FROM (SELECT * FROM " + jet::quoteName(table) + " LIMIT 256)")
          .asReal(0.0) +
      12.0;
  const double rows = static_cast<double>(db.scalar("SELECT COUNT(*) FROM " + jet::quoteName(table)).asInteger());
  return rows * entry / 0.9;
}

// Bytes an index of the file takes, as SQLite's page statistics count them,
// or as estimated where the library reads none.
double indexBytes(jet::Connection& db, const std::string& index) {
  try {
    return db.scalar("SELECT SUM(pgsize) FROM dbstat WHERE name = ?", {jet::Value(index)}).asReal(0.0);
  } catch (const jet::DbError&) {
    std::vector<std::string> columns;
    std::string table;
    for (const jet::Row& r : db.query("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?", {index}))
      table = r.at(0).asText();
    for (const jet::Row& c : db.query("SELECT name FROM pragma_index_info(?)", {index}))
      if (!c.at(0).isNull()) columns.push_back(c.at(0).asText());
    return table.empty() ? 0.0 : estimatedIndexBytes(db, table, columns);
  }
}

// Whether an index on these columns fits in the room made indexes have.
bool fitsTheRoom(jet::Connection& db, const OrderIndexRequest& request, const std::vector<OrderColumn>& wanted) {
  std::vector<std::string> columns{request.deleteFlag};
  for (const OrderColumn& c : wanted) columns.push_back(c.column);
  const double wantedBytes = estimatedIndexBytes(db, request.table, columns);
  double madeBytes = 0;
  for (const std::string& index : madeOrderIndexes(db)) madeBytes += indexBytes(db, index);
  const double fileBytes = static_cast<double>(db.scalar("PRAGMA page_count").asInteger()) *
                           static_cast<double>(db.scalar("PRAGMA page_size").asInteger());
  const double rest = fileBytes - madeBytes;
  return wantedBytes <= kMadeOrderIndexShare * rest && madeBytes + wantedBytes <= kMadeOrderIndexesShare * rest;
}

}  // namespace

std::vector<std::string> madeOrderIndexes(jet::Connection& db) {
  std::vector<std::string> made;
  for (const jet::Row& r : db.query("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY rowid"))
    if (isMadeName(r.at(0).asText())) made.push_back(r.at(0).asText());
  return made;
}

std::string orderIndexName(const OrderIndexRequest& request) {
  std::string name = request.table + "_Order";
  for (const OrderColumn& c : indexColumns(request)) name += "_" + c.column + (c.descending ? "Desc" : "");
  return name;
}

bool ensureOrderIndex(jet::Connection& db, const OrderIndexRequest& request, std::chrono::milliseconds quiet) {
  if (request.table.empty()) return false;
  try {
    const std::vector<OrderColumn> wanted = indexColumns(request);
    const auto key = std::make_tuple(db.path(), signature(request, wanted));
    const std::int64_t version = schemaVersion(db);
    {
      std::lock_guard<std::mutex> guard(found().lock);
      auto it = found().versions.find(key);
      if (it != found().versions.end() && it->second == version) return true;
      auto none = found().noRoom.find(key);
      if (none != found().noRoom.end() && none->second == version) return false;
    }
    bool served = findServing(db, request, wanted);
    if (!served && !db.isReadOnly() && !db.inTransaction()) {
      // While another workstation writes, its saves are not kept waiting
      // behind the making: the order is read without the index meanwhile.
      if (othersWroteWithin(db, quiet)) return false;
      if (!fitsTheRoom(db, request, wanted)) {
        std::lock_guard<std::mutex> guard(found().lock);
        found().noRoom[key] = version;
        return false;
      }
      const std::string name = orderIndexName(request);
      std::string sql = "CREATE INDEX IF NOT EXISTS " + jet::quoteName(name) + " ON " + jet::quoteName(request.table) +
                        " (" + jet::quoteName(request.deleteFlag);
      for (const OrderColumn& c : wanted) sql += ", " + jet::quoteName(c.column) + (c.descending ? " DESC" : "");
      {
        // Another program's lock is not waited for: the order is read
        // without its index meanwhile, and the index made when next asked.
        jet::WithoutLockWait noWaiting(db);
        db.letWaitingWritersGo();
        db.execute(sql + ")");
      }
      served = findServing(db, request, wanted);
    }
    if (served) {
      std::lock_guard<std::mutex> guard(found().lock);
      found().versions[key] = schemaVersion(db);
    }
    return served;
  } catch (const std::exception&) {
    return false;
  }
}

std::string collationOf(jet::Connection& db, const std::string& table, const std::string& column) {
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

namespace orvalis::db {

std::string collationOfColumn(jet::Connection& db, const std::string& qualified) {
  const auto dot = qualified.find('.');
  if (dot == std::string::npos) return "BINARY";
  return collationOf(db, qualified.substr(0, dot), qualified.substr(dot + 1));
}

}  // namespace orvalis::db
