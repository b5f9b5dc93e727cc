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
  // Whether an order no index serves is read from a sorted copy of the
  // list's rows kept by this connection (see db/records/OrderedCopy.h):
  // set for the lists whose orders run across joined tables.
  bool copiesOrder = false;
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
  // A page of rows: binds LIMIT and OFFSET after params().
  std::string pageSql(bool reverse) const;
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
  // The copy of the list's unnarrowed rows in its order: the select list,
  // then every known column as "known <n>", so that criteria can be run on
  // the copy (see criteriaOnCopy).
  std::string copySql() const;
  // The WHERE clause's criteria rewritten to the copy's columns, each
  // compared with its own column's collation (" AND (...)" per clause);
  // its values are params(). Empty when not narrowed.
  std::string criteriaOnCopy(const std::vector<std::string>& collations) const;

  // The query as one text, for the program-wide record of what the list
  // was filled with (values shown as "?").
  std::string describe() const;

  // Takes a sort order as the settings keep it; false (and the order left
  // as it was) when it names anything but a known column.
  bool setOrder(std::string_view text);
};

}  // namespace orvalis::office::lists
