// The office, the simulated analyzer and the test menu an ANSI S3.42-1992
// window test starts from: a client with one hearing aid, the analyzer on
// COM1 holding a finished test (level setting 2, battery 1.25 mA of type 12).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <tuple>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/Ansi92TestBlock.h"
#include "coupler/AnsiSequenceParameters.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/ansi92/Ansi92State.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "roads/RoadGraphReading.h"
#include "support/PictureReading.h"
#include "support/ProgramFolderSetUp.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis::testing {

class Ansi92WindowFixture : public LinkFixture {
 protected:
  void SetUp() override {
    qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<OfficeDatabase>();
    // As the program starts: its pictures and its settings' curve colours.
    std::string error;
    ASSERT_TRUE(setUpProgramFolderAsAtStart(settingsFile, error)) << error;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    ansi87::resetCouplerWindows();
    couplerTestState() = CouplerTestState{};
    ansi92::ansi92Flags() = ansi92::Ansi92Flags{};
    ansi92::resetAnsi92Window();
  }
  void TearDown() override {
    // A test left captured would ask to be saved when its window closes.
    ansi92::ansi92Flags() = ansi92::Ansi92Flags{};
    couplerTestState().testCapturedFlag = false;
    ui::windows().unloadAll();
    LinkFixture::TearDown();
  }

  sim::InstrumentSimulator& analyzer(const std::string& profile) {
    sim::InstrumentSimulator& a = addInstrument(1, sim::ansi92Profile(profile));
    sim::installCouplerTestSequences(a);
    sim::installSequenceParameters(a);
    sim::setTestData(a, sim::ansi92TestBlock());
    // The level setting the block's curves were measured at: its first
    // curve's source level, 50 dB SPL (setting 1), as the analyzer says.
    sim::setLevelSetting(a, 1);
    sim::setBatteryReply(a, 125, 12);
    return a;
  }

  // The launcher of the test menu's hearing-aid tab, on the aid.
  ui::LauncherWindow* launcher() {
    ui::openTestMenu();
    auto& state = navigator::testMenuState();
    state.aidOutline.select(state.aidOutline.find(2, aid));
    navigator::runTestMenuCommand("new", 1);
    return dynamic_cast<ui::LauncherWindow*>(ui::windows().find("HitTest2"));
  }

  // The launcher's "ANSI 92 Test": the new test's window.
  ui::FrmAnsi92* newAnsi92Window() {
    ui::LauncherWindow* l = launcher();
    EXPECT_NE(l, nullptr);
    if (!l) return nullptr;
    l->TestOptions(3);
    return dynamic_cast<ui::FrmAnsi92*>(ui::windows().find("FrmAnsi92"));
  }

  static QString box(QWidget* w, const char* name) { return ui::findControl<QLineEdit>(w, name)->text(); }
  long long rows(const std::string& sql, const jet::Params& params = {}) { return office->rows(sql, params); }
  // The window's picture; where it shows the curve graph, the graph's
  // numbers read off it: each on its own, clear of the frame and of the
  // other curves' lines, every curve shown keeping one.
  static void saveArtefact(QWidget* window, const char* name) {
    window->resize(1100, 720);
    QApplication::processEvents();
    window->grab().save(QString::fromStdString((artefactFolder("coupler_ansi92") / name).string()));
    auto* graph = ui::findControl<ui::CurveGraphWidget>(window, "picGraph");
    if (!graph) return;
    // The axis marks beside and under the graph run into none of its captions.
    for (const auto& [marks, count, captions, captionCount] :
         {std::tuple{"Line1", 6, "LblX", 6}, std::tuple{"Line2", 7, "LblY", 7}})
      for (int m = 0; m < count; ++m) {
        auto* mark = ui::findControl<QWidget>(window, marks, m);
        if (!mark || !mark->isVisible()) continue;
        const QRect at(mark->mapTo(window, QPoint(0, 0)), mark->size());
        for (int c = 0; c < captionCount; ++c) {
          auto* caption = ui::findControl<QLabel>(window, captions, c);
          if (!caption || !caption->isVisible() || caption->text().trimmed().isEmpty()) continue;
          EXPECT_FALSE(at.intersects(labelTextRect(caption, window)))
              << name << ": " << marks << "(" << m << ") runs into " << captions << "(" << c << ") \""
              << caption->text().toStdString() << "\"";
        }
      }
    const auto& symbols = shellTables().curveSlotSymbols;
    const std::set<int> shown = roads::tickedCurves(window, "chkCurve", 5);
    const std::string shot = std::filesystem::path(name).stem().string();
    roads::expectCurveNumbersReadWell(graph, std::vector<std::string>(symbols.begin(), symbols.end()), shown, shot,
                                      roads::curveColoursOfBoxes(window, "chkCurve", shown));
  }

  std::unique_ptr<OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

}  // namespace orvalis::testing
