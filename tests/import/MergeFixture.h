// Two office databases made from the template in a fresh program folder: a
// source that the tests fill and the current database the merge writes, and
// a stand-in for the merge window that holds the operator's choices.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

class RecordingMergeWindow : public import::merge::MergeWindowPort {
 public:
  void showImportCounts(const std::array<int, 11>& c) override { counts = c; }
  void setImportTitle(const std::string& text) override { titles.push_back(text); }
  void showRunning(bool r) override { running.push_back(r); }
  void setBusyPointer(bool) override {}
  void processEvents() override {
    if (onEvents) onEvents();
  }
  import::merge::MergeChoices choices() override { return chosen; }

  import::merge::MergeChoices chosen;
  std::array<int, 11> counts{};
  std::vector<std::string> titles;
  std::vector<bool> running;
  std::function<void()> onEvents;
};

class MergeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sourcePath = (home / "Source.mdb").string();
    officePath = (home / "Office.mdb").string();
    db::createTemplateDatabase(sourcePath);
    db::createTemplateDatabase(officePath);
    shellState().currentDatabasePath = officePath;
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    source = jet::Connection::openFile(sourcePath);
    office = jet::ConnectionRegistry::shared(officePath);
    import::merge::mergeImport().window = &window;
  }
  void TearDown() override { import::merge::mergeImport().window = nullptr; }

  void merge() {
    source.reset();  // the merge opens the source read-only itself
    import::merge::ImpOrvalis_DB(sourcePath);
    source = jet::Connection::openFile(sourcePath);
  }
  long long count(jet::Connection& db, const std::string& sql, const jet::Params& params = {}) {
    return db.scalar(sql, params).asInteger();
  }
  long long current(const std::string& sql, const jet::Params& params = {}) { return count(*office, sql, params); }
  std::string log() const { return readFile(home / "ImportOrvalisDB.txt"); }
  std::array<int, 11> counters() const { return import::merge::mergeImport().counters; }

  TempProgramFolder home;
  std::string sourcePath, officePath;
  std::shared_ptr<jet::Connection> source, office;
  RecordingMergeWindow window;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
