// The power cut: the assembled program (orvalis-fault-probe) takes a
// person's steps with the fault library keeping every write it makes to
// its program folder until the file is synced; the process is killed at a
// chosen moment, and the next start first undoes every write that was
// never synced, as a disk loses them when the power goes. Cut right after
// the program said it was done (the closing box of an older import and of
// a merge, the Save of new clients), everything it said was done is
// there; cut in the middle of a run, the office is whole and holds whole
// units only. Last, a disk that fills up in the middle of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DbfWriter.h"
#include "FaultProbe.h"
#include "LogEntries.h"
#include "OldTableLayouts.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The older program's folder the imports read (OldTableLayouts.h).
constexpr int kOldClients = 12, kOldAids = 16, kOldTestsPerAid = 2;

void writeOldFolder(const fs::path& old) { writeOldFolderOfWholeUnits(old, kOldClients, kOldAids, kOldTestsPerAid); }

// Another office to merge: clients with a service, a payment and an
// audiogram each; models with aids, each aid with a coupler test of 80
// points.
constexpr int kSourceClients = 20, kSourceModels = 4, kSourceAids = 24;

void writeMergeSource(const fs::path& file, int clients = kSourceClients, int aids = kSourceAids) {
  fs::create_directories(file.parent_path());
  db::createTemplateDatabase(file.string());
  auto source = jet::Connection::openFile(file.string());
  jet::Transaction t(*source);
  for (int c = 1; c <= clients; ++c) {
    const auto client = source->insert("Client", {{"CliName", "Merged" + std::to_string(c)},
                                                  {"CliLastName", "Client" + std::to_string(c)},
                                                  {"CliNo", std::to_string(1000 + c)}});
    source->insert("Services", {{"CliCode", client}, {"SerDate", "2009-05-01"}});
    source->insert("Payments", {{"CliCode", client}, {"payDate", "2009-05-02"}});
    const auto audiogram = source->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2009-05-01"}});
    source->insert("AudioTest", {{"TstCode", audiogram}});
  }
  for (int m = 1; m <= kSourceModels; ++m) source->insert("HearingAid", {{"AidModel", "Model" + std::to_string(m)}});
  for (int a = 1; a <= aids; ++a) {
    const auto aid = source->insert("CliAid", {{"CliCode", 1 + a % clients},
                                               {"AidCode", 1 + a % kSourceModels},
                                               {"AidSerialNo", "S" + std::to_string(a)}});
    const auto test = source->insert(
        "Test", {{"CliCode", 1 + a % clients}, {"CliAidCode", aid}, {"TstTypeNo", 3}, {"TstDate", "2009-05-01"}});
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 82}});
    for (int p = 1; p <= 80; ++p)
      source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", p * 100}, {"CurDatYVal", 60.0 + p % 20}});
  }
  t.commit();
}

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProbeRun prepared = runProbe(folder_.path(), {"prepare", "start"});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
  }

  // The program's writes to its folder are kept from now on until synced.
  Environment keepingWrites(Environment more = {}) const {
    more.emplace_back("ORVALIS_POWERCUT_FOLDER", folder_.path().string() + "/");
    more.emplace_back("ORVALIS_POWERCUT_JOURNAL", journal());
    return more;
  }
  std::string journal() const { return folder_.path().string() + ".unsynced"; }

  // The power comes back: the next start, which first undoes what the disk
  // would have lost.
  void startAfterTheCut() {
    ASSERT_TRUE(fs::exists(journal())) << "nothing was written while the writes were kept";
    const ProbeRun next = runProbe(folder_.path(), {"start"}, {{"ORVALIS_POWERCUT_UNDO", journal()}});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_FALSE(fs::exists(journal()));
  }

  std::shared_ptr<jet::Connection> office() const {
    auto db = jet::Connection::openFile(officePath());
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").asText(), "ok");
    return db;
  }
  std::string officePath() const { return (folder_.path() / "Orvalis0.mdb").string(); }
  long long count(const std::string& sql) const { return office()->scalar(sql).asInteger(); }

  // The source of a merge or an older import, of the usual size or of
  // `units` clients and as many aids, and the step that runs the import.
  std::string writeRunSource(bool merge, int units = 0) const {
    const fs::path source = merge ? folder_.path() / "Branch" / "Branch.mdb" : folder_.path() / "ORVADOS";
    if (merge && units) {
      writeMergeSource(source, units, units);
    } else if (merge) {
      writeMergeSource(source);
    } else if (units) {
      writeOldFolderOfWholeUnits(source, units, units, kOldTestsPerAid);
    } else {
      writeOldFolder(source);
    }
    return merge ? "merge=" + source.string() : "older-import=" + source.string() + "/";
  }

  // The run the step starts, cut the moment its closing box says completed.
  void cutAtTheClosingBox(const std::string& step) {
    const ProbeRun run =
        runProbe(folder_.path(), {"start", step}, keepingWrites({{"ORVALIS_CUT_AT_BOX", "is completed!"}}));
    ASSERT_TRUE(run.killed) << run.output;
    ASSERT_EQ(run.boxes("is completed!"), 1) << run.output;
    startAfterTheCut();
  }
  // The run's log names what the run imported and its end.
  void expectLogClosed(const char* name, int clients) const {
    const std::string log = fileText(folder_.path() / name);
    EXPECT_NE(log.find("Total number of imported clients: " + std::to_string(clients)), std::string::npos) << log;
    EXPECT_NE(log.find("Finish - Import Operation is Finished."), std::string::npos) << log;
  }

  TempProgramFolder folder_;
};

