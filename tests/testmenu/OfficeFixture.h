// A temporary office database with clients, hearing-aid models and
// individual aids made by SQL, set as the current database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {

// Builds a fresh database file in its own temporary folder and makes it the shell's current one.
// Each insert helper returns the code that db->insert gives for the new row, and callers pass it
// on as the key of the next: maker to model, model to aid, aid to test.
class OfficeDatabase {
 public:
  OfficeDatabase() {
    path = (home / "Office.mdb").string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    shellTables().sortOrderTexts.testClient = " cliLastName, cliName ";
    shellTables().sortOrderTexts.testAid = " aidModel, aidSerialNo ";
    shellTables().sortOrderTexts.testClientTests = " tstDate, tstTime ";
    shellTables().sortOrderTexts.testAidTests = " tstDate, tstTime ";
    shellTables().clientOutlinePageFirst = shellTables().aidOutlinePageFirst = 0;
    shellTables().clientOutlinePageLast = shellTables().aidOutlinePageLast = 30;
    // The menu state is shared by the whole process, so a new one is assigned to keep one test's
    // selection from reaching the next.
    navigator::testMenuState() = navigator::TestMenuState{};
    // Asked for last, once the file exists and the shell state names it.
    db = db::currentDatabase();
  }

  std::int64_t client(const std::string& first, const std::string& last, const std::string& birth = "1950-03-04") {
    return db->insert("Client", {{"CliName", first}, {"CliLastName", last}, {"CliBirthDate", birth}});
  }
  std::int64_t maker(const std::string& name) { return db->insert("Manufacturer", {{"ManName", name}}); }
  std::int64_t model(std::int64_t manCode, const std::string& name) {
    return db->insert("HearingAid", {{"ManCode", manCode}, {"AidModel", name}, {"AidType", "BTE"}});
  }
  std::int64_t aid(jet::Value cliCode, std::int64_t aidCode, const std::string& serial, const std::string& ear) {
    return db->insert("CliAid", {{"CliCode", cliCode}, {"AidCode", aidCode}, {"AidSerialNo", serial}, {"AidEar", ear}});
  }
  std::int64_t test(jet::Value cliCode, jet::Value aidCode, int kind, const std::string& date, const std::string& time) {
    return db->insert("Test", {{"CliCode", cliCode}, {"CliAidCode", aidCode}, {"TstTypeNo", kind}, {"TstDate", date},
                               {"TstTime", time}});
  }
  long long rows(const std::string& sql, const jet::Params& params = {}) { return db->scalar(sql, params).asInteger(); }

  // Members are destroyed in reverse order, so this object lets go of its connection before the
  // folder that holds the file goes. Keep home declared first.
  TempProgramFolder home;
  std::string path;
  std::shared_ptr<jet::Connection> db;
};

}  // namespace orvalis::testing
