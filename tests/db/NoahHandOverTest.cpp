// The NOAH hand-over read at start-up: the client looked up with bound values,
// and the handed-over test opened only when it is that client's.
#include <gtest/gtest.h>

#include "OfficeDbFixture.h"
#include "db/NoahHandOver.h"
#include "shell/IniSettings.h"
#include "shell/NoahHostPresence.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::testing {
namespace {

class NoahHandOverTest : public OfficeDbFixture {
 protected:
  void SetUp() override {
    OfficeDbFixture::SetUp();
    auto db = current();
    anna = db->insert("Client", {{"CliName", "Anna B"}, {"CliLastName", "Lee"}, {"CliNo", "17"}});
    other = db->insert("Client", {{"CliName", "Anna"}, {"CliLastName", "Lee"}, {"CliNo", "17"}});
    irish = db->insert("Client", {{"CliName", "Seán"}, {"CliLastName", "O'Brien"}, {"CliNo", "3"}});
    gone = db->insert("Client", {{"CliName", "Gone"}, {"CliLastName", "Away"}, {"CliNo", "9"}, {"CliDel", true}});
    annasTest = db->insert("Test", {{"CliCode", anna}, {"TstTypeNo", 1}});
    othersTest = db->insert("Test", {{"CliCode", other}, {"TstTypeNo", 1}});
    deletedTest = db->insert("Test", {{"CliCode", anna}, {"TstTypeNo", 1}, {"TstDel", true}});
  }

  void handOver(const std::string& active, const std::string& name, const std::string& middle,
                const std::string& last, const std::string& number, const std::string& selected = "",
                const std::string& testCode = "") {
    const std::string ini = shellState().settingsFilePath;
    WriteIniValue(ini, "NOAH Condition", "NOAHActive", active);
    WriteIniValue(ini, "Current NOAH Client", "Name", name);
    WriteIniValue(ini, "Current NOAH Client", "MiddleName", middle);
    WriteIniValue(ini, "Current NOAH Client", "LastName", last);
    WriteIniValue(ini, "Current NOAH Client", "CliNo", number);
    WriteIniValue(ini, "Selected Orvalis Audiogram", "TestSelected", selected);
    WriteIniValue(ini, "Selected Orvalis Audiogram", "TestCode", testCode);
  }

  std::int64_t anna = 0, other = 0, irish = 0, gone = 0, annasTest = 0, othersTest = 0, deletedTest = 0;
};

// A handed-over test that does not open is said, and why.
TEST_F(NoahHandOverTest, FindsTheHandedOverClientAndOnlyItsOwnTest) {
  struct Case {
    std::string what;
    std::string active, name, middle, last, number, selected, testCode;
    int result;
    std::int64_t client, test;
    std::string why = {};  // what the box says after "was not opened: "; none when empty
  };
  const std::string own = std::to_string(annasTest), foreign = std::to_string(othersTest),
                    deleted = std::to_string(deletedTest);
  const std::vector<Case> cases = {
      {"not active", "False", "Anna", "B", "Lee", "17", "True", own, 0, -1, -1},
      {"active in lower case", "true", "Anna", "B", "Lee", "17", "True", own, 0, -1, -1},
      {"no first name", "True", "", "B", "Lee", "17", "True", own, 0, -1, -1},
      {"middle name joined with one blank", "True", "Anna", "B", "Lee", "17", "", "", 1, anna, -1},
      {"no middle name", "True", "Anna", "", "Lee", "17", "", "", 1, other, -1},
      {"own test", "True", "Anna", "B", "Lee", "17", "True", own, 1, anna, annasTest},
      {"another client's test", "True", "Anna", "B", "Lee", "17", "True", foreign, 1, anna, -1,
       "it is a test of another client of this office (Anna Lee (Client Code: " + std::to_string(other) +
           "), number 17, no birth date, 1 test), not of Anna B Lee (Client Code: " + std::to_string(anna) +
           "), number 17, no birth date, 1 test, whom NOAH's client Anna B Lee (number 17, no birth date) is."},
      {"deleted test", "True", "Anna", "B", "Lee", "17", "True", deleted, 1, anna, -1,
       "it has been deleted since NOAH listed it."},
      {"test not selected", "True", "Anna", "B", "Lee", "17", "False", own, 1, anna, -1},
      {"apostrophe in the name", "True", "Seán", "", "O'Brien", "3", "", "", 1, irish, -1},
      {"deleted client", "True", "Gone", "", "Away", "9", "True", own, 0, -1, -1,
       "its client is now Anna B Lee (Client Code: " + std::to_string(anna) + "), number 17, no birth date, 1 test, "
           "who is not NOAH's client Gone Away (number 9, no birth date)."},
      {"unknown client", "True", "Nobody", "", "Lee", "17", "True", own, 0, -1, -1,
       "its client is now Anna B Lee (Client Code: " + std::to_string(anna) + "), number 17, no birth date, 1 test, "
           "who is not NOAH's client Nobody Lee (number 17, no birth date)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handOver(c.active, c.name, c.middle, c.last, c.number, c.selected, c.testCode);
    ScriptedMessageBoxes boxes;
    std::int32_t client = 0, test = -1;
    EXPECT_EQ(db::GetNOAHCondtition(client, test), c.result);
    EXPECT_EQ(client, c.client);
    if (c.active == "True" && !c.name.empty()) {
      EXPECT_EQ(test, c.test);
    }
    const std::vector<std::string> said =
        c.why.empty() ? std::vector<std::string>()
                      : std::vector<std::string>{"The audiogram NOAH handed over (Test Code " + c.testCode +
                                                 ") was not opened: " + c.why};
    EXPECT_EQ(boxes.texts(), said);
  }
  EXPECT_TRUE(messages.empty()) << messageTexts();
  // The hand-over is only read, never changed.
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "NOAH Condition", "NOAHActive"), "True");
}

