// A fresh program folder for the tests that run every import of clients
// (the merge, the older program's import, the NOAH XML import and the
// module's client copy) on offices of their own: the two import windows
// stood in for, and the NOAH state as a start leaves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MergeFixture.h"
#include "OldFolderFixture.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "support/OfficeFolderSetUp.h"

namespace orvalis::testing {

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
