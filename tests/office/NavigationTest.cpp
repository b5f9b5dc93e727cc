// Moving between records and the other ways of leaving one: the save
// question with Cancel, No and Yes (a Yes whose save refuses stays), the
// pending new record that blocks other commands, tabs, the exit, the
// windows that show a record from outside, and the fitting hand-back.
#include "OfficeFixture.h"

namespace orvalis::testing {
namespace {

using office::kClient;

class NavigationTest : public OfficeFixture {
 protected:
  void SetUp() override {
    OfficeFixture::SetUp();
    // Able comes before Baker, so in the default order by last name Ann is the record shown first
    // and Bob is the last one.
    first = client("Ann", "Able");
    second = client("Bob", "Baker");
  }
  std::int64_t first = 0, second = 0;
};

TEST_F(NavigationTest, MoveNextOnAChangedClientAsksAndOnlyASaveThatWroteMovesOn) {
  office::OfficeManager& m = load();
  ASSERT_EQ(m.source(kClient).currentKey(), first);
  const std::string question = "Do you want to save your changes to the current client?";

  type("CName", "Anne");
  // One answer is queued for each question. The typed text is left in the boxes, so the next steps
  // start from "Anne" without typing it again.
  boxes.thenAnswer(BoxAnswer::Cancel);
  m.Office_moveNext();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{question});
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::YesNoCancel);
  EXPECT_EQ(m.source(kClient).currentKey(), first);
  EXPECT_EQ(c().text("CName"), "Anne") << "Cancel keeps the typing";

  // An empty last name makes the save refuse. The Yes therefore brings two boxes, the question and
  // the refusal, and the move is given up with both typed values kept.
  type("LastName", "");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.Office_moveNext();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{question, "Client; Name, Last Name must be entered"}));
  EXPECT_EQ(m.source(kClient).currentKey(), first) << "a save that refused keeps the row";
  EXPECT_EQ(c().text("CName"), "Anne");
  EXPECT_EQ(c().text("LastName"), "");

  boxes.clear();
  // The same unsaved typing is now dropped: the move goes on to Bob, and the count below shows
  // that "Anne" did not reach the table.
  boxes.thenAnswer(BoxAnswer::No);
  m.Office_moveNext();
  EXPECT_EQ(m.source(kClient).currentKey(), second);
  EXPECT_EQ(c().text("CName"), "Bob");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Anne'"), 0) << "No stores nothing";

  boxes.clear();
  // Bob is the last record, so moving next or last stays on him. Further down, two steps back from
  // him end on Ann, as the second finds no record before her.
  m.Office_moveNext();
  m.Office_moveLast();
  EXPECT_TRUE(boxes.asked().empty()) << "an unchanged record is left without a question";
  EXPECT_EQ(m.source(kClient).currentKey(), second);
  m.Office_movePrevious();
  m.Office_movePrevious();
  EXPECT_EQ(m.source(kClient).currentKey(), first);

  type("CName", "Anna");
  boxes.thenAnswer(BoxAnswer::Yes);
  // Another move with the same guard: the Yes has to store "Anna" before the last record is shown,
  // since showing it replaces the typed text.
  m.Office_moveLast();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Anna'"), 1);
  EXPECT_EQ(m.source(kClient).currentKey(), second) << "a save that wrote goes on";
}

TEST_F(NavigationTest, APendingNewClientBlocksTheOtherCommandsAndSaveOnAnotherTab) {
  office::OfficeManager& m = load();
  m.Office_new();
  // newRecordKind tells which kind of new record is pending: 1 is a client, 3 a manufacturer as
  // seen below, and 0 means none.
  ASSERT_EQ(m.newRecordKind, 1);
  const std::string pending = "'Save' the new Client or 'Cancel' the operation before beginning another process.";
  boxes.clear();
  m.Office_moveNext();
  m.Office_delete();
  m.runOfficeCommand("TEST", 0);
  EXPECT_FALSE(m.Office_exit());
  // Four commands were tried (next, delete, test and exit) and each gave the same box once. None
  // of them asked to save or ended the new client.
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(4, pending));
  // setTab() shows another tab and leaves the new client pending, so a save there is refused with
  // the same text. Office_changeTab() further down is the call that cancels it.
  m.setTab(office::kAidModel);
  boxes.clear();
  m.Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{pending});
  EXPECT_FALSE(m.showRecord(kClient, first));
  EXPECT_EQ(m.newRecordKind, 1);

  // A tab change cancels the new client and shows again the one before it.
  m.setTab(kClient);
  m.Office_changeTab(kClient, office::kManufacturer);
  EXPECT_FALSE(m.kind(kClient).adding);
  EXPECT_EQ(c().text("CName"), "Ann");
  EXPECT_EQ(m.caption, "Orvalis Office Manager: Manufacturer");
  // No manufacturer is stored in this test, so the tab has no record to show and a new one is
  // pending at once, now of kind 3 in place of 1.
  EXPECT_EQ(m.newRecordKind, 3) << "the empty manufacturer tab opens into a new manufacturer";
}

