// Sort orders and criteria from the settings file or the operator: only known
// columns, every value bound, anything else refused.
#include <gtest/gtest.h>

#include "OfficeDbFixture.h"
#include "db/QueryBuilder.h"
#include "textcase/LetterCase.h"

namespace orvalis::testing {
namespace {

using db::ColumnKind;
using db::Comparison;

// Checks how column names and values typed by a person become ORDER BY and WHERE text, first by
// comparing the text itself and then by running it on a database. clientColumns() is the list of
// permitted columns handed to the clause builders throughout. A built criteria clause comes in two
// halves, SQL with a question mark for each value and the values in the same order, and both must
// reach query() together. The fixture tests store clients, run such clauses and join the rows
// found into one string, so a single comparison covers both which clients matched and their order.
// The last two tests also ask SQLite for its query plan, to see that folded names are still looked
// up through an index.
const db::KnownColumns& clientColumns() {
  // Static, because the function returns a reference that must outlive the call. Each entry pairs
  // the name looked up with the qualified name written into the SQL and the kind of value the
  // column holds.
  static const db::KnownColumns known = {{"CliName", "Client.CliName", ColumnKind::Text},
                                         {"CliLastName", "Client.CliLastName", ColumnKind::Text},
                                         {"CliBirthDate", "Client.CliBirthDate", ColumnKind::Date},
                                         {"CliDel", "Client.CliDel", ColumnKind::YesNo}};
  return known;
}

TEST(QueryBuilder, SortOrdersUseKnownColumnsOnly) {
  // Blanks around the list and the letter case of a name do not matter. The SQL below carries the
  // spelling of the column list, Client.CliLastName, not the clilastname typed here.
  auto keys = db::parseSortOrder(" clilastname DESC,CliName ");
  ASSERT_TRUE(keys);
  auto built = db::buildOrderBy(clientColumns(), *keys);
  EXPECT_TRUE(built.ok);
  EXPECT_EQ(built.sql, "ORDER BY Client.CliLastName DESC, Client.CliName");
  // No keys give an empty string, not a bare ORDER BY, which would be a syntax error.
  EXPECT_TRUE(db::buildOrderBy(clientColumns(), {}).sql.empty());

  // An order may be refused at either stage: the parser returns nothing, or it returns keys and
  // buildOrderBy finds no such column. CliCode is a real column of Client but is not in the list,
  // and a bare 1 would mean the first result column in SQL.
  for (const char* bad : {"CliName; DROP TABLE Client", "CliName) --", "CliCode", "1", "CliName DESC DESC"}) {
    auto parsed = db::parseSortOrder(bad);
    if (!parsed) continue;
    auto refused = db::buildOrderBy(clientColumns(), *parsed);
    EXPECT_FALSE(refused.ok) << bad;
    EXPECT_TRUE(refused.sql.empty() || !refused.ok);
  }
  // An empty key between two commas refuses the whole list; it is not skipped.
  EXPECT_FALSE(db::parseSortOrder("CliName,,CliLastName"));
}

TEST(QueryBuilder, CriteriaBindEveryValueAndRefuseUnknownColumns) {
  // The trailing true on the third criterion joins it to those before it with OR; the others are
  // joined with AND.
  auto built = db::buildCriteria(clientColumns(), {{"CliName", Comparison::Like, "An*"},
                                                   {"CliDel", Comparison::Equal, 0},
                                                   {"CliLastName", Comparison::StartsWith, "O'B%", true}});
  ASSERT_TRUE(built.ok) << built.error;
  // The criteria stand side by side with no bracket around the whole, so SQL's own precedence
  // holds: (name AND CliDel) OR last name. Code that adds a further condition to such a clause
  // must bracket it first.
  EXPECT_EQ(built.sql,
            "(Client.CliName LIKE ? ESCAPE '\\') AND (Client.CliDel = ?) OR (Client.CliLastName LIKE ? ESCAPE '\\')");
  ASSERT_EQ(built.params.size(), 3u);
  // The typed star becomes the percent sign of LIKE.
  EXPECT_EQ(built.params[0].asText(), "An%");
  // A percent sign typed into StartsWith is an ordinary character, so it gets a backslash, and the
  // wildcard is added after it: O'B% is bound as O'B\%%. The apostrophe needs no doubling because
  // the value is bound.
  EXPECT_EQ(built.params[2].asText(), "O'B\\%%");
  EXPECT_FALSE(db::buildCriteria(clientColumns(), {{"CliName' OR 1=1 --", Comparison::Equal, "x"}}).ok);
  // Equal with a null value is refused, as "= NULL" is never true in SQL. Empty fields are asked
  // for with IsEmpty, which does take a null value.
  EXPECT_FALSE(db::buildCriteria(clientColumns(), {{"CliName", Comparison::Equal, jet::Value()}}).ok);
  EXPECT_EQ(db::parseComparison(" Starts With "), Comparison::StartsWith);
  EXPECT_FALSE(db::parseComparison("; DELETE"));
}

TEST(QueryBuilder, GroupsOfAlternativesNotLikeAndQualifiedNames) {
  db::CriteriaGroup names{{{"CliName", Comparison::Equal, "Abc"}, {"Client.CliName", Comparison::NotLike, "Ab*"}}, true};
  db::CriteriaGroup last{{{"CLIENT.CLILASTNAME", Comparison::Greater, "M"}}, false};
  auto built = db::buildCriteriaGroups(clientColumns(), {names, last});
  ASSERT_TRUE(built.ok) << built.error;
  // Neither criterion of the first group carries the OR flag, yet they come out joined by OR. Each
  // group has its own brackets, even the second with its single criterion. The values run on
  // through the groups, Abc, Ab%, M, so params[1] is the NotLike pattern.
  EXPECT_EQ(built.sql,
            "((Client.CliName = ?) OR (Client.CliName NOT LIKE ? ESCAPE '\\')) OR ((Client.CliLastName > ?))");
  ASSERT_EQ(built.params.size(), 3u);
  EXPECT_EQ(built.params[1].asText(), "Ab%");
  EXPECT_EQ(db::parseComparison(" not like "), Comparison::NotLike);
  // The table name counts as well: CliName is known, but Other.CliName is not.
  EXPECT_FALSE(db::buildCriteriaGroups(clientColumns(), {{{{"Other.CliName", Comparison::Equal, "x"}}, true}}).ok);
  auto keys = db::parseSortOrder(" Client.CliLastName DESC, cliname ");
  ASSERT_TRUE(keys);
  EXPECT_EQ(db::buildOrderBy(clientColumns(), *keys).sql, "ORDER BY Client.CliLastName DESC, Client.CliName");
}

class QueryBuilderOnFile : public OfficeDbFixture {
 protected:
  // Clients stored with these first and last names, in this order.
  void storeClients(const std::vector<std::pair<std::string, std::string>>& clients) {
    // namesWhere sorts by CliCode, so the expected strings depend on keys rising with each insert.
    for (const auto& [first, last] : clients) current()->insert("Client", {{"CliName", first}, {"CliLastName", last}});
  }
  // "First Last," of each client the criteria let through, in stored order.
  std::string namesWhere(const std::vector<db::Criterion>& criteria) {
    auto where = db::buildCriteria(clientColumns(), criteria);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns a string. The query still runs after a failure here.
    EXPECT_TRUE(where.ok) << where.error;
    std::string names;
    for (const auto& row : current()->query(
             "SELECT CliName, CliLastName FROM Client WHERE " + where.sql + " ORDER BY CliCode", where.params))
      names += row.at(0).asText() + " " + row.at(1).asText() + ",";
    return names;
  }
};

TEST_F(QueryBuilderOnFile, BuiltClausesRunAgainstTheOfficeDatabase) {
  auto db = current();
  for (const char* name : {"Anna", "anton", "Bert", "O'Brien", "100%"}) db->insert("Client", {{"CliName", name}});
  db->execute("UPDATE Client SET CliDel = 1 WHERE CliName = 'Bert'");
  auto run = [&](const std::vector<db::Criterion>& criteria) {
    auto where = db::buildCriteria(clientColumns(), criteria);
    auto order = db::buildOrderBy(clientColumns(), {{"CliName", false}});
    EXPECT_TRUE(where.ok && order.ok);
    std::string names;
    for (const auto& row : db->query("SELECT CliName FROM Client WHERE " + where.sql + " " + order.sql, where.params))
      names += row.at(0).asText() + ",";
    return names;
  };
  EXPECT_EQ(run({{"CliName", Comparison::Like, "an*"}}), "Anna,anton,");
  EXPECT_EQ(run({{"CliName", Comparison::StartsWith, "O'"}}), "O'Brien,");
  EXPECT_EQ(run({{"CliName", Comparison::Contains, "0%"}}), "100%,");
  // Bert is the one name with e as its second letter, and he is marked deleted, so the two
  // criteria together leave nobody.
  EXPECT_EQ(run({{"CliDel", Comparison::NotEqual, true}, {"CliName", Comparison::Like, "?e*"}}), "");
  EXPECT_EQ(run({{"CliDel", Comparison::Equal, true}}), "Bert,");
  // No birth date was stored, so the first criterion lets everyone through. The order shows that
  // sorting ignores case: by bytes, the capital O would come before the small a.
  EXPECT_EQ(run({{"CliBirthDate", Comparison::IsEmpty, jet::Value()}, {"CliName", Comparison::Like, "*n"}}), "anton,O'Brien,");
}

// Names compare letter case aside for every letter, as people read them:
// "élodie" is "Élodie" and "ÉLODIE", never "Elodie". A value of A to Z alone
// keeps the column's own NOCASE; any other is folded, and where its matches
// share their first letters an index of the column still finds them.
TEST_F(QueryBuilderOnFile, TextsCompareLetterCaseAsideForEveryLetter) {
  auto db = current();
  // Elodie and Celik would turn up wrongly if folding dropped accents, and ÇELIKTEN if equality
  // matched mere beginnings.
  storeClients({{"Élodie", "Dubois-Lefèvre"}, {"élodie", "Ångström"}, {"ÉLODIE", "ÅNGSTRÖM"}, {"Elodie", "Angstrom"},
                {"Çelik", "Zoë"}, {"çelik", "zoë"}, {"Celik", "ZOË"}, {"ÇELIKTEN", "école"}});
  // In the "greater" case ZOË folds to zoë, so the Zoë rows are equal and drop out, while å and é
  // sort after z. In "zo?" the question mark stands for a whole letter, though ë takes two bytes
  // in UTF-8.
  const struct {
    const char* name;
    db::Criterion criterion;
    const char* listed;
  } cases[] = {
      {"equal", {"CliName", Comparison::Equal, "élodie"}, "Élodie Dubois-Lefèvre,élodie Ångström,ÉLODIE ÅNGSTRÖM,"},
      {"equal, capitals typed", {"CliLastName", Comparison::Equal, "ÅNGSTRÖM"}, "élodie Ångström,ÉLODIE ÅNGSTRÖM,"},
      {"not equal", {"CliName", Comparison::NotEqual, "ÇELIK"}, "Élodie Dubois-Lefèvre,élodie Ångström,ÉLODIE ÅNGSTRÖM,"
                                                                 "Elodie Angstrom,Celik ZOË,ÇELIKTEN école,"},
      {"starts with", {"CliName", Comparison::StartsWith, "çel"}, "Çelik Zoë,çelik zoë,ÇELIKTEN école,"},
      {"starts with a letter beyond", {"CliLastName", Comparison::StartsWith, "Dubois-LEFÈ"},
       "Élodie Dubois-Lefèvre,"},
      {"like", {"CliLastName", Comparison::Like, "*ö*"}, "élodie Ångström,ÉLODIE ÅNGSTRÖM,"},
      {"like, one letter", {"CliLastName", Comparison::Like, "zo?"}, "Çelik Zoë,çelik zoë,Celik ZOË,"},
      {"contains", {"CliLastName", Comparison::Contains, "ÉCOL"}, "ÇELIKTEN école,"},
      {"not like", {"CliName", Comparison::NotLike, "é*"}, "Elodie Angstrom,Çelik Zoë,çelik zoë,Celik ZOË,ÇELIKTEN école,"},
      {"greater, letters beyond A to Z after z", {"CliLastName", Comparison::Greater, "ZOË"},
       "élodie Ångström,ÉLODIE ÅNGSTRÖM,ÇELIKTEN école,"},
      {"A to Z alone as before", {"CliName", Comparison::Equal, "ELODIE"}, "Elodie Angstrom,"},
  };
  for (const auto& c : cases) EXPECT_EQ(namesWhere({c.criterion}), c.listed) << c.name;

  // An index of the column finds the rows of a folded name: what a save's
  // duplicate check and a search over a large office rely on.
  jet::Params params;
  // caseBlindText returns the condition and puts its values into params, so it has to run before
  // the query that takes both.
  const std::string term = db::caseBlindText("CliName", Comparison::Equal, "élodie", params);
  std::string plan;
  // The fourth column of EXPLAIN QUERY PLAN holds the readable description of each step.
  for (const auto& row : db->query("EXPLAIN QUERY PLAN SELECT CliCode FROM Client WHERE CliDel = 0 AND " + term, params))
    plan += row.at(3).asText() + "\n";
  // Both checks are needed: SQLite can also report a SCAN that uses an index, which still walks
  // every entry, whereas a look-up is reported as SEARCH.
  EXPECT_NE(plan.find("INDEX"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
}

// The letters languages write as one compare as one: I, ı, İ and i match
// one another, as ß and ss do, typed in any case and stored in any, and an
// index of the column still finds the rows (one look-up for each way a
// name can be spelt, one range for each way its beginning can).
TEST_F(QueryBuilderOnFile, TurkishIsAndTheSharpSCompareAsOneLetter) {
  auto db = current();
  storeClients({{"İsmail", "Yılmaz"}, {"İSMAİL", "YILMAZ"}, {"Ayşe", "Işık"}, {"Mehmet", "IŞIK"},
                {"Irmak", "Ilgaz"}, {"Jörg", "Strauß"}, {"JÖRG", "STRASSE"}, {"Ismet", "Strasser"}});
  // Folding turns ß into ss, so "straß" becomes strass and finds STRASSE and Strasser but not
  // Strauß, while "straus" is a beginning of strauss and finds Strauß.
  const struct {
    db::Criterion criterion;
    const char* listed;
  } cases[] = {
      {{"CliName", Comparison::Equal, "ismail"}, "İsmail Yılmaz,İSMAİL YILMAZ,"},
      {{"CliName", Comparison::Equal, "ISMAIL"}, "İsmail Yılmaz,İSMAİL YILMAZ,"},
      {{"CliLastName", Comparison::Equal, "ışık"}, "Ayşe Işık,Mehmet IŞIK,"},
      {{"CliLastName", Comparison::Equal, "yılmaz"}, "İsmail Yılmaz,İSMAİL YILMAZ,"},
      {{"CliLastName", Comparison::Equal, "yilmaz"}, "İsmail Yılmaz,İSMAİL YILMAZ,"},
      {{"CliLastName", Comparison::Equal, "ılgaz"}, "Irmak Ilgaz,"},
      {{"CliLastName", Comparison::Equal, "strauss"}, "Jörg Strauß,"},
      {{"CliLastName", Comparison::Equal, "straße"}, "JÖRG STRASSE,"},
      {{"CliLastName", Comparison::NotEqual, "ışık"},
       "İsmail Yılmaz,İSMAİL YILMAZ,Irmak Ilgaz,Jörg Strauß,JÖRG STRASSE,Ismet Strasser,"},
      {{"CliName", Comparison::StartsWith, "is"}, "İsmail Yılmaz,İSMAİL YILMAZ,Ismet Strasser,"},
      {{"CliName", Comparison::StartsWith, "ı"}, "İsmail Yılmaz,İSMAİL YILMAZ,Irmak Ilgaz,Ismet Strasser,"},
      {{"CliLastName", Comparison::StartsWith, "stras"}, "JÖRG STRASSE,Ismet Strasser,"},
      {{"CliLastName", Comparison::StartsWith, "straus"}, "Jörg Strauß,"},  // typed to the middle of its ß
      {{"CliLastName", Comparison::StartsWith, "straß"}, "JÖRG STRASSE,Ismet Strasser,"},
      {{"CliLastName", Comparison::Like, "*ık"}, "Ayşe Işık,Mehmet IŞIK,"},
      {{"CliLastName", Comparison::Contains, "ss"}, "Jörg Strauß,JÖRG STRASSE,Ismet Strasser,"},
      {{"CliLastName", Comparison::NotLike, "y*"}, "Ayşe Işık,Mehmet IŞIK,Irmak Ilgaz,Jörg Strauß,JÖRG STRASSE,Ismet Strasser,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(namesWhere({c.criterion}), c.listed) << c.criterion.column << " " << c.criterion.value.asText();

  // An index of the column finds them all the same, the column named with
  // its table or without.
  for (const char* column : {"CliName", "Client.CliName"})
  for (const auto& [comparison, typed] : {std::pair{Comparison::Equal, "ismail"}, std::pair{Comparison::StartsWith, "ısm"},
                                         std::pair{Comparison::Equal, "strauss"}, std::pair{Comparison::StartsWith, "yıl"}}) {
    // Made anew in each of the eight rounds, two column spellings by four typed texts, so the
    // values bound belong to this round's condition alone.
    jet::Params params;
    const std::string term = db::caseBlindText(column, comparison, typed, params);
    std::string plan;
    for (const auto& row :
         db->query("EXPLAIN QUERY PLAN SELECT CliCode FROM Client WHERE CliDel = 0 AND " + term, params))
      plan += row.at(3).asText() + "\n";
    EXPECT_NE(plan.find("INDEX"), std::string::npos) << column << " " << typed << "\n" << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << column << " " << typed << "\n" << plan;
    // And finds what the folding finds.
    std::vector<jet::Value> bound = params;
    // Every round searches CliName, so "strauss" and "yıl", which occur here as last names, count
    // zero on both sides, while "ismail" counts two. The comparison count below leaves out CliDel;
    // the two agree because no client here is marked deleted.
    const auto rows = db->query("SELECT count(*) FROM Client WHERE CliDel = 0 AND " + term, bound);
    // LIKE without a wildcard compares the whole name, and with a closing percent sign its
    // beginning. The typed texts contain no wildcards, so no ESCAPE is needed.
    const char* pattern = comparison == Comparison::Equal ? "" : "%";
    EXPECT_EQ(rows.at(0).at(0).asInteger(),
              db->scalar(std::string("SELECT count(*) FROM Client WHERE foldcase(CliName) LIKE ? "),
                         {letters::foldCase(typed) + pattern}).asInteger())
        << column << " " << typed;
  }
}

}  // namespace
}  // namespace orvalis::testing
