// IEC 118-7 and JIS tests in window I against the simulated analyzer and a
// temporary office database, offscreen: Get Test captures over the
// pseudo-terminal, a short reply asks Retry/Cancel, a block of the other kind
// is refused without touching the captured test, Save stores it, and the
// stored test opens again from both tabs of the test menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include "LinkHarness.h"
#include "OfficeFixture.h"
#include "coupler/CouplerTestSequences.h"
#include "instruments/YarvixCommandSet.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "link/InstrumentCommands.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "sim/coupler/IecJisTestBlocks.h"
#include "roads/RoadGraphReading.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "support/BeyondMarksRead.h"
#include "support/CouplerGraphReading.h"
#include "support/ProgramFolderSetUp.h"
#include "support/HeardCells.h"
#include "support/QtTestApp.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

void trigger(QWidget* window, const char* action) {
  QAction* a = findControl<QAction>(window, action);
  ASSERT_NE(a, nullptr) << action;
  a->trigger();
}

// The window's picture, and its graph's curve numbers read off it: each on
// its own, clear of the frame and of the other curves' lines, every curve
// shown keeping one.
void saveArtefact(QWidget* window, const char* name) {
  window->resize(1100, 700);
  QApplication::processEvents();
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_iecjis") / name).string()));
  const auto& symbols = shellTables().curveSlotSymbols;
  const std::set<int> shown = roads::tickedCurves(window, "chkCurve", 5);
  // The graph's legend (its curve boxes' captions) reads whole.
  for (int c : shown) {
    auto* box = findControl<QCheckBox>(window, "chkCurve", c - 1);
    EXPECT_EQ(testing::captionCutBy(box), "") << name << ": curve box " << box->text().toStdString();
  }
  roads::expectCurveNumbersReadWell(findControl<ui::CurveGraphWidget>(window, "picGraph"),
                                    std::vector<std::string>(symbols.begin(), symbols.end()), shown,
                                    std::filesystem::path(name).stem().string(),
                                    roads::curveColoursOfBoxes(window, "chkCurve", shown));
}

// The output of the input/output graph's first point (-1 without any).
double firstIOPoint() {
  const auto& data = ansi87::couplerWindows().testWindow.ioGraph.graphData;
  return data.empty() ? -1 : data.begin()->second;
}

QString box(QWidget* w, const char* name) { return findControl<QLineEdit>(w, name)->text(); }
QString cell(QWidget* w, const char* grid, int row, int col) {
  QTableWidget* table = findControl<QTableWidget>(w, grid);
  const QTableWidgetItem* item = table->item(row, col);
  return item ? item->text() : QString();
}

class IecJisWindows : public testing::LinkFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    // As the program starts: its pictures and its settings' curve colours.
    std::string error;
    ASSERT_TRUE(testing::setUpProgramFolderAsAtStart(settingsFile, error)) << error;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    couplerTestState() = CouplerTestState{};
    ansi87::couplerWindows().testSavedFlag = false;
    ansi87::resetCouplerWindows();
  }
  void TearDown() override {
    // A test left captured would ask to be saved when its window closes.
    couplerTestState().testCapturedFlag = false;
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  sim::InstrumentSimulator& analyzerWith(const char* model, const sim::IecJisBlockWriter& block) {
    sim::InstrumentSimulator& a = addInstrument(1, model);
    sim::installCouplerTestSequences(a);
    sim::setTestData(a, block.words());
    return a;
  }

  // A new test of `kind` in window I, as launcher items 6 and 7 open it.
  ui::CouplerTestWindow* newTestWindow(std::int32_t kind) {
    ui::openTestMenu();
    navigator::testMenuState().aidOutline.select(1);
    navigator::runTestMenuCommand("new", 1);
    auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
    if (!launcher) return nullptr;
    launcher->TestOptions(kind == testStateIec ? 6 : 7);
    return dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  ScriptedMessageBoxes boxes;
  std::int64_t ann = 0, aid = 0;
};

TEST_F(IecJisWindows, AnIecTestCapturedOverTheLinkAndSaved) {
  auto& analyzer = analyzerWith("Q9K", sim::iecFixtureBlock());
  ui::CouplerTestWindow* window = newTestWindow(testStateIec);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(couplerTestState().testState, testStateIec);

  trigger(window, "SSCommand3");  // Get Test
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(window->windowTitle(), "Orvalis - IEC 94 Test");
  EXPECT_EQ(box(window, "HRtg"), "37 dB.");
  EXPECT_EQ(box(window, "HHfa77"), "112 dB @ 1600 Hz");
  EXPECT_EQ(box(window, "HFogsrc"), " 60 @ 1600 Hz 45 dB");
  EXPECT_EQ(box(window, "HSpaFog"), "1.5% : 1600 Hz. at 70 dB.");
  EXPECT_EQ(box(window, "HCoil"), "1.5 %");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  EXPECT_TRUE(couplerTestState().newTestFlag);
  // The input/output graph follows the grid.
  EXPECT_EQ(firstIOPoint(), 87);
  bool read = false;
  for (const testing::Packet& p : packets(analyzer)) read = read || p.code == cmdReadTestData;
  EXPECT_TRUE(read);
  saveArtefact(window, "ujoansi2_iec_captured.png");

  // A reply that ends before word 288 is no block: Retry/Cancel, and Cancel
  // leaves the captured test as it was.
  sim::setTestData(analyzer, std::vector<std::int16_t>(200, 289));
  boxes.thenAnswer(BoxAnswer::Cancel);
  trigger(window, "SSCommand3");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(box(window, "HRtg"), "37 dB.");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);

  trigger(window, "mnuSave");
  EXPECT_EQ(boxes.count(), 1u) << boxes.last().text;
  ASSERT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 7 AND CliAidCode = ?", {aid}), 1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitPm2 WHERE HDstFr = 1600 AND HF1 IS NULL"), 1);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM CurveParam"), 4);

  // Nothing left to save: Exit asks nothing.
  trigger(window, "SSCommand2");
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
}

