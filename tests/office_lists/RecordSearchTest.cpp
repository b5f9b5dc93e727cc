#include "office/lists/RecordSearch.h"

#include <algorithm>
#include <map>

#include "ListsFixture.h"
#include "textcase/LetterCase.h"
#include "textcase/Utf8.h"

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

// A date box takes the date its text names in the office's own date
// format and nothing else. A text that names none (a day the calendar
// lacks, a month past twelve, a two-digit year, another order, a date not
// yet typed whole) lets no client through as it is typed, and Search
// refuses it with the format, the box keeping the text: no namesake is
// listed as if its birth date matched, and no date is guessed from another
// order.
TEST_F(SearchTest, ABirthDateThatIsNoDateFindsNoNamesake) {
  client("Anna", "Adams", {{"CliBirthDate", "1950-04-03"}});
  client("Anna", "Adams", {{"CliBirthDate", "1960-01-13"}});
  client("Bob", "Adams", {{"CliBirthDate", "2005-05-29"}});
  load();
  const std::string formatBefore = shellState().generalDateFormat;
  const struct {
    const char* format;
    const char* typed;
    std::vector<std::string> listed;  // none: no date
  } cases[] = {{"yyyy/mm/dd", "1950/04/03", {"Anna "}},  {"yyyy/mm/dd", "1950/4/3", {"Anna "}},
               {"yyyy/mm/dd", "1950/04/31", {}},         {"yyyy/mm/dd", "1960/13/01", {}},
               {"yyyy/mm/dd", "50/04/03", {}},           {"yyyy/mm/dd", "29/05/05", {}},
               {"yyyy/mm/dd", "1950/0", {}},             {"dd/mm/yyyy", "03/04/1950", {"Anna "}},
               {"dd/mm/yyyy", "1950/04/03", {}},         {"mm/dd/yyyy", "04/03/1950", {"Anna "}},
               {"mm/dd/yyyy", "13/01/1960", {}},         {"mmm dd yyyy", "Apr 03 1950", {"Anna "}},
               {"dd mmm yyyy", "29 May 2005", {"Bob "}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.typed);
    shellState().generalDateFormat = c.format;
    search.setUp(db, 1, 1, manager.get());
    search.boxChanged(1, "Adams");
    ASSERT_EQ(search.rowCount(), 3);
    search.boxChanged(4, c.typed);
    EXPECT_EQ(texts(), c.listed) << "as typed";
    boxes.clear();
    search.RunSearch();
    EXPECT_EQ(texts(), c.listed) << "searched";
    if (c.listed.empty()) {
      EXPECT_EQ(boxes.texts(), (std::vector<std::string>{std::string("You should enter 'D.O.B.' in this format: ") +
                                                         c.format + " . No record is searched!"}));
      EXPECT_EQ(search.boxes[4], c.typed);
    } else {
      EXPECT_TRUE(boxes.texts().empty());
    }
  }
  shellState().generalDateFormat = formatBefore;
}

// Every date box of every kind of search (clients, aids, instruments,
// personnel, the test menu's and the aid windows' own) reads the office's
// format and no other, and its refusal names its own caption and that
// format: the 13th of a month typed day first is taken in a day-first
// office, where month first or year first is refused.
TEST_F(SearchTest, EveryKindsDateBoxesReadTheOfficesFormat) {
  load();
  const std::string formatBefore = shellState().generalDateFormat;
  shellState().generalDateFormat = "dd/mm/yyyy";
  int dateBoxes = 0;
  for (int kind = 0; kind < 32; ++kind) {  // every kind the table defines
    const office::lists::SearchKindTable* table = office::lists::searchKindTable(kind);
    if (!table) continue;
    for (int i = 0; i < 6; ++i) {
      const office::lists::SearchBox& box = table->boxes[static_cast<std::size_t>(i)];
      if (!box.date) continue;
      ++dateBoxes;
      SCOPED_TRACE("kind " + std::to_string(kind) + " " + box.caption);
      for (const auto& [typed, taken] : {std::pair{"13/04/1950", true}, {"04/13/1950", false},
                                         {"1950/04/13", false}, {"31/04/1950", false}}) {
        SCOPED_TRACE(typed);
        search.setUp(db, kind, 1, manager.get());
        search.boxChanged(i, typed);
        boxes.clear();
        search.RunSearch();
        if (taken) {
          // Searched: at most the word that nothing was found.
          for (const std::string& said : boxes.texts()) EXPECT_EQ(said.find("format"), std::string::npos) << said;
        } else {
          EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"You should enter '" + box.caption +
                                                             "' in this format: dd/mm/yyyy . No record is searched!"}));
        }
      }
    }
  }
  EXPECT_GE(dateBoxes, 8) << "the clients', aids', instruments' and personnel's dates";
  shellState().generalDateFormat = formatBefore;
}

