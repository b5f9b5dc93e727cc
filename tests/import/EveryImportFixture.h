// A fresh program folder for the tests that run every import of clients
// (the merge, the older program's import, the NOAH XML import and the
// module's client copy) on offices of their own: the two import windows
// stood in for, and the NOAH state as a start leaves it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MergeFixture.h"
#include "OldFolderFixture.h"
#include "import/merge/ExistingRecords.h"
#include "import/older/ImportRun.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing {

// The imports of clients: the NOAH XML file's, the merge of another office,
// the older program's folder, and the NOAH module's client copy.
enum Import { kXml, kMerge, kOlder, kModule };

class EveryImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    import::merge::mergeImport().window = &mergeWindow;
    import::orvadosImport().window = &olderWindow;
    import::orvadosImport().importCancelFlag = 0;
    noahxml::noahXmlState() = {};
    noahmodule::createInitConditions();
  }
  void TearDown() override {
    import::merge::mergeImport().window = nullptr;
    import::orvadosImport().window = nullptr;
  }

  // A fresh office made from the template, the current database.
  std::shared_ptr<jet::Connection> freshOffice(const std::string& name) {
    const std::string path = (home / name).string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    return jet::ConnectionRegistry::shared(path);
  }

  // One of the three imports that read files, run into the current office
  // from the sources as writeSourcesWithPython lays them out in `sources`.
  void runFileImport(Import import, const std::filesystem::path& sources) {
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
        ADD_FAILURE() << "the module's copy reads no files";
        break;
    }
  }

  TempProgramFolder home;
  RecordingMergeWindow mergeWindow;
  RecordingImportWindow olderWindow;
};

// An aid's serial number as an import leaves it, "-" where the source gave
// none: each import names such an aid its own way.
inline std::string shownSerial(const std::string& serial) {
  const bool named = serial.empty() || serial.rfind("Auto:", 0) == 0 || serial.rfind("OV-Auto: ", 0) == 0;
  return named ? "-" : serial;
}

}  // namespace orvalis::testing
