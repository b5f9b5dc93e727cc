// The three imports tell people and aids apart alike. One table of people
// (namesakes with and without birth dates, numbers and addresses, two of
// one name sharing a phone, a name longer than its column, aids with and
// without serial numbers, several of one model) is written by other
// programs' writers (Python's sqlite3 for the office to merge, python3-dbf
// for the older program's folder, Python's ElementTree for the NOAH
// export), imported three times into a fresh office by each import, and
// read back with SQL: each office client holds exactly its own audiogram
// and its own aid, whatever was asked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "EveryImportFixture.h"
#include "SourceWriters.h"
#include "import/merge/ExistingRecords.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing {
namespace {

struct Person {
  const char* first;
  const char* last;
  const char* number;  // the merged office's client number, "" for none
  int xmlNo;           // the NOAH client number
  const char* oldCode;
  const char* born;  // "YYYY-MM-DD", "" for none (the older program keeps none)
  const char* address;
  const char* phone;
  const char* model;
  const char* serial;  // "" for none
  const char* tested;  // the day of the person's audiogram, one a person
};

const char* const kLongLast = "Vonhohenzollern-Sigmaringen-Schwarzenberg-Lichtenstein-Habsburg";  // 63 characters

const Person kPeople[] = {
    // Namesakes of one home, told apart by number and birth date.
    {"John", "Smith", "7", 7, "C7", "1950-01-01", "1 Oak Ave", "555-0001", "Vita 3", "", "2020-01-12"},
    {"John", "Smith", "8", 8, "C8", "1988-02-02", "1 Oak Ave", "555-0001", "Vita 3", "", "2021-01-12"},
    // Two of one name sharing a phone, neither with a number; one born on a known day.
    {"Ann", "Lee", "", 3, "C3", "", "3 C St", "555-1111", "ZX-1", "S-3", "2019-03-03"},
    {"Ann", "Lee", "", 4, "C4", "1961-05-06", "4 D St", "555-1111", "ZX-1", "S-4", "2019-04-04"},
    // Namesakes with nothing but a number, each an aid of one model without a serial.
    {"Gro", "Berg", "12", 12, "C12", "", "", "", "Vita 3", "", "2018-05-05"},
    {"Gro", "Berg", "13", 13, "C13", "", "", "", "Vita 3", "", "2018-06-06"},
    // A last name longer than its column.
    {"Maria", kLongLast, "21", 21, "P05", "1970-07-07", "9 Castle Rd", "555-7004", "Elite", "SN-7004", "2017-07-07"},
    {"Per", "Holm", "30", 30, "C30", "", "", "", "Vita 3", "SN-1", "2016-08-08"},
};

std::string json() {
  std::string text = "[";
  for (const Person& p : kPeople) {
    if (text.size() > 1) text += ",";
    // One aid written with an empty SerialNo in the export.
    const bool emptySerial = p.xmlNo == 13;
    text += std::string("{\"first\":\"") + p.first + "\",\"last\":\"" + p.last + "\",\"number\":\"" + p.number +
            "\",\"xmlNo\":" + std::to_string(p.xmlNo) + ",\"oldCode\":\"" + p.oldCode + "\",\"born\":\"" + p.born +
            "\",\"address\":\"" + p.address + "\",\"phone\":\"" + p.phone + "\",\"tests\":[\"" + p.tested +
            "\"],\"aids\":[{\"model\":\"" + p.model + "\",\"serial\":\"" + p.serial +
            "\",\"emptySerial\":" + (emptySerial ? "true" : "false") + "}]}";
  }
  return text + "]";
}

class ImportMatchingTest : public EveryImportFixture {
 protected:
  void SetUp() override {
    EveryImportFixture::SetUp();
    ASSERT_EQ(writeSourcesWithPython(home.path(), json()), "");
  }

