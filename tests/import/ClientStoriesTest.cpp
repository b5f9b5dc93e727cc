// What happens to a client between two imports of its source, told as
// stories and run through every import of clients: the NOAH XML import,
// the merge of another office, the older program's import and the NOAH
// module's client copy. Each source is written by another program's writer
// (Python's ElementTree, sqlite3 and python3-dbf), each version of it into
// a fresh office in turn, and the office is read back with SQL: each
// office client holds exactly its own audiograms, aids, charges and
// payments, nothing twice, and every question the person was asked shows
// both sides, and is asked once: a corrected export imported again and
// again asks nothing more. The person reads both sides of each question and
// answers that the two are one, unless they hold two different numbers.
// The NOAH hand-over then finds each NOAH client as the last export names
// it. Each question and closing box is kept as a picture, as the program
// draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "EveryImportFixture.h"
#include "SourceWriters.h"
#include "support/BoxPicture.h"
#include "support/QtTestApp.h"
#include "import/merge/ExistingRecords.h"
#include "db/NoahHandOver.h"
#include "mapping/ClientStore.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing::client_stories {

namespace fs = std::filesystem;

// A client of a source. `number` is the merged office's client number,
// `xmlNo` the NOAH client number (0: none), `oldCode` the older program's.
struct Person {
  const char* first;
  const char* last;
  const char* number;
  int xmlNo;
  const char* oldCode;
  const char* born;  // "YYYY-MM-DD" or ""; the older program keeps none
  const char* address;
  std::vector<const char*> tests;    // the days of its audiograms
  std::vector<const char*> serials;  // its aids' serial numbers, "" for none
};

// A client the office holds at the end of a story.
struct Held {
  const char* name;  // as the office keeps it
  const char* number;
  int xmlNo;
  const char* oldCode;
  std::vector<const char*> tests;
  std::vector<const char*> serials;
};

enum Import { kXml, kMerge, kOlder, kModule };
const char* const kImportNames[] = {"NOAH XML", "merge", "older", "NOAH module"};
const char* const kImportFiles[] = {"xml", "merge", "older", "module"};

struct Story {
  const char* name;
  std::vector<std::vector<Person>> versions;  // imported in turn
  std::array<std::size_t, 4> questions;       // asked of each import in all
  std::vector<const char*> sides;             // what each question shows of the two sides
  std::vector<Held> held;
};

const std::vector<Person> kCorrectedBirthDate = {
    {"John", "Smith", "7", 7, "C7", "1950-01-02", "1 A St", {"2020-01-12", "2021-01-12"}, {"DUP-1", "DUP-2"}}};
const std::vector<Person> kChangedName = {
    {"Gro", "Lind", "12", 12, "C12", "1960-06-06", "", {"2018-05-05", "2019-05-05"}, {"G-1"}}};

