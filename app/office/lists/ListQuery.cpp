#include "office/lists/ListQuery.h"

#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::office::lists {

namespace {

// The tie-break's keys, trimmed.
std::vector<std::string> tieKeys(const std::string& tieBreak) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  while (start <= tieBreak.size()) {
    const std::size_t comma = tieBreak.find(',', start);
    std::string part = tieBreak.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) keys.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return keys;
}

// The FROM clause without its hint that the base table be read whole.
std::string unhinted(std::string from) {
  const std::string hint = " NOT INDEXED";
  if (const auto at = from.find(hint); at != std::string::npos) from.erase(at, hint.size());
  return from;
}

}  // namespace

std::string ListQuery::whereClause() const {
  std::string where = "WHERE " + liveCondition;
  for (const auto& clause : criteria)
    if (!clause.sql.empty()) where += " AND (" + clause.sql + ")";
  return where;
}

std::vector<jet::Value> ListQuery::params() const {
  std::vector<jet::Value> out;
  for (const auto& clause : criteria) out.insert(out.end(), clause.params.begin(), clause.params.end());
  return out;
}

std::string ListQuery::orderByClause(bool reverse) const {
  std::vector<db::SortKey> keys = order;
  std::string text;
  if (!keys.empty()) {
    if (reverse)
      for (auto& key : keys) key.descending = !key.descending;
    db::BuiltClause clause = db::buildOrderBy(known, keys);
    if (clause.ok) text = clause.sql + ", ";
  }
  if (text.empty()) text = "ORDER BY ";
  // The tie-break keys, the way the last sort key runs in this read.
  const bool tieDescending = keys.empty() || text == "ORDER BY " ? reverse : keys.back().descending;
  std::string tie;
  for (const std::string& part : tieKeys(tieBreak)) {
    if (!tie.empty()) tie += ", ";
    tie += part + (tieDescending ? " DESC" : "");
  }
  return text + tie;
}

bool ListQuery::narrowed() const {
  for (const auto& clause : criteria)
    if (!clause.sql.empty()) return true;
  return false;
}

std::string ListQuery::pageFrom() const { return narrowed() ? from : unhinted(from); }

db::SeekOrder ListQuery::seekOrder() const {
  std::vector<db::SortPart> parts;
  for (const db::SortKey& key : order) {
    const db::KnownColumn* column = known.find(key.column);
    if (!column) {
      parts.clear();  // as orderByClause: an order that does not build is no order
      break;
    }
    parts.push_back({column->sql, key.descending});
  }
  const bool tieDescending = !parts.empty() && parts.back().descending;
  for (const std::string& part : tieKeys(tieBreak)) parts.push_back({part, tieDescending});
  return db::SeekOrder(std::move(parts));
}

db::OrderIndexRequest ListQuery::orderIndexRequest() const {
  if (indexTable.empty() || deleteFlag.empty()) return {};
  const std::string prefix = indexTable + ".";
  auto ownColumn = [&](const std::string& expression) {
    return expression.size() > prefix.size() && names::sameName(expression.substr(0, prefix.size()), prefix)
               ? expression.substr(prefix.size())
               : std::string();
  };
  // The tie-break: the table's key, then the joined rows' key if any.
  const std::vector<std::string> ties = tieKeys(tieBreak);
  if (ties.empty() || ties.size() > 2) return {};
  const std::string joined = ties.size() == 2 ? ties[1] : std::string();
  if (!joined.empty() && (joinedKey.empty() || !names::sameName(joined, joinedKey))) return {};
  const std::string key = ownColumn(ties[0]);
  if (key.empty()) return {};

  db::OrderIndexRequest request{indexTable, deleteFlag, {}, {}};
  const db::SeekOrder seek = seekOrder();
  std::vector<db::SortPart> parts = seek.parts();
  if (!joined.empty()) {
    // The joined key must close the order, the way the table's key runs.
    if (parts.size() < 2 || !names::sameName(parts.back().expression, joined)) return {};
    parts.pop_back();
  }
  for (const db::SortPart& p : parts) {
    const std::string column = ownColumn(p.expression);
    if (column.empty()) return {};
    request.columns.push_back({column, p.descending});
  }
  if (request.columns.empty()) return {};
  request.key = {key, request.columns.back().descending};
  if (names::sameName(request.columns.back().column, key)) request.columns.pop_back();
  return request;
}

db::SortedRowsQuery ListQuery::sortedRowsQuery() const {
  db::SortedRowsQuery q;
  // The whole list is read once, in one pass over its base table; its rows
  // are then read by key, which the hint leaves to the table's own key.
  q.from = from;
  q.where = liveCondition;
  q.order = seekOrder().parts();
  const std::vector<std::string> keys = tieKeys(tieBreak);
  if (keys.empty()) return q;
  q.rowKey = keys.back();
  if (keys.size() > 1) q.groupKey = keys[keys.size() - 2];
  if (const auto dot = q.rowKey.find('.'); dot != std::string::npos) q.rowTable = q.rowKey.substr(0, dot);
  q.rowFrom = rowFrom;
  q.grouped = grouped;
  for (const db::KnownColumn& c : known.all()) q.known.push_back(c.sql);
  return q;
}

std::string ListQuery::matchingKeysSql() const {
  const db::SortedRowsQuery q = sortedRowsQuery();
  return "SELECT " + (q.rowKey.empty() ? std::string("NULL") : q.rowKey) + ", " +
         (q.groupKey.empty() ? std::string("0") : q.groupKey) + " FROM " + pageFrom() + " " + whereClause();
}

namespace {

bool identifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string ListQuery::criteriaOnKnown(const std::vector<std::string>& collations) const {
  // A clause is built from the known columns' expressions, operators and
  // marks only (values are always bound), so each expression standing whole
  // is the known column of the same number. The longest expression is
  // tried first at each place; an expression left unmatched makes the
  // statement fail, and the list's criteria are then run on its tables.
  const auto& columns = known.all();
  std::string out;
  for (const auto& clause : criteria) {
    if (clause.sql.empty()) continue;
    std::string text;
    const std::string& sql = clause.sql;
    for (std::size_t at = 0; at < sql.size();) {
      std::size_t best = columns.size();
      const bool startsWord = at == 0 || (!identifierChar(sql[at - 1]) && sql[at - 1] != '.' && sql[at - 1] != '"');
      if (startsWord) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
          const std::string& e = columns[i].sql;
          if (e.empty() || sql.compare(at, e.size(), e) != 0) continue;
          const std::size_t end = at + e.size();
          if (end < sql.size() && (identifierChar(sql[end]) || sql[end] == '.')) continue;
          if (best == columns.size() || e.size() > columns[best].sql.size()) best = i;
        }
      }
      if (best == columns.size()) {
        text += sql[at++];
        continue;
      }
      const std::string collation = best < collations.size() ? collations[best] : "BINARY";
      text += "(\"known " + std::to_string(best) + "\" COLLATE " + collation + ")";
      at += columns[best].sql.size();
    }
    out += " AND (" + text + ")";
  }
  return out;
}

std::string ListQuery::countSql() const { return "SELECT COUNT(*) FROM " + pageFrom() + " " + whereClause(); }

std::string ListQuery::describe() const {
  return "SELECT " + selectList + " FROM " + from + " " + whereClause() + " " + orderByClause();
}

bool ListQuery::setOrder(std::string_view text) {
  auto keys = db::parseSortOrder(text);
  if (!keys || keys->empty()) return false;
  if (!db::buildOrderBy(known, *keys).ok) return false;
  order = std::move(*keys);
  return true;
}

}  // namespace orvalis::office::lists
