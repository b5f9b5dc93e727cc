// The client's hearing aids and account: the item texts of the aid lists,
// giving an aid to a client (with the owner question when another window
// gave it away meanwhile) and taking it back, writes that fail, and the
// balance of services and payments.
#include "OfficeFixture.h"
#include "office/AidLists.h"
#include "office/Money.h"

namespace orvalis::testing {
namespace {

using office::kClient;

// The list tests store their rows before load(), because both lists are filled then. List1 holds
// the aids of the current client and List2 the available ones, and an item's data is its
// CliAidCode. FindClientBalance takes a client code and reads the amounts at the call, so the
// balance test can insert rows after load().
class ClientAidsTest : public OfficeFixture {};

TEST(AidItemText, PadsModelAndSerialToTheirColumns) {
  struct Case {
    const char *model, *serial, *ear;
    std::string text;
  };
  // Model and serial, each with its closing point, fill 16 characters: "ABC." gets 12 blanks and
  // "S1." gets 13. Fifteen letters and the point fit exactly, and a longer model is neither cut
  // nor padded. An empty part drops out with its label and its column, and the last part present
  // decides whether padding follows: a model standing alone gets none.
  const Case cases[] = {
      {"ABC", "S1", "L", "ABC." + std::string(12, ' ') + " S/N: S1." + std::string(13, ' ') + " Ear: L."},
      {"ABCDEFGHIJKLMNO", "", "", "ABCDEFGHIJKLMNO."},
      {"ABCDEFGHIJKLMNOPQRST", "", "R", "ABCDEFGHIJKLMNOPQRST. Ear: R."},
      {"", "S1", "R", " S/N: S1." + std::string(13, ' ') + " Ear: R."},
      {"ABC", "", "L", "ABC." + std::string(12, ' ') + " Ear: L."},
      {"", "", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(office::aidItemText(c.model, c.serial, c.ear), c.text) << c.model;
}

TEST_F(ClientAidsTest, ListsTheClientsAidsAndTheAvailableOnesOfLiveModels) {
  const auto ann = client("Ann", "Lee");
  const auto abc = model("ABC");
  const auto old = model("OLD");
  db->execute("UPDATE HearingAid SET AidDel = 1 WHERE AidCode = ?", {old});
  const auto own = aid(abc, "S1", "L", ann);
  const auto free1 = aid(abc, "S2", "R");
  // A stored owner of 0 differs from no owner: only a CliCode that is NULL makes an aid available.
  aid(abc, "S3", "R", 0);
  aid(old, "S4", "R");
  const auto ownOld = aid(old, "S5", "L", ann);
  load();
  const auto& mine = c().list("List1");
  ASSERT_EQ(mine.count(), 2);
  EXPECT_EQ(mine.item(0).data, own);
  EXPECT_EQ(mine.item(1).data, ownOld) << "a client keeps the aids of a deleted model";
  const auto& available = c().list("List2");
  ASSERT_EQ(available.count(), 1) << "not an aid of client 0, not one of a deleted model";
  EXPECT_EQ(available.item(0).data, free1);
  EXPECT_EQ(c().text("TAids"), "3");
}

TEST_F(ClientAidsTest, AssignAsksAboutAnOwnerFoundMeanwhileAndMovesTheItemOnlyWhenWritten) {
  const auto ann = client("Ann", "Able");
  const auto ccc = client("Ccc", "Ddd");
  const auto abc = model("ABC");
  const auto a1 = aid(abc, "S1", "L");
  const auto a2 = aid(abc, "S2", "R");
  office::OfficeManager& m = load();
  // The steps below assign to whichever client is current and then expect Ann's code in the row,
  // so the test stops here if another client came first.
  ASSERT_EQ(m.source(kClient).currentKey(), ann);
  auto& available = c().list("List2");
  ASSERT_EQ(available.count(), 2);

  // Another window gives aid 1 to Ccc Ddd after the list was filled.
  db->execute("UPDATE CliAid SET CliCode = ? WHERE CliAidCode = ?", {ccc, a1});
  available.select(available.indexOfData(a1));
  boxes.thenAnswer(BoxAnswer::No);
  m.AssignAidToClient();
  // Nothing cleared the boxes after load(), so a count of one also shows that loading with stored
  // clients asked nothing.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, " This Aid is already belong to 'Ccc Ddd'  Do you want to change it?");
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(count("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {a1}), ccc);
  EXPECT_EQ(available.count(), 2);

  // The same aid is tried again, now with Yes: Ccc's code in the row is replaced by Ann's, and the
  // item moves from List2 to List1.
  available.select(available.indexOfData(a1));
  boxes.thenAnswer(BoxAnswer::Yes);
  m.AssignAidToClient();
  EXPECT_EQ(count("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {a1}), ann);
  EXPECT_EQ(available.indexOfData(a1), -1);
  EXPECT_EQ(c().list("List1").indexOfData(a1), 0);

  // A write the database refuses leaves the row and the item where they were.
  db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON CliAid BEGIN SELECT RAISE(ABORT, 'refused'); END");
  boxes.clear();
  available.select(available.indexOfData(a2));
  m.AssignAidToClient();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"An error occured while assigning an hearing aid to the client."});
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliAidCode = ? AND CliCode IS NULL", {a2}), 1);
  EXPECT_EQ(available.indexOfData(a2), 0);
  EXPECT_EQ(c().list("List1").indexOfData(a2), -1);
  // Taking an aid back is an update of CliAid too, so the trigger has to go before the next step.
  db->execute("DROP TRIGGER refuse");

  // Taking an aid back always asks; Yes makes it available again.
  auto& mine = c().list("List1");
  mine.select(mine.indexOfData(a1));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  m.removeAidFromClient();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{" Do you want to remove the aid from this Client? "});
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliAidCode = ? AND CliCode IS NULL", {a1}), 1);
  // The returned aid goes to the end of the list: aid 2 stayed at index 0, so aid 1 comes back at
  // index 1.
  EXPECT_EQ(available.indexOfData(a1), available.count() - 1);
}

TEST_F(ClientAidsTest, AssignNeedsASelectionAndAStoredClient) {
  aid(model("ABC"), "S1", "L");
  office::OfficeManager& m = load(BoxAnswer::Yes);  // a new client is pending
  boxes.clear();
  // An aid is selected here, yet the pending client is what gets reported: that check comes before
  // the others.
  c().list("List2").select(0);
  m.AssignAidToClient();
  EXPECT_EQ(boxes.last().text, "'Save' the new Client or 'Cancel' the operation before beginning another process.");
  m.Office_new();  // cancel
  boxes.clear();
  // Neither a selection nor a client exists now, and the message names the selection, so it is
  // checked before the client.
  c().list("List2").select(-1);
  m.AssignAidToClient();
  EXPECT_EQ(boxes.last().text, "Please select a hearing aid from the 'Available Hearing Aids' list. ");
  c().list("List2").select(0);
  m.AssignAidToClient();
  EXPECT_EQ(boxes.last().text, "Related Client Record must exist: Can Not Add the Hearing Aid!");
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode IS NULL"), 1);
}

TEST_F(ClientAidsTest, TheBalanceIsExactAndShownInFull) {
  struct Case {
    std::vector<jet::Value> charges, payments;  // ten-thousandths
    std::string text;
    int colour;
  };
  const int blue = office::rgb(19, 68, 196), red = office::rgb(255, 0, 0);
  // The balance is payments minus charges. 125000 charged against 250000 and 5000 paid is 25.5 -
  // 12.5 = 13. A null amount adds nothing. The last case owes half a cent, which rounds to zero
  // and is shown as "0" in blue, so the colour follows the rounded balance, not the raw sum.
  const std::vector<Case> cases = {
      {{}, {}, "0", blue},
      {{1000000}, {400000}, "-60", red},
      {{jet::Value(), 1000000}, {400000}, "-60", red},
      {{1234567800}, {100}, "-123456.77", red},
      {{125000}, {250000, 5000}, "13", blue},
      {{1000}, {}, "-0.1", red},
      {{50}, {}, "0", blue},
  };
  office::setOfficeNumberFormat({'.', ','});  // the texts above are written with a point
  load();
  for (const Case& k : cases) {
    // A new client for each case keeps the amounts of earlier cases out of the sum.
    const auto code = client("X", "Y");
    for (const auto& v : k.charges) db->insert("Services", {{"CliCode", code}, {"SerCharge", v}});
    for (const auto& v : k.payments) db->insert("Payments", {{"CliCode", code}, {"payAmount", v}});
    manager->FindClientBalance(code);
    EXPECT_EQ(c().text("cliAccount"), k.text) << k.text;
    EXPECT_EQ(c().colour("cliAccount"), k.colour) << k.text;
  }
}

// A cent is 100 ten-thousandths. Only exact halves go to the even neighbour: 150 is 1.5 cents and
// gives 2, 250 is 2.5 and also gives 2, while 149 simply rounds down to 1.
TEST(Money, CentsGoHalfToEven) {
  EXPECT_EQ(office::toCents(50), 0);
  EXPECT_EQ(office::toCents(150), 2);
  EXPECT_EQ(office::toCents(250), 2);
  EXPECT_EQ(office::toCents(-150), -2);
  EXPECT_EQ(office::toCents(-151), -2);
  EXPECT_EQ(office::toCents(149), 1);
  office::setOfficeNumberFormat({'.', ','});
  EXPECT_EQ(office::centsText(-12345677), "-123456.77");
  EXPECT_EQ(office::centsText(3025), "30.25");
  // Trailing zeros of the fraction are dropped, so 12.50 reads 12.5, but the zero in 0.05 has to
  // stay.
  EXPECT_EQ(office::centsText(-1250), "-12.5");
  EXPECT_EQ(office::centsText(-5), "-0.05");
}

}  // namespace
}  // namespace orvalis::testing
