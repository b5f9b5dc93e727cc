// The older program's database folder as the import tests write it, an
// office database made from the template as the current database, and a
// stand-in for the import window that records what the run showed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DbfWriter.h"
#include "OldTableLayouts.h"
#include "db/OfficeDatabaseFile.h"
#include "import/older/ImportRun.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// Counts keep only the latest call, while titles and running states pile up in call order, so a
// test can check the sequence.
class RecordingImportWindow : public import::ImportWindowPort {
 public:
  void showImportCounts(const std::array<int, 8>& c) override { counts = c; }
  void setImportTitle(const std::string& text) override { titles.push_back(text); }
  void showRunning(bool r) override { running.push_back(r); }
  void setBusyPointer(bool) override {}
  // Called from inside the running import, so a test's onEvents can act midway through it. The
  // check matters because calling an empty std::function throws.
  void processEvents() override {
    if (onEvents) onEvents();
  }
  int chosenPolicyOption() override { return policyOption; }

  std::array<int, 8> counts{};
  std::vector<std::string> titles;
  std::vector<bool> running;
  std::function<void()> onEvents;
  int policyOption = 1;
};

class OldFolderFixture : public ::testing::Test {
 protected:
  // A derived fixture that overrides this must call it first. One that switches to another
  // database must change both the current path and `office`, or count() and one() still query the
  // old file.
  void SetUp() override {
    std::filesystem::create_directories(old);
    officePath = (home / "Office.mdb").string();
    db::createTemplateDatabase(officePath);
    shellState().currentDatabasePath = officePath;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    import::orvadosImport().window = &window;
    import::orvadosImport().importCancelFlag = 0;
    office = jet::ConnectionRegistry::shared(officePath);
  }
  // The import state is global and outlives the fixture, so its pointer to the window member must
  // not be left dangling.
  void TearDown() override { import::orvadosImport().window = nullptr; }

  void run() { import::ImportOrvadosDatabase(source()); }
  std::string source() const { return old.string() + "/"; }

  long long count(const std::string& sql, const jet::Params& params = {}) {
    return office->scalar(sql, params).asInteger();
  }
  // Gives the first row and ignores others. Throwing on an empty result keeps front() from being
  // called on an empty container, which is undefined.
  jet::Row one(const std::string& sql, const jet::Params& params = {}) {
    auto rows = office->query(sql, params);
    if (rows.empty()) throw std::runtime_error("no row: " + sql);
    return rows.front();
  }
  std::string log() const { return readFile(home / "ImportOrvadosDB.txt"); }

  TempProgramFolder home;
  // Initialized from `home`, so it must stay declared after it.
  std::filesystem::path old = home / "ORVADOS";
  std::string officePath;
  std::shared_ptr<jet::Connection> office;
  RecordingImportWindow window;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
