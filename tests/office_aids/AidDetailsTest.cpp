/*
 * Drives the model behind the window for one hearing aid against a loaded OfficeManager and the
 * test database. Each test opens it with open(), sets its entry or calls a hand-back target, then
 * saves, deletes or closes, and checks the result in the rows, the message boxes and the model's
 * own state. Answers to questions are queued with boxes.thenAnswer before the call that asks. The
 * manager, officeState and the hand-back targets are shared with the model, so a test can change
 * them while the model is open.
 */
#include "AidsFixture.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/aids/AidDetailsModel.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {
namespace {

using office::AidDetailsModel;

class AidDetailsTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    shellTables().sortOrderTexts = {};
    office::officeLinks() = {};
    theModel = model("M1");
    otherModel = model("M2");
    client("Aaa", "Bbb");
    // The models and the client are stored first, so load() starts from an office that already has
    // them.
    manager = std::make_unique<office::OfficeManager>(db);
    manager->load();
  }
  void TearDown() override { office::officeLinks() = {}; }

  // The Office Manager on the model, with an aid selected or none.
  std::unique_ptr<AidDetailsModel> open(std::int64_t modelCode, std::optional<std::int64_t> aid = std::nullopt) {
    manager->setTab(office::kAidModel);
    EXPECT_TRUE(manager->showRecord(office::kAidModel, modelCode, aid));
    // Without an aid code the flag is true and the model starts in adding(); with one it starts on
    // that aid. It is set before the model is built from the manager.
    office::officeState().newIndividualAid = !aid.has_value();
    return std::make_unique<AidDetailsModel>(*manager);
  }
  long long aidsOf(std::int64_t m) { return count("SELECT COUNT(*) FROM CliAid WHERE AidCode = ?", {m}); }

  std::int64_t theModel = 0;
  std::int64_t otherModel = 0;
  std::unique_ptr<office::OfficeManager> manager;
};

TEST_F(AidDetailsTest, ASecondAidWithTheSameSerialAsksAndNoWritesNothing) {
  aid(theModel, "S1");
  auto w = open(theModel);
  ASSERT_TRUE(w->adding());
  w->entry.serial = "S1";
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(w->saveHearingAid());
  EXPECT_EQ(boxes.texts().back(),
            " Another Hearing Aid  already have the same information as Serial No Do you want to Continue?");
  EXPECT_EQ(aidsOf(theModel), 1);
  // The entry survives the refused save, so the same call with Yes takes the count from 1 to 2.
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(w->saveHearingAid());
  EXPECT_EQ(aidsOf(theModel), 2);
  EXPECT_FALSE(w->adding());
  // The Office Manager lists the new aid, selected.
  EXPECT_EQ(manager->controls().list("aidListBox").selectedData(), w->currentAidCode());
}

TEST_F(AidDetailsTest, StaysOnItsModelAndStoresTheFormsOfEarColourAndDates) {
  auto w = open(theModel);
  // The Office Manager moves on to another model meanwhile.
  ASSERT_TRUE(manager->showRecord(office::kAidModel, otherModel));
  w->entry.serial = "S9";
  w->entry.ear = "left";
  w->entry.color = office::AidRgb{0};
  w->entry.purchaseDate = "2026-02-03";
  ASSERT_TRUE(w->saveHearingAid());
  // The row belongs to the model the window was opened on, not to the one the manager shows now.
  EXPECT_EQ(aidsOf(theModel), 1);
  EXPECT_EQ(aidsOf(otherModel), 0);
  EXPECT_EQ(value("SELECT AidEar FROM CliAid").asText(), "L");
  EXPECT_EQ(value("SELECT HAColor FROM CliAid").asInteger(), 1);
  w->entry.color.reset();
  w->entry.purchaseDate.clear();
  EXPECT_TRUE(w->dataHasChanged());
  // This second save updates the row just added: the count stays 1, and the cleared date becomes
  // NULL, not an empty text.
  ASSERT_TRUE(w->saveHearingAid());
  EXPECT_EQ(value("SELECT HAColor FROM CliAid").asInteger(), office::kNoAidColor);
  EXPECT_TRUE(value("SELECT HAPurchaseDate FROM CliAid").isNull());
  EXPECT_EQ(aidsOf(theModel), 1);
}

TEST_F(AidDetailsTest, AnEmptySerialIsRefused) {
  auto w = open(theModel);
  EXPECT_FALSE(w->saveHearingAid());
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Hearing Aid Serial #; must be entered"}));
  EXPECT_EQ(aidsOf(theModel), 0);
}

TEST_F(AidDetailsTest, AnAttachedClientClosedWithNoLeavesTheRowAsItWas) {
  const auto stored = aid(theModel, "S1");
  auto w = open(theModel, stored);
  ASSERT_EQ(w->currentAidCode(), stored);
  const auto who = client("Ccc", "Ddd");
  // The search hands its client back through the target the window registered.
  ASSERT_EQ(office::clientHandBackTargets().count(11), 1u);
  office::clientHandBackTargets()[11](who, "Ccc", "Ddd");
  EXPECT_EQ(w->clientLabel, "Client: Ccc Ddd");
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(w->unloadPrompts());
  EXPECT_EQ(boxes.texts().back(), "Do you want to save the changes to the hearing aid? ");
  // The hand-back changed only what the window shows; without a save CliCode stays NULL.
  EXPECT_TRUE(value("SELECT CliCode FROM CliAid").isNull());
  // Destroying the model must take its target away, or a later hand-back would call into a dead
  // object.
  w.reset();
  EXPECT_EQ(office::clientHandBackTargets().count(11), 0u);
}

TEST_F(AidDetailsTest, YesToClosingWithARefusedSaveKeepsTheWindow) {
  auto w = open(theModel);
  w->entry.comment = "no serial yet";
  boxes.thenAnswer(BoxAnswer::Yes);
  // Yes leads to a save, the missing serial refuses it, and false keeps the window open.
  EXPECT_FALSE(w->unloadPrompts());
  EXPECT_TRUE(shellState().aidWindowLoaded);
}

TEST_F(AidDetailsTest, DeleteRemovesTheAidWithItsTestsAndRepairsOnly) {
  const auto gone = aid(theModel, "S1");
  const auto kept = aid(theModel, "S2");
  // Both aids get the same chain. CurveParam hangs on the test and CurveData on the curve, so
  // neither holds the aid's code; each table goes from 2 rows to 1.
  for (auto a : {gone, kept}) {
    const auto tst = db->insert("Test", {{"CliAidCode", a}, {"TstTypeNo", 4}});
    const auto cur = db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 78}});
    db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", 1000.0}, {"CurDatYVal", 20.0}});
    db->insert("AidRepair", {{"CliAidCode", a}});
  }
  auto w = open(theModel, gone);
  boxes.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(w->AidDelete());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", {kept}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveData"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), 1);
  EXPECT_TRUE(w->adding());
}

}  // namespace
}  // namespace orvalis::testing
