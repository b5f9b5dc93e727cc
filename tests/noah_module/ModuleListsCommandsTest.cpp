// The module's lists and commands on the in-memory platform and a real
// office database.
#include <gtest/gtest.h>

#include <utility>

#include <sqlite3.h>

#include <filesystem>

#include "ModuleFixture.h"
#include "logic/ModuleCommands.h"
#include "db/NoahHandOver.h"
#include "logic/ModuleLists.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/ConnectionRegistry.h"
#include "shell/GeneralFormats.h"
#include "shell/NoahHandOverSettings.h"
#include "support/OfficeWriterProcess.h"
#include "support/ProcessLocks.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

class ModuleListsCommandsTest : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    pointSettingsAtOffice();
  }
};

TEST_F(ModuleListsCommandsTest, StartUpWritesTheHandOverAndFillsTheLists) {
  addAnnLee();
  start();
  EXPECT_EQ(platform->openedModuleIdentity, 6225954);
  EXPECT_EQ(model.panel1, "Client: Ann Lee");
  EXPECT_EQ(model.panel2, "Database: " + shellState().currentDatabasePath);
  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "True");
  EXPECT_EQ(ini("Current NOAH Client", "Name"), "Ann");
  EXPECT_EQ(ini("Current NOAH Client", "LastName"), "Lee");
  EXPECT_EQ(ini("Current NOAH Client", "CliNo"), "A-1");
  EXPECT_EQ(model.List2.texts(), std::vector<std::string>{"Session  1: Created: 2004-03-15 14:30:00"});
  EXPECT_TRUE(model.List3.entries.empty());
  EXPECT_EQ(boxes.count(), 0u);
  documentShutDown(model);
  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "False");
  EXPECT_EQ(ini("Current NOAH Client", "Name"), "");
}

TEST_F(ModuleListsCommandsTest, WithoutAClientTheHandOverIsWithdrawnAndAnImcConnectionIsRefused) {
  WriteIniValue(settings, "NOAH Condition", "NOAHActive", "True");
  platform->imcConnectionOnOpen = std::make_shared<noah::MemoryImcServer>("IMC", "imc-1");
  start();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"This module is not an IMC Server"});
  EXPECT_EQ(model.panel1, "No client selected");
  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "False");
  EXPECT_TRUE(model.List2.entries.empty());
  EXPECT_TRUE(model.List3.entries.empty());
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestCode"), "-1");
}

TEST_F(ModuleListsCommandsTest, SessionsAndAudiogramsAreListedByPositionAndData) {
  noah::ClientData data;
  data.firstName = "Bo";
  data.lastName = "Ek";
  auto bo = platform->addClient(data);
  platform->currentClient = bo;
  auto session7 = bo->memorySessions()->addSession(7, noah::NoahDate{2005, 1, 2, 0, 0, 0});
  auto other = std::make_shared<noah::MemoryAction>();
  other->dataType()->setCode(2);
  other->dataType()->setFormat(1);
  auto onlyOther = bo->memorySessions()->addSession(8, noah::NoahDate{2005, 1, 3, 9, 0, 0});
  onlyOther->actionList.push_back(other);
  auto code2format100 = std::make_shared<noah::MemoryAction>();
  code2format100->dataType()->setCode(2);
  code2format100->dataType()->setFormat(100);
  code2format100->setDescription("Fitting");
  code2format100->setCreateDate(noah::NoahDate{1899, 12, 30, 10, 5, 0});
  session7->actionList = {other, code2format100, leftAirAudiogram(noah::NoahDate{2005, 1, 2, 11, 0, 0})};
  platform->currentSession = session7;
  start();

  EXPECT_EQ(model.List2.texts(), std::vector<std::string>{"Session  7: Created: 2005-01-02"});
  EXPECT_EQ(model.List2.entries[0].itemData, 1);
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  EXPECT_EQ(model.currentSessionPosition, 1);
  EXPECT_EQ(model.List1.texts(), (std::vector<std::string>{"Fitting. CreateDate: 10:05:00. ",
                                                           "Audiogram. CreateDate: 2005-01-02 11:00:00. "}));
  EXPECT_EQ(model.List1.entries[0].itemData, 2);
  EXPECT_EQ(model.List1.entries[1].itemData, 3);

  // The code-2 action is refused, the audiogram stored.
  selectAll(model.List1);
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  const auto texts = boxes.texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "This will import NOAH Audiogram to current Orvalis File '" + shellState().currentDatabasePath +
                          "'. Continue? ");
  EXPECT_EQ(texts[1], "Client: Bo Ek is Saved to Orvalis");
  EXPECT_EQ(texts[2], "Selected action is not an audiogram.");
  EXPECT_EQ(count("Test"), 1);
  EXPECT_EQ(db()->scalar("SELECT TstTime FROM Test").asText(), "11:00:00");
  // The office list says the test came from NOAH.
  EXPECT_EQ(model.List3.texts(),
            std::vector<std::string>{"Orvalis TEST - Audiogram - 2005/01/02 - 11:00:00 - from NOAH"});
}

