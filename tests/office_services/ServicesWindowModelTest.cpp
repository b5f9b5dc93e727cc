// The services window and its entry window as models, on a real office
// database, every question answered from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "db/OfficeDatabaseFile.h"
#include "office/GuardedSave.h"
#include "office/services/ClientServices.h"
#include "office/services/AmountText.h"
#include "office/services/ServiceEntry.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::office {
namespace {

// Each test gets its own office folder, database and client. The tests write rows straight into
// Services and Payments, have the list model read them, and then drive it or an entry built on it,
// checking the box texts, the list and the stored rows. Money columns hold ten-thousandths:
// 1000000 stored reads "100" in the list.
class ServicesModelTest : public ::testing::Test {
 protected:
  // The folder is laid out before the connection is taken from currentDatabase. A fatal failure
  // here makes gtest skip the test body, so the tests need not check db or services.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(folder, error)) << error;
    db = db::currentDatabase();
    // The date format is shared state that the list reads: with it a stored 2010-02-25 shows as
    // "2010/02/25", the text the tests compare with.
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    // Amounts follow the office's number format, which a machine's language
    // sets; the amounts here are written with a point.
    setOfficeNumberFormat({'.', ','});
    // The list model is built on this row's key, so the rows a test inserts must carry cli as
    // their CliCode to belong to its client.
    cli = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    services = std::make_unique<ClientServices>(db, ServicesClient{cli, "1", "Ann", "Lee", "1950/03/03"});
  }
  long long count(const char* sql) { return db->scalar(sql).asInteger(); }
  // Members are destroyed in reverse order, so services and the fixture's hold on db go before the
  // folder that was laid out for them.
  testing::TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  std::shared_ptr<jet::Connection> db;
  std::int64_t cli = 0;
  std::unique_ptr<ClientServices> services;
};

// Follows one account through its balances, payments less charges. It opens at 60 - 100 = -40, a
// payment of 50 brings it to 110 - 100 = 10, and deleting the charge of 100 leaves 110.
TEST_F(ServicesModelTest, AccountListTotalsAndAPaymentAdded) {
  const auto charge = db->insert("Services", {{"CliCode", cli}, {"SerDate", "2010-02-25"}, {"SerCharge", 1000000}});
  // A charge with neither date nor amount: it is listed ahead of the dated one, with an empty
  // date, and adds nothing to the total.
  db->insert("Services", {{"CliCode", cli}});
  db->insert("Payments", {{"CliCode", cli}, {"payAmount", 600000}});
  services->OpenClientServices();
  ASSERT_EQ(services->rows().size(), 3u);
  EXPECT_EQ(services->rows()[0].date, "");
  EXPECT_EQ(services->rows()[1].date, "2010/02/25");
  EXPECT_EQ(services->rows()[2].type, "Payment: ");
  EXPECT_EQ(services->totalText, "100");
  EXPECT_EQ(services->balanceText, "-40");
  EXPECT_EQ(services->balanceColour, kOwesColour);
  EXPECT_EQ(services->selected(), 0u);

  // Proves that addService really ran the callback. The expectations inside it would otherwise be
  // passed over without a failure.
  bool opened = false;
  // Plays the entry window: the model calls this where the program would show it, and the entry
  // works on the same services object, so the payment saved in it is in the list once addService
  // returns.
  services->openEntry = [&] {
    opened = true;
    ServiceEntry entry(*services);
    entry.load();
    EXPECT_EQ(entry.clientLabel, "Client: Ann Lee");
    ASSERT_TRUE(entry.switchMode(1));  // nothing entered: no question
    entry.paymentText = "50";
    boxes.thenAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(entry.savePayment());
    EXPECT_EQ(boxes.last().text, "$(50)  will be credited to client.");
    EXPECT_TRUE(entry.exitServiceDetails());
  };
  services->addService();
  ASSERT_TRUE(opened);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE payAmount = 500000"), 1);
  ASSERT_EQ(services->rows().size(), 4u);
  // The list comes back with the new payment as its current row, not with the first row selected
  // as after a plain opening.
  EXPECT_EQ(services->currentRow()->credit, "50");
  EXPECT_EQ(services->balanceText, "10");
  EXPECT_EQ(services->balanceColour, kInCreditColour);

  services->select(1);
  // Deleting acts on the current row, so the key is checked first; if the list's order changed,
  // the test would stop here rather than delete another row.
  ASSERT_EQ(services->currentRow()->key, charge);
  boxes.thenAnswer(BoxAnswer::Yes);
  services->deleteCurrent();
  EXPECT_EQ(boxes.last().text, "Do you really want to delete the selected charge?");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Services"), 1);
  EXPECT_EQ(services->rows().size(), 3u);
  EXPECT_EQ(services->balanceText, "110");

  bool refreshed = false;
  services->refreshOfficeBalance = [&] { refreshed = true; };
  services->exit();
  EXPECT_TRUE(refreshed);
}

