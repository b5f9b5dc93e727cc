// The six kinds of the records list: clients, hearing-aid models with their
// individual aids, manufacturers, test instruments, personnel (the Office
// Manager's tabs 0 to 4) and hearing-aid repairs (5). Per kind: the grid
// caption and its seven columns, the base query as parts (never spliced
// text), the columns criteria and sort orders may name, the saved list
// sort order and the grid layout section.
#pragma once

#include <array>
#include <string>

#include "db/QueryBuilder.h"
#include "db/records/SortedRows.h"

namespace orvalis::office::lists {

inline constexpr int kListKindCount = 6;
inline constexpr int kRepairList = 5;
inline constexpr int kGridColumns = 7;

struct ListColumn {
  std::string caption;
  std::string field;  // the column's name as the grid and the criteria name it
  bool date = false;
};

struct ListKind {
  std::string tableText;  // "0" to "5"
  std::string caption;    // of the grid
  std::array<ListColumn, kGridColumns> columns;
  // SELECT list (the seven fields under their names, then the keys Open
  // reads), FROM with its joins, and the condition that hides deleted rows.
  std::string selectList;
  std::string from;
  std::string liveCondition;
  // The row's own key, which closes every order so equal rows keep one.
  std::string tieBreak;
  // The table whose index serves the list's order and its delete flag;
  // empty when no index can. A list that joins another table's rows to each
  // of its rows names that table's key (`joinedKey`): the join reads them in
  // key order, so an order of the first table's columns is still served.
  std::string indexTable;
  std::string deleteFlag;
  std::string joinedKey;
  // Narrowed by criteria, an order no index serves is still read in the
  // order of the rows sorted in memory (the orders that run across the
  // joined tables).
  bool copiesOrder = false;
  // The same rows joined from the table whose key is the last of the
  // tie-break, where `from` begins with another (a LEFT JOIN): rows are
  // looked up by that key through it. Empty: `from` serves.
  std::string rowFrom;
  // The row table and its groups, where the whole order is best read from
  // them apart (see db::GroupedRead); empty: read joined.
  db::GroupedRead grouped;
  // Columns that criteria and sort orders may name, bare or qualified.
  db::KnownColumns known;
  std::string sortKey;      // "List Sort Orders" key
  std::string defaultSort;  // its default text
  std::string layoutSection;
  std::string criteriaHeading;
  // Rows 0 to 5 of the criteria builder that hold dates.
  std::array<bool, 6> dateRows{};
};

const ListKind& listKind(int kind);

// The hearing-aid rows (CliAid) grouped by their model, whose maker and
// model columns are read once per model.
db::GroupedRead aidsByModel();
// The kind named by a list kind text ("0" to "5"); -1 for any other.
int listKindOf(const std::string& tableText);
// The list sort order the program holds for the kind.
std::string listSortOrder(int kind);

// Grid layout defaults in twips.
inline constexpr int kDefaultRowHeight = 250;
inline constexpr std::array<int, kGridColumns> kDefaultColumnWidths = {1870, 1400, 1350, 1590, 1780, 1670, 1440};

}  // namespace orvalis::office::lists
