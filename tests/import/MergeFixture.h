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
  // A test of a client's hearing aid in the source with every row its kind
  // has: parameters (kinds 4 to 20), a directional curve (kind 21) and a
  // curve with one point, distortion, source and header rows.
  std::int64_t sourceAidTest(std::int64_t client, std::int64_t aid, int kind, std::vector<jet::Field> more = {}) {
    std::vector<jet::Field> fields{{"CliCode", client}, {"CliAidCode", aid}, {"TstTypeNo", kind}};
    fields.insert(fields.end(), more.begin(), more.end());
    const auto test = source->insert("Test", fields);
    if (kind != 3 && kind != 21) {
      const auto hit = source->insert("HitTest", {{"TstCode", test}, {"HitAttack", 5}});
      source->insert(kind == 7 ? "HitPm2" : "HitPm1", {{"HitCode", hit}, {"HTestType", kind}});
    }
    if (kind == 21) {
      const auto polar = source->insert("PolarTest", {{"TstCode", test}});
      const auto polarCurve = source->insert("PolarTestCurves", {{"PolarTstCode", polar}, {"curveNo", 1}});
      source->insert("PolarTestCurveData", {{"PolarTstCurvesCode", polarCurve}, {"Angle", 0}, {"Output", 90.5}});
      source->insert("PolarTestDifferenceData", {{"PolarTstCurvesCode", polarCurve}, {"frequency", 1000}});
    }
    const auto curve = source->insert("CurveParam", {{"TstCode", test}, {"CurType", 82}});
    source->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 30}});
    source->insert("CrvDistData", {{"CurCode", curve}, {"CDDatXVal", 1000}});
    source->insert("CrvInSrcData", {{"CurCode", curve}, {"CISDatXVal", 1000}});
    source->insert("HitCurve", {{"CurCode", curve}, {"HcCurType", 82}});
    return test;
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
