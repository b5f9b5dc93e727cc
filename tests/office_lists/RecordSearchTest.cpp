#include "office/lists/RecordSearch.h"

#include "ListsFixture.h"

namespace orvalis::testing {
namespace {

using office::lists::RecordSearch;

class SearchTest : public ListsFixture {
 protected:
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (int i = 0; i < search.rowCount(); ++i) out.push_back(search.row(i).text);
    return out;
  }
  RecordSearch search;
};

TEST_F(SearchTest, PrefixSearchMatchesTextLiterallyInAnyCase) {
  client("Abc", "One");
  client("ABD", "Two");
  client("Xab", "Three");
  client("%", "Four");
  client("a_c", "Five");
  load();
  search.setUp(db, 1, 1, manager.get());
  EXPECT_EQ(search.heading, " Search For A Client ");
  struct Case {
    const char* typed;
    std::vector<std::string> listed;
  };
  for (const Case& c : std::vector<Case>{{"ab", {"Abc ", "ABD "}},
                                         {"%", {"% "}},
                                         {"a_", {"a_c "}},
                                         {"", {"% ", "a_c ", "Abc ", "ABD ", "Xab "}}}) {
    SCOPED_TRACE(c.typed);
    search.boxChanged(0, c.typed);
    EXPECT_EQ(texts(), c.listed);
  }
  boxes.clear();
  search.boxChanged(0, "ab");
  search.RunSearch();
  EXPECT_EQ(boxes.last().text, "No record found, supplying criteria");
  EXPECT_EQ(search.rowCount(), 0);
}

TEST_F(SearchTest, ANullFirstNameShowsDotsAndStillOpens) {
  const auto nameless = db->insert("Client", {{"CliLastName", "Nobody"}});
  client("Anna", "Adams");
  load();
  search.setUp(db, 1, 1, manager.get());
  search.boxChanged(1, "Nobody");
  ASSERT_EQ(search.rowCount(), 1);
  EXPECT_EQ(search.row(0).text, std::string(29, '.'));
  bool closed = false;
  search.view.close = [&] { closed = true; };
  search.selected = 0;
  search.OpenSearchRecord();
  EXPECT_TRUE(closed);
  EXPECT_EQ(manager->source(0).currentKey(), nameless);
}

TEST_F(SearchTest, AvailableAidsOfLiveModelsAndOpenAssigns) {
  const auto anna = client("Anna", "Adams");
  const auto m = model("Alpha");
  const auto free = aid(m, "F1", "L");
  aid(m, "T1", "R", jet::Value(anna));
  const auto dead = model("Dead");
  aid(dead, "D1", "L");
  db->execute("UPDATE HearingAid SET AidDel = 1 WHERE AidCode = ?", {jet::Value(dead)});
  load();
  search.setUp(db, 10, 1, manager.get());
  EXPECT_EQ(search.openCaption, "ADD");
  search.RunSearch();
  ASSERT_EQ(search.rowCount(), 1);
  EXPECT_EQ(search.row(0).key, free);
  search.selected = 0;
  search.OpenSearchRecord();
  EXPECT_EQ(count("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {jet::Value(free)}), anna);
}

TEST_F(SearchTest, AttachSearchStartsWithTheCurrentClient) {
  client("Anna", "Adams");
  const auto bob = client("Bob", "Brown");
  load();
  manager->source(0).findKey(bob);
  search.setUp(db, 11, 23, manager.get());
  ASSERT_EQ(search.rowCount(), 1);
  EXPECT_EQ(search.row(0).text, "Bob ");
  EXPECT_EQ(search.row(0).subItems[0], "Brown");
}

TEST_F(SearchTest, AnAidOpensItsModelWithTheAidSelected) {
  client("Anna", "Adams");
  model("Alpha");
  const auto beta = model("Beta");
  aid(beta, "B1", "L");
  const auto b2 = aid(beta, "B2", "R");
  load();
  search.setUp(db, 2, 1, manager.get());
  search.boxChanged(3, "B2");
  ASSERT_EQ(search.rowCount(), 1);
  search.selected = 0;
  search.OpenSearchRecord();
  EXPECT_EQ(manager->tab(), 1);
  EXPECT_EQ(manager->source(1).currentKey(), beta);
  EXPECT_EQ(manager->controls().list("aidListBox").selectedData(), b2);
}

TEST_F(SearchTest, ADateBoxTakesPartOnlyOnceItHoldsAWholeDate) {
  client("Anna", "Adams", {{"CliBirthDate", "1950-03-04"}});
  client("Bob", "Brown", {{"CliBirthDate", "1960-01-01"}});
  load();
  search.setUp(db, 1, 1, manager.get());
  search.boxChanged(4, "1950/0");
  EXPECT_EQ(search.rowCount(), 2);
  search.boxChanged(4, "1950/03/04");
  EXPECT_EQ(texts(), (std::vector<std::string>{"Anna "}));
}

}  // namespace
}  // namespace orvalis::testing
