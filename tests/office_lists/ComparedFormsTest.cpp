// The duplicate questions of a client save find the clients of a name or
// number through the stored, indexed compared forms of the clients' names
// and numbers: every statement that looks one up is served by indexes, in
// any size of office. Clients written by another program (which knows
// nothing of the forms), while the forms wait to be filled and after, are
// found by their names and numbers as they stand, however those are typed,
// also with another workstation holding the office; an office from before
// the forms gets them at the upgrade.
#include "ListsFixture.h"
#include "db/ComparedForms.h"
#include "db/UpgradeSteps.h"
#include "office/ClientDuplicates.h"
#include "support/OfficeWriterProcess.h"

namespace orvalis::testing {
namespace {

constexpr const char* kSameName = " Another Client already have the same full name, Do you want to Continue?";
constexpr const char* kSameNumber = " Another Client already have the same Client #, Do you want to Continue?";
constexpr const char* kSameSocSec = " Another Client already have the same social security #, Do you want to Continue?";

class ComparedForms : public ListsFixture {
 protected:
  // Runs `sql` through a connection of SQLite alone, as a program that knows
  // nothing of this one writes the office.
  void writeAsAnotherProgram(const std::string& sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(shellState().currentDatabasePath.c_str(), &other), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error);
    const std::string said = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(other);
    ASSERT_EQ(rc, SQLITE_OK) << said;
  }
  // The questions the save of a new client typed so asks, each answered No
  // (so the first ends it).
  std::vector<std::string> asked(const office::ClientIdentity& typed) {
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    office::clientDuplicateQuestions(*db, typed, -1);
    return boxes.texts();
  }
  long long waiting() { return count("SELECT COUNT(*) FROM ClientCompared WHERE CmpName IS NULL"); }
};

// Another program stores Jörg Strauß (number C7, social security
// 111-22-3333): his row waits for its forms, and the questions find him
// however his name and numbers are typed, first with another workstation
// holding the office (the forms cannot be filled: his own texts are
// compared), then with the forms filled. Renamed by the other program, he
// is found by his new name only.
TEST_F(ComparedForms, ClientsWrittenByAnotherProgramAreFoundByTheirNamesAndNumbersAsTheyStand) {
  writeAsAnotherProgram("INSERT INTO Client (CliName, CliLastName, CliNo, CliSocSec) VALUES "
                        "('Jörg', 'Strauß', 'C7', '111-22-3333')");
  ASSERT_EQ(waiting(), 1);
  struct Typed {
    office::ClientIdentity identity;
    const char* question;
  };
  const Typed typed[] = {
      {{"JÖRG", "STRAUSS", "", ""}, kSameName},
      {{"jörg ", "strauẞ", "", ""}, kSameName},
      {{"Ann", "Lee", "", "c7 "}, kSameNumber},
      {{"Ann", "Lee", " 111-22-3333", ""}, kSameSocSec},
  };
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "the office held by another workstation" : "the forms filled");
    std::optional<HeldOfficeLock> colleague;
    if (held) {
      colleague.emplace(shellState().currentDatabasePath);
      ASSERT_TRUE(colleague->held());
    }
    for (const Typed& t : typed) {
      SCOPED_TRACE(t.identity.firstName + " " + t.identity.lastName + " " + t.identity.number + t.identity.socSec);
      EXPECT_EQ(asked(t.identity), std::vector<std::string>{t.question});
    }
    EXPECT_EQ(waiting(), held ? 1 : 0);
  }
  EXPECT_EQ(asked({"Jörg", "Strauss ", "111-22-3334", "C8"}), std::vector<std::string>{kSameName});

  writeAsAnotherProgram("UPDATE Client SET CliLastName = 'Schmid' WHERE CliLastName = 'Strauß'");
  EXPECT_EQ(waiting(), 1);
  EXPECT_EQ(asked({"JÖRG", "SCHMID", "", ""}), std::vector<std::string>{kSameName});
  EXPECT_TRUE(asked({"Jörg", "Strauss", "", ""}).empty());
  // Taken out by the other program, he is asked about no more.
  writeAsAnotherProgram("DELETE FROM Client WHERE CliLastName = 'Schmid'");
  EXPECT_TRUE(asked({"JÖRG", "SCHMID", "111-22-3333", "C7"}).empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ClientCompared"), count("SELECT COUNT(*) FROM Client"));
}

// Each statement the questions run on an office of clients of every kind
// of name finds its rows through indexes: none reads the clients, or their
// forms, one after the other.
TEST_F(ComparedForms, EveryQuestionIsServedByTheIndexesOfTheForms) {
  RealisticOfficeSize size;
  size.clients = 300;
  fillRealisticOffice(*db, size);
  writeAsAnotherProgram("INSERT INTO Client (CliName, CliLastName) VALUES ('İsmail', 'Yılmaz')");
  StatementTrace trace(*db);
  for (const office::ClientIdentity& typed :
       {office::ClientIdentity{"ismail", "YILMAZ", "111-22-3333", "c7"}, office::ClientIdentity{"Ann", "Lee", "", "7"}}) {
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    office::clientDuplicateQuestions(*db, typed, -1);
  }
  int lookups = 0;
  for (const std::string& sql : trace.statements()) {
    if (sql.find("ClientCompared.Cmp") == std::string::npos) continue;
    ++lookups;
    for (const jet::Row& step : db->query("EXPLAIN QUERY PLAN " + sql)) {
      const std::string detail = step.at(3).asText();
      EXPECT_NE(detail.rfind("SCAN", 0), 0u) << detail << "\n" << sql;
    }
  }
  // The name (in each form its texts take), the social security and the
  // client number.
  EXPECT_GE(lookups, 3);
}

// An office stored before the forms: the upgrade makes them for every
// client, and the question finds its clients through them.
TEST_F(ComparedForms, TheUpgradeGivesAnOfficeFromBeforeTheFormsOfEveryClient) {
  for (const char* trigger : {"ClientCompared_Added", "ClientCompared_Changed", "ClientCompared_Removed"})
    db->execute(std::string("DROP TRIGGER ") + trigger);
  db->execute("DROP TABLE ClientCompared");
  client("İSMAİL", "YILMAZ", {{"CliNo", "N-1"}});
  client("Ayşe", "Işık");
  ASSERT_TRUE(db::upgradeDatabaseAt(shellState().currentDatabasePath).failedSteps.empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ClientCompared WHERE CmpName IS NOT NULL"), 2);
  EXPECT_EQ(db->scalar("SELECT CmpName || ' ' || CmpLastName || ' ' || CmpNo FROM ClientCompared WHERE CmpNo <> ''")
                .asText(),
            db::comparedForm("ismail") + " " + db::comparedForm("yilmaz") + " n-1");
  EXPECT_EQ(asked({"ismail", "yılmaz", "", ""}), std::vector<std::string>{kSameName});
  EXPECT_EQ(asked({"AYŞE", "IŞIK", "", ""}), std::vector<std::string>{kSameName});
  EXPECT_EQ(asked({"Ann", "Lee", "", "n-1"}), std::vector<std::string>{kSameNumber});
}

}  // namespace
}  // namespace orvalis::testing
