// Serial numbers, client numbers and social security numbers as clerks
// type them: with a blank before or after (a paste takes a no-break space
// or a tab along) or in other capitals. Each is the identifier the office
// holds, by every road that stores or looks one up: asked about as the
// same, stored without the blanks, found by the record search. An office
// stored before keeps them with their blanks until the upgrade trims them,
// naming in its log the records that then hold one identifier.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "ListsFixture.h"
#include "db/UpgradeSteps.h"
#include "office/aids/AidDetailsModel.h"
#include "office/aids/QuickAidEntry.h"
#include "office/aids/QuickClientEntry.h"
#include "office/lists/RecordSearch.h"

namespace orvalis::testing {
namespace {

using office::lists::RecordSearch;

// The ways a clerk types the identifier "S-1" or "C1" that are that one.
const char* const kLookalikes[] = {"{} ", " {}", "{}\t", "\xC2\xA0{}", "{lower}"};

std::string typedAs(const char* pattern, const std::string& identifier) {
  std::string text = pattern;
  if (text == "{lower}") {
    std::string lower = identifier;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
  }
  return text.replace(text.find("{}"), 2, identifier);
}

class IdentifiersHoweverTyped : public ListsFixture {
 protected:
  office::QuickAidValues acmeM1(const std::string& serial) {
    office::QuickAidValues v;
    v.manufacturer = "Acme";
    v.model = "M1";
    v.serial = serial;
    return v;
  }
  // The rows the search lists for a serial: as typed (the prefix search),
  // then searched (the exact one).
  std::pair<int, int> serialFound(const std::string& typed) {
    RecordSearch search;
    search.setUp(db, 2, 1, nullptr);
    search.boxChanged(3, typed);  // "Aid Serial #"
    const int asTyped = search.rowCount();
    search.RunSearch();
    return {asTyped, search.rowCount()};
  }
};

// Quick Entry Hearing Aid with Acme / M1 / S-1 stored: every lookalike of
// S-1 is refused as that aid, and the aid window asks its duplicate
// question about each; a further serial typed with blanks is stored
// without them. The record search finds S-1 however typed, one row.
TEST_F(IdentifiersHoweverTyped, ASerialTypedWithBlanksOrInOtherCapitalsIsTheAidThatHoldsIt) {
  office::QuickAidEntry first(*db);
  ASSERT_TRUE(first.save(acmeM1("S-1")));
  const std::int64_t m1 = first.modelCode();
  load();
  const std::string duplicate =
      " Another Hearing Aid  already have the same information as Serial No Do you want to Continue?";
  for (const char* pattern : kLookalikes) {
    const std::string typed = typedAs(pattern, "S-1");
    SCOPED_TRACE("'" + typed + "'");
    office::QuickAidEntry quick(*db);
    boxes.clear();
    EXPECT_FALSE(quick.save(acmeM1(typed)));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{office::kQuickAidDuplicateText});

    manager->setTab(office::kAidModel);
    ASSERT_TRUE(manager->showRecord(office::kAidModel, m1));
    office::officeState().newIndividualAid = true;
    office::AidDetailsModel window(*manager);
    window.entry.serial = typed;
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    EXPECT_FALSE(window.saveHearingAid());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{duplicate});
    EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 1);

    EXPECT_EQ(serialFound(typed), std::make_pair(1, 1));
  }
  office::QuickAidEntry further(*db);
  boxes.clear();
  ASSERT_TRUE(further.save(acmeM1(" S-2\xC2\xA0")));
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo = 'S-2' COLLATE BINARY"), 1);
  // A serial of blanks is none.
  office::officeState().newIndividualAid = true;
  office::AidDetailsModel window(*manager);
  window.entry.serial = "  ";
  boxes.clear();
  EXPECT_FALSE(window.saveHearingAid());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Hearing Aid Serial #; must be entered"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid"), 2);
}