TEST_F(ModuleListsCommandsTest, AFormat100AudiogramIsConvertedAndDatedByTheListedAction) {
  auto ann = addAnnLee();
  auto session = ann->memorySessions()->list()[0];
  auto old = std::make_shared<noah::MemoryAction>();
  old->dataType()->setCode(1);
  old->dataType()->setFormat(100);
  old->setDescription("Old audiogram");
  old->setCreateDate(noah::NoahDate{2001, 6, 7, 8, 9, 10});
  old->format200Payload = leftAirAudiogram(noah::NoahDate{2020, 1, 1, 0, 0, 0})->data();
  session->actionList = {old};
  start();
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  selectAll(model.List1);
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  const jet::Row test = db()->query("SELECT * FROM Test").at(0);
  EXPECT_EQ(test["TstDate"].asText(), "2001-06-07");
  EXPECT_EQ(test["TstTime"].asText(), "08:09:10");
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CurveData").asInteger(), 2);
}

TEST_F(ModuleListsCommandsTest, ASecondExportKeepsTheClientAndExportClientAsksAgain) {
  addAnnLee();
  start();
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  selectAll(model.List1);
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  EXPECT_EQ(count("Client"), 1);
  // The audiogram exported before is held: it is said, not stored twice.
  EXPECT_EQ(count("Test"), 1);
  EXPECT_EQ(model.List3.entries.size(), 1u);
  EXPECT_NE(boxes.last().text.find("is in the Orvalis database already"), std::string::npos) << boxes.last().text;

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  ExportClient(model);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                               "This will import current NOAH Client to current Orvalis database '" +
                                   shellState().currentDatabasePath + "'. Continue? ",
                               "This client is already exported to Orvalis. Do you still want to continue?"}));
  EXPECT_EQ(count("Client"), 1);
}

// The office client the operator took for a NOAH client that differs from
// it keeps what it holds (its own number above all); the link is
// remembered: the office list and the hand-over find the client, and the
// next export asks nothing.
TEST_F(ModuleListsCommandsTest, AClientTheOperatorTookIsFoundAgainWithoutAQuestion) {
  struct Case {
    const char* what;
    const char* last;  // the office client's, "Ann ..."
    const char* number;
    const char* born;
  };
  // NOAH's Ann Lee is A-1, born 1961-05-06.
  const Case cases[] = {{"the office's own number", "Lee", "5", "1961-05-06"},
                        {"renamed in NOAH", "Berg", "A-1", "1961-05-06"},
                        {"a birth date corrected in NOAH", "Lee", "A-1", "1961-05-07"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db()->execute("DELETE FROM Client");
    db()->execute("DELETE FROM Test");
    db()->execute("DROP TABLE IF EXISTS ClientLinks");
    const std::int64_t here = db()->insert(
        "Client", {{"CliName", "Ann"}, {"CliLastName", c.last}, {"CliNo", c.number}, {"CliBirthDate", c.born}});
    auto ann = addAnnLee();
    ann->data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
    start();
    model.List2.currentIndex = 0;
    sessionListClicked(model);
    boxes.clear();
    boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
    boxes.alwaysAnswer("Do you want to enter a new client", BoxAnswer::No);
    for (int copy = 1; copy <= 2; ++copy) {
      SCOPED_TRACE("export " + std::to_string(copy));
      const std::size_t before = boxes.count();
      selectAll(model.List1);
      exportAudiogramToOrvalis(model);
      std::vector<std::string> questions;
      for (std::size_t i = before; i < boxes.count(); ++i)
        if (boxes.texts()[i].find("Do you want to enter a new client") != std::string::npos)
          questions.push_back(boxes.texts()[i]);
      ASSERT_EQ(questions.size(), copy == 1 ? 1u : 0u);
      if (copy == 1)
        EXPECT_NE(questions.front().find("   in this office"), std::string::npos) << questions.front();
      EXPECT_EQ(count("Client"), 1);
      // The second export finds the audiogram held by the same client.
      EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {here}).asInteger(), 1);
      EXPECT_EQ(count("Test"), 1);
      if (copy == 2) {
        EXPECT_NE(boxes.last().text.find("is in the Orvalis database already"), std::string::npos);
      }
      EXPECT_EQ(db()->scalar("SELECT CliNo FROM Client WHERE CliCode = ?", {here}).asText(), c.number);
      EXPECT_EQ(model.List3.entries.size(), 1u);
    }
    std::int32_t handedOver = -1, test = -1;
    EXPECT_EQ(db::GetNOAHCondtition(handedOver, test), 1);
    EXPECT_EQ(handedOver, here);
    documentShutDown(model);
  }
}

