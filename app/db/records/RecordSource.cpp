/*
 * Walks the live rows of one table in a chosen total order, one current row at a time.
 * setSortOrder settles how that order is read: by SQL seeks, or through sorted_, a query for
 * sorted rows held outside the index. Every move goes through seek, which sets the anchor
 * current_; fetchCurrent then loads row_ from the anchor's key, and repositioned tells the
 * listener. An anchor's values belong to the order it was read in, and setSortOrder leaves it
 * alone, so refresh or findKey has to follow a change of order before a relative move.
 */
#include "db/records/RecordSource.h"

#include <algorithm>
#include <cctype>

#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

// Construction already queries the file and may make an index through setSortOrder, but it selects
// no row; refresh does that.
RecordSource::RecordSource(std::shared_ptr<jet::Connection> db, RecordSourceDefinition definition)
    : db_(std::move(db)), definition_(std::move(definition)) {
  setSortOrder(definition_.defaultOrder);
}

bool RecordSource::setSortOrder(std::string_view text) {
  const std::string tieBreak = definition_.table + "." + definition_.keyColumn;
  // One total order: the key closes it, so every row has one place and its
  // neighbours can be sought from its values.
  auto build = [&](std::string_view order) -> std::optional<std::vector<SortPart>> {
    auto keys = parseSortOrder(order);
    if (!keys || keys->empty()) return std::nullopt;
    std::vector<SortPart> parts;
    for (const SortKey& key : *keys) {
      // One unknown column refuses the whole order. Only the listed column's own SQL goes into the
      // statement, never the caller's text.
      const KnownColumn* column = definition_.sortColumns.find(key.column);
      if (!column) return std::nullopt;
      parts.push_back({column->sql, key.descending});
    }
    // The key runs the way the last column runs, so that one index serves
    // an order forwards and backwards.
    parts.push_back({tieBreak, parts.back().descending});
    return parts;
  };
  bool known = true;
  auto parts = build(text);
  if (!parts) {
    known = false;
    parts = build(definition_.defaultOrder);
  }
  // If the default order cannot be built either, rows run by key ascending, so seek_ always has at
  // least one part.
  seek_ = SeekOrder(parts ? std::move(*parts) : std::vector<SortPart>{{tieBreak, false}});
  orderBy_ = seek_.orderBy();
  const OrderIndexRequest request = orderIndexRequest();
  seek_.setIndexServed(ensureOrderIndex(*db_, request));
  sorted_.reset();
  if (!seek_.indexServed() && !request.table.empty()) {
    const auto& d = definition_;
    // Read whole in one pass over the table rather than row by row through
    // an index of its delete flag.
    sorted_ = SortedRowsQuery{d.table + " NOT INDEXED", liveCondition(), seek_.parts(), tieBreak, "", d.table};
  }
  return known;
}

// A null result sends seek, position and findKey down their SQL path.
std::shared_ptr<const SortedRows> RecordSource::sortedRows() {
  if (!sorted_) return nullptr;
  return db::sortedRows(*db_, *sorted_);
}

// The anchor's values stay empty here, since the sorted path compares by sortKey alone. A position
// past the end returns false and leaves current_ as it was, which seek relies on at the last row.
bool RecordSource::makeCurrentAt(const SortedRows& rows, std::size_t position) {
  if (position >= rows.size() || !rows.keys(position).row) return false;
  current_ = Anchor{*rows.keys(position).row, {}, rows.sortKey(position)};
  return true;
}

OrderIndexRequest RecordSource::orderIndexRequest() const {
  // Only an order of the base table's own columns can have an index; one
  // that names a joined or computed column is read by sorting.
  const auto& d = definition_;
  OrderIndexRequest request{d.table, d.deleteFlag, {}, {}};
  const std::string prefix = d.table + ".";
  for (const SortPart& p : seek_.parts()) {
    if (p.expression.size() <= prefix.size() || !names::sameName(p.expression.substr(0, prefix.size()), prefix))
      return {};
    request.columns.push_back({p.expression.substr(prefix.size()), p.descending});
  }
  if (request.columns.empty()) return {};
  // The parts Client.CliZipCode DESC, Client.CliCode DESC give columns {CliZipCode DESC} and key
  // {CliCode DESC}: the direction is read before the key is taken off the columns.
  request.key = {d.keyColumn, request.columns.back().descending};
  if (names::sameName(request.columns.back().column, d.keyColumn)) request.columns.pop_back();
  return request;
}

std::string RecordSource::liveCondition() const {
  return definition_.table + "." + definition_.deleteFlag + " = 0";
}

void RecordSource::refresh() {
  count_ = countLive();
  moveFirst();
}

void RecordSource::close() {
  count_ = 0;
  current_.reset();
  row_.reset();
}

int RecordSource::countLive() {
  const auto& d = definition_;
  return static_cast<int>(
      db_->scalar("SELECT COUNT(*) FROM " + d.table + " WHERE " + d.deleteFlag + " = 0").asInteger());
}

