#include "office/lists/ListSource.h"

#include <algorithm>
#include <cstdlib>

#include "jet/DbError.h"

namespace orvalis::office::lists {

void ListSource::refresh() {
  pages_.clear();
  count_ = 0;
  copied_ = false;
  if (!db_) return;
  // An unnarrowed list of one table reads its order inside an index, made
  // on the order's first use; a list whose order no index holds is read
  // from its sorted copy when it has one.
  const bool served = !query_.narrowed() && db::ensureOrderIndex(*db_, query_.orderIndexRequest());
  if (!served && query_.copiesOrder && useCopy()) return;
  seek_ = query_.seekOrder();
  seek_.setIndexServed(served);
  count();
}

namespace {

// A collation name as the schema gives it, spliced only when it is a plain word.
std::string plainCollation(const std::string& name) {
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return "BINARY";
  return name.empty() ? "BINARY" : name;
}

}  // namespace

bool ListSource::useCopy() {
  try {
    copy_ = db::ensureOrderedCopy(*db_, query_.copySql());
    std::vector<std::string> collations;
    for (const db::KnownColumn& c : query_.known.all())
      collations.push_back(plainCollation(db::collationOfColumn(*db_, c.sql)));
    copyWhere_ = query_.criteriaOnCopy(collations);
    // Rows are sought by their number in the copy.
    seek_ = db::SeekOrder({{"rowid", false}});
    seek_.setIndexServed(true);
    copied_ = true;
    count();
    return true;
  } catch (const jet::DbError&) {
    copied_ = false;
    pages_.clear();
    return false;
  }
}

void ListSource::count() {
  if (!copied_) {
    count_ = static_cast<int>(db_->scalar(query_.countSql(), query_.params()).asInteger());
    return;
  }
  count_ = copyWhere_.empty()
               ? static_cast<int>(copy_.rows)
               : static_cast<int>(
                     db_->scalar("SELECT COUNT(*) FROM temp." + copy_.table + " WHERE 1" + copyWhere_, query_.params())
                         .asInteger());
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
  std::string select;
  if (copied_) {
    select = "SELECT *, rowid AS \"seek 0\" FROM temp." + copy_.table + " WHERE 1" + copyWhere_;
  } else {
    select = "SELECT " + query_.selectList;
    for (std::size_t i = 0; i < seek_.parts().size(); ++i)
      select += ", " + seek_.parts()[i].expression + " AS \"seek " + std::to_string(i) + "\"";
    select += " FROM " + query_.pageFrom() + " " + query_.whereClause();
  }
  const std::string order = " " + seek_.orderBy(reverse) + " LIMIT ?";
  auto collect = [&](const jet::Row& r) {
    rows.push_back(r);
    return true;
  };
  if (!from && copied_ && copyWhere_.empty()) {
    // The copy's rows are numbered 1..n in the order: a page anywhere is a
    // range of numbers, counted by nobody.
    auto params = query_.params();
    params.emplace_back(reverse ? copy_.rows - offset : static_cast<std::int64_t>(offset));
    params.emplace_back(n);
    db_->forEach(select + (reverse ? " AND rowid <= ?" : " AND rowid > ?") + order, params, collect);
    return rows;
  }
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
  if (it == pages_.end() && copied_ && !db::orderedCopyFresh(*db_, copy_)) {
    // The file changed since the copy was made: the pages held are of the
    // old rows, so the list is read afresh.
    refresh();
    if (position >= count_) return nullptr;
    it = pages_.end();
  }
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
