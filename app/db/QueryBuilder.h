// The one builder of sort orders and list criteria. Sort orders and criteria
// come from the settings file or the operator; they are built only from a
// list of known columns, every value is bound, and anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Value.h"

namespace orvalis::jet {
class Connection;
}

namespace orvalis::db {

enum class ColumnKind { Text, Number, Date, YesNo };

struct KnownColumn {
  std::string name;  // as the settings file and the operator name it
  std::string sql;   // the program's own expression for it, e.g. "Client.CliName"
  ColumnKind kind = ColumnKind::Text;
};

class KnownColumns {
 public:
  KnownColumns() = default;
  KnownColumns(std::initializer_list<KnownColumn> columns) : columns_(columns) {}
  void add(KnownColumn column) { columns_.push_back(std::move(column)); }
  // Found without regard to case, by its bare name or by its qualified
  // expression ("Client.CliName", as saved sort orders name it); null when
  // the column is not known.
  const KnownColumn* find(std::string_view name) const;
  const std::vector<KnownColumn>& all() const { return columns_; }

 private:
  std::vector<KnownColumn> columns_;
};

struct SortKey {
  std::string column;
  bool descending = false;
};

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like, StartsWith, Contains, IsEmpty, IsNotEmpty, NotLike };

struct Criterion {
  std::string column;
  Comparison comparison = Comparison::Equal;
  jet::Value value;
  bool orWithPrevious = false;  // joined to the criterion before by OR instead of AND
};

// A built clause: SQL text that holds only known column expressions, key
// words and "?" marks, with the values for the marks. `error` says what was
// refused when `ok` is false.
struct BuiltClause {
  bool ok = false;
  std::string sql;
  std::vector<jet::Value> params;
  std::string error;
};

// Reads a sort order as kept in the settings file: column names separated by
// commas, each optionally followed by ASC or DESC.
std::optional<std::vector<SortKey>> parseSortOrder(std::string_view text, std::string* error = nullptr);

// "ORDER BY a, b DESC" from known columns; an empty list gives empty text.
BuiltClause buildOrderBy(const KnownColumns& known, const std::vector<SortKey>& keys);

// "(a = ?) AND (b LIKE ? ESCAPE '\')" from known columns; an empty list gives
// empty text. Like takes the operator's wildcards * and ?; StartsWith and
// Contains match their value literally. Texts compare by caseBlindText.
BuiltClause buildCriteria(const KnownColumns& known, const std::vector<Criterion>& criteria);

// A text compared as people compare names, without regard to the case of
// any letter ("élodie" is "Élodie", "çel" begins "Çelik"): the term on the
// column expression `c`, its values appended to `params`. A value of A to Z
// alone is compared by the column's own NOCASE, which the column's index
// serves; any other is compared folded (the connection's
// foldcase function), and where every match begins with the same letters
// the term also names the ranges of the column's index that hold them, so
// an index still finds the few rows. For every comparison but IsEmpty and
// IsNotEmpty.
std::string caseBlindText(const std::string& c, Comparison comparison, const std::string& value,
                          std::vector<jet::Value>& params);

// "a = ? AND b = ?": each column equal to its text by caseBlindText, the
// values appended in the order given. The names a duplicate check or a
// look-up by name compares.
struct SameText {
  std::string column;
  std::string value;
};
std::string sameTexts(const std::vector<SameText>& texts, std::vector<jet::Value>& params);

// The key of the first row, in key order, of `table` whose `column` holds
// `name` as sameTexts compares it, and where `alsoWhere` (program text,
// "AidDel = 0") holds when given; null when there is none. The model and
// maker a save or an import finds by name. Throws jet::DbError.
jet::Value firstWithName(jet::Connection& db, const std::string& table, const std::string& key,
                         const std::string& column, const std::string& name, const std::string& alsoWhere = {});

// A group of alternatives on which a list is narrowed: its criteria are
// joined by OR among themselves (their orWithPrevious is not read), and the
// group is joined to the groups before it by AND or OR. AND binds before OR,
// as in SQL.
struct CriteriaGroup {
  std::vector<Criterion> alternatives;
  bool andWithPrevious = true;
};

// "((a = ?) OR (a LIKE ? ESCAPE '\')) AND ((b > ?))" from known columns; an
// empty list, or groups without alternatives, give empty text.
BuiltClause buildCriteriaGroups(const KnownColumns& known, const std::vector<CriteriaGroup>& groups);

// Reads a comparison as the criteria lists write it ("=", "<>", "<", "<=",
// ">", ">=", "Like", "Not like", "Starts with", "Contains", "Is empty", "Is not empty").
std::optional<Comparison> parseComparison(std::string_view text);

}  // namespace orvalis::db