TEST(PowerCutShim, UndoesWhatWasWrittenAfterTheLastSyncOnly) {
  TempProgramFolder folder;
  const fs::path file = folder.path() / "data";
  const std::string journal = folder.path().string() + ".unsynced";
  // Synced: a block of zeros. Not synced: an overwrite of its start and an append.
  const std::string script = "dd if=/dev/zero of='" + file.string() +
                             "' bs=512 count=2 conv=fsync status=none && "
                             "printf 'abc' | dd of='" + file.string() + "' conv=notrunc status=none && "
                             "printf 'tail' >> '" + file.string() + "' && kill -9 $$";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("LD_PRELOAD", ORVALIS_FAULT_LIBRARY, 1);
    ::setenv("ORVALIS_POWERCUT_FOLDER", (folder.path().string() + "/").c_str(), 1);
    ::setenv("ORVALIS_POWERCUT_JOURNAL", journal.c_str(), 1);
    ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the script ended without its kill";
  ASSERT_EQ(fs::file_size(file), 1028u);
  EXPECT_EQ(fileText(file).substr(0, 3), "abc");

  const pid_t next = ::fork();
  if (next == 0) {
    ::setenv("LD_PRELOAD", ORVALIS_FAULT_LIBRARY, 1);
    ::setenv("ORVALIS_POWERCUT_UNDO", journal.c_str(), 1);
    ::execl("/bin/true", "true", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::waitpid(next, &status, 0);
  EXPECT_EQ(fileText(file), std::string(1024, '\0'));
  EXPECT_FALSE(fs::exists(journal));
}

// Five clients saved, then the power cut. As the program opens the office,
// every commit waits for the disk and all five are there; a connection
// made to commit without waiting (what a library built with another
// default would give) loses every one, so the cut is not too kind to see it.
struct SaveCut {
  const char* name;
  std::vector<std::string> steps;
  int kept;  // of the five clients
};
void PrintTo(const SaveCut& c, std::ostream* os) { *os << c.name; }

class PowerCutAfterSaves : public PowerCut, public ::testing::WithParamInterface<SaveCut> {};

TEST_P(PowerCutAfterSaves, KeepsWhatTheConnectionWaitedFor) {
  std::vector<std::string> steps = {"start"};
  steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
  steps.push_back("new-clients=5");
  const ProbeRun saved = runProbe(folder_.path(), steps, keepingWrites({{"ORVALIS_CUT_AFTER_STEPS", "1"}}));
  ASSERT_TRUE(saved.killed) << saved.output;
  EXPECT_EQ(saved.boxes(""), 0) << saved.output;
  ASSERT_NO_FATAL_FAILURE(startAfterTheCut());
  int kept = 0;
  for (int i = 1; i <= 5; ++i)
    kept += static_cast<int>(count("SELECT COUNT(*) FROM Client WHERE CliName = 'First" + std::to_string(i) +
                                   "' AND CliLastName = 'Last" + std::to_string(i) + "'"));
  EXPECT_EQ(kept, GetParam().kept);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1 + GetParam().kept) << "the client the folder began with";
}

INSTANTIATE_TEST_SUITE_P(Connections, PowerCutAfterSaves,
                         ::testing::Values(SaveCut{"AsTheProgramOpensIt", {}, 5},
                                           SaveCut{"MadeNotToWaitForTheDisk", {"unwaited-commits"}, 0}),
                         [](const ::testing::TestParamInfo<SaveCut>& info) { return std::string(info.param.name); });

// What the older import brings from the folder of writeOldFolder, beside
// the one client and aid the program folder starts with.
void expectWholeOldUnits(const std::shared_ptr<jet::Connection>& db, bool all) {
  const long long clients = db->scalar("SELECT COUNT(*) FROM Client WHERE CliName LIKE 'First%'").asInteger();
  const long long aids = db->scalar("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo LIKE 'S%'").asInteger();
  if (all) {
    EXPECT_EQ(clients, kOldClients);
    EXPECT_EQ(aids, kOldAids);
  }
  // Every client imported came with its audiogram, every aid with its tests.
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client c WHERE CliName LIKE 'First%' AND "
                       "(SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode AND t.TstTypeNo = 1) <> 1")
                .asInteger(),
            0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid a WHERE AidSerialNo LIKE 'S%' AND "
                       "(SELECT COUNT(*) FROM Test t WHERE t.CliAidCode = a.CliAidCode) <> ?",
                       {jet::Value(kOldTestsPerAid)})
                .asInteger(),
            0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveParam p WHERE (SELECT COUNT(*) FROM CurveData d "
                       "WHERE d.CurCode = p.CurCode) = 0 AND p.TstCode IN (SELECT TstCode FROM Test WHERE TstTypeNo <> 1)")
                .asInteger(),
            0);
}

