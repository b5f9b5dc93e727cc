// A road test's set-up: the Qt application, a fresh program folder, a clock
// that never waits, every COM port pointing nowhere until a road test starts
// an instrument on it, and boxes answered and recorded; and the ways from the
// main menu to the windows several roads start in. A communication
// error is answered Cancel, so a road that cannot reach its instrument ends
// and says so instead of asking again for ever.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "OperatorAtTheBoxes.h"
#include "RoadProgram.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/CouplerTestState.h"
#include "shell/Clock.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/WindowNames.h"
#include "support/QtTestApp.h"
#include "support/RoadInstrument.h"
#include "support/TempProgramFolder.h"

namespace orvalis::roads {

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qtApp();
    QApplication::setQuitOnLastWindowClosed(false);
    previousClock_ = setClock(&clock_);
    // Each road starts as a fresh program does, also after another road in
    // the same process.
    shellState() = ShellState{};
    shellTables() = ShellTables{};
    couplerTestState() = CouplerTestState{};
    for (int n = 1; n <= 9; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder_ / "missing/ttyCOM").c_str(), 1);
    boxes_.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  }
  void TearDown() override {
    // A window that goes back to the main menu as it closes loads the menu
    // again; a menu left loaded would be the next road's, with its start
    // already run. So unload until nothing is left.
    // What a road leaves typed and unsaved (a record a save refused) is
    // dropped, as a person closing the program without saving answers.
    ScriptedMessageBoxes leaving;
    leaving.alwaysAnswer("Do you want to save", BoxAnswer::No);
    for (int round = 0; round < 5 && !ui::windows().loadedNames().isEmpty(); ++round) {
      ui::windows().unloadAll();
      letEventsRun();
    }
    EXPECT_TRUE(ui::windows().loadedNames().isEmpty())
        << "still loaded: " << ui::windows().loadedNames().join(", ").toStdString();
    for (int n = 1; n <= 9; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    setClock(previousClock_);
  }

  // The program started at its main menu on a brand-new folder with one
  // client and one aid; the folder keeps its default ports (kFreshFolderCom).
  void start() {
    ASSERT_EQ(prepareProgramFolder(folder_.path(), office_), "");
    ASSERT_EQ(startAtTheMainMenu(), "") << said();
  }

  // The same on a brand-new folder whose office is empty, as on a first day.
  void startOnAnEmptyOffice() {
    ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
    ASSERT_EQ(startAtTheMainMenu(), "") << said();
  }

  // The program started (as start() does) and, as a person goes from the
  // main menu: the test menu on the office's aid, its New and the
  // launcher's Control Panel command. The control panel's frame, or null
  // with the step that failed and the boxes' words told.
  ui::CPanelMDI* startAtTheControlPanelOfANewAidTest() {
    start();
    if (HasFatalFailure()) return nullptr;
    if (!openTestMenuOnAid(office_)) {
      ADD_FAILURE() << "the test menu did not open on the aid: " << said();
      return nullptr;
    }
    auto* frame = dynamic_cast<ui::CPanelMDI*>(openControlPanelOnNewAidTest());
    if (!frame) ADD_FAILURE() << "no control panel opened for a new aid test: " << said();
    return frame;
  }

  // The same to the audiogram window of a new test of the office's client:
  // the test menu on the client, its New and the client tests window's
  // Audiogram item.
  ui::FrmUjoAud* startAtTheAudiogramOfANewClientTest() {
    start();
    if (HasFatalFailure()) return nullptr;
    if (!openTestMenuOnClient(office_)) {
      ADD_FAILURE() << "the test menu did not open on the client: " << said();
      return nullptr;
    }
    if (!newClientTest("mnuAudio")) {
      ADD_FAILURE() << "New gave no audiogram: " << said();
      return nullptr;
    }
    auto* window = dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow));
    if (!window) ADD_FAILURE() << "no audiogram window for a new client test: " << said();
    return window;
  }

  // The same to the response window of a new test of the office's aid: the
  // test menu on the aid and the launcher's first item.
  QWidget* startAtTheResponseWindowOfANewAidTest() {
    start();
    if (HasFatalFailure()) return nullptr;
    if (!openTestMenuOnAid(office_)) {
      ADD_FAILURE() << "the test menu did not open on the aid: " << said();
      return nullptr;
    }
    if (!newAidTest(1)) {
      ADD_FAILURE() << "New gave no response window: " << said();
      return nullptr;
    }
    QWidget* window = ui::windows().find("ujohit2");
    if (!window) ADD_FAILURE() << "no response window for a new aid test: " << said();
    return window;
  }

  // An instrument of its own, as a person starts it.
  std::unique_ptr<testing::RoadInstrument> instrument(int com, const std::string& model,
                                                      const std::vector<std::string>& options = {}) {
    auto road = std::make_unique<testing::RoadInstrument>(ORVALIS_YARVIX_INSTRUMENT, com, model, options);
    EXPECT_TRUE(road->started()) << model << " did not start";
    return road;
  }

  // What the boxes said, for a failed expectation.
  std::string said() const {
    std::string all;
    for (const std::string& t : boxes_.texts()) all += "[" + t + "] ";
    return all;
  }

  testing::TempProgramFolder folder_;
  ManualClock clock_;
  ScriptedMessageBoxes boxes_;
  RoadOffice office_;

 private:
  Clock* previousClock_ = nullptr;
};

// A road whose program knows nothing of an earlier road in the same process:
// no port open, no analyzer known yet, no test-menu position. An earlier
// road's would be taken for this one's.
class FreshLinkRoad : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    freshTestMenuAndLink();
  }
};

// A fresh road whose boxes are the real ones, answered by a person's clicks
// (`op_`) instead of the scripted answers.
class RoadAtTheBoxes : public FreshLinkRoad {
 protected:
  void SetUp() override {
    FreshLinkRoad::SetUp();
    op_ = std::make_unique<OperatorAtTheBoxes>();
  }
  void TearDown() override {
    op_.reset();
    RoadTest::TearDown();
  }

  std::unique_ptr<OperatorAtTheBoxes> op_;
};

}  // namespace orvalis::roads
