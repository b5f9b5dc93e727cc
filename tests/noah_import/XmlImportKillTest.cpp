// The NOAH XML import killed while it runs: a child process runs the import
// and is killed (SIGKILL) at a chosen moment (right after a commit, as a
// commit begins, inside a client's unit). Whatever the moment, the office
// holds whole clients only, each with its hearing aid and audiogram, and
// the import run again leaves the office exactly as one run that was never
// killed: nothing missing, nothing twice.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "ImportFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "support/SliceByUnitClock.h"
#include "support/XmlExportOfWholeClients.h"

namespace orvalis::testing {
namespace {

constexpr int kClients = 24;

// Where the child kills itself: right after its n-th commit (the slice in
// the office, the run not yet gone on), as its n-th commit begins (the
// slice's work done, none of it in the office), or at its n-th statement
// (inside a unit, some of its rows written).
struct KillAt {
  const char* name;
  int afterCommit = -1, commitBegins = -1, statement = -1;
};
void PrintTo(const KillAt& k, std::ostream* os) { *os << k.name; }

KillAt killAt;
int commits = 0, commitsBegun = 0, statements = 0;

int killAfterCommit(void*, sqlite3*, const char*, int) {
  if (++commits == killAt.afterCommit) ::kill(::getpid(), SIGKILL);
  return SQLITE_OK;
}

int killAtStatement(unsigned, void*, void*, void* sql) {
  ++statements;
  if (statements == killAt.statement) ::kill(::getpid(), SIGKILL);
  if (std::string_view(static_cast<const char*>(sql)) == "COMMIT" && ++commitsBegun == killAt.commitBegins)
    ::kill(::getpid(), SIGKILL);
  return 0;
}

// The office as a person would compare it: every client with its aids and
// audiograms, each test with its curve points, in a fixed order.
std::vector<std::string> officeContents(jet::Connection& db) {
  std::vector<std::string> rows;
  for (const jet::Row& row : db.query(
           "SELECT 'client ' || CliNo || ' ' || CliName || ' ' || CliLastName || ' ' || IFNULL(CliBirthDate, '-') || "
           "' ' || IFNULL(CliAddress, '-') FROM Client WHERE CliDel = 0 ORDER BY 1"))
    rows.push_back(row.at(0).asText());
  for (const jet::Row& row : db.query(
           "SELECT 'aid ' || IFNULL(c.CliNo, '-') || ' ' || h.AidModel || ' ' || a.AidSerialNo || ' ' || "
           "IFNULL(a.AidEar, '-') FROM CliAid a JOIN HearingAid h USING (AidCode) LEFT JOIN Client c USING (CliCode) "
           "ORDER BY 1"))
    rows.push_back(row.at(0).asText());
  for (const jet::Row& row : db.query(
           "SELECT 'test ' || IFNULL(c.CliNo, '-') || ' ' || t.TstTypeNo || ' ' || IFNULL(t.TstDate, '-') || ' ' || "
           "IFNULL(t.TstTime, '-') || ' ' || IFNULL((SELECT group_concat(p.CurType || ':' || d.CurDatXVal || ':' || "
           "d.CurDatYVal, ',') FROM (SELECT * FROM CurveParam WHERE TstCode = t.TstCode ORDER BY CurType, CurCode) p "
           "JOIN CurveData d USING (CurCode)), '') FROM Test t LEFT JOIN Client c USING (CliCode) WHERE t.TstDel = 0 "
           "ORDER BY 1"))
    rows.push_back(row.at(0).asText());
  return rows;
}

class XmlImportKillTest : public ImportFixture, public ::testing::WithParamInterface<KillAt> {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    exportFile = (folder / "exports" / "whole.xml").string();
    writeXmlExportOfWholeClients(exportFile, kClients);
  }

  // A new office, the current database, made from the template.
  std::string newOffice(const std::string& name) {
    const std::string path = (folder / name).string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    return path;
  }

  noahxml::ImportOutcome importAll() {
    noahxml::ClientCheckList list;
    noahxml::listXmlFile(list, exportFile);
    return import(list);
  }

  std::string exportFile;
};

TEST_P(XmlImportKillTest, RunAgainTheOfficeIsAsOneWholeRunLeavesIt) {
  newOffice("Whole.mdb");
  ASSERT_TRUE(importAll().completed);
  const std::vector<std::string> whole = officeContents(*db());
  ASSERT_EQ(std::count_if(whole.begin(), whole.end(), [](const std::string& row) { return row.rfind("aid ", 0) == 0; }),
            kClients);

  const std::string killed = newOffice("Killed.mdb");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    killAt = GetParam();
    // Its slices a client or two each, so that the kill finds some stored.
    SliceByUnitClock clock;
    setClock(&clock);
    auto office = jet::ConnectionRegistry::shared(killed);
    sqlite3_wal_hook(office->database().getHandle(), killAfterCommit, nullptr);
    sqlite3_trace_v2(office->database().getHandle(), SQLITE_TRACE_STMT, killAtStatement, nullptr);
    importAll();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the moment of its kill";

  // Whole clients only: each stored came with its aid and its audiogram.
  {
    auto db = jet::Connection::openFile(killed);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").asText(), "ok");
    const auto stored = db->scalar("SELECT COUNT(*) FROM Client WHERE CliName LIKE 'First%'").asInteger();
    EXPECT_LT(stored, kClients);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client c WHERE CliName LIKE 'First%' AND ("
                         "(SELECT COUNT(*) FROM CliAid a WHERE a.CliCode = c.CliCode) <> 1 OR "
                         "(SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode) <> 1)")
                  .asInteger(),
              0);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid").asInteger(), stored);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Test").asInteger(), stored);
  }

  boxes.clear();
  const noahxml::ImportOutcome again = importAll();
  EXPECT_TRUE(again.completed);
  EXPECT_EQ(again.failedStores, 0);
  ASSERT_EQ(boxes.count(), 1u) << "no question, the closing box only: " << ::testing::PrintToString(boxes.texts());
  EXPECT_NE(boxes.last().text.find("completed successfuly."), std::string::npos) << boxes.last().text;
  EXPECT_EQ(officeContents(*db()), whole);
}

INSTANTIATE_TEST_SUITE_P(EachMoment, XmlImportKillTest,
                         ::testing::Values(KillAt{"RightAfterTheThirdCommit", 3, -1, -1},
                                           KillAt{"AsTheFifthCommitBegins", -1, 5, -1},
                                           KillAt{"InsideAUnit", -1, -1, 150}),
                         [](const ::testing::TestParamInfo<KillAt>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