TEST_F(PowerCut, AnOlderImportSaidCompletedIsAllThereWithItsLog) {
  const fs::path old = folder_.path() / "ORVADOS";
  writeOldFolder(old);
  ASSERT_NO_FATAL_FAILURE(cutAtTheClosingBox("older-import=" + old.string() + "/"));
  expectWholeOldUnits(office(), true);
  expectLogClosed("ImportOrvadosDB.txt", kOldClients);
}

// What the merge brings from the office of writeMergeSource.
void expectWholeMergeUnits(const std::shared_ptr<jet::Connection>& db, bool all) {
  if (all) {
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliName LIKE 'Merged%'").asInteger(), kSourceClients);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo LIKE 'S%'").asInteger(), kSourceAids);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM HearingAid WHERE AidModel LIKE 'Model%'").asInteger(), kSourceModels);
  }
  // A merged client came with its service, payment and audiogram, a merged
  // aid with its test and every point of its curve.
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client c WHERE CliName LIKE 'Merged%' AND ("
                       "(SELECT COUNT(*) FROM Services s WHERE s.CliCode = c.CliCode) <> 1 OR "
                       "(SELECT COUNT(*) FROM Payments p WHERE p.CliCode = c.CliCode) <> 1 OR "
                       "(SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode AND t.TstTypeNo = 1) <> 1)")
                .asInteger(),
            0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CliAid a WHERE AidSerialNo LIKE 'S%' AND "
                       "(SELECT COUNT(*) FROM Test t JOIN CurveParam p USING (TstCode) JOIN CurveData d USING (CurCode) "
                       "WHERE t.CliAidCode = a.CliAidCode) <> 80")
                .asInteger(),
            0);
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The run's log names every client and aid the run stored, and none the
// office lacks.
void expectLogAgreesWithOffice(const std::shared_ptr<jet::Connection>& db, const std::string& log, bool merge) {
  std::vector<std::string> clients;
  if (merge) {
    clients = named(log, "Added - New Client: ", ". \r\n");
  } else {
    for (const auto& entry : named(log, " New Client added. First Name: '", "' and Client No:"))
      clients.push_back(entry.substr(0, entry.find('\'')) + " " + entry.substr(entry.rfind('\'') + 1));
  }
  std::vector<std::string> stored;
  for (const auto& row : db->query(std::string("SELECT CliName || ' ' || CliLastName FROM Client WHERE CliName LIKE ") +
                                   (merge ? "'Merged%'" : "'First%'")))
    stored.push_back(row.at(0).asText());
  EXPECT_EQ(sorted(clients), sorted(stored)) << "clients";
  std::vector<std::string> aids;
  for (const auto& row : db->query("SELECT h.AidModel || ': ' || c.AidSerialNo FROM CliAid c JOIN HearingAid h "
                                   "USING (AidCode) WHERE c.AidSerialNo LIKE 'S%'"))
    aids.push_back(row.at(0).asText());
  EXPECT_EQ(sorted(named(log, "Added - New Hearing Aid: ", ".\r\n")), sorted(aids)) << "aids";
}

TEST_F(PowerCut, AMergeSaidCompletedIsAllThereWithItsLog) {
  const fs::path source = folder_.path() / "Branch" / "Branch.mdb";
  writeMergeSource(source);
  ASSERT_NO_FATAL_FAILURE(cutAtTheClosingBox("merge=" + source.string()));
  expectWholeMergeUnits(office(), true);
  expectLogClosed("ImportOrvalisDB.txt", kSourceClients);
}