// The module's office list shows the audiograms of the NOAH client's own
// office client only. A client of another name that holds its number (an
// office's own numbering) is not it, and hides no namesake; one holding
// its number under its name but born on another day is not taken unasked;
// one whose name the office typed with other marks on its letters, holding
// its number and birth date, is it. The hand-over names the client listed,
// for the program to open, and the NOAH client's birth date.
TEST_F(ModuleListsCommandsTest, TheOfficeListShowsNoOtherPersonsAudiograms) {
  auto noahAnn = addAnnLee();
  noahAnn->data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
  struct Held {
    const char* first;
    const char* last;
    const char* number;
    const char* born;
    bool listed;
  };
  const std::vector<std::vector<Held>> cases = {
      {{"Bo", "Day", "A-1", "1961-05-06", false}, {"Ann", "Lee", "", "", true}},
      {{"Ann", "Lee", "A-1", "1931-02-02", false}},
      {{"Änn", "LÉE", "A-1", "1961-05-06", true}},
      {{"Änn", "Lée", "A-1", "1931-02-02", false}},
      {{"Änn", "Lée", "", "1961-05-06", false}},
  };
  for (const auto& office : cases) {
    SCOPED_TRACE(office.front().first + std::string(" ") + office.front().last);
    db()->execute("DELETE FROM Client");
    db()->execute("DELETE FROM Test");
    std::vector<std::int64_t> listed;
    std::string listedClient = "-1";
    for (const Held& h : office) {
      const auto client = db()->insert(
          "Client", {{"CliName", h.first}, {"CliLastName", h.last}, {"CliNo", h.number}, {"CliBirthDate", h.born}});
      const auto test = db()->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2004-01-03"}});
      if (h.listed) {
        listed.push_back(test);
        listedClient = std::to_string(client);
      }
    }
    start();
    std::vector<std::int64_t> shown;
    for (const auto& entry : model.List3.entries) shown.push_back(entry.itemData);
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(ini("Current NOAH Client", "CliCode"), listedClient);
    EXPECT_EQ(ini("Current NOAH Client", "BirthDate"), "1961-05-06");
    // The program, started on the hand-over, opens that client.
    std::int32_t opened = -1, test = -1;
    db::GetNOAHCondtition(opened, test);
    EXPECT_EQ(std::to_string(opened), listedClient);
    EXPECT_EQ(boxes.count(), 0u);
    documentShutDown(model);
  }
}

// Two office clients "Ann Lee", no number, no birth date, the second holding
// a 2024 audiogram; NOAH's Ann Lee A-1, born 1961-05-06. Neither is taken
// unasked: the module lists no one's audiograms, says why, and hands over
// no office client; the export's question lists both, and a Yes to the
// first shows the second, whose No files the NOAH audiogram under her. The
// answer is kept: the list then shows her audiograms, and the program,
// started on the hand-over, opens her without asking. The other keeps hers
// alone.
TEST_F(ModuleListsCommandsTest, TwoOfficeClientsThatFitOneNoahClientAreAskedAboutNeverTakenUnasked) {
  const auto first = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const auto second = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const auto hers = db()->insert("Test", {{"CliCode", second}, {"TstTypeNo", 1}, {"TstDate", "2024-02-02"}});
  auto ann = addAnnLee();
  ann->data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
  start();
  EXPECT_TRUE(model.List3.entries.empty());
  const std::string listed = "\n- Ann Lee (Client Code: " + std::to_string(first) +
                             "), no number, no birth date, no tests\n- Ann Lee (Client Code: " + std::to_string(second) +
                             "), no number, no birth date, 1 test, of 2024/02/02\n";
  EXPECT_EQ(model.List3Note, "2 clients of the Orvalis database may be this NOAH client, so none of their audiograms "
                             "are listed:" + listed + "\"Start Orvalis\" or \"Export Audiogram To Orvalis\" asks "
                             "which of them it is, and the list shows that client's audiograms from then on.");
  EXPECT_EQ(ini("Current NOAH Client", "CliCode"), "-1");
  EXPECT_EQ(boxes.count(), 0u);

  // "Export Audiogram To Orvalis": both listed, each asked in turn.
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  selectAll(model.List1);
  boxes.clear();
  boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  exportAudiogramToOrvalis(model);
  std::vector<std::string> questions;
  for (const std::string& text : boxes.texts())
    if (text.find("Do you want to enter a new client") != std::string::npos) questions.push_back(text);
  ASSERT_EQ(questions.size(), 2u);
  for (const std::string& question : questions) {
    EXPECT_NE(question.find("2 clients of this office may be this client:" + listed.substr(0, listed.size() - 1)),
              std::string::npos)
        << question;
  }
  EXPECT_NE(questions[0].find("This question is about the first of them"), std::string::npos) << questions[0];
  EXPECT_NE(questions[0].find("Yes: it is not this one; the next of them is shown"), std::string::npos);
  EXPECT_NE(questions[1].find("This question is about the second of them"), std::string::npos) << questions[1];
  EXPECT_EQ(count("Client"), 2);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {first}).asInteger(), 0);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstCode <> ?", {second, hers}).asInteger(), 1);

  // The answer is kept for the pair: the list shows hers, and the program
  // opens her without asking.
  boxes.clear();
  ListOrvalisAudiograms(model);
  EXPECT_EQ(model.List3.entries.size(), 2u);
  EXPECT_TRUE(model.List3Note.empty());
  EXPECT_EQ(ini("Current NOAH Client", "CliCode"), std::to_string(second));
  ReSetAudiogramOrvalisRegistry(model.settingsFilePath);
  std::int32_t opened = -1, test = -1;
  EXPECT_EQ(db::GetNOAHCondtition(opened, test), 1);
  EXPECT_EQ(opened, second);
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
}

