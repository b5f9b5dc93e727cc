// A list row whose record went meanwhile: the list no longer holds it at its
// next read, so opening the row the operator had chosen finds no record,
// says so and leaves the record on screen as it was; a later Move Next and
// Yes stores nothing the operator did not type.
#include "ListsFixture.h"

namespace orvalis::testing {
namespace {

using office::kClient;

TEST_F(ListsFixture, OpeningTheRowOfADeletedClientKeepsTheShownClientWhole) {
  const auto first = client("Ann", "Able", {{"CliPhone1", "(555) 111-2222"}, {"CliSocSec", "111-22-3333"}});
  const auto second = client("Bob", "Baker", {{"CliPhone1", "(555) 333-4444"}, {"CliSocSec", "444-55-6666"}});
  office::OfficeManager& m = load();
  ASSERT_TRUE(list.fill(db, 0, 1, &m));
  ASSERT_EQ(list.rowCount(), 2);
  // The grid shows both rows before the delete.
  ASSERT_EQ(list.cellText(1, 0), "Baker");

  // The second client deleted in the Office Manager while the list shows it.
  ASSERT_TRUE(m.showRecord(kClient, second));
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_delete();
  ASSERT_EQ(m.source(kClient).currentKey(), first);

  boxes.clear();
  list.currentRow = 1;  // Baker, chosen before the delete
  list.openListRecord();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"There is no record to go!"});
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_EQ(m.source(kClient).currentKey(), first);
  EXPECT_EQ(c().text("PText1(0)"), "(555) 111-2222");
  EXPECT_EQ(c().text("SSec(0)"), "111-22-3333");
  EXPECT_FALSE(m.kind(kClient).hasChanged());

  boxes.clear();
  boxes.alwaysAnswer("", BoxAnswer::Yes);
  m.Office_moveNext();
  const auto stored = db->query("SELECT CliPhone1, CliSocSec FROM Client WHERE CliCode = ?", {jet::Value(first)});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at(0).asText(), "(555) 111-2222");
  EXPECT_EQ(stored[0].at(1).asText(), "111-22-3333");
}

// The search's Open and the test menu's office command come through the
// same entry, so a gone key leaves the screen alone there too.
TEST_F(ListsFixture, ShowRecordOfAGoneKeySaysSoAndChangesNothing) {
  const auto first = client("Ann", "Able", {{"CliPhone1", "(555) 111-2222"}, {"CliSocSec", "111-22-3333"}});
  office::OfficeManager& m = load();
  m.setTab(office::kAidModel);
  EXPECT_FALSE(m.showRecord(kClient, first + 100));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{office::kRecordGoneMessage});
  EXPECT_EQ(m.tab(), office::kAidModel);
  EXPECT_EQ(c().text("PText1(0)"), "(555) 111-2222");
  EXPECT_EQ(c().text("SSec(0)"), "111-22-3333");
}

}  // namespace
}  // namespace orvalis::testing
