/*
 * Keeps outlines and record sets as vectors with an index beside them. A record set runs SQL only
 * when it loads; lookups and moves then work on the rows in memory.
 */
#include "testmenu/TestMenuState.h"

namespace orvalis::navigator {

int Outline::add(std::string text, int level, std::int64_t key, int picture) {
  lines_.push_back(OutlineLine{std::move(text), level, key, picture, false});
  return count() - 1;
}

void Outline::remove(int index) {
  if (index < 0 || index >= count()) return;
  lines_.erase(lines_.begin() + index);
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
}

int Outline::find(int level, std::int64_t key) const {
  for (int i = 0; i < count(); ++i)
    if (lines_[static_cast<std::size_t>(i)].level == level && lines_[static_cast<std::size_t>(i)].key == key) return i;
  return -1;
}

void RecordSet::load(jet::Connection& db, const BoundQuery& source) {
  source_ = source;
  rows_ = db.query(source.sql, source.params);
  position_ = rows_.empty() ? -1 : 0;
}

void RecordSet::reload(jet::Connection& db, const BoundQuery& source, const std::string& column) {
  // Read before the load, which replaces both the rows and the position this code comes from.
  const std::optional<std::int64_t> kept = currentCode(column);
  load(db, source);
  if (kept) findFirst(column, *kept);
}

int RecordSet::indexOf(const std::string& column, std::int64_t key) const {
  for (int i = 0; i < count(); ++i) {
    const jet::Value& v = rows_[static_cast<std::size_t>(i)][column];
    // Nulls are passed over first, so an empty cell never matches key 0.
    if (!v.isNull() && v.asInteger() == key) return i;
  }
  return -1;
}

bool RecordSet::findFirst(const std::string& column, std::int64_t key) {
  const int at = indexOf(column, key);
  if (at < 0) return false;
  position_ = at;
  return true;
}

std::optional<std::int64_t> RecordSet::currentCode(const std::string& column) const {
  if (!hasCurrent()) return std::nullopt;
  const jet::Value& v = current()[column];
  // Empty text counts as no code and is not converted to a number.
  if (v.isNull() || (v.isText() && v.asText().empty())) return std::nullopt;
  return v.asInteger();
}

TestMenuState& testMenuState() {
  static TestMenuState state;
  return state;
}

}  // namespace orvalis::navigator