// The captured curves' data view, read by a screen reader: each level is
// heard at the frequency of its own curve's pair of columns and under its
// curve's title, never under the numbers of the table's rows and columns.
TEST_F(IecJisWindows, TheDataViewsLevelsAreHeardAtTheirFrequencyUnderTheirCurve) {
  analyzerWith("Q9K", sim::iecFixtureBlock());
  ui::CouplerTestWindow* window = newTestWindow(testStateIec);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand3");  // Get Test
  ASSERT_TRUE(boxes.asked().empty()) << boxes.last().text;
  trigger(window, "mnuData1");
  auto* data = dynamic_cast<ui::TestDataWindow*>(windows().find("ujoremhit"));
  ASSERT_NE(data, nullptr);
  auto* grid = findControl<QTableWidget>(data, "Grid4");
  ASSERT_NE(grid, nullptr);
  int levels = 0;
  for (int r = 2; r < grid->rowCount(); ++r)
    for (int c = 1; c < grid->columnCount(); c += 2) {
      const QString level = cell(data, "Grid4", r, c);
      if (level.isEmpty()) continue;
      ++levels;
      // The curves of one row stand at different frequencies: the row's
      // header says none, and the cell says its own with its level.
      const testing::HeardCell heard = testing::heardCell(grid, r, c);
      const QString place = heard.rowHeading.isEmpty() ? heard.name : heard.rowHeading + ", " + heard.name;
      EXPECT_EQ(place.toStdString(), (cell(data, "Grid4", r, c - 1) + " Hz, " + level).toStdString()) << r << "," << c;
      EXPECT_EQ(heard.columnHeading.toStdString(), (cell(data, "Grid4", 0, c).trimmed() + " (dB)").toStdString())
          << r << "," << c;
    }
  EXPECT_GT(levels, 100) << "the three curves' levels";
}

