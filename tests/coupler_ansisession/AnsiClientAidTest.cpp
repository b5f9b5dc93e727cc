// The client and aid readers against a real office database file.
#include <gtest/gtest.h>

#include "ansisession/AnsiClientAid.h"
#include "ansisession/AnsiSession.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::ansi {
namespace {

class AnsiClientAid : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testing::layOutOfficeFolder(home, error)) << error;
    ansiSession() = AnsiSession{};
    db = db::currentDatabase();
  }

  std::int64_t addClient(const std::string& first, const std::string& last) {
    return db->insert("Client", {{"CliName", first}, {"CliLastName", last}, {"CliNo", "C-17"}, {"CliZipCode", "90210"},
                                 {"CliCountry", "Canada"}, {"CliCity", nullptr}});
  }
  std::int64_t addAid(jet::Value clientCode, const std::string& ear) {
    const std::int64_t man = db->insert("Manufacturer", {{"ManName", "Hearwell"}});
    const std::int64_t aid = db->insert("HearingAid", {{"ManCode", man}, {"AidModel", "HW 10"}, {"AidSubType", "BTE"},
                                                       {"AidBattType", "Zinc"}, {"AidBattSize", "13"}});
    return db->insert("CliAid", {{"CliCode", clientCode}, {"AidCode", aid}, {"AidSerialNo", "SN1"}, {"AidEar", ear}});
  }

  testing::TempProgramFolder home;
  std::shared_ptr<jet::Connection> db;
  ScriptedMessageBoxes boxes;
};

TEST_F(AnsiClientAid, TheClientRowFillsTheDetailsAndTheSession) {
  const auto code = addClient("Ann", "Lee");
  GetANSIClientData(static_cast<std::int32_t>(code));
  EXPECT_EQ(currentClientDetails().clientCode, code);
  EXPECT_EQ(currentClientDetails().zipCode, "90210");
  EXPECT_EQ(currentClientDetails().country, "Canada");
  EXPECT_EQ(currentClientDetails().city, "");
  EXPECT_EQ(ansiSession().clientFirstName, "Ann");
  EXPECT_EQ(ansiSession().clientZipCode, "90210");
  EXPECT_EQ(ansiSession().clientCountry, "Canada");
  EXPECT_EQ(ansiSession().clientNumber, "C-17");

  // A code that no row holds clears the details and leaves the session.
  GetANSIClientData(static_cast<std::int32_t>(code + 100));
  EXPECT_EQ(currentClientDetails().firstName, "");
  EXPECT_EQ(currentClientDetails().clientCode, 0);
  EXPECT_EQ(ansiSession().clientFirstName, "Ann");
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AnsiClientAid, TheAidRowWithItsModelAndMaker) {
  const auto client = addClient("Ann", "Lee");
  const auto aid = addAid(client, "r");
  GetANSIAidData(static_cast<std::int32_t>(aid));
  EXPECT_EQ(ansiSession().aidManufacturer, "Hearwell");
  EXPECT_EQ(ansiSession().aidModel, "HW 10");
  EXPECT_EQ(ansiSession().aidSerialNo, "SN1");
  EXPECT_EQ(ansiSession().aidBatteryTypeText, "Zinc");
  EXPECT_EQ(ansiSession().aidBatterySizeText, "13");
  EXPECT_EQ(ansiSession().aidEar, 1);
  EXPECT_EQ(ansiSession().aidClientCode, client);
  EXPECT_EQ(currentAidDetails().subtype, "BTE");

  const auto orphan = addAid(nullptr, "L");
  GetANSIAidData(static_cast<std::int32_t>(orphan));
  EXPECT_EQ(ansiSession().aidClientCode, -1);
  EXPECT_EQ(ansiSession().aidEar, 2);
  EXPECT_EQ(currentAidDetails().clientCode, -1);
}

TEST(AnsiAidEar, OnlyAnRMeansRight) {
  EXPECT_EQ(aidEarFromText("R"), 1);
  EXPECT_EQ(aidEarFromText("r"), 1);
  EXPECT_EQ(aidEarFromText("Right"), 2);
  EXPECT_EQ(aidEarFromText("L"), 2);
  EXPECT_EQ(aidEarFromText(""), 2);
}

TEST(AnsiBatteryText, CodesAndUnknowns) {
  EXPECT_EQ(getBatteryChemistryText(67), "5A zinc");
  EXPECT_EQ(getBatteryChemistryText(9), "10A/230 Zinc");
  EXPECT_EQ(getBatteryChemistryText(8), "Unknown");
  EXPECT_EQ(getBatteryChemistryText(21), "Unknown");
  EXPECT_EQ(getBatteryChemistryText(99), "Unknown");
}

}  // namespace
}  // namespace orvalis::ansi
