#include "db/records/RecordSource.h"

#include <algorithm>
#include <cctype>

namespace orvalis::db {
namespace {

constexpr int kPageSize = 64;

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

RecordSource::RecordSource(std::shared_ptr<jet::Connection> db, RecordSourceDefinition definition)
    : db_(std::move(db)), definition_(std::move(definition)) {
  setSortOrder(definition_.defaultOrder);
}

bool RecordSource::setSortOrder(std::string_view text) {
  const std::string tieBreak = definition_.table + "." + definition_.keyColumn;
  // Both directions of one total order: the key closes it, so the reverse
  // is exactly the mirror and either end can be read first.
  auto build = [&](std::string_view order, bool reverse) -> std::optional<std::string> {
    auto keys = parseSortOrder(order);
    if (!keys || keys->empty()) return std::nullopt;
    if (reverse)
      for (SortKey& key : *keys) key.descending = !key.descending;
    BuiltClause clause = buildOrderBy(definition_.sortColumns, *keys);
    if (!clause.ok) return std::nullopt;
    return clause.sql + ", " + tieBreak + (reverse ? " DESC" : "");
  };
  bool known = true;
  auto forward = build(text, false);
  if (!forward) {
    known = false;
    text = definition_.defaultOrder;
    forward = build(text, false);
  }
  if (forward) {
    orderBy_ = *forward;
    reverseOrderBy_ = *build(text, true);
  } else {
    orderBy_ = "ORDER BY " + tieBreak;
    reverseOrderBy_ = "ORDER BY " + tieBreak + " DESC";
  }
  return known;
}

std::string RecordSource::keyQuery(const std::string& orderBy) const {
  const auto& d = definition_;
  return "SELECT " + d.table + "." + d.keyColumn + " FROM " + d.from + " WHERE " + d.table + "." + d.deleteFlag +
         " = 0 " + orderBy + " LIMIT ? OFFSET ?";
}

void RecordSource::refresh() {
  pages_.clear();
  count_ = countLive();
  position_ = count_ > 0 ? 0 : -1;
  fetchCurrent();
  repositioned();
}

void RecordSource::close() {
  pages_.clear();
  count_ = 0;
  position_ = -1;
  row_.reset();
}

int RecordSource::countLive() {
  const auto& d = definition_;
  return static_cast<int>(
      db_->scalar("SELECT COUNT(*) FROM " + d.table + " WHERE " + d.deleteFlag + " = 0").asInteger());
}

std::optional<std::int64_t> RecordSource::keyAt(int position) {
  if (position < 0 || position >= count_) return std::nullopt;
  const int page = position / kPageSize;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    const int start = page * kPageSize;
    const int end = std::min(start + kPageSize, count_);
    std::vector<std::int64_t> keys;
    auto collect = [&](const jet::Row& row) {
      keys.push_back(row.at(0).asInteger());
      return true;
    };
    // Read from the nearer end of the order.
    if (start <= count_ - end) {
      db_->forEach(keyQuery(orderBy_), {jet::Value(end - start), jet::Value(start)}, collect);
    } else {
      db_->forEach(keyQuery(reverseOrderBy_), {jet::Value(end - start), jet::Value(count_ - end)}, collect);
      std::reverse(keys.begin(), keys.end());
    }
    it = pages_.emplace(page, std::move(keys)).first;
  }
  const auto index = static_cast<std::size_t>(position % kPageSize);
  if (index >= it->second.size()) return std::nullopt;
  return it->second[index];
}

void RecordSource::moveTo(int position) {
  position_ = count_ == 0 ? -1 : std::clamp(position, 0, count_ - 1);
  fetchCurrent();
  repositioned();
}

void RecordSource::moveFirst() { moveTo(0); }
void RecordSource::moveLast() { moveTo(count_ - 1); }
void RecordSource::moveNext() { moveTo(position_ + 1); }
void RecordSource::movePrevious() { moveTo(position_ - 1); }

bool RecordSource::findKey(std::int64_t key) {
  for (const auto& [page, keys] : pages_) {
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end()) {
      moveTo(page * kPageSize + static_cast<int>(it - keys.begin()));
      return true;
    }
  }
  const auto& d = definition_;
  const std::string sql = "SELECT n FROM (SELECT " + d.table + "." + d.keyColumn + " AS k, ROW_NUMBER() OVER (" +
                          orderBy_ + ") AS n FROM " + d.from + " WHERE " + d.table + "." + d.deleteFlag +
                          " = 0) WHERE k = ?";
  const jet::Value found = db_->scalar(sql, {jet::Value(key)});
  if (found.isNull()) return false;
  moveTo(static_cast<int>(found.asInteger()) - 1);
  return true;
}

std::optional<std::int64_t> RecordSource::currentKey() const {
  if (position_ < 0) return std::nullopt;
  auto it = pages_.find(position_ / kPageSize);
  if (it == pages_.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(position_ % kPageSize);
  if (index >= it->second.size()) return std::nullopt;
  return it->second[index];
}

jet::Value RecordSource::value(std::string_view column) const {
  if (!row_) return {};
  for (std::size_t i = 0; i < row_->size(); ++i)
    if (sameName(row_->names()[i], column)) return row_->at(i);
  return {};
}

void RecordSource::fetchCurrent() {
  row_.reset();
  const auto key = keyAt(position_);
  if (!key) return;
  const auto& d = definition_;
  auto rows = db_->query("SELECT " + d.selectList + " FROM " + d.from + " WHERE " + d.table + "." + d.keyColumn +
                             " = ?",
                         {jet::Value(*key)});
  if (!rows.empty()) row_ = std::move(rows.front());
}

void RecordSource::repositioned() {
  if (onReposition_) onReposition_();
}

}  // namespace orvalis::db