// The client NOAH chose: the module's own (named in the hand-over) where it
// is still one of the NOAH client's, else the one of the NOAH client's
// name and number not born on another day; of several, the person says
// which, each shown with its birth date; never one born on another day
// unasked, and a client respelled here without the marks of its letters is
// found by its number and birth date.
// Where two fit, the person's answer is kept: the next hand-over of that
// NOAH client opens the client chosen without asking.
TEST_F(NoahHandOverTest, OpensTheClientNoahChoseAndAsksWhichWhereTwoFit) {
  auto db = current();
  const auto client = [&](const char* first, const char* last, const char* number, const char* born) {
    return db->insert("Client",
                      {{"CliName", first}, {"CliLastName", last}, {"CliNo", number}, {"CliBirthDate", born}});
  };
  const std::int64_t elder = client("John", "Smith", "7", "1940-03-03");
  const std::int64_t younger = client("John", "Smith", "7", "1950-01-02");
  const std::int64_t youngersTest = db->insert("Test", {{"CliCode", younger}, {"TstTypeNo", 1}});
  const std::int64_t jurgen = client("Jurgen", "Gross", "3", "1955-05-05");
  client("Bo", "Day", "4", "1960-06-06");
  struct Case {
    const char* what;
    const char* first;
    const char* last;
    const char* number;
    const char* born;
    std::int64_t named;             // the module's client, -1 for none
    std::vector<BoxAnswer> answers;  // to the question which client it is
    std::int64_t opened;             // -1: none
  };
  const std::string y = std::to_string(younger);
  const Case cases[] = {
      {"the younger, not named", "John", "Smith", "7", "1950-01-02", -1, {}, younger},
      {"the younger, named", "John", "Smith", "7", "1950-01-02", younger, {}, younger},
      {"the elder named, born on another day", "John", "Smith", "7", "1950-01-02", elder, {}, younger},
      {"no birth date handed: the second of two", "John", "Smith", "7", "", -1, {BoxAnswer::No, BoxAnswer::Yes},
       younger},
      {"no birth date handed: the first of two", "John", "Smith", "7", "", -1, {BoxAnswer::Yes}, elder},
      {"no birth date handed: neither", "John", "Smith", "7", "", -1, {BoxAnswer::No, BoxAnswer::No}, -1},
      {"no birth date handed: cancelled", "John", "Smith", "7", "", -1, {BoxAnswer::Cancel}, -1},
      {"the module's choice among two", "John", "Smith", "7", "", elder, {}, elder},
      {"born on neither day", "John", "Smith", "7", "1930-01-01", -1, {}, -1},
      {"respelled here", "Jürgen", "Groß", "3", "1955-05-05", -1, {}, jurgen},
      {"respelled, born on another day", "Jürgen", "Groß", "3", "1955-05-06", -1, {}, -1},
      {"another name holding the number", "Ann", "Lee", "4", "1960-06-06", -1, {}, -1},
      {"a birth date that is none", "John", "Smith", "7", "1950-02-30", -1, {BoxAnswer::Yes}, elder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ini = shellState().settingsFilePath;
    handOver("True", c.first, "", c.last, c.number, "True", std::to_string(youngersTest));
    WriteIniValue(ini, "Current NOAH Client", "BirthDate", c.born);
    WriteIniValue(ini, "Current NOAH Client", "CliCode", std::to_string(c.named));
    ScriptedMessageBoxes boxes;
    for (BoxAnswer answer : c.answers) boxes.thenAnswer(answer);
    std::int32_t opened = 0, test = -1;
    EXPECT_EQ(db::GetNOAHCondtition(opened, test), c.opened > 0 ? 1 : 0);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(test, c.opened == younger ? youngersTest : -1);
    // The younger's test handed over and not opened is said, unless the
    // person chose none.
    const bool choseNone = !c.answers.empty() && c.opened == -1;
    const std::size_t said = c.opened != younger && !choseNone ? 1 : 0;
    ASSERT_EQ(boxes.count(), c.answers.size() + said) << (boxes.count() ? boxes.last().text : "");
    if (said) {
      EXPECT_EQ(boxes.last().text.rfind("The audiogram NOAH handed over (Test Code " + std::to_string(youngersTest) +
                                        ") was not opened: ",
                                        0),
                0u)
          << boxes.last().text;
    }
    if (!c.answers.empty()) {
      const std::string& asked = boxes.asked().front().text;
      EXPECT_NE(asked.find("NOAH hands over the client John Smith (number 7, no birth date), who may be any of 2 "
                           "clients of this office:\n- John Smith (Client Code: " + std::to_string(elder) +
                           "), number 7, born 1940/03/03, no tests\n- John Smith (Client Code: " + y +
                           "), number 7, born 1950/01/02, 1 test"),
                std::string::npos)
          << asked;
      EXPECT_NE(asked.find("Is it John Smith (Client Code: " + std::to_string(elder) +
                           "), number 7, born 1940/03/03, no tests (1 of 2)?"),
                std::string::npos)
          << asked;
      // The answer is kept for the pair: the same hand-over again opens the
      // client chosen without asking.
      if (c.opened > 0) {
        ScriptedMessageBoxes again;
        std::int32_t reopened = 0, retest = -1;
        db::GetNOAHCondtition(reopened, retest);
        EXPECT_EQ(reopened, c.opened);
        EXPECT_EQ(again.count(), said);
      }
    }
    // Each case stands alone: what the person answered is forgotten.
    if (db->tableExists("ClientLinks")) db->execute("DELETE FROM ClientLinks");
  }
}

TEST_F(NoahHandOverTest, AHandOverLeftByAHostThatEndedHandsNobodyOver) {
  handOver("True", "Anna", "B", "Lee", "17");
  const std::string ini = shellState().settingsFilePath;
  std::int32_t client = 0, test = -1;
  // No host marked it: read as it stands.
  EXPECT_EQ(db::GetNOAHCondtition(client, test), 1);
  EXPECT_EQ(client, anna);
  {
    NoahHostMark host(ini);
    ASSERT_TRUE(host.held());
    EXPECT_EQ(noahHostState(ini), NoahHostState::Running);
    EXPECT_EQ(db::GetNOAHCondtition(client, test), 1);
    EXPECT_EQ(client, anna);
  }
  // The host has gone without withdrawing its hand-over.
  EXPECT_EQ(noahHostState(ini), NoahHostState::Ended);
  EXPECT_EQ(db::GetNOAHCondtition(client, test), 0);
  EXPECT_EQ(client, -1);
  EXPECT_TRUE(messages.empty()) << messageTexts();
  EXPECT_EQ(ReadIniValue(ini, "NOAH Condition", "NOAHActive"), "True");
}

TEST_F(NoahHandOverTest, FailuresAreReportedAndGiveNoClient) {
  handOver("True", "Anna", "B", "Lee", "17", "True", "12x");
  std::int32_t client = 0, test = -1;
  EXPECT_EQ(db::GetNOAHCondtition(client, test), 0);
  EXPECT_EQ(client, -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "GetNOAHCondtition_ERROR: Type mismatch. 13");

  messages.clear();
  handOver("True", "Anna", "B", "Lee", "17");
  shellState().currentDatabasePath = (folder / "missing.mdb").string();
  EXPECT_EQ(db::GetNOAHCondtition(client, test), 0);
  EXPECT_EQ(client, -1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("GetNOAHCondtition_ERROR: ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.mdb"));
}

}  // namespace
}  // namespace orvalis::testing
