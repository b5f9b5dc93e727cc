#include "office/lists/CriteriaBuilder.h"
#include "office/lists/ListKinds.h"

#include <map>

#include "ListsFixture.h"
#include "textcase/LetterCase.h"

namespace orvalis::testing {
namespace {

using office::lists::CriteriaBuilder;

constexpr int kEq = 0, kGreater = 1, kLike = 4, kNotLike = 5;

class CriteriaTest : public ListsFixture {
 public:
  void SetUp() override {
    ListsFixture::SetUp();
    client("Abc", "Abc", {{"CliLastEntryDate", "2011-05-01"}});
    client("Abx", "Abx", {{"CliLastEntryDate", "2009-05-01"}});
    client("Zed", "Zed", {{"CliLastEntryDate", "2012-05-01"}, {"CliNo", "7"}});
    client("Ab'c", "Ab'c");
    client("Mia", "Mia", {{"CliNo", "7"}});
    load();
    ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
    criteria.load(list);
  }
  void set(int box, const std::string& value, int comparison = kEq) {
    criteria.values[static_cast<std::size_t>(box)] = value;
    criteria.comparison[static_cast<std::size_t>(box)] = comparison;
  }
  std::vector<std::string> names() { return column(list, 0); }
  CriteriaBuilder criteria;
};

TEST_F(CriteriaTest, LoadTakesTheGridColumnsAndTheKindsHeading) {
  EXPECT_EQ(criteria.heading, "Specify the Criteria for the Client List.");
  EXPECT_EQ(criteria.captions[5], "Last Visit");
  EXPECT_EQ(criteria.fields[0], "CliLastName");
}

struct RowSet {
  const char* name;
  std::function<void(CriteriaTest&)> fill;
  std::vector<std::string> expected;
};

TEST_F(CriteriaTest, RowSetsNarrowTheList) {
  const std::vector<RowSet> cases = {
      {"equal or like, AND a later visit",
       [](CriteriaTest& t) {
         t.set(0, "Abc");
         t.set(1, "Ab*", kLike);
         t.set(15, "2010/01/01", kGreater);
         t.criteria.andPair[4] = true;
       },
       {"Abc"}},
      {"rows 0 and 2 joined by pair 1",
       [](CriteriaTest& t) {
         t.set(0, "Zed");
         t.set(6, "7");
         t.criteria.andPair[0] = false;
         t.criteria.andPair[1] = true;
       },
       {"Zed"}},
      {"OR then AND, AND binding first",
       [](CriteriaTest& t) {
         t.set(0, "Abc");
         t.set(3, "Zed");
         t.set(6, "7");
         t.criteria.andPair[1] = true;  // Abc OR (Zed AND 7)
       },
       {"Abc", "Zed"}},
      {"an apostrophe is a value", [](CriteriaTest& t) { t.set(0, "Ab'c"); }, {"Ab'c"}},
      {"not like", [](CriteriaTest& t) { t.set(0, "Ab*", kNotLike); }, {"Mia", "Zed"}},
      {"case does not count", [](CriteriaTest& t) { t.set(0, "abc"); }, {"Abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    criteria.resetListCriteria(list);
    c.fill(*this);
    ASSERT_TRUE(criteria.applyListCriteria(list));
    EXPECT_EQ(names(), c.expected);
  }
}

TEST_F(CriteriaTest, TwoAppliesNarrowAndResetGivesTheListAsFilled) {
  const auto before = names();
  set(0, "Ab*", kLike);
  ASSERT_TRUE(criteria.applyListCriteria(list));
  EXPECT_EQ(names().size(), 3u);
  criteria.values.fill({});
  set(15, "2010/01/01", kGreater);
  ASSERT_TRUE(criteria.applyListCriteria(list));
  EXPECT_EQ(names(), (std::vector<std::string>{"Abc"}));
  criteria.resetListCriteria(list);
  EXPECT_EQ(names(), before);
}

TEST_F(CriteriaTest, NothingFilledDefinesNoCriteriaAndADateThatIsNoneIsRefused) {
  set(1, "only a second box");
  EXPECT_FALSE(criteria.applyListCriteria(list));
  EXPECT_EQ(boxes.last().text, "No criteria is defined!");
  boxes.clear();
  criteria.values.fill({});
  set(15, "no date");
  EXPECT_FALSE(criteria.applyListCriteria(list));
  // The refusal names the row and the format it reads, as the record
  // windows do, and the list stays as it was.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               "You should enter 'Last Visit' in this format: yyyy/mm/dd . The list is not changed!"}));
  EXPECT_EQ(list.rowCount(), 5);
}

// Every date row of every list kind (clients, aids, test equipment,
// repairs) reads the office's format and no other, and its refusal names
// the row's caption and that format, the list left as it was: the 13th of a
// month typed day first narrows the list in a day-first office, where month
// first or year first is refused.
TEST_F(ListsFixture, EveryListKindsDateRowsReadTheOfficesFormat) {
  loadSmallRealisticOffice();
  const std::string formatBefore = shellState().generalDateFormat;
  shellState().generalDateFormat = "dd/mm/yyyy";
  int dateRows = 0;
  for (int kind = 0; kind < office::lists::kListKindCount; ++kind) {
    ASSERT_TRUE(list.fill(db, kind, 1, manager.get()));
    const int filled = list.rowCount();
    CriteriaBuilder criteria;
    criteria.load(list);
    for (int row = 0; row < office::lists::kCriteriaRows; ++row) {
      if (!office::lists::listKind(kind).dateRows[static_cast<std::size_t>(row)]) continue;
      ++dateRows;
      const std::string caption = criteria.captions[static_cast<std::size_t>(row)];
      SCOPED_TRACE("kind " + std::to_string(kind) + " " + caption);
      for (const auto& [typed, taken] : {std::pair{"13/04/1950", true}, {"04/13/1950", false},
                                         {"1950/04/13", false}, {"31/04/1950", false}}) {
        SCOPED_TRACE(typed);
        criteria.resetListCriteria(list);
        criteria.values[static_cast<std::size_t>(row) * 3] = typed;
        criteria.comparison[static_cast<std::size_t>(row) * 3] = kGreater;
        boxes.clear();
        EXPECT_EQ(criteria.applyListCriteria(list), taken);
        if (taken) {
          EXPECT_EQ(boxes.texts(), std::vector<std::string>{});
        } else {
          EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"You should enter '" + caption +
                                                             "' in this format: dd/mm/yyyy . The list is not changed!"}));
          EXPECT_EQ(list.rowCount(), filled);
        }
      }
    }
  }
  EXPECT_EQ(dateRows, 6) << "the clients' last visit, the aids' two, the equipment's, the repairs' two";
  shellState().generalDateFormat = formatBefore;
}

// A name typed in lower case narrows the client list to every client of
// that name, whatever the case of its accented letters: "First Name =
// élodie" lists "Élodie", and each accented last name of a realistic office,
// typed in lower case, lists as many clients as hold it.
TEST_F(ListsFixture, CriteriaFindAccentedNamesTypedInLowerCase) {
  client("Élodie", "Dubois-Lefèvre");
  client("Zoë", "Ångström");
  client("Anna", "Angstrom");
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  CriteriaBuilder criteria;
  criteria.load(list);
  auto narrowed = [&](int box, const std::string& value, int comparison) {
    criteria.resetListCriteria(list);
    criteria.values[static_cast<std::size_t>(box)] = value;
    criteria.comparison[static_cast<std::size_t>(box)] = comparison;
    EXPECT_TRUE(criteria.applyListCriteria(list)) << value;
    return list.rowCount();
  };
  EXPECT_EQ(narrowed(3, "élodie", kEq), 1);  // row 1: First Name
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Dubois-Lefèvre"}));
  EXPECT_EQ(narrowed(0, "ångström", kEq), 1);
  EXPECT_EQ(narrowed(0, "ångs*", kLike), 1);

  loadSmallRealisticOffice();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  criteria.load(list);

  std::map<std::string, int> clientsByName;
  for (const auto& row : db->query("SELECT CliLastName FROM Client WHERE CliDel = 0 AND CliLastName IS NOT NULL"))
    ++clientsByName[letters::foldCase(row.at(0).asText())];
  int accented = 0;
  for (const auto& [name, clients] : clientsByName) {
    if (onlyAscii(name)) continue;
    ++accented;
    EXPECT_EQ(narrowed(0, name, kEq), clients) << name;
  }
  EXPECT_GE(accented, 10);
}

}  // namespace
}  // namespace orvalis::testing
