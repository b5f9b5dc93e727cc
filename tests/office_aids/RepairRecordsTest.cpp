/*
 * Checks RepairBook, which holds the repairs of one aid, by comparing its state with the rows in
 * the AidRepair table. A book is either on a stored repair or adding a new one: save updates the
 * shown row in the first state and inserts a row in the second. It reads its rows when it is
 * built, so tests that need stored repairs insert them beforehand. Questions and refusals go to
 * the fixture's boxes, where a test queues answers and reads the texts back. The sort order and
 * company list functions are also called directly.
 */
#include "AidsFixture.h"
#include "office/aids/RepairRecords.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {
namespace {

using office::RepairBook;
using office::RepairEntry;

// Two aids, each of its own model, are ready before each test. Repairs stored for otherAid show
// whether a book keeps to the aid it was given.
class RepairRecordsTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    theAid = aid(model("M1"), "S1");
    otherAid = aid(model("M2"), "S2");
  }
  std::int64_t theAid = 0;
  std::int64_t otherAid = 0;
};

TEST_F(RepairRecordsTest, AnAidWithoutRepairsOpensAddingAndCancelStaysThere) {
  RepairBook book(*db, theAid);
  EXPECT_TRUE(book.adding());
  EXPECT_EQ(book.current(), nullptr);
  // The same call begins adding and cancels it. Here there is no stored repair to go back to, so
  // cancelling leaves the book adding.
  book.newOrCancel();
  EXPECT_TRUE(book.adding());
}

TEST_F(RepairRecordsTest, EmptyEntriesStoreNullsAndTheCompanyIsStoredByCode) {
  RepairBook book(*db, theAid);
  // The book is adding, so this inserts a row even though every field is empty. The saved row then
  // becomes the current one, and the later saves update it.
  ASSERT_TRUE(book.save(RepairEntry{}));
  EXPECT_FALSE(book.adding());
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ? AND RepSentDate IS NULL AND RepBackDate "
                  "IS NULL AND RepComment IS NULL AND ManCode IS NULL",
                  {theAid}),
            1);
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  ASSERT_TRUE(book.save(RepairEntry{"2026-01-02", "2026-01-20", "cracked shell", acme}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 1);  // the shown row was updated
  EXPECT_EQ(book.current()->manCode, acme);
  EXPECT_EQ(book.currentCompany(), "Acme");
  // Emptied comment and company store NULL again.
  ASSERT_TRUE(book.save(RepairEntry{"2026-01-02", "", "", std::nullopt}));
  // Empty text is stored as NULL and not as an empty string, and it replaces the values written by
  // the save before.
  EXPECT_TRUE(value("SELECT RepComment FROM AidRepair").isNull());
  EXPECT_TRUE(value("SELECT ManCode FROM AidRepair").isNull());
  EXPECT_TRUE(value("SELECT RepBackDate FROM AidRepair").isNull());
}

TEST_F(RepairRecordsTest, BadDatesAreRefusedWithTheirMessagesAndNothingIsWritten) {
  RepairBook book(*db, theAid);
  EXPECT_FALSE(book.save(RepairEntry{"not a date", "", "x", {}}));
  // An empty sent date is accepted, so this entry passes the first check and is refused for its
  // back date. Each refused save gives one message, for the date that failed.
  EXPECT_FALSE(book.save(RepairEntry{"", "31/31/31", "x", {}}));
  EXPECT_EQ(boxes.texts(),
            (std::vector<std::string>{
                "You should enter 'Aid sent date' in this format: 'yyyy/mm/dd'. The record has not saved!",
                "You should enter 'Aid back date' in this format: 'yyyy/mm/dd'. The record has not saved!"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 0);
  EXPECT_TRUE(book.adding());
}

TEST_F(RepairRecordsTest, WhileAddingPositioningAndOtherCommandsAreRefusedAndSaveInserts) {
  const auto stored = db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepComment", "old"}});
  RepairBook book(*db, theAid);
  ASSERT_FALSE(book.adding());
  book.newOrCancel();
  ASSERT_TRUE(book.adding());
  // Four refused calls follow, and their messages are compared in order. Moving to the next record
  // has a text of its own; the other three share one.
  EXPECT_FALSE(book.positionOn(stored));
  EXPECT_FALSE(book.deleteCurrent());
  book.move("movenext");
  book.move("movefirst");
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{office::kRepairAddingMessage, office::kRepairAddingMessage,
                                                      office::kRepairAddingNextMessage,
                                                      office::kRepairAddingMessage}));
  ASSERT_TRUE(book.save(RepairEntry{"2026-03-01", "", "new one", {}}));
  // The book stood on this repair before adding began, so the check shows that the save inserted a
  // row and did not write over it.
  EXPECT_EQ(value("SELECT RepComment FROM AidRepair WHERE RepCode = ?", {stored}).asText(), "old");
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ?", {theAid}), 2);
  EXPECT_EQ(book.current()->comment, "new one");
}

