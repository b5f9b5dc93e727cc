#include "office/lists/ListSource.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "db/records/OrderIndex.h"
#include "jet/DbError.h"

namespace orvalis::office::lists {

namespace {

// A collation name as the schema gives it, spliced only when it is a plain word.
std::string plainCollation(const std::string& name) {
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return "BINARY";
  return name.empty() ? "BINARY" : name;
}

}  // namespace

void ListSource::refresh() {
  pages_.clear();
  count_ = 0;
  sorted_.reset();
  matching_.clear();
  narrowedSorted_ = false;
  if (!db_) return;
  if (read_.empty()) read_ = db::TablesRead(db::tablesNamedIn(*db_, query_.from + " " + query_.liveCondition));
  read_.reading(*db_);
  // An unnarrowed list of one table reads its order inside an index, made
  // on the order's first use where there is room; past that room, or on a
  // file that cannot be written, it is read in its order sorted in memory,
  // as the lists whose orders run across tables are, narrowed or not. A
  // list with no order index of its own (a search) is read as the planner
  // finds best.
  const bool served = !query_.narrowed() && db::ensureOrderIndex(*db_, query_.orderIndexRequest());
  const bool inMemory = query_.copiesOrder || (!query_.narrowed() && !query_.orderIndexRequest().table.empty());
  if (!served && inMemory && useSortedRows()) return;
  seek_ = query_.seekOrder();
  seek_.setIndexServed(served);
  count();
}

void ListSource::follow() {
  if (read_.changedSince(*db_)) refresh();
}

bool ListSource::useSortedRows() {
  sortedQuery_ = query_.sortedRowsQuery();
  if (sortedQuery_.rowKey.empty()) return false;
  try {
    sorted_ = db::sortedRows(*db_, sortedQuery_);
    narrowedSorted_ = query_.narrowed();
    if (!narrowedSorted_) {
      count_ = static_cast<int>(sorted_->size());
      return true;
    }
    // The criteria pick their rows, the order keeps its own: they are run
    // on the copy of the known columns kept with the order, or on the
    // tables where that cannot be.
    std::vector<std::string> collations;
    for (const db::KnownColumn& c : query_.known.all())
      collations.push_back(plainCollation(db::collationOfColumn(*db_, c.sql)));
    std::optional<std::vector<std::uint32_t>> picked;
    try {
      picked = db::matchingPositions(*db_, sortedQuery_, query_.criteriaOnKnown(collations), query_.params());
    } catch (const jet::DbError&) {
      picked.reset();
    }
    if (picked) {
      matching_ = std::move(*picked);
    } else {
      std::unordered_set<std::int64_t> rows, groups;
      db_->forEach(query_.matchingKeysSql(), query_.params(), [&](const jet::Row& r) {
        if (r.at(0).isNull())
          groups.insert(r.at(1).asInteger());
        else
          rows.insert(r.at(0).asInteger());
        return true;
      });
      for (std::size_t p = 0; p < sorted_->size(); ++p) {
        const db::RowKeys& k = sorted_->keys(p);
        if (k.row ? rows.count(*k.row) > 0 : groups.count(k.group) > 0)
          matching_.push_back(static_cast<std::uint32_t>(p));
      }
    }
    count_ = static_cast<int>(matching_.size());
    return true;
  } catch (const jet::DbError&) {
    sorted_.reset();
    matching_.clear();
    narrowedSorted_ = false;
    return false;
  }
}

void ListSource::count() {
  count_ = static_cast<int>(db_->scalar(query_.countSql(), query_.params()).asInteger());
}

std::vector<jet::Row> ListSource::readSorted(int start, int end) {
  std::vector<db::RowKeys> keys;
  for (int i = start; i < end; ++i)
    keys.push_back(sorted_->keys(narrowedSorted_ ? matching_[static_cast<std::size_t>(i)] : static_cast<std::size_t>(i)));
  std::vector<jet::Row> rows;
  // A row gone since the order was followed is left out; the next row
  // asked for follows the change.
  for (auto& r : db::rowsByKeys(*db_, sortedQuery_, query_.selectList, keys))
    if (r) rows.push_back(std::move(*r));
  return rows;
}

std::vector<jet::Value> ListSource::sortValuesOf(const jet::Row& row) const {
  // The sort values ride at the end of each row read.
  const std::size_t n = seek_.parts().size();
  std::vector<jet::Value> values;
  for (std::size_t i = row.size() - std::min(n, row.size()); i < row.size(); ++i) values.push_back(row.at(i));
  return values;
}

std::vector<jet::Row> ListSource::read(const std::vector<jet::Value>* from, bool reverse, int n, int offset) {
  std::vector<jet::Row> rows;
  std::string select = "SELECT " + query_.selectList;
  for (std::size_t i = 0; i < seek_.parts().size(); ++i)
    select += ", " + seek_.parts()[i].expression + " AS \"seek " + std::to_string(i) + "\"";
  select += " FROM " + query_.pageFrom() + " " + query_.whereClause();
  const std::string order = " " + seek_.orderBy(reverse) + " LIMIT ?";
  auto collect = [&](const jet::Row& r) {
    rows.push_back(r);
    return true;
  };
  if (!from) {
    auto params = query_.params();
    params.emplace_back(n);
    std::string sql = select + order;
    if (offset > 0) {
      sql += " OFFSET ?";
      params.emplace_back(offset);
    }
    db_->forEach(sql, params, collect);
    return rows;
  }
  for (const db::SeekCondition& condition : seek_.after(*from, reverse)) {
    if (static_cast<int>(rows.size()) >= n) break;
    auto params = query_.params();
    params.insert(params.end(), condition.params.begin(), condition.params.end());
    params.emplace_back(n - static_cast<int>(rows.size()));
    db_->forEach(select + " AND " + condition.sql + order, params, collect);
  }
  return rows;
}

const jet::Row* ListSource::row(int position) {
  if (!db_ || position < 0) return nullptr;
  follow();
  if (position >= count_) return nullptr;
  const int page = position / kPageSize;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    const int start = page * kPageSize;
    const int end = std::min(start + kPageSize, count_);
    const int n = end - start;
    std::vector<jet::Row> rows;
    auto before = pages_.find(page - 1);
    auto after = pages_.find(page + 1);
    if (sorted_) {
      rows = readSorted(start, end);
    } else if (before != pages_.end() && static_cast<int>(before->second.size()) == kPageSize) {
      const auto edge = sortValuesOf(before->second.back());
      rows = read(&edge, false, n);
    } else if (after != pages_.end() && !after->second.empty()) {
      const auto edge = sortValuesOf(after->second.front());
      rows = read(&edge, true, n);
      std::reverse(rows.begin(), rows.end());
    } else if (start <= count_ - end) {
      rows = read(nullptr, false, n, start);
    } else {
      rows = read(nullptr, true, n, count_ - end);
      std::reverse(rows.begin(), rows.end());
    }
    while (pages_.size() >= kPagesHeld) {
      // Drop the page farthest from the one asked for.
      auto farthest = std::max_element(pages_.begin(), pages_.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.first - page) < std::abs(b.first - page);
      });
      pages_.erase(farthest);
    }
    it = pages_.emplace(page, std::move(rows)).first;
  }
  const auto index = static_cast<std::size_t>(position % kPageSize);
  return index < it->second.size() ? &it->second[index] : nullptr;
}

}  // namespace orvalis::office::lists
