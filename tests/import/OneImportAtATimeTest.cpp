// One import at a time on an office: a second import started while the
// first runs (the same kind, or another: the merge, the older import, the
// NOAH XML import, the NOAH module's client copy) is refused with one box
// naming the import that runs, where and since when, before it reads
// anything or asks a question; the first runs to its end and the office
// holds each client once. Once the first has ended, the second runs.
//
// The second is started where a person could start it while the first
// runs: at the first's turn for the window's input (the merge and the older
// import, once they have stored a client), or while the first asks its
// question (the XML import and the module's copy ask about the office's
// namesake before they write).
//
// And what one import alone still meets: a client entered at another
// workstation while it runs, checked again by each unit in its own
// transaction.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <ostream>

#include "EveryImportFixture.h"
#include "SourceWriters.h"
#include "import/common/OfficeImportMark.h"
#include "logic/ModuleCommands.h"
#include "logic/ModuleModel.h"
#include "mapping/ClientStore.h"
#include "noah/MemoryNoah.h"
#include "shell/GeneralFormats.h"
#include "support/OfficeWriterProcess.h"

namespace orvalis::testing::one_import_at_a_time {

namespace fs = std::filesystem;

// Four clients of the sources; Ann Lee has a namesake in the office (her
// phone the same), about whom the XML import and the module's copy ask.
const char* const kPeople =
    R"([{"first":"Ann","last":"Lee","number":"","xmlNo":3,"oldCode":"C3","born":"","address":"3 C St",)"
    R"("phone":"555-1111","tests":["2019-03-03"],"aids":[]},)"
    R"({"first":"Per","last":"Holm","number":"30","xmlNo":30,"oldCode":"C30","born":"1970-01-01","address":"",)"
    R"("phone":"","tests":["2016-08-08"],"aids":[]},)"
    R"({"first":"Eva","last":"Berg","number":"31","xmlNo":31,"oldCode":"C31","born":"1971-02-02","address":"",)"
    R"("phone":"","tests":["2017-01-01"],"aids":[]},)"
    R"({"first":"Ole","last":"Dahl","number":"32","xmlNo":32,"oldCode":"C32","born":"1972-03-03","address":"",)"
    R"("phone":"","tests":["2018-02-02"],"aids":[]}])";

const std::map<Import, const char*> kKinds = {{kXml, import::kXmlImportKind},
                                              {kMerge, import::kMergeImportKind},
                                              {kOlder, import::kOlderImportKind},
                                              {kModule, import::kModuleCopyKind}};
const std::map<Import, const char*> kNames = {
    {kXml, "NOAH XML"}, {kMerge, "merge"}, {kOlder, "older"}, {kModule, "NOAH module"}};

struct Case {
  Import first;
  Import second;
};
void PrintTo(const Case& c, std::ostream* os) { *os << kNames.at(c.first) << ", then " << kNames.at(c.second); }

class OneImportAtATime : public EveryImportFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EveryImportFixture::SetUp();
    ASSERT_EQ(writeSourcesWithPython(home / "sources", kPeople), "");
    auto db = freshOffice("Office.mdb");
    db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliPhone1", "555-1111"}});
    module.platform = std::make_shared<noah::MemoryFactory>(noahPlatform);
    module.ModSvr = module.platform->createModuleServer();
    module.databasePath = shellState().currentDatabasePath;
    noah::ClientData ann;
    ann.firstName = "Ann";
    ann.lastName = "Lee";
    ann.number = "3";
    noahPlatform->currentClient = noahPlatform->addClient(ann);
  }
  void TearDown() override {
    mergeWindow.onEvents = nullptr;
    olderWindow.onEvents = nullptr;
    EveryImportFixture::TearDown();
  }

  void run(Import import) {
    if (import == kModule)
      noahmodule::ImportClientForModule(module, noahmodule::kAskBeforeDuplicate);
    else
      runFileImport(import, home / "sources");
  }
  long long clientsNamed(const std::string& first, const std::string& last) {
    return jet::ConnectionRegistry::shared(shellState().currentDatabasePath)
        ->scalar("SELECT COUNT(*) FROM Client WHERE CliName = ? AND CliLastName = ?", {first, last})
        .asInteger();
  }
  static std::string logText(const char* name, const TempProgramFolder& home) {
    return fs::exists(home / name) ? readFile(home / name) : std::string();
  }

  std::shared_ptr<noah::MemoryPlatform> noahPlatform = std::make_shared<noah::MemoryPlatform>();
  noahmodule::ModuleModel module;
};

