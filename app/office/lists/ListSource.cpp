#include "office/lists/ListSource.h"

#include <algorithm>
#include <cstdlib>

namespace orvalis::office::lists {

void ListSource::refresh() {
  pages_.clear();
  count_ = 0;
  if (!db_) return;
  count_ = static_cast<int>(db_->scalar(query_.countSql(), query_.params()).asInteger());
}

const jet::Row* ListSource::row(int position) {
  if (!db_ || position < 0 || position >= count_) return nullptr;
  const int page = position / kPageSize;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    const int start = page * kPageSize;
    const int end = std::min(start + kPageSize, count_);
    std::vector<jet::Row> rows;
    auto params = query_.params();
    const bool fromEnd = start > count_ - end;
    params.emplace_back(end - start);
    params.emplace_back(fromEnd ? count_ - end : start);
    db_->forEach(query_.pageSql(fromEnd), params, [&](const jet::Row& r) {
      rows.push_back(r);
      return true;
    });
    if (fromEnd) std::reverse(rows.begin(), rows.end());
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
