#include "db/QueryBuilder.h"

#include <algorithm>
#include <cctype>

#include "jet/Connection.h"
#include "jet/SchemaCatalogue.h"
#include "textcase/LetterCase.h"
#include "textcase/NameCase.h"
#include "textcase/Utf8.h"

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
    if (names::sameName(c.name, name)) return &c;
  for (const auto& c : columns_)
    if (c.sql.find('.') != std::string::npos && names::sameName(c.sql, name)) return &c;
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
      const std::string direction = names::upperName(trim(part.substr(blank + 1)));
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

namespace {

bool bindsOneValue(Comparison c) { return c <= Comparison::GreaterOrEqual; }

const char* operatorOf(Comparison c) {
  switch (c) {
    case Comparison::Equal: return " = ";
    case Comparison::NotEqual: return " <> ";
    case Comparison::Less: return " < ";
    case Comparison::LessOrEqual: return " <= ";
    case Comparison::Greater: return " > ";
    default: return " >= ";
  }
}

// The LIKE pattern of a text comparison.
std::string patternOf(Comparison c, std::string_view value) {
  if (c == Comparison::Like || c == Comparison::NotLike) return likePattern(value);
  if (c == Comparison::StartsWith) return escapeLike(value) + "%";
  return "%" + escapeLike(value) + "%";
}

// What every text a comparison lets through begins with, letter case aside.
std::string_view literalHead(Comparison c, std::string_view value) {
  if (c == Comparison::Equal || c == Comparison::StartsWith) return value;
  if (c == Comparison::Like) return value.substr(0, std::min(value.find('*'), value.find('?')));
  return {};
}

// At most so many spellings of a text are named to an index: each is one
// look-up in it (an equality) or one range of it (a beginning).
constexpr std::size_t kMostSpellingsLookedUp = 64;
constexpr std::size_t kMostRangesNarrowing = 12;

// "c >= ? COLLATE NOCASE AND c < ? COLLATE NOCASE": the rows whose text
// begins, letter case of A to Z aside, with `spelt` ("[p, p + 0xFF)", since
// no UTF-8 text holds the byte 0xFF).
std::string rangeOf(const std::string& c, const std::string& from, const std::string& to,
                    std::vector<jet::Value>& params) {
  params.emplace_back(from);
  params.emplace_back(to + "\xFF");
  return c + " >= ? COLLATE NOCASE AND " + c + " < ? COLLATE NOCASE";
}

// The table and column of a qualified column expression ("Client.CliName");
// empty where the expression is anything else.
std::pair<std::string, std::string> tableAndColumn(const std::string& c) {
  const std::size_t dot = c.find('.');
  const auto plain = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
    });
  };
  if (dot == std::string::npos || !plain(std::string_view(c).substr(0, dot)) || !plain(std::string_view(c).substr(dot + 1)))
    return {};
  return {c.substr(0, dot), c.substr(dot + 1)};
}

// The rows whose text may fold to one beginning with `head`, found in the
// column's NOCASE order: every text that does begins with one of the head's
// spellings. With one spelling (a head of A to Z) that is one range of the
// column's index, read beside the delete flag. With several ("ism" is
// "ism", "ısm" and "İsm", the last two far beyond "i" in that order) the
// texts in each spelling's range are read from the column's own index
// (one range each) and the rows looked up by them; a column named without
// its table is read over one range from the first spelling to the last,
// each row held against the spellings' own ranges before it is folded.
// Empty when the head gives no range. `exactly` tells whether the rows
// found are those and no others (every spelling of the whole head named).
std::string rowsBeginningWith(const std::string& c, std::string_view head, std::vector<jet::Value>& params,
                              bool* exactly = nullptr) {
  const letters::Spellings spellings = letters::spellingsOf(head, kMostRangesNarrowing, true);
  const std::vector<std::string>& spelt = spellings.texts;
  if (exactly) *exactly = spellings.whole && !spelt.empty() && !spelt.front().empty();
  // Small letters of A to Z throughout: their order of bytes is NOCASE's.
  const auto [lowest, highest] = std::minmax_element(spelt.begin(), spelt.end());
  if (spelt.empty() || lowest->empty()) return {};
  if (spelt.size() == 1) return rangeOf(c, *lowest, *highest, params);
  if (const auto [table, column] = tableAndColumn(c); !table.empty()) {
    std::string each;
    for (const std::string& s : spelt)
      each += (each.empty() ? "" : " UNION ALL ") + ("SELECT " + column + " FROM " + table + " WHERE ") +
              rangeOf(column, s, s, params);
    return c + " IN (" + each + ")";
  }
  std::string sql = rangeOf(c, *lowest, *highest, params);
  std::string each;
  for (const std::string& s : spelt) each += (each.empty() ? "(" : " OR (") + rangeOf(c, s, s, params) + ")";
  return sql + " AND (" + each + ")";
}

}  // namespace