TEST_F(IecJisWindows, AJisTestFromTheLauncherToBothTabs) {
  auto& analyzer = analyzerWith("KL86", sim::jisFixtureBlock(true));
  ui::CouplerTestWindow* window = newTestWindow(testStateJis);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand3");
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(window->windowTitle(), "Orvalis - JIS 2000 Test");
  EXPECT_EQ(box(window, "HCoil"), "73.9 dB ");
  EXPECT_EQ(cell(window, "Grid1", 1, 0), " < 400");
  EXPECT_EQ(cell(window, "Grid1", 1, 1), " > 8000");
  EXPECT_EQ(cell(window, "Grid1", 0, 0), "F1 (Hz.)");

  // An IEC block in a JIS window is refused; the JIS test stays and is saved.
  sim::setTestData(analyzer, sim::iecFixtureBlock().words());
  trigger(window, "SSCommand3");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The data is not compatible with JIS Test. ");
  EXPECT_EQ(box(window, "HCoil"), "73.9 dB ");
  EXPECT_TRUE(couplerTestState().testCapturedFlag);
  findControl<QLineEdit>(window, "HComment")->setText("right aid");
  trigger(window, "mnuSave");
  EXPECT_EQ(boxes.count(), 1u) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitPm2 JOIN HitTest USING (HitCode) WHERE TstCode = ? AND HTestType = 8 "
                         "AND HF1 = 400 AND HF2 = 8000 AND HRsLim = 73.9 AND HDstFr IS NULL",
                         {tst}),
            1);
  trigger(window, "SSCommand2");
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));

  struct Tab {
    int tab;
    const char* name;
  };
  for (const Tab& t : {Tab{1, "hearing-aid tab"}, Tab{0, "client tab"}}) {
    boxes.clear();
    ui::openTestMenu(ann, aid);
    navigator::TestMenuState& menu = navigator::testMenuState();
    if (t.tab == 1) {
      menu.aidOutline.select(menu.aidOutline.find(3, tst));
      navigator::runTestMenuCommand("open", 1);
      navigator::runTestMenuCommand("open", 1);
    } else {
      menu.clientOutline.select(menu.clientOutline.find(4, tst));
      navigator::runTestMenuCommand("open", 0);
    }
    window = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
    ASSERT_NE(window, nullptr) << t.name;
    EXPECT_TRUE(boxes.asked().empty()) << t.name << ": " << boxes.last().text;
    // Captioned as the capture captioned it.
    EXPECT_EQ(window->windowTitle(), "Orvalis - JIS 2000 Test") << t.name;
    EXPECT_EQ(box(window, "HTType"), "JIS - 2000 Test") << t.name;
    EXPECT_EQ(box(window, "HComment"), "right aid") << t.name;
    EXPECT_EQ(box(window, "HCoil"), "73.9 dB ") << t.name;
    EXPECT_EQ(cell(window, "Grid1", 1, 0), " < 400") << t.name;
    EXPECT_EQ(cell(window, "Grid1", 1, 1), " > 8000") << t.name;
    EXPECT_TRUE(findControl<QWidget>(window, "IOGraph")->isVisibleTo(window)) << t.name;
    EXPECT_EQ(firstIOPoint(), 78.9) << t.name;
    auto* data = dynamic_cast<ui::TestDataWindow*>(windows().find("ujoremhit"));
    ASSERT_NE(data, nullptr);
    auto* grid4 = findControl<QTableWidget>(data, "Grid4");
    EXPECT_FALSE(grid4->isColumnHidden(5)) << t.name;
    EXPECT_TRUE(grid4->isColumnHidden(6)) << t.name;
    EXPECT_FALSE(findControl<QWidget>(data, "Grid6")->isVisibleTo(data)) << t.name;
    EXPECT_FALSE(findControl<QWidget>(data, "Label3")->isVisibleTo(data)) << t.name;
    EXPECT_TRUE(findControl<QWidget>(data, "Grid3")->isVisibleTo(data)) << t.name;
    if (t.tab == 1) saveArtefact(window, "ujoansi2_jis_reopened.png");
    trigger(window, "SSCommand2");
    EXPECT_TRUE(boxes.asked().empty()) << t.name;
  }
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 1);
}

