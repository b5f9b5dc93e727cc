/*
 * Follows one hearing aid between its record in memory and its CliAid row, with no window
 * involved. saveIndividualAid writes the record and fills in the code of a new row, so saving the
 * same record again updates that row; loadIndividualAid reads it back, and plain SQL checks the
 * stored form in between. The remaining tests cover the colour mapping, the serial lookup and the
 * saves that must write nothing.
 */
#include "AidsFixture.h"
#include "db/StillAsShown.h"
#include "office/OfficeDeletes.h"
#include "office/aids/AidColor.h"
#include "office/aids/IndividualAidRecord.h"

namespace orvalis::testing {
namespace {

using office::IndividualAid;

TEST(AidColorTest, StoredValuesAndColoursMapBothWays) {
  EXPECT_EQ(office::storedAidColor(std::nullopt), office::kNoAidColor);
  EXPECT_EQ(office::storedAidColor(office::AidRgb{0}), 1);  // black is never 0
  EXPECT_EQ(office::storedAidColor(office::aidRgb(255, 0, 0)), 255);
  // Red is the lowest byte and blue the third, so pure blue is 255 * 65536 = 0xFF0000.
  EXPECT_EQ(office::storedAidColor(office::aidRgb(0, 0, 255)), 0xFF0000);
  // NULL, 0 and the marker all read as no colour, which is why black has to be stored as 1.
  for (const jet::Value& none : {jet::Value(), jet::Value(0), jet::Value(office::kNoAidColor)})
    EXPECT_FALSE(office::aidColorFromStored(none).has_value());
  EXPECT_EQ(office::aidColorFromStored(jet::Value(1)), office::AidRgb{0});
  // Taken apart by bytes, A8 is blue 168, 54 is green 84 and 28 is red 40.
  EXPECT_EQ(office::aidColorFromStored(jet::Value(0x00A85428)), office::aidRgb(40, 84, 168));
}

class IndividualAidTest : public AidsFixture {};

TEST_F(IndividualAidTest, SavesAndReadsEveryColumnWithTheStoredForms) {
  const auto m = model("M1");
  const auto who = client("Aaa", "Bbb");
  IndividualAid a;
  a.aidCode = m;
  a.cliCode = who;
  a.serial = "S1";
  a.ear = office::normalizedEar("left");
  a.type = "ITE";
  a.batterySize = "312";
  a.warrantyDate = "2027-01-31";
  a.comment = "c";
  a.shape = "round";
  a.color = office::AidRgb{0};
  a.picture = "/p/aid.bmp";
  ASSERT_TRUE(office::saveIndividualAid(*db, a));
  ASSERT_GT(a.cliAidCode, 0);
  EXPECT_EQ(value("SELECT AidEar FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).asText(), "L");
  EXPECT_EQ(value("SELECT HAColor FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).asInteger(), 1);
  EXPECT_TRUE(value("SELECT HAPurchaseDate FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).isNull());
  // Compares the whole record, so fields without a query of their own are covered as well.
  EXPECT_EQ(office::loadIndividualAid(*db, a.cliAidCode), a);

  // No colour, an emptied date and a removed owner are stored as such.
  a.color.reset();
  a.warrantyDate.clear();
  a.cliCode.reset();
  ASSERT_TRUE(office::saveIndividualAid(*db, a));
  EXPECT_EQ(value("SELECT HAColor FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).asInteger(), office::kNoAidColor);
  EXPECT_TRUE(value("SELECT HAWarrantyDate FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).isNull());
  EXPECT_TRUE(value("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {a.cliAidCode}).isNull());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);
}

TEST_F(IndividualAidTest, AnEarOfOlderRowsOutsideTheListReadsEmpty) {
  // Inserted directly, because a save would not be the way such an ear got into the table.
  const auto code = db->insert("CliAid", {{"AidCode", model("M")}, {"AidSerialNo", "1"}, {"AidEar", "x"}});
  EXPECT_EQ(office::loadIndividualAid(*db, code)->ear, "");
  EXPECT_FALSE(office::loadIndividualAid(*db, code + 99).has_value());
}

TEST_F(IndividualAidTest, SerialIsCheckedWithinItsModelOnlyAndNotAgainstItself) {
  const auto m1 = model("M1");
  const auto m2 = model("M2");
  const auto first = aid(m1, "S1");
  // The aids the save's duplicate question would list.
  const auto taken = [&](std::int64_t model, const std::string& serial, std::int64_t except) {
    // The exception leaves out the aid being saved. Passing 0 leaves out none, as stored codes are
    // above 0.
    const office::OthersLike others = office::aidsWithSerial(model, serial, except);
    return !db::keysFound(*db, others.select, others.params).empty();
  };
  EXPECT_TRUE(taken(m1, "S1", 0));
  EXPECT_FALSE(taken(m1, "S1", first));
  EXPECT_FALSE(taken(m2, "S1", 0));
  aid(m1, "O'Neil");  // bound, so an apostrophe is just a character
  EXPECT_TRUE(taken(m1, "O'Neil", 0));
}

TEST_F(IndividualAidTest, UpdatingARowThatIsGoneWritesNothing) {
  IndividualAid a;
  a.aidCode = model("M1");
  a.serial = "S";
  // A code above 0 asks for an update. With no such row the save returns false and does not insert
  // one instead.
  a.cliAidCode = 4711;
  EXPECT_FALSE(office::saveIndividualAid(*db, a));
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 0);
}

TEST_F(IndividualAidTest, TooLongSerialIsRefusedWholeAndWritesNothing) {
  IndividualAid a;
  a.aidCode = model("M1");
  a.serial = std::string(51, 'x');
  // The text is not cut to fit: the save throws, unlike the missing row above, which only returns
  // false.
  EXPECT_THROW(office::saveIndividualAid(*db, a), jet::DbError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 0);
}

}  // namespace
}  // namespace orvalis::testing
