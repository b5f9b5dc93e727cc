#include "db/records/RecordSource.h"

#include <algorithm>
#include <cctype>

namespace orvalis::db {

RecordSource::RecordSource(std::shared_ptr<jet::Connection> db, RecordSourceDefinition definition)
    : db_(std::move(db)), definition_(std::move(definition)) {
  setSortOrder(definition_.defaultOrder);
}

bool RecordSource::setSortOrder(std::string_view text) {
  const std::string tieBreak = definition_.table + "." + definition_.keyColumn;
  auto build = [&](std::string_view order) -> std::optional<std::string> {
    auto keys = parseSortOrder(order);
    if (!keys || keys->empty()) return std::nullopt;
    BuiltClause clause = buildOrderBy(definition_.sortColumns, *keys);
    if (!clause.ok) return std::nullopt;
    return clause.sql.empty() ? "ORDER BY " + tieBreak : clause.sql + ", " + tieBreak;
  };
  if (auto clause = build(text)) {
    orderBy_ = *clause;
    return true;
  }
  orderBy_ = build(definition_.defaultOrder).value_or("ORDER BY " + tieBreak);
  return false;
}

void RecordSource::refresh() {
  const auto& d = definition_;
  const std::string sql = "SELECT " + d.table + "." + d.keyColumn + " FROM " + d.from + " WHERE " + d.table + "." +
                          d.deleteFlag + " = 0 " + orderBy_;
  std::vector<std::int64_t> keys;
  db_->forEach(sql, {}, [&](const jet::Row& row) {
    keys.push_back(row.at(0).asInteger());
    return true;
  });
  keys_ = std::move(keys);
  position_ = keys_.empty() ? -1 : 0;
  fetchCurrent();
  repositioned();
}

void RecordSource::close() {
  keys_.clear();
  position_ = -1;
  row_.reset();
}

int RecordSource::countLive() {
  const auto& d = definition_;
  return static_cast<int>(
      db_->scalar("SELECT COUNT(*) FROM " + d.table + " WHERE " + d.deleteFlag + " = 0").asInteger());
}

void RecordSource::moveTo(int position) {
  if (keys_.empty()) {
    position_ = -1;
  } else {
    position_ = std::clamp(position, 0, count() - 1);
  }
  fetchCurrent();
  repositioned();
}

void RecordSource::moveFirst() { moveTo(0); }
void RecordSource::moveLast() { moveTo(count() - 1); }
void RecordSource::moveNext() { moveTo(position_ + 1); }
void RecordSource::movePrevious() { moveTo(position_ - 1); }

bool RecordSource::findKey(std::int64_t key) {
  auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return false;
  moveTo(static_cast<int>(it - keys_.begin()));
  return true;
}

std::optional<std::int64_t> RecordSource::currentKey() const {
  if (position_ < 0) return std::nullopt;
  return keys_[static_cast<std::size_t>(position_)];
}

jet::Value RecordSource::value(std::string_view column) const {
  if (!row_) return {};
  for (std::size_t i = 0; i < row_->size(); ++i)
    if (std::equal(row_->names()[i].begin(), row_->names()[i].end(), column.begin(), column.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b)); }))
      return row_->at(i);
  return {};
}

void RecordSource::fetchCurrent() {
  row_.reset();
  if (position_ < 0) return;
  const auto& d = definition_;
  auto rows = db_->query("SELECT " + d.selectList + " FROM " + d.from + " WHERE " + d.table + "." + d.keyColumn +
                             " = ?",
                         {jet::Value(keys_[static_cast<std::size_t>(position_)])});
  if (!rows.empty()) row_ = std::move(rows.front());
}

void RecordSource::repositioned() {
  if (onReposition_) onReposition_();
}

}  // namespace orvalis::db