// A JIS test as an office holds it: the full-on gain curve in dB of gain
// (23.0 dB at 200 Hz, 34.9 at 500 Hz, 38.1 at 4 kHz, 29.1 at 8 kHz) beside
// an OSPL90 of up to 110 dB SPL. The window's range takes in every curve
// (graph tops 120 down to 0, 10 dB under its 18 dB at 100 Hz); at every top the scroll bar gives, read off
// the window's picture, each curve reads at its levels where the window
// shows them, and where it runs beyond the window an arrow of its colour
// marks where it leaves, none of it drawn along the frame.
TEST_F(IecJisWindows, AFullOnGainUnderTheOspl90ReadsTrueAtEveryScrollPosition) {
  // Straight in log frequency between the office's levels (hundredths).
  const auto gainAt = [](int f) {
    const std::pair<double, double> anchors[] = {{100, 1800}, {200, 2300}, {500, 3490}, {1600, 4200},
                                                 {4000, 3810}, {8000, 2910}};
    for (std::size_t i = 0; i + 1 < std::size(anchors); ++i)
      if (f <= anchors[i + 1].first) {
        const double t = std::log(f / anchors[i].first) / std::log(anchors[i + 1].first / anchors[i].first);
        return static_cast<std::int16_t>(std::lround(anchors[i].second + t * (anchors[i + 1].second - anchors[i].second)));
      }
    return static_cast<std::int16_t>(anchors[std::size(anchors) - 1].second);
  };
  sim::IecJisBlockWriter block = sim::jisFixtureBlock(false);
  block.curve80(1, gainAt, 6000).set(sim::IecJisBlockWriter::kHeader[1], 0x4400);  // 80 points, gain values
  analyzerWith("KL82", block);
  ui::CouplerTestWindow* window = newTestWindow(testStateJis);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand3");  // Get Test
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  window->resize(1100, 700);
  auto* crvNum = findControl<QCheckBox>(window, "CrvNum");
  ASSERT_NE(crvNum, nullptr);
  if (crvNum->isChecked()) crvNum->click();  // the lines alone, no numbers over them

  const AnsiGraphModel& model = ansi87::couplerWindows().testWindow;
  EXPECT_EQ(model.vsbGraph.min, 120);
  EXPECT_EQ(model.vsbGraph.max, 0);
  const std::set<int> shown = roads::tickedCurves(window, "chkCurve", 5);
  ASSERT_EQ(shown, (std::set<int>{1, 2, 3}));
  const std::map<int, QRgb> colours = roads::curveColoursOfBoxes(window, "chkCurve", shown);
  const std::function<double(int)> levelOf[] = {[](int f) { return sim::jisOspl90At(f) / 100.0; },
                                                [&](int f) { return gainAt(f) / 100.0; },
                                                [](int f) { return sim::jisResponseAt(f) / 100.0; }};
  const char* names[] = {"the OSPL90", "the full-on gain", "the response"};

  auto* panel = window->findChild<ui::CouplerGraphPanel*>();
  ASSERT_NE(panel, nullptr);
  auto* bar = panel->findChild<QScrollBar*>("vsbGraph");
  ASSERT_NE(bar, nullptr);
  int tops = 0, beyond = 0;
  for (int position = bar->minimum(); position <= bar->maximum(); position += 10) {
    bar->setValue(position);
    const int top = model.vsbGraph.value;
    SCOPED_TRACE("graph top " + std::to_string(top));
    ++tops;
    const testing::CouplerGraphReading r = testing::readCouplerGraph(*panel);
    ASSERT_EQ(r.captions.size(), 13u);
    ASSERT_EQ(static_cast<int>(std::lround(r.levels.valueAt(r.graph.top()))), top);
    for (int c = 0; c < 3; ++c) {
      const QColor ink(colours.at(c + 1));
      testing::CurveAcrossWindow across{ink, {}, names[c]};
      for (int j = 0; j < 80; ++j) {
        const int f = (j + 1) * 100;
        const double v = levelOf[c](f);
        beyond += v > top || v < top - 60;
        across.points.push_back(QPointF(r.x(f), r.levels.at(v)));
      }
      for (const std::string& fault : testing::beyondFaults(r.image, across, r.levels.at(top), r.levels.at(top - 60),
                                                            r.graph.left(), r.graph.right(),
                                                            testing::BeyondArrowSize{10, 4, 24}))
        ADD_FAILURE() << fault;
      for (int f : {250, 500, 1000, 2000, 4000}) {
        const double v = levelOf[c](f);
        if (v > top - 1 || v < top - 59) continue;
        const auto rows = testing::inkRowsAt(r.image, static_cast<int>(std::lround(r.x(f))), ink, 1, r.graph);
        EXPECT_LE(testing::nearestRowDistance(rows, r.levels.at(v)), 2.0)
            << names[c] << " at " << f << " Hz should read " << v << " dB";
      }
    }
    if (top == 120 || top == 100)
      window->grab().save(QString::fromStdString(
          (testing::artefactFolder("coupler_iecjis") / ("ujoansi2_jis_gain_top" + std::to_string(top) + ".png")).string()));
  }
  EXPECT_EQ(tops, 13);
  EXPECT_GT(beyond, 0);
}

