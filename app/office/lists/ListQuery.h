// A list's query kept as parts, never as spliced text: the kind's base
// (select list, joins, the condition that hides deleted rows), the criteria
// clauses applied on it (each built by the shared builder, values bound),
// and the sort order. Criteria add a clause, a reset returns to the base,
// a sort replaces only the order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/QueryBuilder.h"
#include "db/records/OrderIndex.h"
#include "db/records/SeekOrder.h"
#include "db/records/SortedRows.h"
#include "jet/Value.h"

namespace orvalis::office::lists {

struct ListQuery {
  std::string selectList;
  std::string from;
  std::string liveCondition;
  std::string tieBreak;  // closes every order: "Client.CliCode"
  // The table whose index serves an order of its columns while the list is
  // not narrowed ("Client"), and its delete flag; empty when none can. The
  // key of rows joined to each of its rows in key order, when there are.
  std::string indexTable;
  std::string deleteFlag;
  std::string joinedKey;
  // Whether a narrowed list whose order no index serves is still read in
  // the order of its rows sorted in memory (see db/records/SortedRows.h),
  // its criteria picking their rows: set for the lists whose orders run
  // across joined tables, which would otherwise sort every joined row for
  // each page. An unnarrowed list is read so whenever no index serves it.
  bool copiesOrder = false;
  // The rows joined from the row table, where `from` is a LEFT JOIN from
  // another (see ListKind); empty: `from` serves.
  std::string rowFrom;
  db::GroupedRead grouped;  // see ListKind
  db::KnownColumns known;
  std::vector<db::BuiltClause> criteria;
  std::vector<db::SortKey> order;

  // The WHERE clause with every criteria clause, and its values in order.
  std::string whereClause() const;
  std::vector<jet::Value> params() const;
  // "ORDER BY ..., tieBreak", or its mirror read from the other end.
  std::string orderByClause(bool reverse = false) const;
  // Counted through an index when the list is not narrowed.
  std::string countSql() const;
  // The FROM clause a page is read with. A list narrowed by criteria reads
  // its base table whole (a broad LIKE over an index is slower than one
  // pass); an unnarrowed list lets the index on its first sort column find
  // the page, which a seek from a neighbouring row then reads directly.
  std::string pageFrom() const;
  // The list's total order (the sort keys, then the tie-break keys running
  // the way the last sort key runs), from which its pages are sought.
  db::SeekOrder seekOrder() const;
  bool narrowed() const;
  // The index that serves the list's order; an empty table name when none
  // can (a list of joined tables, or an order naming a joined column).
  db::OrderIndexRequest orderIndexRequest() const;
  // The list's unnarrowed rows in its order, to be sorted in memory: each
  // row named by the last key of the tie-break and, where a second key
  // stands before it (the aid list's model), by that one too, its rows
  // being those of a LEFT JOIN.
  db::SortedRowsQuery sortedRowsQuery() const;
  // The keys of the rows the criteria let through, as sortedRowsQuery
  // names them: "SELECT row key, group key FROM ... WHERE ...", values params().
  std::string matchingKeysSql() const;
  // The criteria rewritten to the known columns of the rows sorted in
  // memory ("known <n>", numbered as `known`), each compared with its own
  // column's collation (" AND (...)" per clause); values params(). Empty
  // when not narrowed.
  std::string criteriaOnKnown(const std::vector<std::string>& collations) const;

  // The query as one text, for the program-wide record of what the list
  // was filled with (values shown as "?").
  std::string describe() const;

  // Takes a sort order as the settings keep it; false (and the order left
  // as it was) when it names anything but a known column.
  bool setOrder(std::string_view text);
};

}  // namespace orvalis::office::lists