TEST_F(NavigationTest, NewAsksAboutChangesAndCancelLeavesTheButtonAsItWas) {
  office::OfficeManager& m = load();
  type("Text8", "Paris");
  boxes.thenAnswer(BoxAnswer::Cancel);
  m.Office_new();
  EXPECT_EQ(m.newRecordKind, 0);
  // The button that starts a new record also cancels it. Its tip must still be the one for New,
  // since the Cancel answer meant that nothing was started.
  EXPECT_EQ(m.newButtonTip, office::kNewTip);
  EXPECT_EQ(c().text("Text8"), "Paris");
  boxes.thenAnswer(BoxAnswer::No);
  m.runOfficeCommand("new", 0);
  EXPECT_EQ(m.newRecordKind, 1);
  EXPECT_EQ(c().text("CName"), "");
  // The same command a second time cancels the new record and goes back to Ann. "new" and "New"
  // both work, so the case of the command word does not matter.
  m.runOfficeCommand("New", 0);
  EXPECT_EQ(m.newRecordKind, 0);
  EXPECT_EQ(m.source(kClient).currentKey(), first);
  EXPECT_EQ(c().text("Text8"), "") << "the stored client, without the dropped typing";
}

TEST_F(NavigationTest, ExitAsksInOrderAndStaysWhenASaveRefuses) {
  office::OfficeManager& m = load();
  bool closedView = false;
  // Stands in for the window's own close, so the test can see whether the exit got as far as
  // closing.
  m.view.close = [&] { closedView = true; };
  type("LastName", "");
  // The Yes leads to a save that refuses for want of a last name, so the exit returns false and
  // the window stays open. With No, below, the typing is dropped and it closes.
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_FALSE(m.Office_exit());
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Do you want to save your changes to client data?",
                                                     "Client; Name, Last Name must be entered"}));
  EXPECT_FALSE(closedView);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(m.Office_exit());
  EXPECT_TRUE(closedView);
}

TEST_F(NavigationTest, OtherWindowsShowARecordThroughTheGuardedEntry) {
  office::OfficeManager& m = load();
  type("CName", "Anne");
  boxes.thenAnswer(BoxAnswer::Cancel);
  // False covers two cases here: the user chose Cancel and stays on the changed record, or, as
  // with 9999 at the end, there is no such record.
  EXPECT_FALSE(m.showRecord(kClient, second));
  EXPECT_EQ(m.source(kClient).currentKey(), first);
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(m.showRecord(kClient, second));
  EXPECT_EQ(c().text("CName"), "Bob");
  EXPECT_FALSE(m.showRecord(kClient, 9999));
}

TEST_F(NavigationTest, TheTestCommandOpensTheTestMenuOnTheShownClient) {
  office::OfficeManager& m = load();
  std::optional<std::int64_t> client, aid;
  int tab = -1;
  // The link is replaced to catch what the command passes on. Its parameter c hides the fixture's
  // c() inside the lambda.
  office::officeLinks().openTestMenu = [&](std::optional<std::int64_t> c, std::optional<std::int64_t> a, int t) {
    client = c;
    aid = a;
    tab = t;
  };
  // Moves to Bob first, so the code handed over has to be that of the client shown now and not of
  // the one shown at loading.
  m.Office_moveNext();
  m.runOfficeCommand("test", m.tab());
  EXPECT_EQ(client, second);
  // No aid was chosen in the lists, so none is passed; the menu opens for the client alone.
  EXPECT_FALSE(aid);
  EXPECT_EQ(tab, 0);
}