// One aid's full-on gain curve as the analyzer may send it: as the aid's
// output (its source level, 60 dB SPL, in it) or, its header saying so, as
// gain values. Either reads as the same full-on gain, 33.9 dB at the
// reference frequency, when captured and when opened again, and the
// reference test gain worked out from it (the analyzer reporting none) is
// the same.
TEST_F(IecJisWindows, AFullOnGainCurveReadsAsTheSameGainSentAsOutputOrAsGain) {
  struct Case {
    const char* name;
    bool gainValues;
  };
  for (const Case& c : {Case{"output levels", false}, Case{"gain values", true}}) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    sim::IecJisBlockWriter block = sim::jisFixtureBlock(false);
    block.set(7, -32768);  // no reference test gain from the analyzer
    if (c.gainValues)
      block.curve80(1, [](int f) { return static_cast<std::int16_t>(sim::jisFullOnAt(f) - 6000); }, 6000)
          .set(sim::IecJisBlockWriter::kHeader[1], 0x4400);  // 80 points, gain values
    analyzerWith("KL82", block);
    ui::CouplerTestWindow* window = newTestWindow(testStateJis);
    ASSERT_NE(window, nullptr);
    trigger(window, "SSCommand3");  // Get Test
    EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
    EXPECT_EQ(box(window, "HFogsrc"), " 60 @ 1000 Hz 33.9 dB");
    trigger(window, "mnuSave");
    const std::int64_t tst = navigator::testMenuState().currentTestCode;
    // The OSPL90 at 1000 Hz less 75 dB (30.9), 7 dB added, reaches the
    // full-on gain: the gain is the full-on gain less 7 dB.
    EXPECT_EQ(office->rows("SELECT COUNT(*) FROM HitPm2 JOIN HitTest USING (HitCode) WHERE TstCode = ? AND "
                           "HTgrtg = 26.9", {tst}), 1);
    trigger(window, "SSCommand2");
    ASSERT_FALSE(windows().isLoaded("ujoansi2"));

    ui::openTestMenu(ann, aid);
    navigator::TestMenuState& menu = navigator::testMenuState();
    menu.aidOutline.select(menu.aidOutline.find(3, tst));
    navigator::runTestMenuCommand("open", 1);
    navigator::runTestMenuCommand("open", 1);
    window = dynamic_cast<ui::CouplerTestWindow*>(windows().find("ujoansi2"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(box(window, "HFogsrc"), " 60 @ 1000 Hz 33.9 dB");
    trigger(window, "SSCommand2");
    windows().unloadAll();
  }
}

// Exit asks to save a captured test and saves it through the kind's saver;
// a capture after a save is a new unsaved test that asks again.
TEST_F(IecJisWindows, ExitAsksForEachUnsavedCapture) {
  analyzerWith("Q9K", sim::iecFixtureBlock());
  ui::CouplerTestWindow* window = newTestWindow(testStateIec);
  ASSERT_NE(window, nullptr);
  trigger(window, "SSCommand3");
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(window->exitTestScreen());
  EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);

  trigger(window, "mnuSave");
  ASSERT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 1);
  trigger(window, "SSCommand3");
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(window->exitTestScreen());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the test? ");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 7"), 2);
  EXPECT_FALSE(windows().isLoaded("ujoansi2"));
}

// Start New Test runs the test when the analyzer has it installed and then
// captures it; without it the operator is told and nothing changes.
TEST_F(IecJisWindows, StartNewTestRunsOnlyAnInstalledTest) {
  struct Case {
    std::int32_t kind;
    const char* model;
    std::uint16_t word1Bits;
    const char* refusal;  // nullptr: the test runs and is captured
    const char* title;
  };
  const Case cases[] = {
      {testStateIec, "Q9K", 0xFFFF, nullptr, "Orvalis - IEC 94 Test"},
      {testStateJis, "KL86", 0xFFFF, nullptr, "Orvalis - JIS 2000 Test"},
      {testStateIec, "Q9K", static_cast<std::uint16_t>(0xFFFF & ~0x0002), "IEC Test, is not installed in the analyzer.", nullptr},
      {testStateJis, "KL86", static_cast<std::uint16_t>(0xFFFF & ~0x0800), "JIS Test, is not installed in the analyzer.", nullptr},
  };
  for (const Case& k : cases) {
    auto& analyzer = addInstrument(1, sim::withTestBits(sim::yarvixProfile(k.model), k.word1Bits, 0xFFFF));
    sim::installCouplerTestSequences(analyzer);
    const bool iec = k.kind == testStateIec;
    sim::setTestDataOfState(analyzer, iec ? 3 : 4, (iec ? sim::iecFixtureBlock() : sim::jisFixtureBlock(true)).words());
    ui::CouplerTestWindow* window = newTestWindow(k.kind);
    ASSERT_NE(window, nullptr);
    boxes.clear();
    trigger(window, "SSCommand4");
    if (k.refusal) {
      ASSERT_FALSE(boxes.asked().empty()) << k.model;
      EXPECT_EQ(boxes.last().text, k.refusal);
      EXPECT_FALSE(couplerTestState().testCapturedFlag) << k.refusal;
    } else {
      for (const auto& asked : boxes.asked())
        EXPECT_EQ(asked.text.find("not"), std::string::npos) << k.model << ": " << asked.text;
      EXPECT_TRUE(couplerTestState().testCapturedFlag) << k.model;
      EXPECT_EQ(window->windowTitle(), k.title);
    }
    couplerTestState().testCapturedFlag = false;
    windows().unloadAll();
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulators.clear();
    linkState() = LinkState{};
  }
}

}  // namespace
}  // namespace orvalis