bool RecordSource::makeCurrent(const std::string& where, const std::vector<jet::Value>& params,
                               const std::string& order, int offset) {
  const auto& d = definition_;
  // LIMIT and OFFSET are bound: with a literal LIMIT 1 SQLite's planner
  // sorts the whole table instead of walking the index of the first column.
  std::vector<jet::Value> bound = params;
  // These follow the condition's own parameters because LIMIT and OFFSET are the last placeholders
  // in the statement.
  bound.emplace_back(1);
  bound.emplace_back(offset);
  auto rows = db_->query("SELECT " + d.table + "." + d.keyColumn + ", " + seek_.valuesList() + " FROM " + d.from +
                             " WHERE " + liveCondition() + (where.empty() ? "" : " AND " + where) + " " + order +
                             " LIMIT ? OFFSET ?",
                         bound);
  if (rows.empty()) return false;
  Anchor anchor;
  // Column 0 is the key and the rest are the order's values, as the SELECT lists them. current_ is
  // replaced only once a row is found.
  anchor.key = rows.front().at(0).asInteger();
  for (std::size_t i = 1; i < rows.front().size(); ++i) anchor.values.push_back(rows.front().at(i));
  current_ = std::move(anchor);
  return true;
}

bool RecordSource::seek(const Anchor* from, bool reverse) {
  if (auto rows = sortedRows()) {
    if (!from) return !rows->size() ? false : makeCurrentAt(*rows, reverse ? rows->size() - 1 : 0);
    // The first row after the anchor, or the last before it, found by its
    // values: the anchor's own row may have gone meanwhile.
    const std::size_t after = rows->boundOf(from->sortKey, reverse);
    // With the anchor at position 3 the bound is 4 going forward and 3 in reverse, so the moves
    // land on 4 and 2. If that row has gone, both bounds are 3 and the moves land on 3 and 2.
    if (!reverse) return makeCurrentAt(*rows, after);
    return after > 0 && makeCurrentAt(*rows, after - 1);
  }
  const std::string order = seek_.orderBy(reverse);
  if (!from) return makeCurrent({}, {}, order);
  // The first condition that yields a row wins, so they must come nearest rows first.
  for (const SeekCondition& condition : seek_.after(from->values, reverse))
    if (makeCurrent(condition.sql, condition.params, order)) return true;
  return false;
}

void RecordSource::moveFirst() {
  // Cleared first so that an empty table ends with no current row, whereas moveNext and
  // movePrevious keep theirs at either end.
  current_.reset();
  seek(nullptr, false);
  fetchCurrent();
  repositioned();
}

void RecordSource::moveLast() {
  current_.reset();
  seek(nullptr, true);
  fetchCurrent();
  repositioned();
}

void RecordSource::moveNext() {
  if (current_) {
    // Copied because seek overwrites current_ when it finds a row.
    const Anchor from = *current_;
    seek(&from, false);
  }
  fetchCurrent();
  repositioned();
}

void RecordSource::movePrevious() {
  if (current_) {
    const Anchor from = *current_;
    seek(&from, true);
  }
  fetchCurrent();
  repositioned();
}

// Zero-based, or -1 without a current row. The SQL path adds up the counts of the seek conditions,
// which therefore must not overlap.
int RecordSource::position() {
  if (!current_) return -1;
  if (auto rows = sortedRows()) return static_cast<int>(rows->boundOf(current_->sortKey, true));
  std::int64_t before = 0;
  for (const SeekCondition& condition : seek_.after(current_->values, true)) {
    const auto& d = definition_;
    before += db_->scalar("SELECT COUNT(*) FROM " + d.from + " WHERE " + liveCondition() + " AND " + condition.sql,
                          condition.params)
                  .asInteger();
  }
  return static_cast<int>(before);
}

// Finds live rows only. On failure the current row stays and the listener is not called.
bool RecordSource::findKey(std::int64_t key) {
  const auto& d = definition_;
  const std::optional<Anchor> before = current_;
  if (auto rows = sortedRows()) {
    const auto at = rows->positionOf({key, 0});
    if (!at || !makeCurrentAt(*rows, *at)) {
      current_ = before;
      return false;
    }
    fetchCurrent();
    repositioned();
    return true;
  }
  if (!makeCurrent(d.table + "." + d.keyColumn + " = ?", {jet::Value(key)}, "")) {
    current_ = before;
    return false;
  }
  fetchCurrent();
  repositioned();
  return true;
}

bool RecordSource::holdsKey(std::int64_t key) {
  const auto& d = definition_;
  return !db_->query("SELECT 1 FROM " + d.table + " WHERE " + d.keyColumn + " = ? AND " + d.deleteFlag + " = 0",
                     {jet::Value(key)})
              .empty();
}

jet::Value RecordSource::value(std::string_view column) const {
  if (!row_) return {};
  for (std::size_t i = 0; i < row_->size(); ++i)
    if (names::sameName(row_->names()[i], column)) return row_->at(i);
  return {};
}

// The delete flag is not tested here, so a row flagged since it was reached still loads. If the
// row is gone, row_ stays empty but current_ remains, and the next move starts from its values.
void RecordSource::fetchCurrent() {
  row_.reset();
  if (!current_) return;
  const auto& d = definition_;
  auto rows = db_->query("SELECT " + d.selectList + " FROM " + d.from + " WHERE " + d.table + "." + d.keyColumn +
                             " = ?",
                         {jet::Value(current_->key)});
  if (!rows.empty()) row_ = std::move(rows.front());
}

void RecordSource::repositioned() {
  if (onReposition_) onReposition_();
}

}  // namespace orvalis::db