TEST_F(NavigationTest, AClientAddedForTheFittingWindowIsHandedBackAtTheExit) {
  shellTables().newClientForFitting = true;
  std::optional<std::int64_t> handed;
  // The fitting window's client is Bob, although loading by itself would show Ann. This is how the
  // test tells a return to that client from a return to the first record.
  office::officeLinks().fittingClientCode = [this] { return second; };
  office::officeLinks().openFittingForClient = [&](std::int64_t code) { handed = code; };
  office::OfficeManager& m = load();
  m.setTab(kClient);
  m.Office_new();
  m.Office_new();  // cancelled: back on the fitting window's client
  EXPECT_EQ(m.source(kClient).currentKey(), second);
  m.Office_new();
  type("CName", "Cid");
  type("LastName", "Cole");
  m.Office_save();
  // The key is given by the database at the insert, so it is read back by name to compare with the
  // code handed over.
  const auto added = db->scalar("SELECT CliCode FROM Client WHERE CliName = 'Cid'").asInteger();
  // A change typed after the save is asked about on the way back to the
  // fitting window, as on every way out; No hands the client back without it.
  type("Text8", "typed after the save");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(m.Office_exit());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save your changes to client data?"});
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliCity = 'typed after the save'").asInteger(), 0);
  // The client added and saved is handed over, not Bob, from whom the fitting window started.
  EXPECT_EQ(handed, added);
  // The flag is taken back at the exit; left set, it would make a later exit hand over a client
  // again.
  EXPECT_FALSE(shellTables().newClientForFitting);
}

TEST_F(NavigationTest, AFittingHandBackWithNoClientLeftClosesWithTheFittingClient) {
  // With each client marked deleted there is none to show. The Yes given to load() answers the
  // question this raises, and a new client is pending straight away.
  db->execute("UPDATE Client SET CliDel = 1");
  shellTables().newClientForFitting = true;
  std::optional<std::int64_t> handed;
  office::officeLinks().fittingClientCode = [] { return std::int64_t{42}; };
  office::officeLinks().openFittingForClient = [&](std::int64_t code) { handed = code; };
  office::OfficeManager& m = load(BoxAnswer::Yes);
  ASSERT_EQ(m.newRecordKind, 1);
  m.Office_new();  // cancelled: no client at all
  EXPECT_TRUE(m.Office_exit());
  // 42 comes from the fitting window's link and from nowhere else in the test, so the exit falls
  // back on that code when no client is shown.
  EXPECT_EQ(handed, 42);
  EXPECT_FALSE(shellTables().newClientForFitting);
}

TEST_F(NavigationTest, CtrlLettersRunTheirCommands) {
  office::OfficeManager& m = load();
  // X moves to the next record and U to the one before; an upper-case and a lower-case letter are
  // both taken.
  m.ctrlKey('X');
  EXPECT_EQ(m.source(kClient).currentKey(), second);
  m.ctrlKey('u');
  EXPECT_EQ(m.source(kClient).currentKey(), first);
  boxes.clear();
  // Q shows no box and P shows one, so the two keys together leave the single text checked below.
  m.ctrlKey('Q');
  m.ctrlKey('P');
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Printing the record card is not part of this installation."});
  // N starts a new client and, pressed again, cancels it, as the New button does.
  m.ctrlKey('N');
  EXPECT_EQ(m.newRecordKind, 1);
  m.ctrlKey('N');
  EXPECT_EQ(m.newRecordKind, 0);
  bool closedView = false;
  m.view.close = [&] { closedView = true; };
  m.ctrlKey('B');
  EXPECT_TRUE(closedView);
}

TEST_F(NavigationTest, AnUnknownSortOrderInTheSettingsGivesTheDefaultOrder) {
  // Cid Adams is added last but sorts between Able and Baker. Ordered by key or by first name, he
  // would be the last record, so the Baker found at the end shows an order by last name.
  client("Cid", "Adams");
  // DESC is dropped together with the unknown name: Able still comes first, where a descending
  // order would begin with Baker.
  shellTables().sortOrderTexts.officeClient = " Nonsense DESC ";
  office::OfficeManager& m = load();
  EXPECT_EQ(c().text("LastName"), "Able");
  m.Office_moveLast();
  EXPECT_EQ(c().text("LastName"), "Baker");
}

}  // namespace
}  // namespace orvalis::testing