// The row is removed behind the model's back after the list was read. The delete then finds
// nothing, says so, and leaves the list as it was, still with its one row.
TEST_F(ServicesModelTest, DeletingARowThatHasGoneKeepsIt) {
  const auto pay = db->insert("Payments", {{"CliCode", cli}, {"payAmount", 600000}});
  services->OpenClientServices();
  db->execute("DELETE FROM Payments WHERE payCode = ?", {jet::Value(pay)});
  boxes.thenAnswer(BoxAnswer::Yes);
  services->deleteCurrent();
  EXPECT_EQ(boxes.last().text, "Record not found in the database. ");
  EXPECT_EQ(services->rows().size(), 1u);
}

TEST_F(ServicesModelTest, EditingNeedsARow) {
  services->OpenClientServices();
  services->editService();
  EXPECT_EQ(boxes.last().text, "There is no service or payment to edit. ");
  // The list is a copy read at opening, so the new payment is seen only after opening again.
  // Opening selects a row, hence the explicit select(nullopt) to reach the second message.
  db->insert("Payments", {{"CliCode", cli}, {"payAmount", 600000}});
  services->OpenClientServices();
  services->select(std::nullopt);
  services->editService();
  EXPECT_EQ(boxes.last().text, "Please select a service or payment to edit. ");
}

