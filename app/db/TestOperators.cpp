/*
 * Turns a typed operator name into a PerCode, inserting a Personel row only when no live person
 * matches. operatorForTest asks personnelNamed first and splits the name only for someone new. It
 * opens no transaction, so the insert stands or falls with the caller's.
 */
#include "db/TestOperators.h"

#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
#include "shell/TextCut.h"

namespace orvalis::db {

namespace {

constexpr std::size_t kNameColumnSize = 50;

}  // namespace

TestOperator personnelNamed(jet::Connection& db, std::string_view typed, std::int64_t picked) {
  const std::string name = typedName(typed);
  if (name.empty()) return {};
  jet::Params params;
  const std::string same = sameTexts({{kPersonShownName, name}}, params);
  TestOperator found;
  const std::string sql = std::string("SELECT PerCode, ") + kPersonShownName + " FROM Personel WHERE " + same +
                          " AND PerDel = 0 ORDER BY PerCode";
  for (const jet::Row& r : db.query(sql, params)) {
    const TestOperator person{r.at(0).asInteger(), r.at(1).asText()};
    if (person.code == picked) return person;
    // Rows come by PerCode, so the first is the lowest code; the first exact spelling replaces it
    // and then stays.
    if (found.code == 0 || (person.name == name && found.name != name)) found = person;
  }
  return found;
}

TestOperator operatorForTest(jet::Connection& db, std::string_view typed, std::int64_t picked) {
  const std::string name = typedName(typed);
  if (name.empty()) return {};
  if (TestOperator found = personnelNamed(db, name, picked); found.code != 0) return found;
  const std::size_t blank = name.find(' ');
  std::string first = name, last;
  if (blank != std::string::npos) {
    first = typedName(name.substr(0, blank));
    last = typedName(name.substr(blank + 1));
  }
  // Each part is measured alone: two parts of 30 characters pass, one word of 51 adds no one.
  if (characterCount(first) > kNameColumnSize || characterCount(last) > kNameColumnSize) return {0, name};
  std::vector<jet::Field> fields = {{"PerName", first}};
  if (!last.empty()) fields.push_back({"PerLastName", last});
  const std::int64_t code = db.insert("Personel", fields);
  return {code, last.empty() ? first : first + " " + last};
}

}  // namespace orvalis::db