// A name typed in lower case finds every client of that name whatever the
// case of its letters, accented ones too: "école" lists "ÉCOLE", "ångström"
// "Zoë Ångström". On a realistic office every three-letter prefix of every
// accented name, typed in lower case, lists exactly the clients whose name
// begins with it; Enter's exact search finds the whole name the same way.
TEST_F(SearchTest, NamesTypedInLowerCaseFindEveryClientWhateverItsAccents) {
  client("Zoë", "Ångström");
  client("Élodie", "Dubois-Lefèvre");
  client("école", "Petit");
  client("ÉCOLE", "Grand");
  load();
  search.setUp(db, 1, 1, manager.get());
  const struct {
    int box;
    const char* typed;
    std::vector<std::string> listed;
  } cases[] = {{0, "école", {"école ", "ÉCOLE "}}, {1, "ångström", {"Zoë "}}, {0, "élodie", {"Élodie "}},
               {1, "dubois-lefÈvre", {"Élodie "}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    search.clearCriteria();
    search.boxChanged(c.box, c.typed);
    auto listed = texts();
    std::sort(listed.begin(), listed.end());
    auto expected = c.listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
  }
  search.clearCriteria();
  search.boxChanged(0, "élodie");
  search.RunSearch();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Élodie "}));

  // The hearing aids are searched on their rows sorted in memory, the
  // criteria rewritten onto that copy: a model typed in lower case there.
  const auto equilibre = model("Équilibre 3");
  aid(equilibre, "É-1", "L");
  aid(model("Equilibre 3"), "E-2", "R");
  search.setUp(db, 2, 1, manager.get());
  search.boxChanged(1, "équ");
  ASSERT_EQ(search.rowCount(), 1);
  EXPECT_EQ(search.row(0).subItems[2], "É-1");
  search.boxChanged(3, "é-1");
  EXPECT_EQ(search.rowCount(), 1);

  loadSmallRealisticOffice();
  search.setUp(db, 1, 1, manager.get());
  for (const auto& [box, column] : {std::pair{0, "CliName"}, std::pair{1, "CliLastName"}}) {
    std::map<std::string, int> clientsByPrefix;  // folded three-letter prefix, clients
    for (const auto& row : db->query(std::string("SELECT ") + column + " FROM Client WHERE CliDel = 0")) {
      if (row.at(0).isNull()) continue;
      const std::string folded = letters::foldCase(row.at(0).asText());
      std::size_t end = 0;
      for (int n = 0; n < 3 && end < folded.size(); ++n) end += utf8::characterAt(folded, end).length;
      ++clientsByPrefix[folded.substr(0, end)];
    }
    int accented = 0;
    search.clearCriteria();
    for (const auto& [prefix, expected] : clientsByPrefix) {
      if (onlyAscii(prefix)) continue;
      ++accented;
      // Counted from every client whose name begins with the prefix, not
      // only those whose name is three letters long: the prefix is typed.
      int clients = 0;
      for (const auto& [other, n] : clientsByPrefix)
        if (other.compare(0, prefix.size(), prefix) == 0) clients += n;
      search.boxChanged(box, prefix);
      EXPECT_EQ(search.rowCount(), clients) << column << " " << prefix;
    }
    EXPECT_GE(accented, 10) << column;
  }
}

}  // namespace
}  // namespace orvalis::testing