// "View Audiogram in Orvalis" for a test whose client a colleague has since
// renamed, given another birth date or deleted, or which a colleague has
// deleted: the program opens no test, and says why.
TEST_F(ModuleListsCommandsTest, ATestThatCannotOpenAtTheHandOverIsSaidWhy) {
  struct Case {
    const char* what;
    const char* change;  // run once the module listed the test
    const char* why;  // '#' stands for the client's code
    int opened;  // 1 where the program still opens the NOAH client's office client
  };
  const Case cases[] = {
      {"renamed", "UPDATE Client SET CliName = 'Anna'",
       "its client is now Anna Lee (Client Code: #), number A-1, born 1961/05/06, 1 test, of 2004/01/03, who is not NOAH's client Ann "
       "Lee (number A-1, born 1961/05/06).",
       0},
      {"another birth date", "UPDATE Client SET CliBirthDate = '1931-02-02'",
       "its client is now Ann Lee (Client Code: #), number A-1, born 1931/02/02, 1 test, of 2004/01/03, who is not NOAH's client Ann "
       "Lee (number A-1, born 1961/05/06).",
       0},
      {"client deleted", "UPDATE Client SET CliDel = 1", "its client has been deleted since NOAH listed it.", 0},
      {"test deleted", "UPDATE Test SET TstDel = 1", "it has been deleted since NOAH listed it.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db()->execute("DELETE FROM Client");
    db()->execute("DELETE FROM Test");
    const auto client = db()->insert(
        "Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"}, {"CliBirthDate", "1961-05-06"}});
    const auto stored = db()->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2004-01-03"}});
    auto ann = addAnnLee();
    ann->data.birthDate = noah::NoahDate{1961, 5, 6, 0, 0, 0};
    start();
    ASSERT_EQ(model.List3.entries.size(), 1u);
    // "View Audiogram in Orvalis", as the command leaves the hand-over.
    SetAudiogramOrvalisRegistry(model.settingsFilePath, model.List3.entries[0].itemData);
    db()->execute(c.change);
    boxes.clear();
    std::int32_t opened = -1, test = -1;
    EXPECT_EQ(db::GetNOAHCondtition(opened, test), c.opened);
    EXPECT_EQ(test, -1);
    std::string why = c.why;
    if (const auto at = why.find('#'); at != std::string::npos) why.replace(at, 1, std::to_string(client));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The audiogram NOAH handed over (Test Code " +
                                                      std::to_string(stored) + ") was not opened: " + why});
    documentShutDown(model);
  }
}

// The client's copy refused, for its own fault or by the office: one box
// says why and what was not done, with the refusal's icon and title, and
// nothing is stored.
struct CopyRefusal {
  const char* name;
  const char* said;   // the refusal's own words, first in the box
  const char* cause;  // within them
  const char* title;  // the box's, the program's own where the refusal names none
  const char* notDone = "\n\nNo audiogram was stored: the NOAH client could not be copied to the Orvalis database.";
};
void PrintTo(const CopyRefusal& r, std::ostream* os) { *os << r.name; }

class RefusedClientCopy : public ModuleFixture, public ::testing::WithParamInterface<CopyRefusal> {};

TEST_P(RefusedClientCopy, IsOneBoxThatSaysNoAudiogramWasStored) {
  const CopyRefusal& r = GetParam();
  const std::string name = r.name;
  auto ann = addAnnLee();
  if (name == "NoLastName") ann->data.lastName.clear();
  pointSettingsAtOffice();
  start();
  // Made after the module checked the office it opened: a rule of the
  // office's own that refuses the row.
  if (name == "ARowTheOfficeRefuses")
    db()->execute("CREATE TRIGGER refuse_client BEFORE INSERT ON Client WHEN NEW.CliLastName = 'Lee' "
                  "BEGIN SELECT RAISE(ABORT, 'no such client here'); END");
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  selectAll(model.List1);
  const int busyTimeout = jet::ConnectionRegistry::busyTimeoutMs();
  std::unique_ptr<HeldOfficeLock> lock;
  if (name == "TheOfficeLockedByAnotherProgram") {
    jet::ConnectionRegistry::setBusyTimeoutMs(200);
    lock = std::make_unique<HeldOfficeLock>(shellState().currentDatabasePath);
    ASSERT_TRUE(lock->held());
  }
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  lock.reset();
  jet::ConnectionRegistry::setBusyTimeoutMs(busyTimeout);
  ASSERT_EQ(boxes.count(), 2u) << "the question, then one box: " << ::testing::PrintToString(boxes.texts());
  const std::string& box = boxes.last().text;
  EXPECT_EQ(box.rfind(r.said, 0), 0u) << box;
  EXPECT_NE(box.find(r.cause), std::string::npos) << box;
  EXPECT_NE(box.find(r.notDone), std::string::npos) << box;
  EXPECT_EQ(boxes.last().title, r.title);
  EXPECT_EQ(count("Test"), 0);
  documentShutDown(model);
}

INSTANTIATE_TEST_SUITE_P(
    EachCause, RefusedClientCopy,
    ::testing::Values(
        CopyRefusal{"NoLastName", "NOAH Client must have First Name and Last Name.", "", "Can Not Save to Orvalis"},
        CopyRefusal{"ARowTheOfficeRefuses", "SaveClientToOrvalis_Error: An error occured while saving the record. ",
                    "no such client here", "Orvalis"},
        CopyRefusal{"TheOfficeLockedByAnotherProgram", "The office database '", "is busy", "Database Busy",
                    "Nothing was written to it from NOAH. Try again in a moment."}),
    [](const ::testing::TestParamInfo<CopyRefusal>& info) { return std::string(info.param.name); });

