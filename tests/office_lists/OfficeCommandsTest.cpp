// The Office Manager's list, sort and search commands: what they check
// before a window opens, and what they hand it.
#include "ListsFixture.h"
#include "office/lists/OfficeListCommands.h"

namespace orvalis::testing {
namespace {

// Puts recorders in place of the links that open windows, so a test reads from one list which
// windows the commands asked for, and in what order.
class OfficeCommandsTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    auto& links = office::officeLinks();
    links.openSortEditor = [this](office::OfficeManager&, int tab) { opened.push_back("sort " + std::to_string(tab)); };
    links.openRecordSearch = [this](office::OfficeManager&, bool modal) {
      // The search kind arrives through the shared office state, not as an argument, so the text
      // shows what was set there when the link was called.
      opened.push_back("search " + std::to_string(office::officeState().searchKind) + (modal ? " modal" : ""));
    };
    links.showOfficeList = [this](office::OfficeManager&) { opened.push_back("list"); };
  }
  std::vector<std::string> opened;
};

TEST_F(OfficeCommandsTest, SortAndSearchGoOnAfterYesOnlyWhenTheSaveWrote) {
  client("Anna", "Adams");
  load();
  type("LastName", "");  // a client without a last name is refused by the save
  boxes.thenAnswer(BoxAnswer::Yes);
  manager->Office_sort();
  EXPECT_TRUE(opened.empty());
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  // Answering No lets the search go on with the last name still blank.
  manager->Office_search();
  EXPECT_EQ(opened, (std::vector<std::string>{"search 1"}));
  type("LastName", "Adams");
  manager->setTab(4);
  manager->Office_sort();
  manager->searchAvailableAid();
  // The list is not emptied between steps, so the earlier search stays first.
  EXPECT_EQ(opened, (std::vector<std::string>{"search 1", "sort 4", "search 10 modal"}));
}

TEST_F(OfficeCommandsTest, APendingNewRecordOpensNothing) {
  client("Anna", "Adams");
  load();
  manager->Office_new();
  // Drops earlier boxes, so the three counted below come from the list, sort and search commands
  // alone.
  boxes.clear();
  manager->runOfficeCommand("list", 0);
  manager->Office_sort();
  manager->Office_search();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(boxes.count(), 3u);
}

TEST_F(OfficeCommandsTest, ListsWithNothingToListSaySo) {
  load();
  manager->setTab(2);
  EXPECT_FALSE(office::lists::fillOfficeList(list, *manager));
  EXPECT_EQ(boxes.last().text, "There is no record to list!");
  EXPECT_EQ(boxes.last().title, "Orvalis List");
  EXPECT_FALSE(office::lists::fillRepairList(list, *manager));
  // Unlike the office list's message, this one ends without an exclamation mark.
  EXPECT_EQ(boxes.last().text, "There is no record to list");
}

}  // namespace
}  // namespace orvalis::testing