const Story kStories[] = {
    // The corrected export, imported three times: the person confirms the
    // link once.
    {"a corrected birth date",
     {{{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 A St", {"2020-01-12"}, {"DUP-1"}}},
      kCorrectedBirthDate, kCorrectedBirthDate, kCorrectedBirthDate},
     {1, 1, 0, 1},  // the older program keeps no birth date: its code alone
     {"number 7, born 1950/01/01", "number 7, born 1950/01/02"},
     {{"John Smith", "7", 7, "C7", {"2020-01-12", "2021-01-12"}, {"DUP-1", "DUP-2"}}}},
    {"a changed name with the same number",
     {{{"Gro", "Berg", "12", 12, "C12", "1960-06-06", "", {"2018-05-05"}, {"G-1"}}},
      kChangedName, kChangedName, kChangedName},
     {1, 1, 1, 1},
     {"in this office, as Gro Berg:\n      number ", ", as Gro Lind:\n      number "},
     {{"Gro Berg", "12", 12, "C12", {"2018-05-05", "2019-05-05"}, {"G-1"}}}},
    {"namesakes with and without numbers",
     {{{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 Oak Ave", {"2020-01-12"}, {"S-7"}},
       {"John", "Smith", "8", 8, "C8", "1988-02-02", "1 Oak Ave", {"2020-01-13"}, {"S-8"}},
       {"Ann", "Lee", "", 3, "C3", "", "3 C St", {"2019-03-03"}, {"S-3"}},
       {"Ann", "Lee", "", 4, "C4", "1961-05-06", "4 D St", {"2019-04-04"}, {"S-4"}}},
      {{"John", "Smith", "7", 7, "C7", "1950-01-01", "1 Oak Ave", {"2020-01-12", "2022-01-12"}, {"S-7"}},
       {"John", "Smith", "8", 8, "C8", "1988-02-02", "1 Oak Ave", {"2020-01-13", "2022-01-13"}, {"S-8"}},
       {"Ann", "Lee", "", 3, "C3", "", "3 C St", {"2019-03-03", "2022-03-03"}, {"S-3"}},
       {"Ann", "Lee", "", 4, "C4", "1961-05-06", "4 D St", {"2019-04-04", "2022-04-04"}, {"S-4"}}}},
     // The module copies one client at a time: the second Ann Lee is asked
     // about the first, which holds another number.
     {0, 0, 0, 1},
     {},
     {{"John Smith", "7", 7, "C7", {"2020-01-12", "2022-01-12"}, {"S-7"}},
      {"John Smith", "8", 8, "C8", {"2020-01-13", "2022-01-13"}, {"S-8"}},
      {"Ann Lee", "", 3, "C3", {"2019-03-03", "2022-03-03"}, {"S-3"}},
      {"Ann Lee", "", 4, "C4", {"2019-04-04", "2022-04-04"}, {"S-4"}}}},
    {"a repeat of the same source",
     {{{"Per", "Holm", "30", 30, "C30", "", "", {"2016-08-08"}, {"SN-1"}},
       {"Eva", "Dahl", "", 31, "C31", "1975-03-03", "2 B St", {"2017-02-02"}, {""}}},
      {{"Per", "Holm", "30", 30, "C30", "", "", {"2016-08-08"}, {"SN-1"}},
       {"Eva", "Dahl", "", 31, "C31", "1975-03-03", "2 B St", {"2017-02-02"}, {""}}}},
     {0, 0, 0, 0},
     {},
     {{"Per Holm", "30", 30, "C30", {"2016-08-08"}, {"SN-1"}},
      {"Eva Dahl", "", 31, "C31", {"2017-02-02"}, {""}}}},
    {"a client without a number",
     {{{"Ada", "Ek", "40", 40, "C40", "1970-01-01", "", {"2015-01-01"}, {"E-1"}},
       {"Bo", "Ek", "", 0, "", "1971-01-01", "", {}, {}},
       {"Cy", "Ek", "42", 42, "C42", "1972-01-01", "", {"2015-03-03"}, {"E-3"}}}},
     {0, 0, 0, 0},
     {},
     {{"Ada Ek", "40", 40, "C40", {"2015-01-01"}, {"E-1"}},
      {"Bo Ek", "", 0, "", {}, {}},
      {"Cy Ek", "42", 42, "C42", {"2015-03-03"}, {"E-3"}}}},
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string json(const std::vector<Person>& people) {
  std::string text = "[";
  for (const Person& p : people) {
    if (text.size() > 1) text += ",";
    std::string tests, aids;
    for (const char* day : p.tests) tests += (tests.empty() ? "" : ",") + quoted(day);
    for (const char* serial : p.serials)
      aids += (aids.empty() ? "" : ",") + std::string("{\"model\":\"Vita 3\",\"serial\":") + quoted(serial) +
              ",\"emptySerial\":false}";
    text += "{\"first\":" + quoted(p.first) + ",\"last\":" + quoted(p.last) + ",\"number\":" + quoted(p.number) +
            ",\"xmlNo\":" + (p.xmlNo ? std::to_string(p.xmlNo) : "null") + ",\"oldCode\":" + quoted(p.oldCode) +
            ",\"born\":" + quoted(p.born) + ",\"address\":" + quoted(p.address) + ",\"phone\":\"\",\"tests\":[" +
            tests + "],\"aids\":[" + aids + "]}";
  }
  return text + "]";
}

// The person at the boxes: a question about two clients is answered that
// they are one person unless its two sides hold two different numbers.
class PersonReadingBothSides : public ScriptedMessageBoxes {
 public:
  BoxAnswer respond(const MessageBoxRequest& request) override {
    const BoxAnswer scripted = ScriptedMessageBoxes::respond(request);
    const std::string& text = request.text;
    const bool newClientQuestion = text.find("Do you want to enter a new client") != std::string::npos;
    if (!newClientQuestion && text.find("Are they the same person?") == std::string::npos) return scripted;
    const std::string here = numberOnSide(text, "\n   in this office");
    const std::string there = numberOnSide(text, "\n   in ", text.find("\n   in this office") + 1);
    const bool same = here.empty() || there.empty() || here == there;
    return (same != newClientQuestion) ? BoxAnswer::Yes : BoxAnswer::No;
  }

 private:
  // "7" of a side "   in ...:\n      number 7, born ..."; "" for "no number".
  static std::string numberOnSide(const std::string& text, const std::string& label, std::size_t from = 0) {
    const std::size_t side = text.find(label, from);
    if (side == std::string::npos) return {};
    const std::size_t line = text.find(":\n      ", side);
    if (line == std::string::npos || text.compare(line + 8, 7, "number ") != 0) return {};
    const std::size_t begin = line + 15;
    return text.substr(begin, text.find(',', begin) - begin);
  }
};

class ClientStoriesTest : public EveryImportFixture {
 protected:
  void SetUp() override {
    qtApp();
    EveryImportFixture::SetUp();
  }

  void importVersion(Import import, const fs::path& sources, const std::vector<Person>& people) {
    switch (import) {
      case kXml: {
        noahxml::ClientCheckList list;
        noahxml::listXmlFile(list, (sources / "export.xml").string());
        noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                               [&](std::int32_t n) { return noahxml::isClientChecked(list, n); });
        break;
      }
      case kMerge: {
        const std::string source = (sources / "Source.mdb").string();
        if (import::merge::confirmAdditionsToExisting(source, mergeWindow.chosen)) import::merge::ImpOrvalis_DB(source);
        break;
      }
      case kOlder:
        import::ImportOrvadosDatabase((sources / "old").string() + "/");
        break;
      case kModule:
        for (const Person& p : people) {
          noah::ClientData data;
          data.firstName = p.first;
          data.lastName = p.last;
          data.number = p.xmlNo ? std::to_string(p.xmlNo) : "";
          if (*p.born) {
            const int year = std::stoi(std::string(p.born).substr(0, 4));
            const int month = std::stoi(std::string(p.born).substr(5, 2));
            const int day = std::stoi(std::string(p.born).substr(8, 2));
            data.birthDate = noah::NoahDate{year, month, day, 0, 0, 0};
          }
          data.address1 = p.address;
          EXPECT_GT(noahmodule::ImportClientToOrvalis(std::make_shared<noah::MemoryClient>(data),
                                                      noahmodule::kAskBeforeDuplicate,
                                                      noahmodule::OfficeVariant::module(
                                                          shellState().currentDatabasePath)),
                    0);
        }
        break;
    }
  }

  // The office client `code`: "name|number".
  static std::string nameAndNumber(jet::Connection& office, std::int64_t code) {
    const auto rows = office.query("SELECT CliName || ' ' || CliLastName, IFNULL(CliNo, '') FROM Client WHERE CliCode = ?",
                                   {jet::Value(static_cast<long long>(code))});
    return rows.empty() ? "none" : rows.front().at(0).asText() + "|" + rows.front().at(1).asText();
  }

  // Each office client: "name|number|audiogram days|aid serials" (the
  // module copies clients alone: "name|number").
  static std::multiset<std::string> heldBy(jet::Connection& office, Import import) {
    std::multiset<std::string> held;
    for (const jet::Row& client : office.query("SELECT CliCode, CliName || ' ' || CliLastName, IFNULL(CliNo, '') "
                                               "FROM Client ORDER BY CliCode")) {
      std::string entry = client.at(1).asText() + "|" + client.at(2).asText();
      if (import != kModule) {
        entry += "|";
        for (const jet::Row& t : office.query("SELECT TstDate FROM Test WHERE CliCode = ? AND CliAidCode IS NULL "
                                              "ORDER BY TstDate",
                                              {client.at(0)}))
          entry += t.at(0).asText() + ",";
        entry += "|";
        std::vector<std::string> serials;
        for (const jet::Row& a : office.query("SELECT IFNULL(AidSerialNo, '') FROM CliAid WHERE CliCode = ?",
                                              {client.at(0)}))
          serials.push_back(shownSerial(a.at(0).asText()));
        std::sort(serials.begin(), serials.end());
        for (const std::string& serial : serials) entry += serial + ",";
      }
      held.insert(entry);
    }
    return held;
  }

  static std::multiset<std::string> expected(const Story& story, Import import) {
    std::multiset<std::string> held;
    for (const Held& h : story.held) {
      // A NOAH client without a number cannot be listed in the XML import.
      if (import == kXml && h.xmlNo == 0) continue;
      const std::string number = import == kMerge   ? h.number
                                 : import == kOlder ? h.oldCode
                                 : h.xmlNo          ? std::to_string(h.xmlNo)
                                                    : "";
      std::string entry = std::string(h.name) + "|" + number;
      if (import != kModule) {
        entry += "|";
        for (const char* day : h.tests) entry += std::string(day) + ",";
        entry += "|";
        std::vector<std::string> serials;
        for (const char* serial : h.serials) serials.push_back(shownSerial(serial));
        std::sort(serials.begin(), serials.end());
        for (const std::string& serial : serials) entry += serial + ",";
      }
      held.insert(entry);
    }
    return held;
  }

  PersonReadingBothSides boxes;
};

TEST_F(ClientStoriesTest, EachOfficeClientHoldsItsOwnRecordsWhateverTheSourceChanged) {
  for (std::size_t s = 0; s < std::size(kStories); ++s) {
    const Story& story = kStories[s];
    SCOPED_TRACE(story.name);
    std::vector<fs::path> sources;
    for (std::size_t v = 0; v < story.versions.size(); ++v) {
      sources.push_back(home / ("story" + std::to_string(s)) / ("v" + std::to_string(v + 1)));
      ASSERT_EQ(writeSourcesWithPython(sources.back(), json(story.versions[v])), "");
    }
    for (Import import : {kXml, kMerge, kOlder, kModule}) {
      SCOPED_TRACE(kImportNames[import]);
      auto office = freshOffice("Office" + std::to_string(s) + "_" + std::to_string(import) + ".mdb");
      std::vector<std::string> questions;
      for (std::size_t v = 0; v < story.versions.size(); ++v) {
        SCOPED_TRACE("version " + std::to_string(v + 1));
        boxes.clear();
        boxes.alwaysAnswer("Do you want to add them?", BoxAnswer::Yes);
        importVersion(import, sources[v], story.versions[v]);
        for (std::size_t b = 0; b < boxes.count(); ++b)
          saveBoxPicture(boxes.asked()[b], artefactFolder("import_stories") /
                                               ("story" + std::to_string(s + 1) + "-" + kImportFiles[import] + "-v" +
                                                std::to_string(v + 1) + "-box" + std::to_string(b + 1) + ".png"));
        for (const std::string& text : boxes.texts()) {
          if (text.find("Do you want to enter a new client") != std::string::npos ||
              text.find("Are they the same person?") != std::string::npos)
            questions.push_back(text);
          // The runs end as having done all they were given.
          EXPECT_EQ(text.find("interrupted"), std::string::npos) << text;
        }
        if (import == kXml) {
          const std::string closing = boxes.last().text;
          const bool passedOver = std::any_of(story.versions[v].begin(), story.versions[v].end(),
                                              [](const Person& p) { return p.xmlNo == 0; });
          EXPECT_EQ(closing.find("completed successfuly.") != std::string::npos, !passedOver) << closing;
          if (passedOver) {
            EXPECT_NE(closing.find("Clients without a client number (ClientNo) that is a whole number were not "
                                   "imported, nor their hearing aids and audiograms:\n- client 2 (Bo Ek)"),
                      std::string::npos)
                << closing;
            EXPECT_NE(boxes.texts().front().find("SelectXmlFile_Error: Type mismatch. 13 This client has no client "
                                                 "number (ClientNo) that is a whole number: it cannot be imported, and "
                                                 "is not listed. The other clients are listed.\n- client 2 (Bo Ek)"),
                      std::string::npos)
                << boxes.texts().front();
          }
        }
      }
      EXPECT_EQ(questions.size(), story.questions[import]);
      for (const std::string& question : questions) {
        EXPECT_NE(question.find("   in this office"), std::string::npos) << question;
        for (const char* side : story.sides) EXPECT_NE(question.find(side), std::string::npos) << question;
      }
      EXPECT_EQ(heldBy(*office, import), expected(story, import));
      // The hand-over of each NOAH client, as the last export names it,
      // finds the office client that holds its records.
      if (import == kXml || import == kModule)
        for (const Person& p : story.versions.back()) {
          if (p.xmlNo == 0) continue;
          const auto held = std::find_if(story.held.begin(), story.held.end(),
                                         [&p](const Held& h) { return h.xmlNo == p.xmlNo; });
          ASSERT_NE(held, story.held.end());
          EXPECT_EQ(nameAndNumber(*office, db::officeClientOfNoahClient(*office, p.first, p.last,
                                                                         std::to_string(p.xmlNo))),
                    std::string(held->name) + "|" + std::to_string(p.xmlNo))
              << p.first << " " << p.last;
        }
      if (import == kMerge) {
        // A charge and a payment on each audiogram's day: none twice.
        EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Services").asInteger(),
                  office->scalar("SELECT COUNT(*) FROM Test WHERE CliAidCode IS NULL").asInteger());
        EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Payments p JOIN Services s ON s.SerCode = p.serCode AND "
                                 "s.CliCode = p.CliCode")
                      .asInteger(),
                  office->scalar("SELECT COUNT(*) FROM Services").asInteger());
        EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Services s WHERE NOT EXISTS (SELECT 1 FROM Test t WHERE "
                                 "t.CliCode = s.CliCode AND t.TstDate = s.SerDate)")
                      .asInteger(),
                  0);
      }
    }
  }
}

}  // namespace orvalis::testing::client_stories
