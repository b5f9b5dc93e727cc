// An office database in a fresh program folder, the Office Manager model
// loaded on it, and every box it shows answered from a script and recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class OfficeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    db = db::currentDatabase();
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().sortOrderTexts = {};
    shellTables().newClientForFitting = false;
    office::officeLinks() = {};
  }
  void TearDown() override { office::officeLinks() = {}; }

  // The model loaded; on an empty client table the load's question gets `answer`.
  office::OfficeManager& load(BoxAnswer answer = BoxAnswer::No) {
    manager = std::make_unique<office::OfficeManager>(db);
    if (db->scalar("SELECT COUNT(*) FROM Client WHERE CliDel = 0").asInteger() == 0) boxes.thenAnswer(answer);
    manager->load();
    return *manager;
  }

  std::int64_t client(const std::string& first, const std::string& last, std::vector<jet::Field> more = {}) {
    more.push_back({"CliName", first});
    more.push_back({"CliLastName", last});
    return db->insert("Client", more);
  }
  std::int64_t model(const std::string& name) { return db->insert("HearingAid", {{"AidModel", name}}); }
  std::int64_t aid(std::int64_t model, const std::string& serial, const std::string& ear, jet::Value owner = {}) {
    return db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", serial}, {"AidEar", ear}, {"CliCode", owner}});
  }
  // A test of a client (or of an aid) with a curve and its points.
  std::int64_t testWithCurves(jet::Value cliCode, jet::Value cliAidCode = {}) {
    const auto tst = db->insert("Test", {{"CliCode", cliCode}, {"CliAidCode", cliAidCode}, {"TstTypeNo", 4}});
    const auto cur = db->insert("CurveParam", {{"TstCode", tst}, {"CurType", 78}});
    db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", 1000.0}, {"CurDatYVal", 20.0}});
    db->insert("CurveData", {{"CurCode", cur}, {"CurDatXVal", 2000.0}, {"CurDatYVal", 25.0}});
    return tst;
  }
  long long count(const std::string& sql, const jet::Params& params = {}) {
    return db->scalar(sql, params).asInteger();
  }
  office::FormControls& c() { return manager->controls(); }
  void type(const std::string& control, const std::string& text) { c().setText(control, text); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  std::shared_ptr<jet::Connection> db;
  std::unique_ptr<office::OfficeManager> manager;
};

}  // namespace orvalis::testing