std::string caseBlindText(const std::string& c, Comparison comparison, const std::string& value,
                          std::vector<jet::Value>& params) {
  if (letters::foldsAsNocase(value)) {
    // The column's own NOCASE folds A to Z, as the folding does.
    if (bindsOneValue(comparison)) {
      params.emplace_back(value);
      return c + operatorOf(comparison) + "?";
    }
    params.emplace_back(patternOf(comparison, value));
    return c + (comparison == Comparison::NotLike ? " NOT LIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'");
  }
  if (comparison == Comparison::Equal || comparison == Comparison::NotEqual) {
    // A text has few spellings ("ismail" nine): the column's index looks
    // each up, NOCASE taking the capitals of A to Z.
    const letters::Spellings spellings = letters::spellingsOf(value, kMostSpellingsLookedUp);
    if (spellings.whole) {
      std::string marks;
      for (const std::string& s : spellings.texts) {
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(s);
      }
      return c + " COLLATE NOCASE" + (comparison == Comparison::NotEqual ? " NOT IN (" : " IN (") + marks + ")";
    }
  }
  // Both sides folded; SQLite's own comparison and LIKE then see one case.
  const std::string folded = letters::foldCase(value);
  const std::string foldedColumn = std::string(jet::kFoldCaseFunction) + "(" + c + ")";
  // The ranges first: a row outside them is passed over before it is folded.
  bool exactly = false;
  const std::string narrowed =
      comparison == Comparison::NotLike || comparison == Comparison::NotEqual
          ? std::string()
          : rowsBeginningWith(c, literalHead(comparison, value), params, &exactly);
  // Every spelling of a beginning named, its rows need no folding.
  if (comparison == Comparison::StartsWith && exactly) return narrowed;
  std::string term;
  if (bindsOneValue(comparison)) {
    params.emplace_back(folded);
    term = foldedColumn + operatorOf(comparison) + "?";
  } else {
    params.emplace_back(patternOf(comparison, folded));
    term = foldedColumn + (comparison == Comparison::NotLike ? " NOT LIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'");
  }
  return narrowed.empty() ? term : narrowed + " AND " + term;
}

std::string sameTexts(const std::vector<SameText>& texts, std::vector<jet::Value>& params) {
  std::string sql;
  for (const SameText& t : texts) {
    if (!sql.empty()) sql += " AND ";
    sql += caseBlindText(t.column, Comparison::Equal, t.value, params);
  }
  return sql;
}

jet::Value firstWithName(jet::Connection& db, const std::string& table, const std::string& key,
                         const std::string& column, const std::string& name, const std::string& alsoWhere) {
  jet::Params params;
  const std::string same = sameTexts({{column, name}}, params);
  return db.scalar("SELECT " + key + " FROM " + table + " WHERE " + same + (alsoWhere.empty() ? "" : " AND " + alsoWhere) +
                       " ORDER BY " + key + " LIMIT 1",
                   params);
}

BuiltClause buildCriteria(const KnownColumns& known, const std::vector<Criterion>& criteria) {
  BuiltClause out;
  for (const auto& criterion : criteria) {
    const KnownColumn* column = known.find(criterion.column);
    if (!column) return refuse("Unknown criteria column: " + criterion.column);
    std::string term;
    const std::string& c = column->sql;
    const bool textComparison = criterion.comparison >= Comparison::Like && criterion.comparison <= Comparison::NotLike &&
                                criterion.comparison != Comparison::IsEmpty &&
                                criterion.comparison != Comparison::IsNotEmpty;
    if (criterion.comparison == Comparison::IsEmpty) {
      term = column->kind == ColumnKind::Text ? "(" + c + " IS NULL OR " + c + " = '')" : c + " IS NULL";
    } else if (criterion.comparison == Comparison::IsNotEmpty) {
      term = column->kind == ColumnKind::Text ? "(" + c + " IS NOT NULL AND " + c + " <> '')" : c + " IS NOT NULL";
    } else if (criterion.value.isNull()) {
      return refuse((textComparison ? "A text comparison needs a value: " : "A comparison needs a value: ") +
                    criterion.column);
    } else if (textComparison || (column->kind == ColumnKind::Text && criterion.value.isText())) {
      // Texts compare as people compare names: letter case aside, for every letter.
      term = caseBlindText(c, criterion.comparison, criterion.value.asText(), out.params);
    } else {
      term = c + operatorOf(criterion.comparison) + "?";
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
  const std::string t = names::lowerName(trim(text));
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