TEST_P(OneImportAtATime, TheSecondIsRefusedBeforeItReadsAndTheOfficeHoldsEachClientOnce) {
  const Case c = GetParam();
  ScriptedMessageBoxes boxes;
  // The merge asks about the office's Ann Lee: another person.
  boxes.alwaysAnswer("Are they the same person?", BoxAnswer::No);
  std::size_t boxesBeforeSecond = 0, boxesAfterSecond = 0;
  bool started = false;
  const auto startSecond = [&] {
    if (started) return;
    started = true;
    boxesBeforeSecond = boxes.count();
    run(c.second);
    boxesAfterSecond = boxes.count();
  };
  // At the first's turn once it has stored a client; or at its question.
  const auto atATurn = [&] {
    if (clientsNamed("Per", "Holm") + clientsNamed("Eva", "Berg") > 0) startSecond();
  };
  mergeWindow.onEvents = atATurn;
  olderWindow.onEvents = atATurn;
  boxes.whileAsked([&](const MessageBoxRequest& request) {
    if ((c.first == kXml || c.first == kModule) && request.text.find("Ann Lee") != std::string::npos) startSecond();
  });
  const std::string mergeLogBefore = logText("ImportOrvalisDB.txt", home);
  const std::string olderLogBefore = logText("ImportOrvadosDB.txt", home);

  run(c.first);

  ASSERT_TRUE(started) << "the first run gave no moment to start the second";
  ASSERT_EQ(boxesAfterSecond - boxesBeforeSecond, 1u) << ::testing::PrintToString(boxes.texts());
  const std::string refusal = boxes.asked().at(boxesBeforeSecond).text;
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  for (const std::string& part :
       {"Another import into the office database '" + shellState().currentDatabasePath + "' is running: " +
            kKinds.at(c.first) + ", at the workstation '" + host + "'",
        " since " + generalDateText(programClock().now()),
        std::string(c.second == kModule ? "Nothing was copied into it from NOAH." : "The import was not started.")})
    EXPECT_NE(refusal.find(part), std::string::npos) << part << "\n" << refusal;
  // Nothing read: a refused run writes no block to its log.
  const auto blocks = [](const std::string& log, const char* header) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = log.find(header, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(blocks(logText("ImportOrvalisDB.txt", home), "NEW Orvalis Database Import") -
                blocks(mergeLogBefore, "NEW Orvalis Database Import"),
            c.first == kMerge ? 1u : 0u);
  EXPECT_EQ(blocks(logText("ImportOrvadosDB.txt", home), "NEW Orvados Database Import") -
                blocks(olderLogBefore, "NEW Orvados Database Import"),
            c.first == kOlder ? 1u : 0u);
  // The first ran to its end; each client is held once (Ann Lee's namesake
  // aside, where the first took her as a new client).
  if (c.first != kModule) {
    for (const auto& [first, last] : {std::pair{"Per", "Holm"}, {"Eva", "Berg"}, {"Ole", "Dahl"}})
      EXPECT_EQ(clientsNamed(first, last), 1) << first << " " << last;
  }
  EXPECT_LE(clientsNamed("Ann", "Lee"), 2);
  EXPECT_NE(boxes.last().text.find(c.first == kModule ? "" : "complete"), std::string::npos) << boxes.last().text;

  // Once the first has ended, the second is not refused.
  boxes.clear();
  mergeWindow.onEvents = nullptr;
  olderWindow.onEvents = nullptr;
  run(c.second);
  for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("Another import"), std::string::npos) << text;
}

// Each unit checks its match again inside its own transaction: a client
// entered at another workstation (a process of its own) while the run goes
// on, who is a source client the run matched with nobody here, is not
// stored a second time; the run says so, and the office holds the client
// once.
class EnteredWhileItRuns : public OneImportAtATime {};

TEST_P(EnteredWhileItRuns, IsNotStoredASecondTime) {
  const Import import = GetParam().first;
  ScriptedMessageBoxes boxes;
  boxes.alwaysAnswer("Are they the same person?", BoxAnswer::No);
  bool entered = false;
  const auto enterOle = [&] {
    if (entered) return;
    entered = true;
    // With his number, as the import would link him (the older program's
    // code is its number).
    const std::string number = import == kOlder ? "C32" : "32";
    ASSERT_TRUE(commitFromAnotherProcess(shellState().currentDatabasePath,
                                         {"INSERT INTO Client (CliName, CliLastName, CliNo, CliBirthDate) VALUES "
                                          "('Ole', 'Dahl', '" + number + "', '1972-03-03')"}));
  };
  const auto atATurn = [&] {
    if (clientsNamed("Per", "Holm") > 0) enterOle();
  };
  mergeWindow.onEvents = atATurn;
  olderWindow.onEvents = atATurn;
  boxes.whileAsked([&](const MessageBoxRequest& request) {
    if (import == kXml && request.text.find("Ann Lee") != std::string::npos) enterOle();
  });
  run(import);
  ASSERT_TRUE(entered);
  EXPECT_EQ(clientsNamed("Ole", "Dahl"), 1);
  for (const auto& [first, last] : {std::pair{"Per", "Holm"}, {"Eva", "Berg"}})
    EXPECT_EQ(clientsNamed(first, last), 1) << first << " " << last;
  const std::string said = import == kXml ? boxes.last().text
                                          : logText(import == kMerge ? "ImportOrvalisDB.txt" : "ImportOrvadosDB.txt", home);
  EXPECT_NE(said.find("The client Ole Dahl was entered in this office (Client Code: "), std::string::npos) << said;
  EXPECT_NE(said.find(") since the import matched its clients, and would have been stored twice"), std::string::npos)
      << said;
}

INSTANTIATE_TEST_SUITE_P(EachImport, EnteredWhileItRuns,
                         ::testing::Values(Case{kMerge, kMerge}, Case{kOlder, kOlder}, Case{kXml, kXml}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = kNames.at(info.param.first);
                           std::erase(name, ' ');
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(
    EachImport, OneImportAtATime,
    ::testing::Values(Case{kMerge, kMerge}, Case{kOlder, kOlder}, Case{kXml, kXml}, Case{kModule, kModule},
                      Case{kMerge, kOlder}, Case{kOlder, kXml}, Case{kXml, kModule}, Case{kModule, kMerge}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = std::string(kNames.at(info.param.first)) + "Then" + kNames.at(info.param.second);
      std::erase(name, ' ');
      return name;
    });

}  // namespace orvalis::testing::one_import_at_a_time