// The Office Manager's client save and the quick entry of a client ask the
// "same Client #" and "same social security #" questions about C1 and
// 123-45-6789 however typed, and store what they store without blanks.
TEST_F(IdentifiersHoweverTyped, AClientNumberTypedWithBlanksOrInOtherCapitalsIsAskedAboutAsTheSame) {
  client("Ann", "Lee", {{"CliNo", "C1"}, {"CliSocSec", "123-45-6789"}});
  load();
  const std::string number = " Another Client already have the same Client #, Do you want to Continue?";
  const std::string socSec = " Another Client already have the same social security #, Do you want to Continue?";
  for (const char* pattern : kLookalikes) {
    const std::string typed = typedAs(pattern, "C1");
    SCOPED_TRACE("'" + typed + "'");
    manager->Office_new();
    type("CName", "Bo");
    type("LastName", "Ek");
    type("SSec(0)", "___-__-____");
    type("CliNo", typed);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    manager->Office_save();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{number});
    manager->Office_new();

    office::QuickClientEntry quick(*db);
    office::QuickClientValues values;
    values.firstName = "Bo";
    values.lastName = "Ek";
    values.number = typed;
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    EXPECT_FALSE(quick.save(values));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{number});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  }
  manager->Office_new();
  type("CName", "Bo");
  type("LastName", "Ek");
  type("SSec(0)", "123-45-6789\t");
  type("CliNo", " C2 ");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  manager->Office_save();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{socSec});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliNo = 'C2' AND CliSocSec = '123-45-6789' COLLATE BINARY"), 1);
  EXPECT_EQ(c().text("CliNo"), "C2");
}

// An office stored before: S-1 beside "S-1 " and " S-1"; client numbers,
// an instrument serial and social security numbers with blanks. The
// upgrade trims them; the log names the aids and the clients that now
// hold one identifier; the search then lists all three aids as typed and
// as searched.
TEST_F(IdentifiersHoweverTyped, TheUpgradeTrimsStoredIdentifiersAndLogsThoseThatThenCollide) {
  const std::int64_t m1 = model("M1");
  const std::int64_t m2 = model("M2");
  for (const char* serial : {"S-1", "S-1 ", " S-1"}) aid(m1, serial, "L");
  aid(m2, "S-1 ", "R");  // another model: no collision
  client("Ann", "Lee", {{"CliNo", "C1"}});
  client("Bo", "Ek", {{"CliNo", "c1\t"}});
  client("Cy", "Ek", {{"CliNo", "C3 "}, {"CliSocSec", "12-34-5678 "}});
  db->insert("Instrument", {{"InsModel", "Q3K"}, {"InsSerialNo", "77 "}});
  db->insert("Personel", {{"PerName", "Deniz"}, {"PerLastName", "Kaya"}, {"PerSocSec", " 98-76-5432"}});
  EXPECT_EQ(serialFound("S-1"), std::make_pair(3, 1)) << "before the upgrade";

  const auto upgraded = db::upgradeDatabaseAt(shellState().currentDatabasePath);
  ASSERT_TRUE(upgraded.failedSteps.empty()) << upgraded.failedSteps.front();
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo = 'S-1' COLLATE BINARY"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliNo IN ('C1', 'c1', 'C3') COLLATE BINARY"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliSocSec = '12-34-5678' COLLATE BINARY"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Instrument WHERE InsSerialNo = '77' COLLATE BINARY"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Personel WHERE PerSocSec = '98-76-5432' COLLATE BINARY"), 1);
  EXPECT_EQ(serialFound("S-1"), std::make_pair(4, 4));

  std::ifstream file(db::typedBlanksLogPath(), std::ios::binary);
  std::stringstream log;
  log << file.rdbuf();
  const std::string text = log.str();
  EXPECT_NE(text.find("These records now hold one serial number (S-1), which blanks at its ends told apart before:"
                      "\r\n- Aid Code: 1 of the model M1\r\n- Aid Code: 2 of the model M1\r\n- Aid Code: 3 of the model M1"
                      "\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("These records now hold one client number (c1), which blanks at its ends told apart before:"
                      "\r\n- Ann Lee (Client Code: 1)\r\n- Bo Ek (Client Code: 2)\r\n"),
            std::string::npos)
      << text;
  // What the upgrade lists, after the line naming the office's path (a
  // temporary folder's name may hold any letters).
  const std::string listed = text.substr(text.find("':"));
  EXPECT_EQ(listed.find("M2"), std::string::npos) << text;
  EXPECT_EQ(listed.find("C3"), std::string::npos) << text;
  EXPECT_EQ(listed.find("77"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvalis::testing
