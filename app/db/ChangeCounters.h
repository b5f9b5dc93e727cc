// What has changed in the office tables that lists, record sources and
// balances read,
// counted by the file itself. Each such table has triggers that advance its
// counter in TableChanges at every row written, by any program, and note the
// row's key in RowChanges, a ring of the last changes of each table. A
// sorted copy of a list, or a balance shown, compares the counters of the
// tables it reads with those it was made at: a write to any other table
// costs it nothing, and a few rows changed are brought up to date by their keys
// instead of sorting everything again.
//
// A file without the counters (one that could not be upgraded, being
// read-only or locked at its opening) is taken as changed whenever anything
// in it changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::db {

// How many changed keys each table keeps in the ring.
inline constexpr std::int64_t kRowChangesKept = 64;

struct CountedTable {
  const char* table;
  const char* key;  // its INTEGER PRIMARY KEY
};
// The office tables whose changes are counted.
const std::vector<CountedTable>& countedTables();

// Puts the counters, the ring and the triggers into a file that lacks any
// of them, and makes again a trigger that does not name every column its
// table has now; a file that has them all is not written. Throws
// jet::DbError.
void addChangeCounters(jet::Connection& db);
// Takes a table's triggers away, so that a column can be dropped from it;
// addChangeCounters puts them back.
void dropChangeCounters(jet::Connection& db, const std::string& table);

// The tables of the file a query's text names (as the schema spells them):
// those whose changes can change its rows.
std::vector<std::string> tablesNamedIn(jet::Connection& db, const std::string& sql);

// What the named tables had had changed when it was taken.
struct ChangeStamp {
  bool counted = false;  // the file counts each of the tables
  std::int64_t schema = 0;
  std::vector<std::int64_t> counts;  // by table asked, when counted
  // When not counted: any commit of another connection, any change of this one.
  std::int64_t dataVersion = 0;
  std::int64_t ownChanges = 0;
  bool operator==(const ChangeStamp&) const = default;
};

// The stamp of `tables` now (names as the schema spells them, any case).
// Cheap when nothing was written since it was last asked on the
// connection: the counters are read again only after a commit of another
// connection or a change of this one.
ChangeStamp changeStamp(jet::Connection& db, const std::vector<std::string>& tables);

// A copy read from some tables of the file (a list's rows, a balance an
// open window shows) and whether any of them has been written since: by
// another workstation, another program or this connection. A copy that
// reads no table never changes.
class TablesRead {
 public:
  TablesRead() = default;
  explicit TablesRead(std::vector<std::string> tables) : tables_(std::move(tables)) {}
  const std::vector<std::string>& tables() const { return tables_; }
  bool empty() const { return tables_.empty(); }
  // Notes the tables' counts now. Taken before the copy is read, so that a
  // commit made while it is read is followed at the next look, never missed.
  void reading(jet::Connection& db) {
    stamp_ = changeStamp(db, tables_);
    taken_ = true;
  }
  // Whether a table has been written since the copy was read; true while
  // it has never been read.
  bool changedSince(jet::Connection& db) const {
    return !tables_.empty() && (!taken_ || changeStamp(db, tables_) != stamp_);
  }

 private:
  std::vector<std::string> tables_;
  ChangeStamp stamp_;
  bool taken_ = false;
};

// Whether another connection (another workstation, another program) has
// committed to the file within `within`, as far as this connection has
// seen: a commit seen now for the first time counts as made now. This
// connection's own commits never count. Throws jet::DbError.
bool othersWroteWithin(jet::Connection& db, std::chrono::milliseconds within);

// One row written: its key before and after (none when inserted, deleted).
struct RowChange {
  std::optional<std::int64_t> oldKey;
  std::optional<std::int64_t> newKey;
};

// The rows of `table` written after its count `since` up to `upTo`;
// nullopt when the ring no longer holds every one of them.
std::optional<std::vector<RowChange>> rowChangesBetween(jet::Connection& db, const std::string& table,
                                                        std::int64_t since, std::int64_t upTo);

}  // namespace orvalis::db