TEST_F(ModuleListsCommandsTest, TheOfficeListShowsOnlyUndeletedAudiogramsOfAnUndeletedClient) {
  addAnnLee();
  const auto ann = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  db()->insert("Test", {{"CliCode", ann}, {"TstTypeNo", 1}, {"TstDel", true}, {"TstDate", "2004-01-01"}});
  db()->insert("Test", {{"CliCode", ann}, {"TstTypeNo", 2}, {"TstDate", "2004-01-02"}});
  start();
  EXPECT_TRUE(model.List3.entries.empty());
  const auto kept = db()->insert("Test", {{"CliCode", ann}, {"TstTypeNo", 1}, {"TstDate", "2004-01-03"}, {"TstTime", "09:15:00"}});
  ListOrvalisAudiograms(model);
  ASSERT_EQ(model.List3.texts(), std::vector<std::string>{"Orvalis TEST - Audiogram - 2004/01/03 - 09:15:00"});
  EXPECT_EQ(model.List3.entries[0].itemData, kept);
  db()->execute("UPDATE Client SET CliDel = 1");
  ListOrvalisAudiograms(model);
  EXPECT_TRUE(model.List3.entries.empty());
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ModuleListsCommandsTest, ImportWritesEachSelectedTestIntoTheCurrentSession) {
  auto ann = addAnnLee();
  const auto office = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const auto good = db()->insert("Test", {{"CliCode", office}, {"TstTypeNo", 1}, {"TstDate", "2004-02-01"}});
  const auto curve = db()->insert("CurveParam", {{"TstCode", good}, {"CurType", 35}});
  db()->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 40}});
  const auto loud = db()->insert("Test", {{"CliCode", office}, {"TstTypeNo", 1}, {"TstDate", "2004-02-02"}});
  const auto loudCurve = db()->insert("CurveParam", {{"TstCode", loud}, {"CurType", 35}});
  db()->insert("CurveData", {{"CurCode", loudCurve}, {"CurDatXVal", 1000}, {"CurDatYVal", 4000}});
  start();
  ASSERT_EQ(model.List3.entries.size(), 2u);

  ImportAudFromOrvalis(model);
  EXPECT_EQ(boxes.last().text, "Please select an audiogram from the client's Orvalis audigrams list.");
  selectAll(model.List3);
  boxes.thenAnswer(BoxAnswer::Yes);
  ImportAudFromOrvalis(model);
  // The test whose level lies past the audiogram's scale goes nowhere.
  EXPECT_EQ(boxes.texts().back().rfind("'L. Air HTL at 1000 Hz' holds 4000: 4000 is out of range", 0), 0u)
      << boxes.texts().back();
  auto& actions = ann->memorySessions()->list()[0]->actionList;
  ASSERT_EQ(actions.size(), 2u);
  const auto& added = actions[1];
  EXPECT_EQ(added->tag(), 42);
  // Made on a day without a time of day: NOAH gets the day alone.
  EXPECT_EQ(added->createDate(), (noah::NoahDate{2004, 2, 1, 0, 0, 0}));
  EXPECT_EQ(added->testDate(), (noah::NoahDate{2004, 2, 1, 0, 0, 0}));
  EXPECT_EQ(added->data().size(), kActionDataBytes);
}

// An office test holding levels past the audiogram's scale (an earlier
// release's copy or import left them) is refused by "Import Audiogram To
// NOAH" with the first of them named, as the audiogram window names it:
// NOAH gets no such measured threshold, and the test's other audiograms
// still go.
TEST_F(ModuleListsCommandsTest, ATestHoldingALevelPastTheScaleGoesNowhere) {
  auto ann = addAnnLee();
  const auto office = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  const auto past = db()->insert("Test", {{"CliCode", office}, {"TstTypeNo", 1}, {"TstDate", "2004-02-01"}});
  const auto right = db()->insert("CurveParam", {{"TstCode", past}, {"CurType", 30}});
  for (auto [frequency, level] : {std::pair{250, 30}, {500, 250}, {1000, 40}, {4000, 1500}})
    db()->insert("CurveData", {{"CurCode", right}, {"CurDatXVal", frequency}, {"CurDatYVal", level}, {"CurDatZVal", 0}});
  const auto fine = db()->insert("Test", {{"CliCode", office}, {"TstTypeNo", 1}, {"TstDate", "2004-02-02"}});
  const auto left = db()->insert("CurveParam", {{"TstCode", fine}, {"CurType", 35}});
  // A no-response mark at the scale's end is a level of it.
  db()->insert("CurveData", {{"CurCode", left}, {"CurDatXVal", 1000}, {"CurDatYVal", 120}, {"CurDatZVal", 1}});
  start();
  ASSERT_EQ(model.List3.entries.size(), 2u);
  const std::size_t before = ann->memorySessions()->list()[0]->actionList.size();
  selectAll(model.List3);
  boxes.thenAnswer(BoxAnswer::Yes);
  ImportAudFromOrvalis(model);
  const std::vector<std::string> said = boxes.texts();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("This will import Orvalis Audiogram", 0), 0u);
  std::string listed;
  for (const auto& entry : model.List3.entries)
    if (entry.itemData == past) listed = entry.text;
  EXPECT_EQ(said[1], "'R. Air HTL at 500 Hz' holds 250: 250 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" "
                     "first for no response, up to 120 dB HL. The audiogram '" +
                         listed +
                         "' is not sent to NOAH: correct the value first; \"View Audiogram in Orvalis\" opens it, "
                         "with 1 more level past the scale.");
  const auto& actions = ann->memorySessions()->list()[0]->actionList;
  ASSERT_EQ(actions.size(), before + 1) << "the test without a level past the scale was not sent";
}

