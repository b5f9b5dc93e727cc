#include "db/QueryBuilder.h"

#include <cctype>

#include "jet/SchemaCatalogue.h"

namespace orvalis::db {

namespace {

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Escapes the LIKE wildcards of a literal text.
std::string escapeLike(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The operator's pattern (* any text, ? one character) as a LIKE pattern.
std::string likePattern(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*')
      out += '%';
    else if (c == '?')
      out += '_';
    else {
      if (c == '%' || c == '_' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out;
}

BuiltClause refuse(std::string error) {
  BuiltClause out;
  out.error = std::move(error);
  return out;
}

}  // namespace

const KnownColumn* KnownColumns::find(std::string_view name) const {
  for (const auto& c : columns_)
    if (jet::sameName(c.name, name)) return &c;
  for (const auto& c : columns_)
    if (c.sql.find('.') != std::string::npos && jet::sameName(c.sql, name)) return &c;
  return nullptr;
}

std::optional<std::vector<SortKey>> parseSortOrder(std::string_view text, std::string* error) {
  std::vector<SortKey> keys;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string part = trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    if (part.empty()) {
      if (comma == std::string_view::npos && keys.empty() && trim(text).empty()) break;
      if (error) *error = "An empty entry in the sort order";
      return std::nullopt;
    }
    SortKey key;
    auto blank = part.find_last_of(" \t");
    if (blank != std::string::npos) {
      std::string direction = trim(part.substr(blank + 1));
      for (char& c : direction) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (direction == "DESC" || direction == "ASC") {
        key.descending = direction == "DESC";
        part = trim(part.substr(0, blank));
      }
    }
    key.column = part;
    keys.push_back(std::move(key));
  }
  return keys;
}

BuiltClause buildOrderBy(const KnownColumns& known, const std::vector<SortKey>& keys) {
  BuiltClause out;
  for (const auto& key : keys) {
    const KnownColumn* column = known.find(key.column);
    if (!column) return refuse("Unknown sort column: " + key.column);
    out.sql += out.sql.empty() ? "ORDER BY " : ", ";
    out.sql += column->sql;
    if (key.descending) out.sql += " DESC";
  }
  out.ok = true;
  return out;
}

BuiltClause buildCriteria(const KnownColumns& known, const std::vector<Criterion>& criteria) {
  BuiltClause out;
  for (const auto& criterion : criteria) {
    const KnownColumn* column = known.find(criterion.column);
    if (!column) return refuse("Unknown criteria column: " + criterion.column);
    std::string term;
    const std::string& c = column->sql;
    switch (criterion.comparison) {
      case Comparison::Equal: term = c + " = ?"; break;
      case Comparison::NotEqual: term = c + " <> ?"; break;
      case Comparison::Less: term = c + " < ?"; break;
      case Comparison::LessOrEqual: term = c + " <= ?"; break;
      case Comparison::Greater: term = c + " > ?"; break;
      case Comparison::GreaterOrEqual: term = c + " >= ?"; break;
      case Comparison::Like:
      case Comparison::NotLike:
      case Comparison::StartsWith:
      case Comparison::Contains: {
        if (criterion.value.isNull()) return refuse("A text comparison needs a value: " + criterion.column);
        const std::string v = criterion.value.asText();
        std::string pattern = criterion.comparison == Comparison::Like || criterion.comparison == Comparison::NotLike
                                  ? likePattern(v)
                              : criterion.comparison == Comparison::StartsWith ? escapeLike(v) + "%"
                                                                               : "%" + escapeLike(v) + "%";
        out.params.emplace_back(pattern);
        term = c + (criterion.comparison == Comparison::NotLike ? " NOT LIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'");
        break;
      }
      case Comparison::IsEmpty:
        term = column->kind == ColumnKind::Text ? "(" + c + " IS NULL OR " + c + " = '')" : c + " IS NULL";
        break;
      case Comparison::IsNotEmpty:
        term = column->kind == ColumnKind::Text ? "(" + c + " IS NOT NULL AND " + c + " <> '')" : c + " IS NOT NULL";
        break;
    }
    const bool bindsValue = criterion.comparison <= Comparison::GreaterOrEqual;
    if (bindsValue) {
      if (criterion.value.isNull()) return refuse("A comparison needs a value: " + criterion.column);
      out.params.push_back(column->kind == ColumnKind::YesNo ? jet::Value(criterion.value.asInteger() != 0)
                                                              : criterion.value);
    }
    if (!out.sql.empty()) out.sql += criterion.orWithPrevious ? " OR " : " AND ";
    out.sql += "(" + term + ")";
  }
  out.ok = true;
  return out;
}

BuiltClause buildCriteriaGroups(const KnownColumns& known, const std::vector<CriteriaGroup>& groups) {
  BuiltClause out;
  for (const auto& group : groups) {
    if (group.alternatives.empty()) continue;
    std::vector<Criterion> alternatives = group.alternatives;
    for (std::size_t i = 0; i < alternatives.size(); ++i) alternatives[i].orWithPrevious = i > 0;
    BuiltClause part = buildCriteria(known, alternatives);
    if (!part.ok) return part;
    if (!out.sql.empty()) out.sql += group.andWithPrevious ? " AND " : " OR ";
    out.sql += "(" + part.sql + ")";
    for (auto& v : part.params) out.params.push_back(std::move(v));
  }
  out.ok = true;
  return out;
}

std::optional<Comparison> parseComparison(std::string_view text) {
  std::string t = trim(text);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "=") return Comparison::Equal;
  if (t == "<>") return Comparison::NotEqual;
  if (t == "<") return Comparison::Less;
  if (t == "<=") return Comparison::LessOrEqual;
  if (t == ">") return Comparison::Greater;
  if (t == ">=") return Comparison::GreaterOrEqual;
  if (t == "like") return Comparison::Like;
  if (t == "not like") return Comparison::NotLike;
  if (t == "starts with") return Comparison::StartsWith;
  if (t == "contains") return Comparison::Contains;
  if (t == "is empty") return Comparison::IsEmpty;
  if (t == "is not empty") return Comparison::IsNotEmpty;
  return std::nullopt;
}

}  // namespace orvalis::db
