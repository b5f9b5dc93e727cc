// Every import of clients on an office that takes no write: one that is
// write-protected (run as a user whom file permissions bind), and one with
// a damaged page, opened as the program opens an office, whose person
// answered No to working on it. Each stops before it asks or writes
// anything, with one box that says why; nothing is said as added, nothing
// is said completed, and the office is as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "EveryImportFixture.h"
#include "SourceWriters.h"
#include "import/merge/ExistingRecords.h"
#include "mapping/ClientStore.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "db/OfficeDamage.h"
#include "db/UpgradeSteps.h"
#include "support/BoundByFilePermissions.h"
#include "support/DamagedOffice.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing::read_only_office {

namespace fs = std::filesystem;

// Two clients of the sources, the first a namesake of the office's own
// client (a question would be asked of an office that took writes).
const char* const kPeople =
    R"([{"first":"Ann","last":"Lee","number":"","xmlNo":3,"oldCode":"C3","born":"","address":"3 C St",)"
    R"("phone":"555-1111","tests":["2019-03-03"],"aids":[{"model":"ZX-1","serial":"S-3","emptySerial":false}]},)"
    R"({"first":"Per","last":"Holm","number":"30","xmlNo":30,"oldCode":"C30","born":"1970-01-01","address":"",)"
    R"("phone":"","tests":["2016-08-08"],"aids":[{"model":"ZX-1","serial":"S-30","emptySerial":false}]}])";

enum class Refusal { WriteProtected, DamagedAnsweredNo };

struct Case {
  const char* import;
  std::function<void(const fs::path& sources)> run;
};

class ReadOnlyOfficeTest : public EveryImportFixture {
 protected:
  void SetUp() override {
    EveryImportFixture::SetUp();
    ASSERT_EQ(writeSourcesWithPython(home / "sources", kPeople), "");
  }

  // A fresh office holding Ann Lee, with nothing open on it; `damaged`,
  // with many more clients and a page of their index torn.
  std::string office(const std::string& name, bool damaged) {
    const std::string path = (home / name).string();
    db::createTemplateDatabase(path);
    auto db = jet::Connection::openFile(path);
    db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliPhone1", "555-1111"}});
    if (damaged) {
      const IndexPage index = fillClientsOf(*db);
      db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
      db.reset();
      damagePage(path, index);
    }
    return path;
  }
  // What the office holds, read past its (torn) indexes.
  static std::string held(const std::string& path) {
    auto db = jet::Connection::openFile(path, jet::OpenMode::ReadOnly);
    std::string text;
    for (const char* table : {"Client", "Test", "CliAid", "HearingAid", "Services"})
      text += std::string(table) + " " +
              std::to_string(db->scalar(std::string("SELECT COUNT(*) FROM ") + table + " NOT INDEXED").asInteger()) +
              "; ";
    return text;
  }

  ScriptedMessageBoxes boxes;
};

TEST_F(ReadOnlyOfficeTest, EachImportStopsAtOnceWithOneBoxSayingWhy) {
  const Case cases[] = {
      {"NOAH XML",
       [](const fs::path& sources) {
         noahxml::ClientCheckList list;
         noahxml::listXmlFile(list, (sources / "export.xml").string());
         noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                                [&](std::int32_t n) { return noahxml::isClientChecked(list, n); });
       }},
      {"merge",
       [this](const fs::path& sources) {
         const std::string source = (sources / "Source.mdb").string();
         if (import::merge::confirmAdditionsToExisting(source, mergeWindow.chosen)) import::merge::ImpOrvalis_DB(source);
       }},
      {"older", [](const fs::path& sources) { import::ImportOrvadosDatabase((sources / "old").string() + "/"); }},
      {"NOAH module",
       [](const fs::path&) {
         noah::ClientData data;
         data.firstName = "Ann";
         data.lastName = "Lee";
         data.number = "3";
         noahmodule::ImportClientToOrvalis(std::make_shared<noah::MemoryClient>(data), noahmodule::kAskBeforeDuplicate,
                                           noahmodule::OfficeVariant::module(shellState().currentDatabasePath));
       }},
  };
  for (Refusal refusal : {Refusal::WriteProtected, Refusal::DamagedAnsweredNo}) {
    const bool protectedFile = refusal == Refusal::WriteProtected;
    SCOPED_TRACE(protectedFile ? "write-protected" : "found damaged, answered No");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.import);
      const std::string path =
          office(std::string(protectedFile ? "Protected-" : "Damaged-") + c.import + ".mdb", !protectedFile);
      const std::string before = held(path);
      shellState().currentDatabasePath = path;
      fs::remove(home / "ImportOrvalisDB.txt");
      fs::remove(home / "ImportOrvadosDB.txt");
      boxes.clear();
      if (protectedFile) {
        ::chmod(path.c_str(), 0444);
        boundByFilePermissions([&] { c.run(home / "sources"); });
      } else {
        // Opened as the program opens its office: the damage is said, and
        // the person answers No to working on it.
        boxes.thenAnswer(BoxAnswer::No);
        const db::UpgradeResult opened = db::upgradeDatabaseAt(path);
        ASSERT_TRUE(opened.damaged);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().title, db::kDamagedOfficeTitle);
        boxes.clear();
        c.run(home / "sources");
      }
      ASSERT_EQ(boxes.count(), 1u) << ::testing::PrintToString(boxes.texts());
      const std::string box = boxes.last().text;
      // Why: the office's refusal of the write; the module, a process of
      // its own, checks the office itself and says what it found.
      const bool moduleFoundIt = !protectedFile && std::string(c.import) == "NOAH module";
      EXPECT_NE(box.find(moduleFoundIt ? "' is damaged: " : "3027"), std::string::npos) << box;
      EXPECT_NE(box.find(protectedFile   ? "': the database is read-only"
                         : moduleFoundIt ? "Nothing is written to it from NOAH."
                                         : "found damaged when it was opened"),
                std::string::npos)
          << box;
      EXPECT_EQ(box.find("complete"), std::string::npos) << box;
      EXPECT_EQ(held(path), before);
      for (const char* log : {"ImportOrvalisDB.txt", "ImportOrvadosDB.txt"}) {
        if (!fs::exists(home / log)) continue;
        const std::string written = readFile(home / log);
        for (const char* added : {"Added - New Client", "New Client added", "Existing Client found"})
          EXPECT_EQ(written.find(added), std::string::npos) << written;
      }
    }
  }
}

}  // namespace orvalis::testing::read_only_office
