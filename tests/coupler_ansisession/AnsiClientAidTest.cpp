// The client and aid readers against a real office database file.
#include <gtest/gtest.h>

#include "ansisession/AnsiClientAid.h"
#include "ansisession/AnsiSession.h"
#include "coupler/AidEar.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::ansi {
namespace {

// Checks how client and aid rows reach the global session and the current client and aid details,
// using a real database file in a temporary program folder. Tests insert rows through the two
// helpers, call a reader with the returned key and compare both places, since a reader can clear
// one and leave the other. The last tests cover the plain lookups for the ear letter and the
// battery code, which need no database.
class AnsiClientAid : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The folder has to be laid out before the current database is asked for below, and a failure
    // here ends the set-up with the reason.
    ASSERT_TRUE(testing::layOutOfficeFolder(home, error)) << error;
    ansiSession() = AnsiSession{};
    db = db::currentDatabase();
  }

  std::int64_t addClient(const std::string& first, const std::string& last) {
    // The city is stored as null on purpose, so a test can see that it is read back as an empty
    // text.
    return db->insert("Client", {{"CliName", first}, {"CliLastName", last}, {"CliNo", "C-17"}, {"CliZipCode", "90210"},
                                 {"CliCountry", "Canada"}, {"CliCity", nullptr}});
  }
  // The client code is a database value and not a number, so a test can pass null for an aid that
  // belongs to no one. The returned key is that of the client's aid row, which is what the readers
  // expect, not that of the model row.
  std::int64_t addAid(jet::Value clientCode, const std::string& ear) {
    const std::int64_t man = db->insert("Manufacturer", {{"ManName", "Hearwell"}});
    const std::int64_t aid = db->insert("HearingAid", {{"ManCode", man}, {"AidModel", "HW 10"}, {"AidSubType", "BTE"},
                                                       {"AidBattType", "Zinc"}, {"AidBattSize", "13"}});
    return db->insert("CliAid", {{"CliCode", clientCode}, {"AidCode", aid}, {"AidSerialNo", "SN1"}, {"AidEar", ear}});
  }

  // Members are destroyed in reverse order, so the connection held here is released before the
  // temporary folder goes.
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
  // The two places part here: the details fall back to empty with code 0, while the session still
  // names Ann.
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
  // The ear is kept as it was written, in lower case; turning it into a side is left to the lookup
  // tested further down.
  EXPECT_EQ(ansiSession().aidEarText, "r");
  EXPECT_EQ(ansiSession().aidClientCode, client);
  EXPECT_EQ(currentAidDetails().subtype, "BTE");

  const auto orphan = addAid(nullptr, "L");
  GetANSIAidData(static_cast<std::int32_t>(orphan));
  // An aid without an owner gives -1 and not 0, in the session as well as in the details.
  EXPECT_EQ(ansiSession().aidClientCode, -1);
  EXPECT_EQ(ansiSession().aidEarText, "L");
  EXPECT_EQ(currentAidDetails().clientCode, -1);
}

// Each way a session window opens names its client, and nothing of the
// session before it (another client, another aid) stays in what no row names.
TEST_F(AnsiClientAid, ASessionIsForTheClientAndAidItNamesAndNoOneElse) {
  const auto ann = addClient("Ann", "Lee");
  const auto bob = addClient("Bob", "Ray");
  const auto annsAid = addAid(ann, "R");
  const auto orphan = addAid(nullptr, "L");
  // The first three numbers are the arguments of the call, with 0 for none; the client and first
  // name after them are what must come out.
  struct Case {
    const char* what;
    std::int64_t testClient, aid, opener;
    std::int64_t client;
    const char* firstName;
  };
  // The order of preference is the test's client, then the aid's owner, then the opener. In the
  // first case Bob wins although the aid is Ann's; in the second Ann wins although Bob opened the
  // window; the opener counts once neither of the others names anyone.
  const Case cases[] = {
      {"the test's own client", bob, annsAid, 0, bob, "Bob"},
      {"the aid's owner", 0, annsAid, bob, ann, "Ann"},
      {"the opener's client for an aid of no one", 0, orphan, bob, bob, "Bob"},
      {"no one", 0, orphan, 0, 0, ""},
      {"no one and no aid", 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the session before left: another client and another aid.
    GetANSIAidData(static_cast<std::int32_t>(annsAid));
    // Loads a client other than the expected one, so a name left over from before cannot pass for
    // a correct result.
    GetANSIClientData(static_cast<std::int32_t>(ann == c.client ? bob : ann));
    readSessionOwner(static_cast<std::int32_t>(c.testClient), static_cast<std::int32_t>(c.aid),
                     static_cast<std::int32_t>(c.opener));
    EXPECT_EQ(ansiSession().clientCode, c.client);
    EXPECT_EQ(ansiSession().clientFirstName, c.firstName);
    EXPECT_EQ(currentClientDetails().firstName, c.firstName);
    EXPECT_EQ(ansiSession().clientAidCode, c.aid);
    EXPECT_EQ(currentAidDetails().clientAidCode, c.aid);
    // With aid 0 the serial number must be blank in both places, although Ann's aid was loaded
    // just before.
    EXPECT_EQ(currentAidDetails().serialNo, c.aid ? "SN1" : "");
    EXPECT_EQ(ansiSession().aidSerialNo, c.aid ? "SN1" : "");
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(AnsiAidEar, AnRNamesTheRightEarAnLTheLeftAndNothingElseNamesOne) {
  // The whole text has to be the single letter, in either case: "Right" begins with an R and still
  // names no ear.
  const std::pair<const char*, std::int32_t> cases[] = {{"R", 1}, {"r", 1}, {"L", 2}, {"l", 2},
                                                        {"B", 0}, {"", 0},  {"Right", 0}};
  for (const auto& [text, ear] : cases) EXPECT_EQ(coupler::earNamedByAid(text), ear) << text;
}

TEST(AnsiBatteryText, CodesAndUnknowns) {
  EXPECT_EQ(getBatteryChemistryText(67), "5A zinc");
  EXPECT_EQ(getBatteryChemistryText(9), "10A/230 Zinc");
  // Known codes do not form a closed range: 9 has a text while its neighbour 8 does not, so gaps
  // as well as large numbers must fall back to "Unknown".
  EXPECT_EQ(getBatteryChemistryText(8), "Unknown");
  EXPECT_EQ(getBatteryChemistryText(21), "Unknown");
  EXPECT_EQ(getBatteryChemistryText(99), "Unknown");
}

}  // namespace
}  // namespace orvalis::ansi