// A NOAH audiogram with levels past the audiogram's scale is stored as NOAH
// gives it, and "Export Audiogram To Orvalis" names each such level.
TEST_F(ModuleListsCommandsTest, AReceivedLevelPastTheScaleIsStoredAsGivenAndNamed) {
  // The box names the moment as the office shows dates.
  const std::string dateFormat = std::exchange(shellState().generalDateFormat, "dd.mm.yyyy");
  auto ann = addAnnLee();
  auto& actions = ann->memorySessions()->list()[0]->actionList;
  actions[0] = airAudiogram(actions[0]->createDate(), noahmodule::so_ACR, 1300, -250);
  start();
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  selectAll(model.List1);
  boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  EXPECT_EQ(db()->scalar("SELECT CurDatYVal FROM CurveData WHERE CurDatXVal = 1000").asReal(), 130.0);
  EXPECT_EQ(boxes.texts().back(),
            "The NOAH audiogram of 15.03.2004 " + generalTimeText({2004, 3, 15, 14, 30, 0, 0}) +
            " was stored in Orvalis with levels past the audiogram's scale (-20 "
            "to 120 dB HL), kept as NOAH gave them and marked wherever the audiogram shows them; no fitting takes "
            "them:\n- R. Air HTL at 1000 Hz holds 130\n- R. Air HTL at 2000 Hz holds -25");
  shellState().generalDateFormat = dateFormat;
}

// An audiogram sent to NOAH and brought back keeps the moment it was made,
// seconds included; one made without a time of day comes back without one.
TEST_F(ModuleListsCommandsTest, TheRoundTripThroughNoahKeepsTheTimeOfDay) {
  auto ann = addAnnLee();
  const auto office = db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}});
  auto addTest = [&](const char* date, jet::Value time) {
    const auto test = db()->insert("Test", {{"CliCode", office}, {"TstTypeNo", 1}, {"TstDate", date}, {"TstTime", time}});
    const auto curve = db()->insert("CurveParam", {{"TstCode", test}, {"CurType", 35}});
    db()->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 40}});
  };
  addTest("2026-12-14", "10:59:04");
  addTest("2026-12-15", jet::Value());
  start();
  ASSERT_EQ(model.List3.entries.size(), 2u);
  selectAll(model.List3);
  boxes.thenAnswer(BoxAnswer::Yes);
  ImportAudFromOrvalis(model);
  auto& actions = ann->memorySessions()->list()[0]->actionList;
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[1]->createDate(), (noah::NoahDate{2026, 12, 14, 10, 59, 4}));
  EXPECT_EQ(actions[1]->testDate(), (noah::NoahDate{2026, 12, 14, 10, 59, 4}));
  EXPECT_EQ(actions[2]->createDate(), (noah::NoahDate{2026, 12, 15, 0, 0, 0}));
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  ASSERT_EQ(model.List1.texts().size(), 3u);
  EXPECT_EQ(model.List1.texts()[1], "Audiometric Test from Orvalis. CreateDate: 2026-12-14 10:59:04. ");
  EXPECT_EQ(model.List1.texts()[2], "Audiometric Test from Orvalis. CreateDate: 2026-12-15. ");

  db()->execute("DELETE FROM Test");
  for (auto& entry : model.List1.entries) entry.selected = entry.itemData >= 2;
  model.List1.currentIndex = 1;
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  const auto back = db()->query("SELECT TstDate, TstTime FROM Test ORDER BY TstDate");
  ASSERT_EQ(back.size(), 2u) << boxes.texts().back();
  EXPECT_EQ(back[0]["TstDate"].asText(), "2026-12-14");
  EXPECT_EQ(back[0]["TstTime"].asText(), "10:59:04");
  EXPECT_EQ(back[1]["TstDate"].asText(), "2026-12-15");
  EXPECT_TRUE(back[1]["TstTime"].isNull());
}