  // Each office client with what it holds: "<audiogram day>|<model>|<serial>",
  // the serial "-" where the source gave none (each import names such an
  // aid its own way).
  static std::multiset<std::string> expected() {
    std::multiset<std::string> held;
    for (const Person& p : kPeople) held.insert(std::string(p.tested) + "|" + p.model + "|" + (*p.serial ? p.serial : "-"));
    return held;
  }
  std::multiset<std::string> heldBy(jet::Connection& office) {
    std::multiset<std::string> held;
    for (const jet::Row& client : office.query("SELECT CliCode FROM Client ORDER BY CliCode")) {
      const auto tests = office.query("SELECT TstDate FROM Test WHERE CliCode = ? AND CliAidCode IS NULL", {client.at(0)});
      const auto aids = office.query("SELECT AidModel, IFNULL(AidSerialNo, '') FROM CliAid JOIN HearingAid USING (AidCode) "
                                     "WHERE CliCode = ?",
                                     {client.at(0)});
      // One audiogram and one aid a client: "day|model|serial"; else all it holds.
      std::string entry = tests.size() == 1 && aids.size() == 1 ? "" : "holds " + std::to_string(tests.size()) +
                                                                        " audiograms and " + std::to_string(aids.size()) +
                                                                        " aids: ";
      for (const auto& t : tests) entry += t.at(0).asText();
      for (const auto& a : aids) {
        entry += "|" + a.at(0).asText() + "|" + shownSerial(a.at(1).asText());
      }
      held.insert(entry);
    }
    return held;
  }
  // The office's clients with their numbers and birth dates, as stored.
  std::multiset<std::string> particulars(jet::Connection& office) {
    std::multiset<std::string> seen;
    for (const jet::Row& c : office.query("SELECT CliName, CliLastName, IFNULL(CliNo, ''), IFNULL(CliBirthDate, ''), "
                                          "(SELECT MIN(TstDate) FROM Test t WHERE t.CliCode = Client.CliCode) FROM Client"))
      seen.insert(c.at(4).asText() + " " + c.at(0).asText() + " " + c.at(1).asText() + " " + c.at(2).asText() + " " +
                  c.at(3).asText());
    return seen;
  }

  ScriptedMessageBoxes boxes;
};

TEST_F(ImportMatchingTest, EachClientHoldsItsOwnRecordsImportedThreeTimes) {
  const std::string longLast = std::string(kLongLast).substr(0, 50);
  std::multiset<std::string> numbered;  // day, name, number, birth date, as the merge and the XML import store them
  for (const Person& p : kPeople)
    numbered.insert(std::string(p.tested) + " " + p.first + " " + std::string(p.last).substr(0, 50) + " " +
                    (p.xmlNo ? std::to_string(p.xmlNo) : "") + " " + p.born);

  {
    SCOPED_TRACE("merge");
    auto office = freshOffice("Merged.mdb");
    const std::string source = (home / "Source.mdb").string();
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      boxes.clear();
      // The two who share a phone, the first with nothing firmer to link
      // her to her client here: merged again, each is known by the records
      // the first merge copied to her, and nothing is asked.
      ASSERT_TRUE(import::merge::confirmAdditionsToExisting(source, mergeWindow.chosen));
      EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.texts().front() : "");
      import::merge::ImpOrvalis_DB(source);
      EXPECT_EQ(heldBy(*office), expected());
      EXPECT_EQ(import::merge::mergeImport().counters[import::merge::kExistingClients], run == 1 ? 0 : 8);
    }
  }
  {
    SCOPED_TRACE("older");
    auto office = freshOffice("Older.mdb");
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      boxes.clear();
      import::ImportOrvadosDatabase((home / "old").string() + "/");
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{boxes.last().text});  // the closing box alone
      EXPECT_EQ(heldBy(*office), expected());
      EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM CliAid WHERE CliCode IS NULL").asInteger(), 0);
      EXPECT_EQ(import::orvadosImport().impExistClientCount, run == 1 ? 0 : 8);
      EXPECT_EQ(import::orvadosImport().impExistAidCount, run == 1 ? 0 : 8);
    }
    EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Client WHERE CliLastName = ?", {longLast}).asInteger(), 1);
  }
  {
    SCOPED_TRACE("NOAH XML");
    auto office = freshOffice("Noah.mdb");
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      boxes.clear();
      noahxml::ClientCheckList list;
      noahxml::listXmlFile(list, (home / "export.xml").string());
      const noahxml::ImportOutcome outcome = noahxml::ImportXMLFile(
          noahxml::noahXmlState().xmlImportPath, [&](std::int32_t n) { return noahxml::isClientChecked(list, n); });
      ASSERT_TRUE(outcome.completed);
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{boxes.last().text});  // the closing box alone
      EXPECT_EQ(heldBy(*office), expected());
      EXPECT_EQ(particulars(*office), numbered);
      EXPECT_EQ(outcome.audiogramsHeld, run == 1 ? 0 : 8);
    }
  }
}

}  // namespace
}  // namespace orvalis::testing
