// The individual hearing-aid window, the repair window and the two quick
// entries: open then Save with nothing changed writes the row back as it was
// read, and a Save over a row another user changed meanwhile is told, the
// answer doing what the box says.
#include "AidsFixture.h"
#include "office/GuardedSave.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/aids/AidDetailsModel.h"
#include "office/aids/QuickAidEntry.h"
#include "office/aids/QuickClientEntry.h"
#include "office/aids/RepairRecords.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {
namespace {

using namespace office;

std::vector<jet::Value> rowOf(jet::Connection& db, const std::string& table, const std::string& key, std::int64_t code) {
  const auto rows = db.query("SELECT * FROM " + table + " WHERE " + key + " = ?", {code});
  std::vector<jet::Value> values;
  if (!rows.empty())
    for (std::size_t i = 0; i < rows.front().size(); ++i) values.push_back(rows.front().at(i));
  return values;
}

class OtherUserAidSavesTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    shellTables().sortOrderTexts = {};
    officeLinks() = {};
    theModel = model("M1");
    client("Zed", "Zed");
    manager = std::make_unique<OfficeManager>(db);
    manager->load();
  }
  void TearDown() override { officeLinks() = {}; }
  std::unique_ptr<AidDetailsModel> openAid(std::int64_t cliAidCode) {
    manager->setTab(kAidModel);
    EXPECT_TRUE(manager->showRecord(kAidModel, theModel, cliAidCode));
    officeState().newIndividualAid = false;
    return std::make_unique<AidDetailsModel>(*manager);
  }
  std::int64_t theModel = 0;
  std::unique_ptr<OfficeManager> manager;
};

TEST_F(OtherUserAidSavesTest, OpenThenSaveLeavesTheAidAndRepairRowsAsTheyWere) {
  const auto owner = client("Ann", "Lee");
  // NULL and empty texts where the window shows both alike, an ear the
  // window shows in its own form, an old text date.
  const auto aidCode = db->insert("CliAid", {{"AidCode", theModel}, {"AidSerialNo", "S1"}, {"AidEar", "l"},
                                             {"CliCode", owner}, {"HAType", jet::Value()}, {"HABattSize", ""},
                                             {"HAShape", jet::Value()}, {"HAPicture", jet::Value()},
                                             {"HAComment", jet::Value()}, {"HAPurchaseDate", "2024-02-03"}});
  const auto before = rowOf(*db, "CliAid", "CliAidCode", aidCode);
  auto window = openAid(aidCode);
  ASSERT_EQ(window->currentAidCode(), aidCode);
  ASSERT_EQ(window->entry.serial, "S1");
  boxes.clear();
  ASSERT_TRUE(window->saveHearingAid());
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  EXPECT_EQ(rowOf(*db, "CliAid", "CliAidCode", aidCode), before);

  const auto repair = db->insert("AidRepair", {{"CliAidCode", aidCode}, {"RepSentDate", "2024-03-04"},
                                               {"RepComment", ""}, {"RepBackDate", jet::Value()}});
  const auto repairBefore = rowOf(*db, "AidRepair", "RepCode", repair);
  RepairBook book(*db, aidCode);
  ASSERT_NE(book.current(), nullptr);
  const RepairRecord& r = *book.current();
  ASSERT_TRUE(book.save(RepairEntry{r.sentDate, r.backDate, r.comment, r.manCode}));
  EXPECT_EQ(rowOf(*db, "AidRepair", "RepCode", repair), repairBefore);
}

// Each window saves a row that another user changed after the window read
// it: the Save asks; Yes writes the window's record, No shows the stored one.
TEST_F(OtherUserAidSavesTest, ASaveOverAnotherUsersChangeAsksAndEachAnswerDoesWhatItSays) {
  for (const BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    const auto aidCode = aid(theModel, "S" + std::to_string(static_cast<int>(answer)));
    auto window = openAid(aidCode);
    window->entry.comment = "mine";
    db->execute("UPDATE CliAid SET HAShape = 'theirs' WHERE CliAidCode = ?", {aidCode});
    boxes.clear();
    boxes.thenAnswer(answer);
    EXPECT_EQ(window->saveHearingAid(), answer == BoxAnswer::Yes);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, otherUserChangedText("hearing aid"));
    const std::string comment = value("SELECT HAComment FROM CliAid WHERE CliAidCode = ?", {aidCode}).asText();
    const jet::Value shape = value("SELECT HAShape FROM CliAid WHERE CliAidCode = ?", {aidCode});
    if (answer == BoxAnswer::Yes) {
      // The window's record as it shows it: its comment, the shape it read.
      EXPECT_EQ(comment, "mine");
      EXPECT_TRUE(shape.isNull());
    } else {
      EXPECT_EQ(comment, "");
      EXPECT_EQ(shape, jet::Value("theirs"));
    }
    EXPECT_EQ(window->entry.shape, answer == BoxAnswer::No ? "theirs" : "");
    EXPECT_EQ(window->entry.comment, answer == BoxAnswer::No ? "" : "mine");
  }
}

TEST_F(OtherUserAidSavesTest, RepairsAndQuickEntriesAreToldOfAnotherUsersChange) {
  const auto aidCode = aid(theModel, "S1");
  const auto repair = db->insert("AidRepair", {{"CliAidCode", aidCode}, {"RepComment", "old"}});
  RepairBook book(*db, aidCode);
  db->execute("UPDATE AidRepair SET RepComment = 'theirs' WHERE RepCode = ?", {repair});
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(book.save(RepairEntry{"", "", "mine", std::nullopt}));
  EXPECT_EQ(boxes.last().text, otherUserChangedText("repair record"));
  EXPECT_EQ(book.current()->comment, "theirs");

  QuickClientEntry quickClient(*db);
  QuickClientValues v;
  v.firstName = "Aaa";
  v.lastName = "Bbb";
  ASSERT_TRUE(quickClient.save(v));
  db->execute("UPDATE Client SET CliCity = 'Elsewhere' WHERE CliCode = ?", {quickClient.clientCode()});
  v.lastName = "Ccc";
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(quickClient.save(v));
  EXPECT_EQ(boxes.last().text, otherUserChangedText("client"));
  EXPECT_EQ(value("SELECT CliLastName FROM Client WHERE CliCode = ?", {quickClient.clientCode()}).asText(), "Bbb");
  db->execute("UPDATE Client SET CliDel = 1 WHERE CliCode = ?", {quickClient.clientCode()});
  EXPECT_FALSE(quickClient.save(v));
  EXPECT_EQ(boxes.last().text, kQuickClientGoneText);

  QuickAidEntry quickAid(*db);
  QuickAidValues a;
  a.model = "M1";
  a.serial = "Q1";
  ASSERT_TRUE(quickAid.save(a));
  db->execute("UPDATE CliAid SET HAComment = 'theirs' WHERE AidSerialNo = 'Q1'");
  a.ear = "L";
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(quickAid.save(a));
  EXPECT_EQ(boxes.last().text, otherUserChangedText("hearing aid"));
  // Saved over: the window's own fields as it shows them.
  EXPECT_EQ(value("SELECT HAComment || '/' || AidEar FROM CliAid WHERE AidSerialNo = 'Q1'").asText(), "/L");
}

}  // namespace
}  // namespace orvalis::testing