// Another workstation's save holding the office is no damage: "Export
// Audiogram To Orvalis" says the office is busy, once, with "try again", and
// writes nothing; tried again once the save is done, it stores the audiogram
// once. So it is whether the save holds the office when the module checks
// it (an office without a write-ahead log, held whole) or when it writes.
TEST_F(ModuleListsCommandsTest, ABusyOfficeIsSaidOnceAndTheNextTryStoresOnce) {
  addAnnLee();
  start();
  const int wait = jet::ConnectionRegistry::busyTimeoutMs();
  jet::ConnectionRegistry::setBusyTimeoutMs(100);
  const std::string logged = model.databasePath;
  const std::string whole = (folder / "Whole.mdb").string();
  std::filesystem::copy_file(folder / "Templates" / db::kTemplateDatabaseName, whole);
  struct Case {
    const char* when;
    std::string path;
    const char* hold;
  };
  const Case cases[] = {
      {"checked", whole, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM Client;"},
      {"written", logged, "BEGIN IMMEDIATE; INSERT INTO Manufacturer (ManName) VALUES ('saving');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    model.databasePath = c.path;
    model.exportedClient = false;
    model.List2.currentIndex = 0;
    sessionListClicked(model);
    selectAll(model.List1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(c.path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    exportAudiogramToOrvalis(model);
    ASSERT_EQ(boxes.count(), 2u) << boxes.last().text;
    EXPECT_EQ(boxes.last().title, "Database Busy");
    EXPECT_EQ(boxes.last().text, "The office database '" + c.path +
                                     "' is busy: another workstation holds it while it saves (database is locked)."
                                     "\n\nNothing was written to it from NOAH. Try again in a moment.");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    auto office = jet::ConnectionRegistry::shared(c.path);
    EXPECT_EQ(office->scalar("SELECT count(*) FROM Test").asInteger(), 0);
    EXPECT_EQ(office->scalar("SELECT count(*) FROM Client").asInteger(), 0);

    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    exportAudiogramToOrvalis(model);
    EXPECT_EQ(office->scalar("SELECT count(*) FROM Test").asInteger(), 1) << boxes.last().text;
    EXPECT_EQ(office->scalar("SELECT count(*) FROM Client").asInteger(), 1);
    for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("busy"), std::string::npos) << text;
  }
  jet::ConnectionRegistry::setBusyTimeoutMs(wait);
}

// The module's process holding the office (as its open commands hold it)
// while another workstation, a process of its own, opens and closes it:
// the module's start, lists and commands look at the office only through
// the database library, so the module keeps its locks on it, the other
// workstation's close leaves the log, and what the module stores is read
// by the other workstation.
TEST_F(ModuleListsCommandsTest, TheModulesCommandsKeepItsLocksOnTheOfficeAtTwoDesks) {
  addAnnLee();
  const std::string office = shellState().currentDatabasePath;
  auto held = db();
  held->scalar("SELECT COUNT(*) FROM Client");
  ASSERT_TRUE(holdsTheOfficeLocks(office));
  const auto otherDeskComesAndGoes = [&](const char* after) {
    EXPECT_TRUE(holdsTheOfficeLocks(office)) << "after " << after;
    ASSERT_TRUE(commitFromAnotherProcess(office, {"SELECT COUNT(*) FROM Client"})) << after;
    EXPECT_TRUE(std::filesystem::exists(office + "-wal")) << "the log was taken away after " << after;
  };
  start();
  otherDeskComesAndGoes("the start");
  model.List2.currentIndex = 0;
  sessionListClicked(model);
  otherDeskComesAndGoes("the session list");
  selectAll(model.List1);
  boxes.thenAnswer(BoxAnswer::Yes);
  exportAudiogramToOrvalis(model);
  otherDeskComesAndGoes("the export of the audiogram");
  EXPECT_EQ(readFromAnotherProcess(office, "SELECT COUNT(*) FROM Client WHERE CliName = 'Ann'"), "1");
  EXPECT_EQ(readFromAnotherProcess(office, "SELECT COUNT(*) FROM Test"), "1");
  selectAll(model.List3);
  boxes.thenAnswer(BoxAnswer::Yes);
  ImportAudFromOrvalis(model);
  otherDeskComesAndGoes("the audiogram brought into NOAH");
  held.reset();
  EXPECT_EQ(readFromAnotherProcess(office, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

using namespace noahmodule;

// The roads on which the office meets a NOAH client.
enum class Road { List, HandOver, Export, XmlImport };

struct FittingCase {
  Road road;
  bool numberFirst;  // the office client holding the number was entered first
};

// NOAH's Ann Lee, no. 1, born 1960-05-05. One office "Ann Lee" holds the
// number 1 and no birth date or test; the other no number, her birth date
// and a 2019 audiogram; entered in either order. Both fit her, by
// different particulars: on every road she is put to the person, each
// listed with number, birth date and tests, and never filed under the
// first unasked; the list of office audiograms shows neither's and says
// why. The answer is kept for the pair: the next road takes it unasked.
class TwoClientsFittingByDifferentParticulars : public ModuleFixture,
                                                public ::testing::WithParamInterface<FittingCase> {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    pointSettingsAtOffice();
    shellState().generalDateFormat = "yyyy/mm/dd";
    const auto holdingNumber = [&] {
      return db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "1"}});
    };
    const auto holdingBirthDate = [&] {
      const auto code =
          db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1960-05-05"}});
      db()->insert("Test", {{"CliCode", code}, {"TstTypeNo", 1}, {"TstDate", "2019-09-09"}, {"TstTime", "09:00:00"}});
      return code;
    };
    if (GetParam().numberFirst) {
      byNumber = holdingNumber();
      byBirthDate = holdingBirthDate();
    } else {
      byBirthDate = holdingBirthDate();
      byNumber = holdingNumber();
    }
    ann = addAnnLee();
    ann->data.number = "1";
    ann->data.birthDate = noah::NoahDate{1960, 5, 5, 0, 0, 0};
  }

  // The NOAH hand-over as "Start Orvalis" leaves it, read by the program.
  std::int32_t handedOver() {
    start();
    ReSetAudiogramOrvalisRegistry(model.settingsFilePath);
    std::int32_t opened = -1, test = -1;
    db::GetNOAHCondtition(opened, test);
    return opened;
  }

  // Her export, written as NOAH writes one, imported by the program.
  void importExport() {
    const std::string path = (folder / "export.xml").string();
    writeFile(path,
              "<?xml version=\"1.0\"?><NOAH><CLIENTS><CLIENT FirstName=\"Ann\" LastName=\"Lee\" ClientNo=\"1\" "
              "BirthDate=\"19600505\"><SESSIONS><SESSION><ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" "
              "LastModifiedDate=\"20040315 14:30:00\"><Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACL\"/>"
              "<TonePoint Freq1=\"1000\" Intensity1=\"400\"/></ToneTHRAudiogram></Audiogram2xx></ACTION></SESSION>"
              "</SESSIONS></CLIENT></CLIENTS></NOAH>");
    noahxml::noahXmlState() = {};
    noahxml::ClientCheckList list;
    noahxml::listXmlFile(list, path);
    noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                           [&](std::int32_t n) { return noahxml::isClientChecked(list, n); });
  }

  // The questions about which office client she is.
  std::vector<std::string> questions() const {
    std::vector<std::string> asked;
    for (const std::string& text : boxes.texts())
      if (text.find("Do you want to enter a new client") != std::string::npos ||
          text.find("NOAH hands over the client") != std::string::npos)
        asked.push_back(text);
    return asked;
  }

  std::int64_t testsOf(std::int64_t client) {
    return db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstDel = 0", {client}).asInteger();
  }

  std::int64_t byNumber = 0, byBirthDate = 0;
  std::shared_ptr<noah::MemoryClient> ann;
};

TEST_P(TwoClientsFittingByDifferentParticulars, EveryRoadAsksAndTheAnswerIsKept) {
  const Road road = GetParam().road;
  const std::string listed = "\n- Ann Lee (Client Code: " + std::to_string(byNumber) +
                             "), number 1, no birth date, no tests\n- Ann Lee (Client Code: " +
                             std::to_string(byBirthDate) + "), no number, born 1960/05/05, 1 test, of 2019/09/09";
  std::int64_t chosen = 0;
  switch (road) {
    case Road::List:
      start();
      EXPECT_TRUE(model.List3.entries.empty());  // neither's audiograms, hers above all
      EXPECT_NE(model.List3Note.find("2 clients of the Orvalis database may be this NOAH client, so none of their "
                                     "audiograms are listed:" + listed),
                std::string::npos)
          << model.List3Note;
      EXPECT_EQ(ini("Current NOAH Client", "CliCode"), "-1");
      EXPECT_EQ(boxes.count(), 0u);
      return;
    case Road::HandOver: {
      // The one holding the number is shown first; she is the other.
      boxes.thenAnswer(BoxAnswer::No).thenAnswer(BoxAnswer::Yes);
      EXPECT_EQ(handedOver(), byBirthDate);
      chosen = byBirthDate;
      break;
    }
    case Road::Export:
      start();
      model.List2.currentIndex = 0;
      sessionListClicked(model);
      selectAll(model.List1);
      boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
      boxes.thenAnswer(BoxAnswer::No);  // the first shown, the one holding the number, is she
      exportAudiogramToOrvalis(model);
      chosen = byNumber;
      EXPECT_EQ(testsOf(byNumber), 1);
      EXPECT_EQ(testsOf(byBirthDate), 1);
      break;
    case Road::XmlImport:
      boxes.thenAnswer(BoxAnswer::No);
      importExport();
      chosen = byNumber;
      EXPECT_EQ(testsOf(byNumber), 1);
      EXPECT_EQ(testsOf(byBirthDate), 1);
      break;
  }
  const std::vector<std::string> asked = questions();
  ASSERT_FALSE(asked.empty());
  for (const std::string& question : asked) EXPECT_NE(question.find(listed), std::string::npos) << question;
  EXPECT_EQ(count("Client"), 2);

  // The next roads take her unasked: the list shows her audiograms, and
  // the hand-over opens her.
  boxes.clear();
  start();
  EXPECT_TRUE(model.List3Note.empty()) << model.List3Note;
  EXPECT_EQ(model.List3.entries.size(), static_cast<std::size_t>(testsOf(chosen)));
  EXPECT_EQ(handedOver(), chosen);
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
}

std::string caseName(const FittingCase& c) {
  static const char* const kRoads[] = {"List", "HandOver", "Export", "XmlImport"};
  return std::string(kRoads[static_cast<int>(c.road)]) + (c.numberFirst ? "_NumberFirst" : "_BirthDateFirst");
}

INSTANTIATE_TEST_SUITE_P(EachRoad, TwoClientsFittingByDifferentParticulars,
                         ::testing::Values(FittingCase{Road::List, true}, FittingCase{Road::List, false},
                                           FittingCase{Road::HandOver, true}, FittingCase{Road::HandOver, false},
                                           FittingCase{Road::Export, true}, FittingCase{Road::Export, false},
                                           FittingCase{Road::XmlImport, true}, FittingCase{Road::XmlImport, false}),
                         [](const ::testing::TestParamInfo<FittingCase>& info) { return caseName(info.param); });

}  // namespace
}  // namespace orvalis::testing