// Each case acts on a freshly loaded entry and names the exact texts it must raise, in order. The
// cases share one database and run from top to bottom, so rows that one adds or deletes stay so
// for those after it.
TEST_F(ServicesModelTest, EntryCases) {
  const auto ser = db->insert("Services", {{"CliCode", cli}, {"SerCharge", 200000}, {"SerType", "Fit"}});
  const auto pay = db->insert("Payments", {{"CliCode", cli}, {"payAmount", 100000}});
  const struct {
    const char* name;
    std::function<void(ServiceEntry&)> act;
    std::vector<std::string> questions;
    std::function<void()> check;
  } cases[] = {
      {"empty boxes", [](ServiceEntry& e) { EXPECT_FALSE(e.SaveService()); }, {"No data entered to save! "}, [] {}},
      {"charge 20 to 25",
       [&](ServiceEntry& e) {
         // The loop has opened the list for a new entry. To edit a stored row, a case clears both
         // flags, opens again with the row's key and kind (0 a service, 1 a payment), and loads
         // the entry anew.
         services->isNewService = services->isNewPayment = false;
         services->OpenClientServices(ser, 0);
         e.load();
         e.chargeText = "25";
         EXPECT_TRUE(e.dataHasChangedServices());
         EXPECT_TRUE(e.SaveService());
       },
       {"$20 service charge will be changed to $25 ."},
       [&] { EXPECT_EQ(db->scalar("SELECT SerCharge FROM Services WHERE SerCode = ?", {jet::Value(ser)}).asInteger(), 250000); }},
      {"empty charge box left",
       [](ServiceEntry& e) {
         // Leaving the box empty raises the complaint and puts "0" in it, unlike text that cannot
         // be read, which stays as typed.
         e.validateCharge();
         EXPECT_EQ(e.chargeText, "0");
       },
       {" Service charge is not entered properly.)"}, [] {}},
      {"exact amount",
       [](ServiceEntry& e) {
         e.chargeText = "123456.78";
         EXPECT_TRUE(e.SaveService());
       },
       {"$ 123456.78 will be charged to client."},
       [&] {
         // The highest key is the service just added. 123456.78 times 10000 is 1234567800, so the
         // cents must arrive with no rounding.
         EXPECT_EQ(db->scalar("SELECT SerCharge FROM Services ORDER BY SerCode DESC").asInteger(), 1234567800);
         EXPECT_EQ(services->currentRow()->charge, "123456.78");
       }},
      {"letters are no amount",
       [](ServiceEntry& e) {
         e.serviceMode = false;
         e.paymentText = "abc";
         EXPECT_FALSE(e.savePayment());
       },
       {"Please enter a payment amount "}, [] {}},
      {"an amount the office's format reads no one way",
       [](ServiceEntry& e) {
         setOfficeNumberFormat({'.', ','});
         e.serviceMode = false;
         // With a point for decimals and a comma for groups, neither "0,005" nor "1,50,0" is a
         // well-formed number. Both are refused, not read as 5 or 1500, and the typed text is kept
         // for the user to correct.
         e.paymentText = "0,005";
         e.validatePayment();
         EXPECT_EQ(e.paymentText, "0,005") << "a refused amount stays as typed";
         e.paymentText = "1,50,0";
         EXPECT_FALSE(e.savePayment());
         EXPECT_EQ(e.paymentText, "1,50,0");
       },
       {" Payment amount is not entered properly.)", "Please enter a payment amount "}, [] {}},
      {"a charge that is no amount is never stored as 0",
       [](ServiceEntry& e) {
         e.serType = "Fit";
         e.chargeText = "12 50";
         EXPECT_FALSE(e.SaveService());
         EXPECT_EQ(e.chargeText, "12 50");
       },
       {" Service charge is not entered properly.)"}, [] {}},
      {"payment deleted meanwhile",
       [&](ServiceEntry& e) {
         services->isNewService = services->isNewPayment = false;
         services->OpenClientServices(pay, 1);
         e.load();
         // Deleted after load, so the entry still holds the old 10. The question about changing it
         // to 30 comes first, and only the save itself finds the row gone.
         db->execute("DELETE FROM Payments WHERE payCode = ?", {jet::Value(pay)});
         e.paymentText = "30";
         EXPECT_FALSE(e.savePayment());
       },
       {"$10 payment will be changed to: $30. ", otherUserDeletedText("payment")}, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // Set again for every case, since the editing cases clear them and would otherwise turn the
    // next case into an edit.
    services->isNewService = services->isNewPayment = true;
    services->OpenClientServices();
    ServiceEntry entry(*services);
    entry.load();
    // Counted after the previous cases' changes, so it is this case's own starting point.
    const auto before = count("SELECT COUNT(*) FROM Services") + count("SELECT COUNT(*) FROM Payments");
    boxes.alwaysAnswer("", BoxAnswer::Yes);
    c.act(entry);
    std::vector<std::string> asked = boxes.texts();
    EXPECT_EQ(asked, c.questions);
    c.check();
    // Saving the exact amount adds a row and the deleted payment takes one away; the other cases
    // must leave the count alone. The exemption goes by the case's name, so renaming either one
    // means changing it here too.
    if (std::string(c.name) != "exact amount" && std::string(c.name) != "payment deleted meanwhile")
      { EXPECT_EQ(count("SELECT COUNT(*) FROM Services") + count("SELECT COUNT(*) FROM Payments"), before); }
  }
}

TEST_F(ServicesModelTest, DecliningTheAmountOnLeavingKeepsTheWindowOpen) {
  db->insert("Payments", {{"CliCode", cli}, {"payAmount", 500000}});
  services->isNewService = services->isNewPayment = false;
  services->OpenClientServices();
  ServiceEntry entry(*services);
  entry.load();
  entry.paymentText = "40";
  // Two questions follow: Yes to saving the changes, then No to the new amount. The No cancels the
  // leaving as well: 40 stays in the box and the row keeps its 500000.
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(entry.exitServiceDetails());
  EXPECT_EQ(entry.paymentText, "40");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE payAmount = 500000"), 1);
}

// A stored charge of 20 changed to 25: Yes on leaving saves and the window
// stays on the saved service; leaving again closes it without a question.
TEST_F(ServicesModelTest, YesOnLeavingAChangedServiceSavesAndKeepsTheWindowOpen) {
  db->insert("Services", {{"CliCode", cli}, {"SerCharge", 200000}});
  services->isNewService = services->isNewPayment = false;
  services->OpenClientServices();
  ServiceEntry entry(*services);
  entry.load();
  ASSERT_TRUE(entry.serviceMode);
  entry.chargeText = "25";
  // The first Yes is for saving the changes, the second for the charge going from 20 to 25.
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::Yes);
  EXPECT_FALSE(entry.exitServiceDetails());
  EXPECT_EQ(boxes.texts().front(), "Do you want to save the changes to the service? ");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Services WHERE SerCharge = 250000"), 1);
  boxes.clear();
  EXPECT_TRUE(entry.exitServiceDetails());
  EXPECT_TRUE(boxes.asked().empty());
}

// Takes one unsaved service through the three answers: Cancel stays, Yes stays too when the charge
// is then declined, and No drops the entry and goes over to the payment with the comments cleared.
TEST_F(ServicesModelTest, SwitchingModeAsksAboutTheEntryAndCancelStays) {
  services->isNewService = services->isNewPayment = true;
  services->OpenClientServices();
  ServiceEntry entry(*services);
  entry.load();
  entry.serComments = "new battery door";
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(entry.switchMode(1));
  EXPECT_TRUE(entry.serviceMode);
  EXPECT_EQ(boxes.last().text, "Do you want to save the new Service? ");
  // Yes with the charge question declined: nothing written, still the service.
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(entry.switchMode(1));
  EXPECT_TRUE(entry.serviceMode);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Services"), 0);
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(entry.switchMode(1));
  EXPECT_FALSE(entry.serviceMode);
  EXPECT_EQ(entry.serComments, "");
}

