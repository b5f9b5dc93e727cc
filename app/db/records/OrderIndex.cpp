#include "db/records/OrderIndex.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <tuple>

#include "jet/SchemaCatalogue.h"

namespace orvalis::db {
namespace {

using jet::sameName;

// The index's columns after the delete flag: a column named again is left
// out (its second place changes nothing), the key closes the list (a column
// after it changes nothing either), and the directions are turned so that
// the first column reads forwards; the index is then read backwards for the
// order turned round.
std::vector<OrderColumn> indexColumns(const OrderIndexRequest& request) {
  std::vector<OrderColumn> out;
  for (const OrderColumn& c : request.columns) {
    bool seen = false;
    for (const OrderColumn& o : out) seen = seen || sameName(o.column, c.column);
    if (seen) continue;
    out.push_back(c);
    if (sameName(c.column, request.key.column)) break;
  }
  if (out.empty() || !sameName(out.back().column, request.key.column)) out.push_back(request.key);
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
      if (c.at(4).asInteger() == -1 && (out.empty() || !sameName(out.back().name, key)))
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
  if (!sameName(columns[0].name, request.deleteFlag)) return false;
  int sameWay = 0, turned = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const IndexColumn& c = columns[i + 1];
    if (!sameName(c.name, wanted[i].column)) return false;
    if (!sameName(c.collation, collationOf(db, request.table, wanted[i].column))) return false;
    (c.descending == wanted[i].descending ? sameWay : turned) += 1;
  }
  return sameWay == 0 || turned == 0;
}

// Orders already found served, by file, table and columns, with the schema
// version they were found in: a list refreshed again asks nothing of the file.
struct Found {
  std::mutex lock;
  std::map<std::tuple<std::string, std::string>, std::int64_t> versions;
};
Found& found() {
  static Found f;
  return f;
}

std::string signature(const OrderIndexRequest& request, const std::vector<OrderColumn>& columns) {
  std::string s = jet::lowerName(request.table) + "|" + jet::lowerName(request.deleteFlag);
  for (const OrderColumn& c : columns) s.append("|").append(jet::lowerName(c.column)).append(c.descending ? "-" : "+");
  return s;
}

std::int64_t schemaVersion(jet::Connection& db) { return db.scalar("PRAGMA schema_version").asInteger(); }

bool findServing(jet::Connection& db, const OrderIndexRequest& request, const std::vector<OrderColumn>& wanted) {
  for (const jet::Row& index : db.query("SELECT name FROM pragma_index_list(?) WHERE partial = 0", {request.table}))
    if (serves(db, index.at(0).asText(), request, wanted)) return true;
  return false;
}

// Past the handful kept, the oldest made index of the table goes.
void dropOldMade(jet::Connection& db, const OrderIndexRequest& request, const std::string& keep) {
  const std::string prefix = request.table + "_Order_";
  std::vector<std::string> made;
  for (const jet::Row& r : db.query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE "
                                    "NOCASE ORDER BY rowid",
                                    {request.table})) {
    const std::string name = r.at(0).asText();
    if (name.size() > prefix.size() && sameName(name.substr(0, prefix.size()), prefix) && !sameName(name, keep))
      made.push_back(name);
  }
  for (std::size_t i = 0; i + kMadeOrderIndexesKept <= made.size(); ++i)
    db.execute("DROP INDEX IF EXISTS " + jet::quoteName(made[i]));
}

}  // namespace

std::string orderIndexName(const OrderIndexRequest& request) {
  std::string name = request.table + "_Order";
  for (const OrderColumn& c : indexColumns(request)) name += "_" + c.column + (c.descending ? "Desc" : "");
  return name;
}

bool hasOrderIndex(jet::Connection& db, const OrderIndexRequest& request) {
  if (request.table.empty()) return false;
  try {
    return findServing(db, request, indexColumns(request));
  } catch (const std::exception&) {
    return false;
  }
}

bool ensureOrderIndex(jet::Connection& db, const OrderIndexRequest& request) {
  if (request.table.empty()) return false;
  try {
    const std::vector<OrderColumn> wanted = indexColumns(request);
    const auto key = std::make_tuple(db.path(), signature(request, wanted));
    const std::int64_t version = schemaVersion(db);
    {
      std::lock_guard<std::mutex> guard(found().lock);
      auto it = found().versions.find(key);
      if (it != found().versions.end() && it->second == version) return true;
    }
    bool served = findServing(db, request, wanted);
    if (!served && !db.isReadOnly() && !db.inTransaction()) {
      const std::string name = orderIndexName(request);
      std::string sql = "CREATE INDEX IF NOT EXISTS " + jet::quoteName(name) + " ON " + jet::quoteName(request.table) +
                        " (" + jet::quoteName(request.deleteFlag);
      for (const OrderColumn& c : wanted) sql += ", " + jet::quoteName(c.column) + (c.descending ? " DESC" : "");
      db.execute(sql + ")");
      dropOldMade(db, request, name);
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
