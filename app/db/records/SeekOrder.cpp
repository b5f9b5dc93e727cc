#include "db/records/SeekOrder.h"

#include <algorithm>

#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

SeekOrder::SeekOrder(std::vector<SortPart> parts) {
  for (SortPart& p : parts) {
    bool named = false;
    for (const SortPart& q : parts_) named = named || names::sameName(q.expression, p.expression);
    if (!named) parts_.push_back(std::move(p));
  }
}

std::string SeekOrder::orderBy(bool reverse) const {
  std::string sql;
  for (const SortPart& p : parts_) {
    sql += sql.empty() ? "ORDER BY " : ", ";
    sql += p.expression;
    if (p.descending != reverse) sql += " DESC";
  }
  return sql;
}

std::string SeekOrder::valuesList() const {
  std::string sql;
  for (const SortPart& p : parts_) {
    if (!sql.empty()) sql += ", ";
    sql += p.expression;
  }
  return sql;
}

namespace {

// Comes after `v` on this part, in a direction: ascending puts NULL first,
// descending last. Empty text when nothing can come after.
std::string later(const std::string& e, const jet::Value& v, bool descending, std::vector<jet::Value>& params) {
  if (!descending) {
    if (v.isNull()) return e + " IS NOT NULL";
    params.push_back(v);
    return e + " > ?";
  }
  if (v.isNull()) return {};
  params.push_back(v);
  return "(" + e + " < ? OR " + e + " IS NULL)";
}

std::string same(const std::string& e, const jet::Value& v, std::vector<jet::Value>& params) {
  if (v.isNull()) return e + " IS NULL";
  params.push_back(v);
  return e + " = ?";
}

}  // namespace

std::vector<SeekCondition> SeekOrder::stretchesAfter(const std::vector<jet::Value>& values, bool reverse) const {
  // Equal on the parts before i and past the row on part i, from the last
  // part back to the first: the rows nearest the row come first. Past a
  // value reading backwards (descending) are the smaller values and then
  // the NULLs; reading forwards, the larger values (after NULL: every value).
  std::vector<SeekCondition> out;
  const std::size_t n = std::min(parts_.size(), values.size());
  for (std::size_t i = n; i-- > 0;) {
    SeekCondition prefix;
    for (std::size_t j = 0; j < i; ++j) {
      prefix.sql += same(parts_[j].expression, values[j], prefix.params) + " AND ";
    }
    const std::string& e = parts_[i].expression;
    const jet::Value& v = values[i];
    const bool descending = parts_[i].descending != reverse;
    if (!descending) {
      SeekCondition c = prefix;
      if (v.isNull()) {
        c.sql += e + " IS NOT NULL";
      } else {
        c.sql += e + " > ?";
        c.params.push_back(v);
      }
      out.push_back(std::move(c));
    } else if (!v.isNull()) {
      SeekCondition smaller = prefix;
      smaller.sql += e + " < ?";
      smaller.params.push_back(v);
      out.push_back(std::move(smaller));
      SeekCondition nulls = prefix;
      nulls.sql += e + " IS NULL";
      out.push_back(std::move(nulls));
    }
  }
  return out;
}

std::vector<SeekCondition> SeekOrder::after(const std::vector<jet::Value>& values, bool reverse) const {
  if (indexServed_) return stretchesAfter(values, reverse);
  // The lexicographic "after": equal on the parts before one, later on it.
  SeekCondition rest;
  for (std::size_t i = 0; i < parts_.size() && i < values.size(); ++i) {
    std::vector<jet::Value> params;
    std::string term;
    for (std::size_t j = 0; j < i; ++j) term += same(parts_[j].expression, values[j], params) + " AND ";
    const std::string tail = later(parts_[i].expression, values[i], parts_[i].descending != reverse, params);
    if (tail.empty()) continue;
    term += tail;
    rest.sql += rest.sql.empty() ? "(" : " OR ";
    rest.sql += "(" + term + ")";
    rest.params.insert(rest.params.end(), params.begin(), params.end());
  }
  if (rest.sql.empty()) return {};  // nothing comes after
  rest.sql += ")";
  if (parts_.empty() || values.empty()) return {rest};

  // A plain range on the first part, so an index on it can serve.
  const std::string& first = parts_[0].expression;
  const jet::Value& v = values[0];
  const bool descending = parts_[0].descending != reverse;
  auto with = [&](std::string range, std::vector<jet::Value> params) {
    SeekCondition c{range + " AND " + rest.sql, std::move(params)};
    c.params.insert(c.params.end(), rest.params.begin(), rest.params.end());
    return c;
  };
  if (!descending) {
    if (v.isNull()) return {rest};
    return {with(first + " >= ?", {v})};
  }
  if (v.isNull()) return {with(first + " IS NULL", {})};
  // Descending: the values up to v first, then the NULLs that close the order.
  return {with(first + " <= ?", {v}), SeekCondition{first + " IS NULL", {}}};
}

}  // namespace orvalis::db