// A disk that refuses to sync at the end of a run: the run does not say it
// completed, and its log says why.
TEST_F(PowerCut, AnImportWhoseWorkTheDiskRefusesToKeepIsNotSaidCompleted) {
  const fs::path old = folder_.path() / "ORVADOS";
  writeOldFolder(old);
  const ProbeRun run = runProbe(folder_.path(), {"start", "older-import=" + old.string() + "/"},
                                {{"ORVALIS_FAULT_ARM_FAIL", "fsync:Orvalis0.mdb-wal:EIO"}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.boxes("is completed!"), 0) << run.output;
  EXPECT_EQ(run.boxes("is interrupted!"), 1) << run.output;
  const std::string log = fileText(folder_.path() / "ImportOrvadosDB.txt");
  EXPECT_NE(log.find("What was imported may be lost should the power fail."), std::string::npos) << log;
}

// Cut before the run said it was done: at its tenth write to the office's
// log, in the middle of its first commit, or as the disk is about to keep
// the office's log at the end (its second wait for that log, the first
// being when its first commit began the log afresh), before the import log
// that follows it. Whatever the moment, the office is whole and holds
// whole units, the log names what the office holds and nothing more, and
// the next start goes on.
struct MidRunCut {
  const char* run;
  const char* name;
  const char* kill;  // ORVALIS_FAULT_ARM_KILL
  bool logKept;      // the run's log was on the disk before the cut
};
void PrintTo(const MidRunCut& c, std::ostream* os) { *os << c.run << " " << c.name; }

class PowerCutMidRun : public PowerCut, public ::testing::WithParamInterface<MidRunCut> {};

TEST_P(PowerCutMidRun, LeavesAWholeOfficeOfWholeUnits) {
  const MidRunCut& cut = GetParam();
  const bool merge = std::string(cut.run) == "merge";
  const std::string step = writeRunSource(merge);
  const ProbeRun run =
      runProbe(folder_.path(), {"start", step}, keepingWrites({{"ORVALIS_FAULT_ARM_KILL", cut.kill}}));
  ASSERT_TRUE(run.killed) << "the run made no such call: " << run.output;
  EXPECT_EQ(run.boxes("is completed!"), 0) << run.output;
  ASSERT_NO_FATAL_FAILURE(startAfterTheCut());
  if (merge)
    expectWholeMergeUnits(office(), false);
  else
    expectWholeOldUnits(office(), false);
  const char* log = merge ? "ImportOrvalisDB.txt" : "ImportOrvadosDB.txt";
  expectLogAgreesWithOffice(office(), fileText(folder_.path() / log), merge);
  if (cut.logKept) expectLogClosed(log, merge ? kSourceClients : kOldClients);
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, PowerCutMidRun,
    ::testing::Values(MidRunCut{"olderImport", "AtTheClosingSync", "fsync:Orvalis0.mdb-wal:2", false},
                      MidRunCut{"merge", "AtTheTenthWrite", "pwrite:Orvalis0.mdb-wal:10", false}),
    [](const ::testing::TestParamInfo<MidRunCut>& info) { return std::string(info.param.run) + info.param.name; });

// A client saved while a longer run goes on: in the Office Manager, its
// window's turns serving every event, or by a second program on the same
// office, whose save waits for the office's log and with it makes every
// commit of the run so far durable at once. Either save is as durable as a
// save at any other time. Cut right after it, or at the run's twentieth
// write to the office after it, the client is there; and the office and
// the run's log agree unit by unit, with the units stored before the save
// in both: the run keeps each slice's log on the disk before the next
// slice begins, so no save can make the office outrun its log.
struct BesideARun {
  const char* run;
  const char* name;
  const char* cut;  // ORVALIS_CUT_AFTER_SAVE
  bool anotherProgram = false;
};
void PrintTo(const BesideARun& c, std::ostream* os) { *os << c.run << " " << c.name; }

class PowerCutBesideARun : public PowerCut, public ::testing::WithParamInterface<BesideARun> {};

TEST_P(PowerCutBesideARun, KeepsTheSaveAndTheLogAgreesWithTheOffice) {
  const BesideARun& cut = GetParam();
  const bool merge = std::string(cut.run) == "merge";
  const std::string step = writeRunSource(merge, 200);
  constexpr int kStoredBeforeTheSave = 5;
  const std::string saving = std::string(cut.anotherProgram ? "another-program-saves=" : "save-during-run=") +
                             std::to_string(kStoredBeforeTheSave);
  const ProbeRun run = runProbe(folder_.path(), {"start", saving, step}, keepingWrites({{"ORVALIS_CUT_AFTER_SAVE", cut.cut}}));
  ASSERT_TRUE(run.killed) << run.output;
  ASSERT_NE(run.output.find(cut.anotherProgram ? "another program saved during the run\n" : "saved during the run\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.boxes("is completed!"), 0) << run.output;
  ASSERT_NO_FATAL_FAILURE(startAfterTheCut());
  auto db = office();
  const char* saved = cut.anotherProgram ? "CliName = 'Elsewhere' AND CliLastName = 'Saved'"
                                         : "CliName = 'During' AND CliLastName = 'Run'";
  EXPECT_EQ(db->scalar(std::string("SELECT COUNT(*) FROM Client WHERE ") + saved).asInteger(), 1);
  if (merge)
    expectWholeMergeUnits(db, false);
  else
    expectWholeOldUnits(db, false);
  EXPECT_GE(db->scalar(std::string("SELECT COUNT(*) FROM Client WHERE CliName LIKE ") + (merge ? "'Merged%'" : "'First%'"))
                .asInteger(),
            kStoredBeforeTheSave);
  expectLogAgreesWithOffice(db, fileText(folder_.path() / (merge ? "ImportOrvalisDB.txt" : "ImportOrvadosDB.txt")), merge);
}

INSTANTIATE_TEST_SUITE_P(
    EachRun, PowerCutBesideARun,
    ::testing::Values(BesideARun{"merge", "RightAfterTheSave", "now"},
                      BesideARun{"merge", "LaterInTheRun", "pwrite:Orvalis0.mdb-wal:20"},
                      BesideARun{"olderImport", "RightAfterTheSave", "now"},
                      BesideARun{"olderImport", "LaterInTheRun", "pwrite:Orvalis0.mdb-wal:20"},
                      BesideARun{"merge", "RightAfterAnotherProgramsSave", "now", true},
                      BesideARun{"merge", "LaterThanAnotherProgramsSave", "pwrite:Orvalis0.mdb-wal:20", true},
                      BesideARun{"olderImport", "RightAfterAnotherProgramsSave", "now", true}),
    [](const ::testing::TestParamInfo<BesideARun>& info) { return std::string(info.param.run) + info.param.name; });

// A disk that fills up during a run, a merge or an older import: the
// office's writes refused from some moment on (to its write-ahead log or
// to the file itself, as the run copies its log back), or the run's log's. The run
// stops at the first refused write (it does not fail every remaining client
// in turn), the office stays whole with whole units, and the closing box
// says the disk refused it and how far the run got, the refusal one error
// however many units it rolled back. With the office
// refused, the log keeps its end and names exactly what the office holds;
// with the log refused (at its first slice, its opening entries being
// written before the run writes to the office), the box says the log lacks
// what came after, and the run goes no further than that slice. The
// closing boxes are drawn into build/test-artefacts/program/full-disk-*/.
//
// The log's disk refusing room for a slice's entries, as one filling up
// while the slice is stored does (the office on a disk of its own): the
// slice is rolled back rather than stored without them, and the log names
// every unit the office holds, its closing lines too. A write of the log
// refused after the slice committed all the same: the box names the first
// and the last unit the log lacks.
struct FullDisk {
  const char* run;
  const char* name;
  const char* fail;  // ORVALIS_FAULT_ARM_FAIL
  bool logRefused;
  // Enough for the run to copy its log back into the file at least once; the
  // office file's own refusal needs that copy in the middle of the run, which a
  // quiet machine, committing a slice a tenth of a second, reaches only with more.
  int units = 200;
  bool logWhole = false;  // the log refused room before the slice committed
};
void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.run << " " << c.name; }

class FullDiskDuringARun : public PowerCut, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskDuringARun, StopsAtTheFirstRefusedWriteAndSaysHowFarItGot) {
  const FullDisk& c = GetParam();
  const bool merge = std::string(c.run) == "merge";
  const std::string step = writeRunSource(merge, c.units);
  const fs::path pictures = artefactFolder("program") / (std::string("full-disk-") + c.run + "-" + c.name);
  fs::remove_all(pictures);
  fs::create_directories(pictures);
  const ProbeRun run = runProbe(folder_.path(), {"start", step},
                                {{"ORVALIS_FAULT_ARM_FAIL", c.fail}, {"ORVALIS_BOX_PICTURES", pictures.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.boxes("is interrupted!"), 1) << run.output;
  EXPECT_EQ(run.boxes("") - run.boxes("Do you want to "), 1) << "one box after the question: " << run.output;
  const std::size_t at = run.output.find("is interrupted!");
  const std::string box = run.output.substr(at, run.output.find('\n', at) - at);

  auto db = office();
  const char* const clientNames = merge ? "'Merged%'" : "'First%'";
  if (merge)
    expectWholeMergeUnits(db, false);
  else
    expectWholeOldUnits(db, false);
  const long long clients =
      db->scalar(std::string("SELECT COUNT(*) FROM Client WHERE CliName LIKE ") + clientNames).asInteger();
  const long long aids = db->scalar("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo LIKE 'S%'").asInteger();
  const long long tests =
      db->scalar(std::string("SELECT COUNT(*) FROM Test WHERE CliCode IN (SELECT CliCode FROM Client WHERE CliName LIKE ") +
                 clientNames + ") OR CliAidCode IN (SELECT CliAidCode FROM CliAid WHERE AidSerialNo LIKE 'S%')")
          .asInteger();
  EXPECT_LT(clients + aids, 2 * c.units) << "the disk never refused the run";
  EXPECT_NE(box.find(" The import stopped at the first write the disk refused. Error No: 3026. "), std::string::npos)
      << box;
  const char* const logName = merge ? "ImportOrvalisDB.txt" : "ImportOrvadosDB.txt";
  EXPECT_NE(box.find(c.logRefused ? "The log file '" + (folder_.path() / logName).string() +
                                        "' could not be written: the disk is full."
                                  : std::string("the disk is full")),
            std::string::npos)
      << box;
  // How far a slice goes before its commit depends on how busy the machine
  // is: the first may already be refused.
  EXPECT_NE(box.find(clients + aids + tests == 0
                         ? std::string(" Nothing was imported.")
                         : "By then " + std::to_string(clients) + " clients, " + std::to_string(aids) +
                               " hearing aids and " + std::to_string(tests) + " tests had been imported."),
            std::string::npos)
      << box;
  EXPECT_EQ(box.find("lacks the entries") != std::string::npos, c.logRefused && !c.logWhole) << box;
  EXPECT_EQ(box.find("database or disk is full"), std::string::npos) << "the full disk said once: " << box;

  const std::string log = fileText(folder_.path() / logName);
  // One refusal, one error: the units it rolled back or turned away are
  // named in the log but not counted as errors of their own.
  EXPECT_EQ(errorsNotAsLogged(box, log), "") << box;
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "the log ends with a whole entry";
  const std::vector<std::string> logged =
      merge ? named(log, "Added - New ", "\r\n") : named(log, " New Client added. First Name: '", "\r\n");
  if (c.logWhole) {
    EXPECT_NE(box.find("the log file names everything that was."), std::string::npos) << box;
    EXPECT_NE(log.find("Finish - Import Operation is Finished."), std::string::npos);
    expectLogAgreesWithOffice(db, log, merge);
    return;
  }
  if (c.logRefused) {
    // Refused at its first slice (after its opening entries): the client
    // step's first slice is in the office, and nothing after it; the box
    // names the first and the last client of it, which the log lacks.
    EXPECT_EQ(aids, 0);
    EXPECT_EQ(logged.size(), 0u);
    EXPECT_TRUE(log.ends_with("\r\n* * *\r\n *     *    * \r\n")) << "the opening entries whole";
    const auto firstAndLast = db->query(std::string("SELECT MIN(CliCode), MAX(CliCode) FROM Client WHERE CliName LIKE ") +
                                        clientNames);
    ASSERT_GT(clients, 0) << "no slice was stored";
    for (std::size_t i = 0; i < 2; ++i) {
      // Named as its source names it: the older program puts the last name first.
      const auto name = db->scalar(merge ? "SELECT CliName || ' ' || CliLastName FROM Client WHERE CliCode = ?"
                                         : "SELECT CliLastName || ', ' || CliName FROM Client WHERE CliCode = ?",
                                   {firstAndLast.at(0).at(i)});
      EXPECT_NE(box.find("'" + name.asText() + "'"), std::string::npos) << name.asText() << "\n" << box;
    }
    EXPECT_NE(box.find(clients == 1 ? "The log file lacks the entries of the last unit imported, "
                                    : "The log file lacks the entries of the last units imported, from the client '"),
              std::string::npos)
        << box;
    return;
  }
  // Nothing was tried after the refusal, and the log keeps its end.
  const std::size_t refused = log.find("Error No: 3026. ");
  ASSERT_NE(refused, std::string::npos) << log;
  EXPECT_EQ(log.find(merge ? "Added - New " : " New Client added.", refused), std::string::npos) << log.substr(refused);
  EXPECT_NE(log.find("The import stopped at the first write the disk refused.", refused), std::string::npos);
  EXPECT_NE(log.find("Finish - Import Operation is Finished.", refused), std::string::npos);
  EXPECT_TRUE(log.ends_with("\r\n* * *\r\n    -    \r\n")) << log.substr(log.size() - 40);
  expectLogAgreesWithOffice(db, log, merge);
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, FullDiskDuringARun,
    ::testing::Values(FullDisk{"merge", "TheOfficeRefused", "pwrite:Orvalis0.mdb:ENOSPC:200", false},
                      FullDisk{"merge", "TheLogRefused", "write:ImportOrvalisDB.txt:ENOSPC:6", true},
                      FullDisk{"olderImport", "TheOfficeRefused", "pwrite:Orvalis0.mdb:ENOSPC:200", false},
                      FullDisk{"olderImport", "TheLogRefused", "write:ImportOrvadosDB.txt:ENOSPC:8", true},
                      FullDisk{"merge", "TheOfficeFileItselfRefused", "pwrite:Orvalis0.mdb$:ENOSPC", false, 1000},
                      FullDisk{"olderImport", "TheOfficeFileItselfRefused", "pwrite:Orvalis0.mdb$:ENOSPC", false, 1000},
                      FullDisk{"merge", "TheLogsDiskFilledMidSlice", "fallocate:ImportOrvalisDB.txt:ENOSPC:3", true, 200,
                               true},
                      FullDisk{"olderImport", "TheLogsDiskFilledMidSlice", "fallocate:ImportOrvadosDB.txt:ENOSPC:3", true,
                               200, true}),
    [](const ::testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.run) + info.param.name; });

// The same import started at a second workstation while it runs at the
// first (each kind): refused there, before it reads or asks anything, with
// one box naming the import that runs, at which workstation and since
// when; the first completes, and the office holds each client once. The
// boxes of both desks are drawn into build/test-artefacts/program/two-desks-*/.
class SameImportAtTwoDesks : public PowerCut, public ::testing::WithParamInterface<const char*> {};

TEST_P(SameImportAtTwoDesks, TheSecondIsRefusedAndTheOfficeHoldsEachClientOnce) {
  const bool merge = std::string(GetParam()) == "merge";
  const std::string step = writeRunSource(merge);
  const fs::path pictures = artefactFolder("program") / (std::string("two-desks-") + GetParam());
  fs::remove_all(pictures);
  fs::create_directories(pictures);
  const ProbeRun run = runProbe(folder_.path(), {"start", "another-desk-imports=3:" + step, step},
                                {{"ORVALIS_BOX_PICTURES", pictures.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.boxes("is completed!"), 1) << run.output;
  ASSERT_NE(run.output.find("other desk ended: 0"), std::string::npos) << run.output;
  std::vector<std::string> shown;
  for (std::size_t at = 0; (at = run.output.find("other desk: ", at)) != std::string::npos; ++at)
    shown.push_back(run.output.substr(at, run.output.find('\n', at) - at));
  const auto refusals = std::count_if(shown.begin(), shown.end(), [](const std::string& line) {
    return line.find("Another import into the office database") != std::string::npos;
  });
  EXPECT_EQ(refusals, 1) << run.output;
  for (const std::string& line : shown) {
    EXPECT_EQ(line.find("complete"), std::string::npos) << line;
    EXPECT_EQ(line.find("interrupted"), std::string::npos) << line;
  }
  const std::string refusal = *std::find_if(shown.begin(), shown.end(), [](const std::string& line) {
    return line.find("Another import") != std::string::npos;
  });
  EXPECT_NE(refusal.find(merge ? "the Orvalis database import" : "the Orvados database import"), std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find(", at the workstation '"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("The import was not started."), std::string::npos) << refusal;
  if (merge)
    expectWholeMergeUnits(office(), true);
  else
    expectWholeOldUnits(office(), true);
  // The second desk wrote no block to the log: one run's block.
  const std::string log = fileText(folder_.path() / (merge ? "ImportOrvalisDB.txt" : "ImportOrvadosDB.txt"));
  EXPECT_EQ(named(log, "Finish - Import Operation is Finished.", "\r\n").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachKind, SameImportAtTwoDesks, ::testing::Values("merge", "olderImport"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A run killed in the middle leaves its mark on the office; the next run,
// of either kind, sees that nothing runs it any more and takes its place.
TEST_F(PowerCut, AKilledRunsMarkIsTakenOverByTheNextRun) {
  const std::string step = writeRunSource(true);
  const ProbeRun killed = runProbe(folder_.path(), {"start", step}, {{"ORVALIS_FAULT_ARM_KILL", "pwrite:Orvalis0.mdb-wal:10"}});
  ASSERT_TRUE(killed.killed) << killed.output;
  ASSERT_EQ(office()->scalar("SELECT COUNT(*) FROM ImportInProgress").asInteger(), 1) << "the killed run left no mark";
  const ProbeRun again = runProbe(folder_.path(), {"start", step});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.boxes("Another import"), 0) << again.output;
  EXPECT_EQ(again.boxes("is completed!"), 1) << again.output;
  expectWholeMergeUnits(office(), true);
  EXPECT_EQ(office()->scalar("SELECT COUNT(*) FROM ImportInProgress").asInteger(), 0);
}

// Two and three desks on one office. At the first (the program in
// orvalis-fault-probe), the Office Manager holds the office and the main
// menu is back (Ctrl+W), as in a day's work; then a command or window that
// looks at the office file. After it, the program still holds its locks on
// the office; another desk (a plain connection, or the program started
// there) opens the office and closes it again, and leaves the log where the
// first writes; the first desk's next save is read by the other desk, and
// every save of each is in the office after both have ended, which is
// whole. Each desk check prints "NAME: locks kept, log kept, other desk
// reads NAME" (FaultProbeMain.cpp).
struct DeskRoad {
  const char* name;
  std::vector<std::string> steps;  // after the start and the held Office Manager
};
void PrintTo(const DeskRoad& c, std::ostream* os) { *os << c.name; }

class TwoDesksOnOneOffice : public PowerCut, public ::testing::WithParamInterface<DeskRoad> {
 protected:
  // The steps, with the office files and folders the roads name written.
  std::vector<std::string> stepsOf(const DeskRoad& road) const {
    std::vector<std::string> steps{"start", "hold-office=Abel,Marsh"};
    for (std::string step : road.steps) {
      if (step == "merge") step = writeRunSource(true, 4);
      if (step == "older-import") step = writeRunSource(false, 4);
      if (step == "manager-open=other") {
        const fs::path other = folder_.path() / "Branch" / "Other.mdb";
        fs::create_directories(other.parent_path());
        db::createTemplateDatabase(other.string());
        step = "manager-open=" + other.string();
      }
      if (step == "manager-open=office") step = "manager-open=" + officePath();
      steps.push_back(step);
    }
    return steps;
  }
};

TEST_P(TwoDesksOnOneOffice, EverySaveOfEachDeskIsReadByTheOtherAndKept) {
  const ProbeRun run = runProbe(folder_.path(), stepsOf(GetParam()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.boxes("Cannot save"), 0) << run.output;
  std::vector<std::string> saved;
  for (std::size_t at = 0; (at = run.output.find(": locks ", at)) != std::string::npos; ++at) {
    const std::size_t begin = run.output.rfind('\n', at) + 1;  // npos + 1: the first line
    const std::string name = run.output.substr(begin, at - begin);
    const std::string line = run.output.substr(begin, run.output.find('\n', at) - begin);
    EXPECT_EQ(line, name + ": locks kept, log kept, other desk reads " + name) << run.output;
    saved.push_back(name);
  }
  EXPECT_FALSE(saved.empty()) << "no desk check ran: " << run.output;
  auto db = office();  // both desks have ended; checked whole
  for (const std::string& name : saved)
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliName = ? AND CliLastName = 'Marsh'", {jet::Value(name)})
                  .asInteger(),
              1)
        << name;
  const bool renamed = std::find(GetParam().steps.begin(), GetParam().steps.end(), "rename-held=Abelard") !=
                       GetParam().steps.end();
  EXPECT_EQ(db->scalar("SELECT group_concat(CliName) FROM Client WHERE CliName LIKE 'Abel%' AND CliLastName = 'Marsh'")
                .asText(),
            renamed ? "Abelard" : "Abel");
}

INSTANTIATE_TEST_SUITE_P(
    EachRoad, TwoDesksOnOneOffice,
    ::testing::Values(
        // The Office Manager, Ctrl+W, the Test Menu; the program started at
        // another desk; Abel renamed Abelard and saved; then a plain
        // connection at a third.
        DeskRoad{"TheTestMenuThenTheProgramAtAnotherDesk",
                 {"main-menu=test", "other-program-starts", "rename-held=Abelard", "desk-check=Seth",
                  "program-desk-check=Cain"}},
        DeskRoad{"EveryItemOfTheMainMenu", {"walk-main-menu=Item"}},
        DeskRoad{"EveryMainMenuCommand",
                 {"main-menu=test", "desk-check=Test", "main-menu=office", "desk-check=Office",
                  "main-menu=communications", "desk-check=Communications", "main-menu=database", "desk-check=Database",
                  "main-menu=print", "desk-check=Print", "main-menu=noahmodule", "desk-check=Noah",
                  "main-menu=about", "desk-check=About"}},
        DeskRoad{"TheDatabaseManagerOpeningTheOffice", {"manager-open=office", "desk-check=Opened"}},
        DeskRoad{"TheDatabaseManagerSwitchingAwayAndBack",
                 {"manager-open=other", "desk-check=Away", "manager-open=office", "program-desk-check=Back"}},
        DeskRoad{"TheBackup", {"manager-backup", "desk-check=BackedUp", "program-desk-check=BackedUpAgain"}},
        DeskRoad{"AnOlderImport", {"older-import", "desk-check=Imported"}},
        DeskRoad{"AMerge", {"merge", "desk-check=Merged"}}),
    [](const ::testing::TestParamInfo<DeskRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
