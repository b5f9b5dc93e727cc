#include "office/lists/ListSource.h"

#include <algorithm>
#include <cstdlib>

namespace orvalis::office::lists {

void ListSource::refresh() {
  pages_.clear();
  count_ = 0;
  if (!db_) return;
  // An unnarrowed list of one table reads its order inside an index, made
  // on the order's first use.
  seek_.setIndexServed(!query_.narrowed() && db::ensureOrderIndex(*db_, query_.orderIndexRequest()));
  count_ = static_cast<int>(db_->scalar(query_.countSql(), query_.params()).asInteger());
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
  if (!db_ || position < 0 || position >= count_) return nullptr;
  const int page = position / kPageSize;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    const int start = page * kPageSize;
    const int end = std::min(start + kPageSize, count_);
    const int n = end - start;
    std::vector<jet::Row> rows;
    auto before = pages_.find(page - 1);
    auto after = pages_.find(page + 1);
    if (before != pages_.end() && static_cast<int>(before->second.size()) == kPageSize) {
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