TEST_F(RepairRecordsTest, MovesStayInsideTheRowsInSentDateOrder) {
  // The later repair is inserted first, so a book that kept the order of insertion would open on
  // "b" instead of "a".
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-05-01"}, {"RepComment", "b"}});
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-01-01"}, {"RepComment", "a"}});
  db->insert("AidRepair", {{"CliAidCode", otherAid}, {"RepComment", "other"}});
  RepairBook book(*db, theAid);
  ASSERT_EQ(book.rows().size(), 2u);
  EXPECT_EQ(book.current()->comment, "a");
  book.move("moveprevious");
  EXPECT_EQ(book.current()->comment, "a");
  book.move("movelast");
  // At the last row a further move has no effect, just as moving back from the first row had none
  // above.
  book.move("movenext");
  EXPECT_EQ(book.current()->comment, "b");
}

TEST_F(RepairRecordsTest, DeletingAsksAndTheLastDeleteLeavesAdding) {
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepComment", "only"}});
  db->insert("AidRepair", {{"CliAidCode", otherAid}, {"RepComment", "other"}});
  RepairBook book(*db, theAid);
  boxes.thenAnswer(BoxAnswer::No);
  // After No the row must still be there, which the successful delete below depends on.
  EXPECT_FALSE(book.deleteCurrent());
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(book.deleteCurrent());
  EXPECT_TRUE(book.adding());
  // Two repairs were stored and one was deleted; the one left belongs to the other aid.
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 1);
  EXPECT_EQ(value("SELECT RepComment FROM AidRepair").asText(), "other");
}

// The "Aid Repair" office sort order orders the aid's repairs; an order
// naming an unknown column falls back to the sent date.
TEST_F(RepairRecordsTest, TheAidRepairSortSettingOrdersTheRepairs) {
  // The repair sent first came back last, so sorting by sent date and by back date give opposite
  // results and cannot be confused.
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-01-01"}, {"RepBackDate", "2026-09-01"},
                           {"RepComment", "sent first"}});
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-05-01"}, {"RepBackDate", "2026-06-01"},
                           {"RepComment", "sent last"}});
  auto comments = [&](const char* order) {
    std::vector<std::string> out;
    for (const auto& r : office::repairsOfAid(*db, theAid, order)) out.push_back(r.comment);
    return out;
  };
  EXPECT_EQ(comments(" RepSentDate "), (std::vector<std::string>{"sent first", "sent last"}));
  EXPECT_EQ(comments(" RepBackDate "), (std::vector<std::string>{"sent last", "sent first"}));
  EXPECT_EQ(comments(" RepSentDate DESC "), (std::vector<std::string>{"sent last", "sent first"}));
  // The text is not a known column with an optional direction, so the sent date order is used
  // instead and none of the text is run. The book built below still finds both repairs.
  EXPECT_EQ(comments(" RepSentDate; DROP TABLE AidRepair "), (std::vector<std::string>{"sent first", "sent last"}));
  // RepairBook is given no order of its own; it takes this setting when it is built, so the
  // setting has to be in place first.
  shellTables().sortOrderTexts.officeAidRepair = " RepBackDate ";
  RepairBook book(*db, theAid);
  EXPECT_EQ(book.current()->comment, "sent last");
  // The setting is shared by the whole process, so it is emptied for the tests that expect the
  // sent date order.
  shellTables().sortOrderTexts.officeAidRepair.clear();
}

// The companies offered are the live manufacturers; a save stores the code
// of the chosen one and adds no manufacturer.
TEST_F(RepairRecordsTest, CompaniesAreTheLiveManufacturersAndASaveAddsNone) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  db->insert("Manufacturer", {{"ManName", "Gone"}, {"ManDel", 1}});
  const auto bolt = db->insert("Manufacturer", {{"ManName", "Bolt"}});
  // The descending order puts Bolt before Acme, the reverse of how they were inserted, which shows
  // that the given order is used.
  const auto companies = office::repairCompanies(*db, "ORDER BY Manufacturer.ManName DESC");
  ASSERT_EQ(companies.size(), 2u);
  EXPECT_EQ(companies[0].manCode, bolt);
  EXPECT_EQ(companies[1].manCode, acme);
  RepairBook book(*db, theAid);
  ASSERT_TRUE(book.save(RepairEntry{"", "", "", acme}));
  // The three are Acme, Bolt and Gone, which stays in the table although it is not offered.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 3);
  EXPECT_EQ(value("SELECT ManCode FROM AidRepair").asInteger(), acme);
}

}  // namespace
}  // namespace orvalis::testing
