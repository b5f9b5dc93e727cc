// An office database in a fresh program folder, with every box answered
// from a script and recorded, for the individual aid, repair and quick
// entry suites.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class AidsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    db = db::currentDatabase();
    shellState().generalDateFormat = "yyyy/mm/dd";
  }
  std::int64_t client(const std::string& first, const std::string& last) {
    return db->insert("Client", {{"CliName", first}, {"CliLastName", last}});
  }
  std::int64_t model(const std::string& name) { return db->insert("HearingAid", {{"AidModel", name}}); }
  std::int64_t aid(std::int64_t model, const std::string& serial) {
    return db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", serial}});
  }
  long long count(const std::string& sql, const jet::Params& params = {}) {
    return db->scalar(sql, params).asInteger();
  }
  jet::Value value(const std::string& sql, const jet::Params& params = {}) { return db->scalar(sql, params); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  std::shared_ptr<jet::Connection> db;
};

}  // namespace orvalis::testing
