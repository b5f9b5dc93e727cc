/*
 * The tests choose sort fields by their position in the editor's catalogue, then either apply the
 * order at once or save it. Applying reorders what the editor was opened on, the manager's clients
 * or a RecordsList; saving puts the order text into the shared sort order table and, as checked
 * for the office clients, the settings file.
 */
#include "office/lists/SortEditor.h"

#include "ListsFixture.h"
#include "office/lists/CriteriaBuilder.h"

namespace orvalis::testing {
namespace {

using office::lists::SortEditor;

std::vector<std::pair<std::string, int>> officeKinds() {
  return {{"Clients", 1}, {"Hearing Aids", 2}, {"Manufacturers", 3}, {"Test Instruments", 4}, {"Personnel", 5}};
}

class SortTest : public ListsFixture {
 protected:
  void SetUp() override {
    // Two clients share a last name, so a test can tell whether the second sort field counts.
    ListsFixture::SetUp();
    client("Bob", "Adams");
    client("Anna", "Adams");
    client("Carl", "Brown");
    load();
  }
  std::vector<std::string> officeFirstNames() {
    std::vector<std::string> out;
    auto& s = manager->source(0);
    for (s.moveFirst(); s.hasCurrent(); s.moveNext()) {
      out.push_back(s.value("CliName").asText());
      // Stops on the last row by position, so the walk does not rely on moveNext leaving the
      // source without a current row.
      if (s.position() == s.count() - 1) break;
    }
    return out;
  }
  SortEditor editor;
};

TEST_F(SortTest, OfficeClientsByLastThenFirstNameSortAndSave) {
  editor.open(1, officeKinds(), 0, manager.get());
  editor.add(1);  // Last Name
  editor.add(0);  // First Name
  // The direction applies to every field: Brown comes before Adams, and within Adams Bob comes
  // before Anna. Reversing the last name alone would give Carl, Anna, Bob.
  editor.descending = true;
  editor.applySortOrder();
  EXPECT_EQ(officeFirstNames(), (std::vector<std::string>{"Carl", "Bob", "Anna"}));
  editor.descending = false;
  editor.applySortOrder();
  EXPECT_EQ(officeFirstNames(), (std::vector<std::string>{"Anna", "Bob", "Carl"}));
  ASSERT_TRUE(editor.saveSortOrders());
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "Office Sort Orders", "Client"),
            "Client.CliLastName, Client.CliName");
  EXPECT_EQ(shellTables().sortOrderTexts.officeClient, " Client.CliLastName, Client.CliName ");
}

TEST_F(SortTest, AtMostSevenFieldsAndOneFieldWithBothTogglesUpIsAscending) {
  editor.open(1, officeKinds(), 0, manager.get());
  // The eighth add leaves the count at seven. Removing one makes room again, and a field added
  // then goes to the end.
  for (int i = 0; i < 8; ++i) editor.add(i);
  EXPECT_EQ(editor.chosen().size(), 7u);
  editor.remove(0);
  editor.add(0);
  EXPECT_EQ(editor.chosen().back().column, "Client.CliName");
  editor.open(1, officeKinds(), 0, manager.get());
  EXPECT_TRUE(editor.chosen().empty());
  editor.add(2);
  // With neither direction set, the text carries no DESC, which SQL reads as ascending.
  editor.ascending = false;
  editor.descending = false;
  EXPECT_EQ(editor.settingsText(), " Client.CliSocSec ");
}

TEST_F(SortTest, SaveWithoutFieldsOnlySaysSo) {
  editor.open(1, officeKinds(), 0, manager.get());
  EXPECT_FALSE(editor.saveSortOrders());
  EXPECT_EQ(boxes.last().text, "There is no data field added to the sort list.");
}

TEST_F(SortTest, AFilteredListKeepsItsCriteriaWhenSorted) {
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  office::lists::CriteriaBuilder criteria;
  criteria.load(list);
  criteria.values[0] = "Adams";
  ASSERT_TRUE(criteria.applyListCriteria(list));
  // Opened on the list instead of the manager, so the saved text goes to listClient. Carl Brown
  // staying out of the sorted rows shows that the filter held.
  editor.open(3, {{"Client ", 1}}, 0, nullptr, &list);
  editor.add(0);  // First Name
  editor.descending = true;
  editor.applySortOrder();
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"Bob", "Anna"}));
  ASSERT_TRUE(editor.saveSortOrders());
  EXPECT_EQ(shellTables().sortOrderTexts.listClient, " Client.CliName DESC ");
}

TEST_F(SortTest, ASettingThatIsNoSortOrderGivesTheDefaultAndLeavesTheTable) {
  // Set before fill, which reads the order. Bob was inserted before Anna, so Anna coming first
  // shows the default order, not just the part before the semicolon.
  shellTables().sortOrderTexts.listClient = "CliLastName; DROP TABLE Client";
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"Anna", "Bob", "Carl"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 3);
}

}  // namespace
}  // namespace orvalis::testing