TEST_F(ServicesModelTest, PrintsTheStatementOfTheList) {
  db->insert("Payments", {{"CliCode", cli}, {"payAmount", 600000}});
  services->OpenClientServices();
  // The printer lives while the statement prints; keep what it recorded.
  std::vector<std::string> texts;
  // The model receives ownership of the printer, so the test cannot look into it after printing.
  // The subclass copies its texts out in its destructor, while the recording base is still whole;
  // the vector must therefore outlive the printer.
  services->openPrinter = [&]() -> std::unique_ptr<print::Printer> {
    struct Keeping : print::RecordingPrinter {
      std::vector<std::string>* out;
      ~Keeping() override {
        for (const auto& op : operationsOf(print::RecordedOperation::Kind::Text)) out->push_back(op.text);
      }
    };
    auto p = std::make_unique<Keeping>();
    p->out = &texts;
    return p;
  };
  boxes.thenAnswer(BoxAnswer::Yes);
  services->printTransactions();
  EXPECT_EQ(boxes.texts().at(0), "Would you like to print this list? ");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Payment: "), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "60"), texts.end());
}

// Reads a whole row as values in the table's column order, so that two readings can be compared at
// once; no such row gives an empty vector. Table and key go into the SQL as they are, only the
// code is bound.
std::vector<jet::Value> rowOf(jet::Connection& db, const std::string& table, const std::string& key, std::int64_t code) {
  const auto rows = db.query("SELECT * FROM " + table + " WHERE " + key + " = ?", {jet::Value(code)});
  std::vector<jet::Value> values;
  if (!rows.empty())
    for (std::size_t i = 0; i < rows.front().size(); ++i) values.push_back(rows.front().at(i));
  return values;
}

// Open then Save with nothing changed: no question about a charge or an
// amount that stays as it is, and each row back as it was read, the
// payment's time of save and the NULLs and empty texts included.
TEST_F(ServicesModelTest, OpenThenSaveAsksNothingAndLeavesTheRowsAsTheyWere) {
  // An empty type beside a NULL comment: a save that turned one into the other would show in the
  // comparison. The charge, 125.5, also has to survive the way to text and back.
  const auto ser = db->insert("Services", {{"CliCode", cli}, {"SerCharge", 1255000}, {"SerType", ""},
                                           {"SerDate", "2010-02-25"}, {"SerComments", jet::Value()}});
  const auto pay = db->insert("Payments", {{"CliCode", cli}, {"payAmount", 600000}, {"payDate", "2010-02-26"},
                                           {"payTime", "10:00"}, {"payComments", jet::Value()}});
  const auto serBefore = rowOf(*db, "Services", "SerCode", ser);
  const auto payBefore = rowOf(*db, "Payments", "payCode", pay);
  services->isNewService = services->isNewPayment = false;
  for (const auto& [key, kind] : {std::pair{ser, 0}, std::pair{pay, 1}}) {
    services->OpenClientServices(key, kind);
    ServiceEntry entry(*services);
    entry.load();
    // Cleared after loading, so that the check below covers the save alone.
    boxes.clear();
    EXPECT_TRUE(entry.saveEntry());
    EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  }
  EXPECT_EQ(rowOf(*db, "Services", "SerCode", ser), serBefore);
  EXPECT_EQ(rowOf(*db, "Payments", "payCode", pay), payBefore);
}

// The other user's change falls between load and save. Answering No gives up the user's own text:
// the save returns false, the entry shows the stored "theirs", and the row is not written over.
TEST_F(ServicesModelTest, ASaveOverAnotherUsersChangeAsks) {
  const auto ser = db->insert("Services", {{"CliCode", cli}, {"SerCharge", 200000}, {"SerComments", "old"}});
  services->isNewService = services->isNewPayment = false;
  services->OpenClientServices(ser, 0);
  ServiceEntry entry(*services);
  entry.load();
  db->execute("UPDATE Services SET SerComments = 'theirs' WHERE SerCode = ?", {jet::Value(ser)});
  entry.serComments = "mine";
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_FALSE(entry.SaveService());
  EXPECT_EQ(boxes.last().text, otherUserChangedText("service"));
  EXPECT_EQ(entry.serComments, "theirs");
  EXPECT_EQ(db->scalar("SELECT SerComments FROM Services WHERE SerCode = ?", {jet::Value(ser)}).asText(), "theirs");
}

}  // namespace
}  // namespace orvalis::office
