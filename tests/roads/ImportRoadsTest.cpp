// The merge import as a person runs it: from the main menu's Database, the
// database manager's "IMPORT Orvalis Database" on another office's file,
// Start in the merge window, and every box answered by its button as it
// stands on the screen. The boxes and the window after the run are saved
// as pictures for a person to look at.
#include <QMessageBox>

#include "RoadFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::roads {
namespace {

using ui::windows;

class ImportRoads : public RoadTest {};

// Another office holds two John Smiths of codes that are no numbers, each
// with an audiogram, and an Ann Lee; this office holds a John Smith of its
// own, whose only link to them is the name, and an Ann Lee who shares only
// the phone with the other's. The operator is asked before anything is
// written, about the three pairs at once (both imported John Smiths are
// linked to the one here), and chooses to answer pair by pair: the John
// Smiths are other persons, the Ann Lees one. The office ends with three
// John Smiths, each imported one with its own audiogram, and one Ann Lee,
// who has the other's audiogram.
TEST_F(ImportRoads, AMergeAsksWhetherNamesakesAreTheSamePersons) {
  ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
  {
    auto office = jet::Connection::openFile((folder_.path() / "Orvalis0.mdb").string());
    office->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliAddress", "1 Birch Rd"},
                              {"CliBirthDate", "1950-03-04"}, {"CliDel", 0}});
    office->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliAddress", "4 D St"},
                              {"CliPhone1", "555-1111"}, {"CliBirthDate", "1961-05-06"}, {"CliDel", 0}});
  }
  const std::filesystem::path other = folder_.path() / "Branch";
  std::filesystem::create_directories(other);
  db::createTemplateDatabase((other / "Branch.mdb").string());
  {
    auto branch = jet::Connection::openFile((other / "Branch.mdb").string());
    for (const auto& [number, address] : {std::pair{"C006", "12 Oak Ave"}, std::pair{"C007", "4 Elm St"}}) {
      const auto client = branch->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", number},
                                                    {"CliAddress", address}, {"CliCity", "Springfield"}, {"CliDel", 0}});
      branch->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2011-01-02"}});
    }
    const auto ann = branch->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliAddress", "3 C St"},
                                               {"CliPhone1", "555-1111"}, {"CliDel", 0}});
    branch->insert("Test", {{"CliCode", ann}, {"TstTypeNo", 1}, {"TstDate", "2011-03-03"}});
  }
  ASSERT_EQ(startAtTheMainMenu(), "") << said();

  OperatorAtTheBoxes person;
  person.answer("All types of data will be transferred", "Yes");
  person.answer("Pair 1 of 3. ", "No");
  person.answer("Pair 2 of 3. ", "No");
  person.answer("Pair 3 of 3. ", "Yes");
  person.answer("no more than the name, address or phone with a client", "Yes");
  person.answer("Do you want to add them?", "Yes");
  person.beforeAnswer = [](QMessageBox& box) {
    const std::string text = box.text().toStdString();
    const char* file = text.find("Pair 1 of 3. ") != std::string::npos   ? "merge-same-person-pair-1.png"
                       : text.find("Pair 2 of 3. ") != std::string::npos ? "merge-same-person-pair-2.png"
                       : text.find("Pair 3 of 3. ") != std::string::npos ? "merge-same-person-pair-3.png"
                       : text.find("no more than the name") != std::string::npos ? "merge-same-persons-question.png"
                       : text.find("is completed!") != std::string::npos         ? "merge-closing.png"
                                                                                 : nullptr;
    if (file) box.grab().save(QString::fromStdString((testing::artefactFolder("roads") / file).string()));
  };
  ASSERT_EQ(importThroughTheDatabaseManager(other.string() + "/", "Branch.mdb", "mnuImportOrvalis", "ImpDBFrm2"), "")
      << person.said();

  const auto* question = person.first("no more than the name, address or phone with a client");
  ASSERT_NE(question, nullptr) << person.said();
  EXPECT_EQ(question->answer, "Yes");
  for (const char* part : {"holds 3 clients that share", "in this office:\n      no number, born 1950/03/04\n      1 Birch Rd",
                           "in the imported database:\n      number C006, no birth date\n      12 Oak Ave Springfield",
                           "in the imported database:\n      number C007, no birth date\n      4 Elm St Springfield",
                           "in this office:\n      no number, born 1961/05/06, phone 555-1111\n      4 D St",
                           "in the imported database:\n      no number, no birth date, phone 555-1111\n      3 C St"})
    EXPECT_NE(question->text.find(part), std::string::npos) << question->text;
  for (const auto& [pair, who] : {std::pair{"Pair 1 of 3. ", "number C006"},
                                  std::pair{"Pair 2 of 3. ", "number C007"}, std::pair{"Pair 3 of 3. ", "Ann Lee"}}) {
    ASSERT_NE(person.first(pair), nullptr) << person.said();
    EXPECT_NE(person.first(pair)->text.find(who), std::string::npos) << person.first(pair)->text;
  }
  ASSERT_NE(person.first("is completed!"), nullptr) << person.said();
  auto office = jet::Connection::openFile((folder_.path() / "Orvalis0.mdb").string());
  EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Client WHERE CliName = 'John' AND CliLastName = 'Smith'").asInteger(), 3);
  EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Client c WHERE CliNo IN ('C006', 'C007') AND "
                           "(SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode) = 1")
                .asInteger(),
            2);
  EXPECT_EQ(office->scalar("SELECT COUNT(*) FROM Client WHERE CliName = 'Ann'").asInteger(), 1);
  EXPECT_EQ(office->scalar("SELECT TstDate FROM Test JOIN Client USING (CliCode) WHERE CliName = 'Ann'").asText(),
            "2011-03-03");
  QWidget* merge = windows().find("ImpDBFrm2");
  ASSERT_NE(merge, nullptr);
  merge->grab().save(QString::fromStdString((testing::artefactFolder("roads") / "merge-window-after-run.png").string()));
}

}  // namespace
}  // namespace orvalis::roads
