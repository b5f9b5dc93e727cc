// The fitting window and its commands on a real office database in a
// temporary program folder, with the fake DSL library answering every
// calculation and every message box answered and recorded.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "FakeDslLibrary.h"
#include "FittingFixture.h"
#include "db/UpgradeSteps.h"
#include "fitting/FittingCommands.h"
#include "fitting/TestSession.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "shell/Clock.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellTables.h"
#include "shell/ui/WindowRegistry.h"
#include "support/OfficeFolderSetUp.h"
#include "support/QtTestApp.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {

class FittingWindowFixture : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    qtApp();
    std::string error;
    // The program folder and the start-up's tables, as the program has them:
    // the graphs' symbol pictures among them.
    ASSERT_TRUE(layOutProgramFolder(home.path(), error)) << error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
    ProjectLOAD();
    db::UpdateDatabase();
    previousClock = setClock(&clock);
    db = fittingDatabase();
    client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliBirthDate", "1960-01-15"}});
    fittingWindowHooks() = FittingWindowHooks{};
    shellState().fittingWindowLoaded = false;
  }
  void TearDown() override {
    ui::windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fittingWindowHooks() = FittingWindowHooks{};
    shellState().fittingWindowLoaded = false;
    setClock(previousClock);
  }

  // An audiometric test of the client with one curve of `curveCode`.
  void audiogram(const char* date, int curveCode, std::vector<std::pair<double, double>> points) {
    const auto test = db->insert("Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", date}});
    const auto curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", curveCode}});
    for (auto [x, y] : points)
      db->execute("INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal, CurDatZVal) VALUES (?, ?, ?, 0)",
                  {curve, x, y});
  }
  std::int32_t clientCode() const { return static_cast<std::int32_t>(client); }

  // The fitting window of a new test of the client, opened as the test
  // menu's New opens it; nullptr when none opened.
  ui::DSLTestFrm* openNew() {
    ui::registerFittingWindows();
    navigator::testMenuState().currentClientCode = client;
    navigator::testWindowOpeners().openNewFittingTest();
    return dynamic_cast<ui::DSLTestFrm*>(ui::windows().find("DSLTestFrm"));
  }

  ManualClock clock{LocalDateTime{2026, 3, 3, 10, 15, 0, 0}};
  Clock* previousClock = nullptr;
  std::shared_ptr<jet::Connection> db;
  std::int64_t client = 0;
  FakeDslLibrary fake;
};

}  // namespace orvalis::testing
