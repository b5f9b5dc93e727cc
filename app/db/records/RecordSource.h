// A record source of the office windows: the live rows of one base table,
// with read-only joined or computed columns beside them, in a sort order the
// settings file names. It holds the current row and its sort values only:
// every move seeks the neighbouring row from those values, and a find reads
// the row by its key, so a table of any size opens, moves and finds at once.
//
// An order of the table's own columns that no index of the file holds (the
// file cannot be written now, or has no room for another order index) is
// walked in a sorted copy of the keys and sort values kept in memory
// (SortedRows.h) instead; the row in view is read from the table all the
// same.
//
// Moves are clamped: Next on the last row and Previous on the first stay
// where they are. Writing is never done here: the windows' saves write their
// rows themselves and then find the saved key again (an insert is counted
// without counting the table again).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/QueryBuilder.h"
#include "db/records/OrderIndex.h"
#include "db/records/SeekOrder.h"
#include "db/records/SortedRows.h"
#include "jet/Connection.h"

namespace orvalis::db {

struct RecordSourceDefinition {
  std::string table;       // base table, e.g. "Client"
  std::string keyColumn;   // its key, e.g. "CliCode"
  std::string deleteFlag;  // yes/no column of soft-deleted rows, e.g. "CliDel"
  // The select list and FROM clause of one row: the base table's columns
  // plus joined or computed ones ("HearingAid.*, Manufacturer.ManName AS manName").
  std::string selectList;
  std::string from;
  // Columns a sort order may name, and the order used when the settings
  // name none or name something unknown.
  KnownColumns sortColumns;
  std::string defaultOrder;
};

class RecordSource {
 public:
  RecordSource(std::shared_ptr<jet::Connection> db, RecordSourceDefinition definition);

  const RecordSourceDefinition& definition() const { return definition_; }
  jet::Connection& connection() { return *db_; }
  std::shared_ptr<jet::Connection> sharedConnection() const { return db_; }

  // Takes a sort order as the settings file keeps it (" cliLastName, cliName ").
  // An order naming an unknown column gives the default order; false then.
  bool setSortOrder(std::string_view text);
  // The ORDER BY clause in use (the key column always closes it, running the
  // way the last column runs, so equal rows keep one order). An order of the
  // table's own columns is served by an index, made on its first use.
  const std::string& orderBy() const { return orderBy_; }

  // Runs the query again and makes the first row current (none when empty).
  void refresh();
  // Forgets the rows; the source stands before its first row until refreshed.
  void close();

  // Rows of the last refresh, and a fresh count of the live rows.
  int count() const { return count_; }
  int countLive();

  // Before the first row: the source holds no row.
  bool bof() const { return !current_; }
  bool hasCurrent() const { return current_.has_value(); }
  // The rows before the current one in the order, counted when asked; -1
  // without a current row.
  int position();
  // A save inserted a live row: one more, without reading the table again.
  void rowInserted() { ++count_; }
  // Another workstation wrote the table: the live rows counted again.
  void recount() { count_ = countLive(); }

  void moveFirst();
  void moveLast();
  void moveNext();      // stays on the last row
  void movePrevious();  // stays on the first row
  // Makes the row with that key current; false, and the position kept,
  // when the source does not hold it.
  bool findKey(std::int64_t key);
  // True when the table holds a live row with that key now, whatever the
  // source read at its last refresh; the current row is not changed.
  bool holdsKey(std::int64_t key);

  std::optional<std::int64_t> currentKey() const {
    return current_ ? std::optional<std::int64_t>(current_->key) : std::nullopt;
  }
  // The current row, fetched when it became current; null without one, or
  // when the row has gone from the table since the last refresh.
  const jet::Row* currentRow() const { return row_ ? &*row_ : nullptr; }
  // The current row's value of a column; null without a row.
  jet::Value value(std::string_view column) const;

  // Called after every change of the current row (moves, finds, refresh).
  void setRepositionHandler(std::function<void()> handler) { onReposition_ = std::move(handler); }

 private:
  struct Anchor {
    std::int64_t key = 0;
    std::vector<jet::Value> values;  // of seek_'s parts
    std::string sortKey;             // its place in the order held in memory
  };
  // The live row to make current: the first one after the anchor (before
  // it when reverse), or the first of the order without an anchor. False,
  // and nothing changed, when there is none.
  bool seek(const Anchor* from, bool reverse);
  // The index the order needs; an empty table name when it can have none.
  OrderIndexRequest orderIndexRequest() const;
  // The order walked in memory, brought up to date; null when an index
  // serves the order or it names a joined column.
  std::shared_ptr<const SortedRows> sortedRows();
  // Makes the row at a position of the order in memory current; false,
  // and nothing changed, past its end.
  bool makeCurrentAt(const SortedRows& rows, std::size_t position);
  bool makeCurrent(const std::string& where, const std::vector<jet::Value>& params, const std::string& order,
                   int offset = 0);
  void fetchCurrent();
  void repositioned();
  std::string liveCondition() const;

  std::shared_ptr<jet::Connection> db_;
  RecordSourceDefinition definition_;
  std::string orderBy_;
  SeekOrder seek_;
  std::optional<SortedRowsQuery> sorted_;
  int count_ = 0;
  std::optional<Anchor> current_;
  std::optional<jet::Row> row_;
  std::function<void()> onReposition_;
};

}  // namespace orvalis::db
