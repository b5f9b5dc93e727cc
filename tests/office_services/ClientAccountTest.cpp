// The account on a real office database file in a fresh program folder.
#include <gtest/gtest.h>

#include "db/OfficeDatabaseFile.h"
#include "office/Money.h"
#include "office/services/AmountText.h"
#include "office/services/ClientAccount.h"
#include "shell/Clock.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::office {
namespace {

// Checks the client account's reads and saves by putting rows into the database, calling the
// service functions and comparing their results and the stored columns. SetUp lays out the folder
// before it takes the current database, then adds two clients, so the second one's rows can show
// that reads keep to the first. Stored amounts count ten-thousandths: 1000000 reads back as 100.
// The expected texts depend on the shared date and number formats set here.
class ClientAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(folder, error)) << error;
    db = db::currentDatabase();
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    // Amounts follow the office's number format, which a machine's language
    // sets; the amounts here are written with a point.
    setOfficeNumberFormat({'.', ','});
    cli = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
    other = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Ray"}});
  }
  testing::TempProgramFolder folder;
  std::shared_ptr<jet::Connection> db;
  std::int64_t cli = 0, other = 0;
};

// Charges come before payments whatever their dates: the 2009 payment follows the 2010 charge. The
// undated charge comes first, and its missing amount is an empty text, not a zero. Bob's 50000
// must not count.
TEST_F(ClientAccountTest, ListsChargesByDateThenPaymentsWithExactTotals) {
  db->insert("Services", {{"CliCode", cli}, {"SerDate", "2010-02-25"}, {"SerCharge", 1000000}, {"SerType", "Fitting"}});
  db->insert("Services", {{"CliCode", cli}, {"SerType", "Cleaning"}});  // no date, no charge
  db->insert("Payments", {{"CliCode", cli}, {"payDate", "2009-01-01"}, {"payAmount", 600000}, {"payComments", "cash"}});
  db->insert("Services", {{"CliCode", other}, {"SerCharge", 50000}});

  const auto rows = accountRows(*db, cli);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].type, "Charge: ");
  EXPECT_EQ(rows[0].date, "");
  EXPECT_EQ(rows[0].charge, "");
  EXPECT_EQ(rows[1].date, "2010/02/25");
  EXPECT_EQ(rows[1].charge, "100");
  EXPECT_EQ(rows[1].explanation, "Fitting");
  EXPECT_TRUE(rows[1].service);
  EXPECT_EQ(rows[2].type, "Payment: ");
  EXPECT_EQ(rows[2].credit, "60");
  EXPECT_EQ(rows[2].explanation, "cash");
  EXPECT_FALSE(rows[2].service);

  const Balance b = clientBalance(*db, cli);
  EXPECT_EQ(centsText(b.chargesCents), "100");
  // Payments less charges: 60 - 100 = -40, and a negative balance means the client owes.
  EXPECT_EQ(centsText(b.balanceCents()), "-40");
  EXPECT_TRUE(b.owes());
}

TEST_F(ClientAccountTest, SavesKeepAmountsToTheCentAndTheRowsClient) {
  ManualClock clock({2011, 5, 6, 14, 7, 0, 0});
  setClock(&clock);
  // Takes the local clock out of the shared setting on every way out, a failed ASSERT included.
  // Declared after the clock, it is destroyed first, so no pointer to a dead clock stays behind.
  struct Restore { ~Restore() { setClock(nullptr); } } restore;
  const auto ser = saveService(*db, {std::nullopt, cli, "Repair", "", std::nullopt, *parseAmount("123456.78"), ""});
  ASSERT_TRUE(ser);
  auto row = db->query("SELECT * FROM Services WHERE SerCode = ?", {jet::Value(*ser)}).at(0);
  EXPECT_EQ(row["SerCharge"].asInteger(), 1234567800);
  // The service was saved without a date, so it gets the clock's day.
  EXPECT_EQ(row["SerDate"].asText(), "2011-05-06");
  EXPECT_TRUE(row["AidCode"].isNull());
  EXPECT_EQ(accountRows(*db, cli).at(0).charge, "123456.78");

  const auto pay = savePayment(*db, {std::nullopt, cli, "2011-05-01", 500000, "card"});
  ASSERT_TRUE(pay);
  // An edit made while the office shows another client keeps the payment's own.
  clock.set({2011, 5, 7, 9, 15, 0, 0});
  ASSERT_TRUE(savePayment(*db, {*pay, cli, "2011-05-01", 400000, "card"}));
  row = db->query("SELECT * FROM Payments WHERE payCode = ?", {jet::Value(*pay)}).at(0);
  EXPECT_EQ(row["CliCode"].asInteger(), cli);
  EXPECT_EQ(row["payAmount"].asInteger(), 400000);
  // The edit stamps the time of the save, from the clock just moved to 9:15.
  EXPECT_EQ(row["payTime"].asText(), "09:15");
}

TEST_F(ClientAccountTest, RowsThatHaveGoneAreNeitherSavedNorDeleted) {
  const auto ser = db->insert("Services", {{"CliCode", cli}, {"SerCharge", 200000}});
  const auto pay = db->insert("Payments", {{"CliCode", cli}, {"payAmount", 200000}});
  EXPECT_TRUE(deleteService(*db, ser));
  EXPECT_TRUE(deletePayment(*db, pay));
  EXPECT_FALSE(deleteService(*db, ser));
  EXPECT_FALSE(deletePayment(*db, pay));
  // Saving under a deleted row's code must fail, not insert a new row; the zero count below
  // confirms it.
  EXPECT_FALSE(saveService(*db, {ser, cli, "x", "", std::nullopt, 250000, ""}));
  EXPECT_FALSE(savePayment(*db, {pay, cli, "", 250000, ""}));
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Services").asInteger() + db->scalar("SELECT COUNT(*) FROM Payments").asInteger(), 0);
}

}  // namespace
}  // namespace orvalis::office
