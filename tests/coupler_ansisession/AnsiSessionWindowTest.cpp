// The session window offscreen: opened from the launcher's "ANSI 96 Test" for
// the test menu's aid, Get from the simulated analyzer shows the block's
// values, a refused setting change puts its control back, and screenshots of
// both tabs with curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <vector>
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/GraphCanvas.h"
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include "LinkHarness.h"
#include "support/HeardCells.h"
#include "OfficeFixture.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiSessionStore.h"
#include "ansisession/windows/ANSIMessagesFrm.h"
#include "ansisession/windows/AnsiSettingsForm.h"
#include <QLineEdit>
#include "ansisession/windows/NewANSIForm.h"
#include "ansisession/windows/ujoTestMesNew.h"
#include <QPointer>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QProgressBar>
#include "coupler/Ansi96TestBlock.h"
#include "coupler/AnsiLiveValues.h"
#include "link/InstrumentCommands.h"
#include "coupler/CouplerTestSequences.h"
#include "coupler/CouplerTestState.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/CurveNumbersRead.h"
#include "support/DrawnGraph.h"
#include "support/PdfPage.h"
#include "support/ProgramFolderSetUp.h"
#include "support/StoredTestDates.h"
#include <filesystem>
#include <map>
#include "support/QtTestApp.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/windows/LauncherWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis {
namespace {

using ui::findControl;
using ui::windows;

QString text(QWidget* window, const char* name) {
  auto* label = findControl<QLabel>(window, name);
  return label ? label->text() : QString("<missing %1>").arg(name);
}

// The operator at the prompt: answers each prompt as it comes, or does
// something else once at the first one.
class OperatorAtThePrompt {
 public:
  explicit OperatorAtThePrompt(std::function<void()> atFirstPrompt = {}) : atFirst_(std::move(atFirstPrompt)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* prompt = qobject_cast<ui::ANSIMessagesFrm*>(w);
        if (!prompt || !prompt->isVisible()) continue;
        ++prompts;
        if (atFirst_) {
          // Once only: what happens next is the road's business.
          auto act = std::move(atFirst_);
          atFirst_ = nullptr;
          act();
          return;
        }
        auto* live = findControl<QPushButton>(prompt, "cmdLiveContinue");
        (live && !live->isHidden() ? live : findControl<QPushButton>(prompt, "cmdLiveContinueNoAct"))->click();
      }
    });
    timer_.start();
  }
  int prompts = 0;

 private:
  QTimer timer_;
  std::function<void()> atFirst_;
};

ui::ujoTestMesNew* measuringWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<ui::ujoTestMesNew*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// Lets the run go on until its measuring window has closed and gone.
bool waitForTheRunToEnd() {
  QDeadlineTimer patience(60000);  // the run's own polls on a loaded machine
  while (ansi::measuringWindowOpen() && !patience.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !ansi::measuringWindowOpen();
}

class AnsiSessionWindow : public testing::LinkFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    LinkFixture::SetUp();
    office = std::make_unique<testing::OfficeDatabase>();
    shellState().settingsFilePath = settingsFile;
    ann = office->client("Ann", "Lee");
    aid = office->aid(ann, office->model(office->maker("Acme"), "M1"), "123", "R");
    couplerTestState() = CouplerTestState{};
    ansi::ansiSession() = ansi::AnsiSession{};
  }
  void TearDown() override {
    // The session's own close question is the tests' business, not the tear-down's.
    if (auto* w = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"))) w->screen().sessionChanged = false;
    windows().unloadAll();
    LinkFixture::TearDown();
  }

  // A KL82 (or another model) standing in the 1996 sequence with a finished test.
  sim::InstrumentSimulator& analyzerWithResult(const char* model = "KL82") {
    auto& s = addInstrument(1, sim::yarvixProfile(model));
    sim::installCouplerTestSequences(s);
    sim::setMenuState(s, {18, 0});
    // The ANSI S3.22-1996 block the simulated analyzer ships: one aid
    // measured once, its summary values those of its own curves.
    const std::vector<std::int16_t> block = sim::ansi96TestBlock();
    sim::setTestData(s, block);
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadTestSettings), {0});
    // An AGC aid with telecoil, HFA average, 2000 Hz I/O curve.
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadParameter), {18, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdQuery179), {22, 0});
    return s;
  }

  // A session of the aid from the launcher's "ANSI 96 Test" on a leveled
  // analyzer standing in the 1996 sequence, its live reading 23 dB.
  ui::NewANSIForm* sessionOnALeveledAnalyzer() {
    sim::InstrumentSimulator& s = analyzerWithResult();
    sim::installLiveValues(s);
    sim::setLiveValues(s, {2300});
    sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {1});
    return openFromLauncher(4);
  }

  ui::NewANSIForm* openFromLauncher(int item) {
    ui::openTestMenu(ann, aid);
    auto& state = navigator::testMenuState();
    state.aidOutline.select(1);
    navigator::runTestMenuCommand("new", 1);
    auto* launcher = dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"));
    EXPECT_NE(launcher, nullptr);
    if (!launcher) return nullptr;
    launcher->TestOptions(item);
    return dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
  }

  // The summary values the window shows, recomputed from the curves the
  // session read, as a person checking the screen against its data tab
  // would: the HFA averages (1000, 1600 and 2500 Hz) of the OSPL90, response
  // and SPLITS curves, the gain at 60 dB SPL in, the response limit 20 dB
  // under the response's HFA, F1 and F2 where the response crosses it, and
  // a battery current and distortion a working aid has.
  static void expectSummaryOfItsCurves(QWidget* window) {
    const ansi::AnsiSession& session = ansi::ansiSession();
    const auto hfaOf = [&](std::size_t c) {
      const auto& l = session.curves[c].level;
      return (static_cast<double>(l[9]) + l[15] + l[24]) / 3.0;
    };
    const auto shown = [&](const char* name) {
      bool ok = false;
      const double v = text(window, name).split(' ').first().toDouble(&ok);
      EXPECT_TRUE(ok) << name << ": " << text(window, name).toStdString();
      return v;
    };
    // (the analyzer averages the unrounded levels the session holds to 0.1 dB)
    constexpr double kRounding = 0.1;
    EXPECT_NEAR(shown("AnsiHFA"), hfaOf(0), kRounding) << "HFA OSPL90";
    EXPECT_NEAR(shown("AnsiRTGMeasured"), hfaOf(1) - 60, kRounding) << "reference test gain, 60 dB SPL in";
    EXPECT_NEAR(shown("AnsiRTGTarget"), shown("AnsiHFA") - 77, kRounding) << "HFA OSPL90 - 77";
    EXPECT_LE(std::abs(shown("AnsiRTGMeasured") - shown("AnsiRTGTarget")), 1.5) << "the aid set to its target";
    EXPECT_NEAR(shown("AnsiHFASPLITS"), hfaOf(2), kRounding) << "HFA SPLITS";
    const double limit = shown("AnsiRespLimit");
    EXPECT_NEAR(limit, hfaOf(1) - 20, kRounding) << "response limit";
    const double f1 = shown("AnsiF1Val"), f2 = shown("AnsiF2Val");
    ASSERT_LT(f1, f2);
    const auto& response = session.curves[1];
    for (std::size_t j = 0; j < response.level.size(); ++j) {
      const double f = response.frequency[j];
      if (f > f1 && f < f2) { EXPECT_GE(response.level[j], limit) << "the response under its limit inside F1-F2 at " << f; }
      if (f > 0 && f < f1) { EXPECT_LT(response.level[j], limit) << "the response reaches its limit below F1 at " << f; }
    }
    EXPECT_GT(shown("AnsiBattCurrent"), 0.2) << "mA";
    EXPECT_LT(shown("AnsiBattCurrent"), 5.0) << "mA";
    for (int k = 0; k < 3; ++k) {
      const std::string name = "AnsiDistVal(" + std::to_string(k) + ")";
      EXPECT_LT(shown(name.c_str()), 10.0) << name << " %";
    }
  }

  // A session run on the leveled analyzer with each prompt answered, then
  // saved: the stored test's code (0 when nothing was stored). Every window
  // is closed after it.
  std::int64_t storedSession() {
    ui::NewANSIForm* window = sessionOnALeveledAnalyzer();
    if (!window) return 0;
    {
      OperatorAtThePrompt operatorAtThePrompt;
      findControl<QPushButton>(window, "ansiRunButton")->click();
      if (!waitForTheRunToEnd() || operatorAtThePrompt.prompts == 0) return 0;
    }
    findControl<QAction>(window, "mnuSave")->trigger();
    EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
    const std::int64_t stored = navigator::testMenuState().currentTestCode;
    windows().unloadAll();
    return stored;
  }

  // Stored test `code` opened from the test menu in a session window.
  ui::NewANSIForm* reopenStored(std::int64_t code) {
    ansi::ansiSession() = ansi::AnsiSession{};
    ui::openExistingANSITest(code, ann, aid);
    auto* window = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
    EXPECT_NE(window, nullptr);
    if (window) window->show();
    return window;
  }

  // The aid type, a setting that shapes the measurement, changed in the
  // settings window with an arrow key.
  static void changeAidTypeIn(ui::AnsiSettingsForm* settings) {
    auto* aidType = findControl<QComboBox>(settings, "DefYarvixAidType");
    aidType->setFocus(Qt::TabFocusReason);
    QTest::keyClick(aidType, aidType->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
  }

  // The session window's Settings: the settings window over it.
  static ui::AnsiSettingsForm* settingsOver(ui::NewANSIForm* session) {
    findControl<QAction>(session, "mnuSettings")->trigger();
    return dynamic_cast<ui::AnsiSettingsForm*>(windows().find(ui::AnsiSettingsForm::kWindowName));
  }

  // A stored test as the office holds it: operator, date, time and notes.
  std::string testRow(std::int64_t code) {
    return office->db->scalar("SELECT COALESCE(TstUser, '') || '|' || TstDate || '|' || TstTime || '|' || "
                              "COALESCE(TstComment, '~') FROM Test WHERE TstCode = ?", {code}).asText();
  }
  std::int64_t newestTest() {
    return office->db->scalar("SELECT COALESCE(MAX(TstCode), 0) FROM Test WHERE CliAidCode = ?", {aid}).asInteger();
  }
  std::int64_t storedAidType(std::int64_t code) {
    return office->db->scalar("SELECT HitAidType FROM HitTest WHERE TstCode = ?", {code}).asInteger();
  }

  // Every way a person leaves the session shown.
  struct SessionWay {
    const char* name;
    std::function<void(ui::NewANSIForm*)> take;
  };
  std::vector<SessionWay> waysOutOf(std::int64_t stored) {
    const auto entry = [](const char* name) {
      return [name](ui::NewANSIForm* w) { findControl<QAction>(w, name)->trigger(); };
    };
    return {{"the close box", [](ui::NewANSIForm* w) { w->close(); }},
            {"File > Exit", entry("mnuExit")},
            {"File > New", entry("mnuNew")},
            {"the tool bar's New", entry("Toolbar1_new")},
            {"the test menu's New, ANSI 96 Test", [this](ui::NewANSIForm*) { openFromLauncher(4); }},
            {"the test menu's Open of the stored test",
             [this, stored](ui::NewANSIForm*) { ui::openExistingANSITest(stored, ann, aid); }}};
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  std::int64_t ann = 0, aid = 0;
};

// The window opened from the test menu has bound every hook of its screen.
TEST_F(AnsiSessionWindow, TheOpenWindowBindsEveryHookOfItsScreen) {
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  const HookList hooks = ansi::windowHookList(window->screen());
  for (const HookEntry& hook : hooks.entries()) EXPECT_TRUE(hook.set) << hook.name;
}

TEST_F(AnsiSessionWindow, TheLaunchersAnsi96TestThenGetShowsTheBlock) {
  // As a person sees it: the program's curve pictures in place and the
  // settings' defaults written, so the curves carry the symbols the legend
  // names.
  std::string error;
  ASSERT_TRUE(testing::setUpProgramFolderAsAtStart(settingsFile, error)) << error;
  analyzerWithResult();
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "ANSI Test");
  EXPECT_EQ(ansi::ansiSession().ansiType, ansi::ansi1996);
  EXPECT_EQ(couplerTestState().testState, testStateAnsi96);
  EXPECT_EQ(text(window, "TabCaption(0)"), "ANSI '96");
  EXPECT_TRUE(findControl<QAbstractButton>(window, "ANSITypeOpt(1)")->isChecked());
  EXPECT_EQ(ansi::ansiSession().aidModel, "M1");
  EXPECT_EQ(window->statusBar()->findChildren<QLabel*>().first()->text(), "Client: Ann Lee");
  EXPECT_FALSE(window->getSessionChanged());

  findControl<QPushButton>(window, "ansiGetButton")->click();
  EXPECT_TRUE(window->getSessionChanged());
  EXPECT_EQ(text(window, "AnsiHFA"), "109.4 dB");
  EXPECT_EQ(text(window, "AnsiRTGTarget"), "32.4 dB");
  EXPECT_EQ(text(window, "AnsiHFASPLITS"), "93.5 dB");
  EXPECT_EQ(text(window, "AnsiHFARSETS"), "1 dB");
  EXPECT_EQ(text(window, "AnsiHFARSETSLabel"), "STS");
  EXPECT_EQ(text(window, "AnsiF1Val"), "259");
  EXPECT_EQ(text(window, "AnsiDistVal(0)"), "1.2 %");
  EXPECT_EQ(text(window, "AnsiBattType"), "5A zinc");
  EXPECT_TRUE(findControl<QAbstractButton>(window, "ANSITelecoilOpt")->isChecked());
  EXPECT_TRUE(findControl<QAbstractButton>(window, "ANSIAidTypeOpt(2)")->isChecked());
  EXPECT_FALSE(ansi::ansiSession().measurementsCleared);
  expectSummaryOfItsCurves(window);
  auto* grid = findControl<QTableWidget>(window, "NALCurvesGrid1");
  EXPECT_EQ(grid->item(0, 1)->text(), "88");
  EXPECT_EQ(grid->item(0, 2)->text(), "60.5");
  EXPECT_FALSE(grid->isColumnHidden(3));
  auto* header = findControl<QTableWidget>(window, "NalCurvesHdrGrid1");
  EXPECT_EQ(header->item(1, 3)->text(), "3: SPLITS -S-");
  // A screen reader hears each value with its curve and its frequency.
  {
    const testing::HeardCell heard = testing::heardCell(grid, 0, 3);
    EXPECT_EQ(heard.columnHeading.toStdString(), "3: SPLITS -S-");
    EXPECT_EQ(heard.rowHeading.toStdString(), grid->item(0, 0)->text().trimmed().toStdString() + " Hz");
  }

  window->show();
  auto* tabs = findControl<QTabWidget>(window, "SSTab1");
  // Each curve carries the symbol its legend names, at its symbol points.
  std::map<std::string, int> symbols;
  auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_Ansi");
  ASSERT_NE(graph, nullptr);
  for (const GraphOp& op : graph->currentOps())
    if (op.kind == GraphOp::Kind::Picture) ++symbols[std::filesystem::path(op.path).filename().string()];
  for (const char* name : {"ANSI_OSPL90Crv.bmp", "ANSI_RESPCrv.bmp", "ANSI_SPLITSCrv.bmp"})
    EXPECT_GE(symbols[name], 4) << name;
  // The input/output curves' numbers, each read whole beside its own curve
  // (not over the curves, where it would name whichever runs nearest).
  {
    auto* io = findControl<ui::CurveGraphWidget>(window, "Grp_AnsiIO");
    ASSERT_NE(io, nullptr);
    const QImage image = io->grab().toImage();
    image.save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "NewANSIForm-io.png").string()));
    std::vector<testing::NumberPicture> known;
    std::map<int, QRgb> colours;
    for (int k = 0; k < 5; ++k) {
      known.push_back(testing::numberPicture(k + 1, ansi::ansiSession().ioNumberPicture[static_cast<std::size_t>(k)]));
      colours[k + 1] = findControl<QWidget>(window, "AnsiAttRelFreq", k)->palette().color(QPalette::WindowText).rgb();
    }
    const testing::ReadNumbers read = testing::readCurveNumbers(image, image.rect(), known);
    EXPECT_GE(read.numbers.size(), 5u);
    for (const std::string& fault :
         testing::curveNumberFaults(read, image.rect(), {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, &image, colours))
      ADD_FAILURE() << "input/output graph: " << fault;
    for (const std::string& fault : testing::numbersApartFromTheirCurves(image, read, colours, 2))
      ADD_FAILURE() << "input/output graph: " << fault;
  }
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "NewANSIForm-ansi.png").string()));
  tabs->setCurrentIndex(1);
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "NewANSIForm-data.png").string()));

  // Copy All puts the shown columns on the clipboard, tab and CR separated.
  std::string copied;
  ClipboardWriterOverride clipboard([&copied](const std::string& t, std::string&) {
    copied = t;
    return true;
  });
  findControl<QAction>(window, "mnuCopyAll")->trigger();
  EXPECT_TRUE(copied.starts_with("100\t88\t60.5\t65\r200\t94\t69.5\t73\r")) << copied.substr(0, 60);
  grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
  findControl<QAction>(window, "mnuCopySelection")->trigger();
  EXPECT_EQ(copied, "200\t94\r300\t97.5");

  // Closing a changed, unstored session asks; Cancel keeps it open.
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.last().title, "Save Session");
}

TEST_F(AnsiSessionWindow, ARefusedSettingChangePutsItsControlBack) {
  ui::NewANSIForm* window = openFromLauncher(9);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ansi::ansiSession().ansiType, ansi::ansi2003);
  ansi::ansiSession().measurementsCleared = false;
  ansi::ansiSession().osplMax = 112.0f;
  boxes.thenAnswer(BoxAnswer::Cancel);
  auto* telecoil = findControl<QCheckBox>(window, "ANSITelecoilOpt");
  telecoil->click();
  EXPECT_FALSE(telecoil->isChecked());
  EXPECT_FALSE(ansi::ansiSession().telecoil);
  boxes.thenAnswer(BoxAnswer::No);
  telecoil->click();
  EXPECT_TRUE(telecoil->isChecked());
  EXPECT_TRUE(ansi::ansiSession().telecoil);
  EXPECT_TRUE(window->screen().at("AnsiCurveSelection(2)").visible);
  EXPECT_FALSE(findControl<QCheckBox>(window, "AnsiCurveSelection(2)")->isHidden());
}

TEST_F(AnsiSessionWindow, GetWithoutAnAnalyzerSaysWhereItLooked) {
  shellState().analyzerPortIndex = 1;
  ui::NewANSIForm* window = openFromLauncher(2);
  ASSERT_NE(window, nullptr);
  findControl<QPushButton>(window, "ansiGetButton")->click();
  EXPECT_EQ(boxes.last().text,
            "Analyzer can not be found on COM Port 2. Please check  the 'Yarvix Communication Setup'");
  EXPECT_EQ(boxes.last().title, "Measurements");
  EXPECT_FALSE(window->getSessionChanged());
}

TEST_F(AnsiSessionWindow, ThePromptShowsTargetAndLiveGainInTheirColours) {
  auto& s = addInstrument(1, sim::yarvixProfile("Q3K"));
  sim::installCouplerTestSequences(s);
  sim::installLiveValues(s);
  std::vector<std::int16_t> block(1001, 0);
  block[12] = 2350;
  sim::setTestData(s, block);
  sim::setLiveValues(s, {2300, 2000});
  ASSERT_TRUE(openInstrumentPort(0) == linkOk);
  ansi::ansiSession().ansiType = ansi::ansi1996;
  ansi::AnsiPromptModel prompt;
  prompt.promptText = ansi::promptTextFor("Set hearing aid gain to match target reference test gain.");
  prompt.liveMode = true;
  prompt.showTarget = true;
  ui::ANSIMessagesFrm window(prompt);
  EXPECT_EQ(window.windowTitle(), "ANSI Test");
  EXPECT_EQ(text(&window, "LiveMsgPanel"),
            "Set hearing aid gain to match target reference test gain. Then click 'Continue' ");
  EXPECT_EQ(text(&window, "targetVal"), "23.5 dB");
  EXPECT_TRUE(findControl<QPushButton>(&window, "cmdLiveContinueNoAct")->isHidden());
  window.tick();
  EXPECT_EQ(text(&window, "measuredVal"), "23 dB");
  EXPECT_EQ(window.prompt().measuredColour, ansi::promptBlue);
  window.tick();
  EXPECT_EQ(text(&window, "measuredVal"), "20 dB");
  EXPECT_EQ(window.prompt().measuredColour, ansi::promptDarkRed);
  window.show();
  window.grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "ANSIMessagesFrm.png").string()));
  findControl<QPushButton>(&window, "cmdLiveContinue")->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);

  ansi::AnsiPromptModel plain;
  plain.promptText = ansi::promptTextFor("Set telecoil Off.");
  ui::ANSIMessagesFrm plainWindow(plain);
  EXPECT_TRUE(findControl<QWidget>(&plainWindow, "measarumentFrame")->isHidden());
  EXPECT_FALSE(findControl<QPushButton>(&plainWindow, "cmdLiveContinueNoAct")->isHidden());
}

TEST_F(AnsiSessionWindow, SaveStoresTheTestUnderItsAidAndTheMenuOpensItAgain) {
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  ansi::AnsiSession& s = ansi::ansiSession();
  s.hfaSelection = 6;
  s.notes = "after repair";
  s.curves[1].dataState = 5;
  s.curves[1].level[9] = 104.5f;
  s.measurementsCleared = false;
  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  ASSERT_GT(tst, 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE CliAidCode = " + std::to_string(aid) +
                         " AND TstTypeNo = 6"), 1);
  EXPECT_EQ(s.sessionStatus, 3);
  auto& outline = navigator::testMenuState().aidOutline;
  const int line = outline.find(3, tst);
  ASSERT_GE(line, 0);
  // The stored session holds nothing unsaved: closing asks nothing.
  ASSERT_TRUE(window->close());
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  windows().unloadAll();

  // Opening the stored test from the aid's outline shows it again.
  ui::openTestMenu(ann, aid);
  navigator::ShowHearingAidTests();
  auto& reopened = navigator::testMenuState().aidOutline;
  ASSERT_GE(reopened.find(3, tst), 0);
  reopened.select(reopened.find(3, tst));
  ansi::ansiSession() = ansi::AnsiSession{};
  navigator::Open_AidTest();
  navigator::Open_AidTest();
  auto* again = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(ansi::ansiSession().sessionStatus, 2);
  EXPECT_EQ(ansi::ansiSession().hfaSelection, 6);
  EXPECT_EQ(ansi::ansiSession().notes, "after repair");
  EXPECT_EQ(ansi::ansiSession().aidModel, "M1");
  EXPECT_TRUE(findControl<QAbstractButton>(again, "ANSITypeOpt(1)")->isChecked());

  // A test that is gone says so.
  windows().unloadAll();
  ui::openExistingANSITest(tst + 100, ann, aid);
  EXPECT_EQ(boxes.last().text, "Couldn't open the selected ANSI Test");
}

// The battery rows of a stored session read as the capture showed them: a
// battery test left off stores no battery whatever the analyzer's block
// holds, and a type the analyzer never reported stays empty.
struct BatteryCase {
  const char* name;
  const char* model;
  std::vector<std::uint16_t> batteryReply;  // none: a model that is not asked
  bool ticked;                              // the Battery box before Get
  bool shown;
  const char* type;
};
void PrintTo(const BatteryCase& c, std::ostream* os) { *os << c.name; }

class AnsiSessionBattery : public AnsiSessionWindow, public ::testing::WithParamInterface<BatteryCase> {
 protected:
  struct Battery {
    bool ticked, shown;
    QString current, type;
  };
  static Battery batteryOf(QWidget* window) {
    return Battery{findControl<QAbstractButton>(window, "ANSIBatteryOpt")->isChecked(),
                   !findControl<QLabel>(window, "AnsiBattCurrent")->isHidden() &&
                       !findControl<QLabel>(window, "AnsiBattType")->isHidden(),
                   text(window, "AnsiBattCurrent"), text(window, "AnsiBattType")};
  }
};

TEST_P(AnsiSessionBattery, ReadsAgainAsTheCaptureShowedIt) {
  const BatteryCase& c = GetParam();
  auto& analyzer = analyzerWithResult(c.model);
  if (!c.batteryReply.empty()) sim::setReplyData(analyzer, static_cast<std::uint16_t>(cmdQuery179), c.batteryReply);
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  auto* box = findControl<QAbstractButton>(window, "ANSIBatteryOpt");
  if (box->isChecked() != c.ticked) box->click();
  ASSERT_EQ(box->isChecked(), c.ticked);
  findControl<QPushButton>(window, "ansiGetButton")->click();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const Battery captured = batteryOf(window);
  EXPECT_EQ(captured.shown, c.shown);
  EXPECT_EQ(captured.ticked, c.shown);
  if (c.shown) {
    EXPECT_FALSE(captured.current.isEmpty());
    EXPECT_EQ(captured.type.toStdString(), c.type);
  }
  findControl<QAction>(window, "mnuSave")->trigger();
  ASSERT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  ASSERT_GT(tst, 0);
  windows().unloadAll();

  ansi::ansiSession() = ansi::AnsiSession{};
  ui::openExistingANSITest(tst, ann, aid);
  auto* again = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const Battery reopened = batteryOf(again);
  EXPECT_EQ(reopened.ticked, captured.ticked);
  EXPECT_EQ(reopened.shown, captured.shown);
  if (captured.shown) {
    EXPECT_EQ(reopened.current.toStdString(), captured.current.toStdString());
    EXPECT_EQ(reopened.type.toStdString(), captured.type.toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachBattery, AnsiSessionBattery,
    ::testing::Values(BatteryCase{"KL82ReportingA5AZinc", "KL82", {22, 0}, false, true, "5A zinc"},
                      BatteryCase{"KL82ReportingNoBattery", "KL82", {0, 0}, true, false, ""},
                      BatteryCase{"KL86WithTheBatteryTestOff", "KL86", {}, false, false, ""},
                      BatteryCase{"KL86WithTheBatteryTestOn", "KL86", {}, true, true, ""}),
    [](const ::testing::TestParamInfo<BatteryCase>& info) { return std::string(info.param.name); });

// The road a person takes: the launcher's "ANSI 96 Test", Run with every
// prompt answered, the results read when the measuring window closes, Save,
// and the test opened again from its aid with the same values.
TEST_F(AnsiSessionWindow, RunWithThePromptsAnsweredThenSaveAndReopen) {
  ui::NewANSIForm* window = sessionOnALeveledAnalyzer();
  ASSERT_NE(window, nullptr);

  // The operator answers each prompt as it comes.
  QStringList prompts;
  QTimer operatorAtThePrompt;
  operatorAtThePrompt.setInterval(5);
  QObject::connect(&operatorAtThePrompt, &QTimer::timeout, [&prompts] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* prompt = qobject_cast<ui::ANSIMessagesFrm*>(w);
      if (!prompt || !prompt->isVisible()) continue;
      prompts << text(prompt, "LiveMsgPanel");
      auto* live = findControl<QPushButton>(prompt, "cmdLiveContinue");
      (live && !live->isHidden() ? live : findControl<QPushButton>(prompt, "cmdLiveContinueNoAct"))->click();
    }
  });
  operatorAtThePrompt.start();

  findControl<QPushButton>(window, "ansiRunButton")->click();
  ASSERT_TRUE(ansi::measuringWindowOpen()) << (boxes.asked().empty() ? "" : boxes.last().text);
  QDeadlineTimer patience(60000);  // the run's own polls on a loaded machine
  while (ansi::measuringWindowOpen() && !patience.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  operatorAtThePrompt.stop();
  ASSERT_FALSE(ansi::measuringWindowOpen());
  EXPECT_EQ(prompts, (QStringList{"Set hearing aid gain to match target reference test gain. Then click 'Continue' ",
                                  "Set aid to telecoil and position for max output. Then click 'Continue' ",
                                  "Set aid to mic and place in chamber. Then click 'Continue' "}));
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  // The finished run's results reach the session window.
  EXPECT_EQ(text(window, "AnsiHFA"), "109.4 dB");
  EXPECT_EQ(text(window, "AnsiHFASPLITS"), "93.5 dB");
  EXPECT_FALSE(ansi::ansiSession().measurementsCleared);

  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  ASSERT_GT(tst, 0);
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE CliAidCode = " + std::to_string(aid) +
                         " AND TstTypeNo = 6"), 1);
  // New after Save asks nothing and stores no second test.
  EXPECT_FALSE(window->getSessionChanged());
  findControl<QAction>(window, "mnuNew")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test WHERE CliAidCode = " + std::to_string(aid) +
                         " AND TstTypeNo = 6"), 1);
  ASSERT_TRUE(window->close());
  windows().unloadAll();

  ui::openTestMenu(ann, aid);
  navigator::ShowHearingAidTests();
  auto& outline = navigator::testMenuState().aidOutline;
  ASSERT_GE(outline.find(3, tst), 0);
  outline.select(outline.find(3, tst));
  ansi::ansiSession() = ansi::AnsiSession{};
  navigator::Open_AidTest();
  navigator::Open_AidTest();
  auto* again = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(text(again, "AnsiHFA"), "109.4 dB");
  EXPECT_EQ(text(again, "AnsiHFASPLITS"), "93.5 dB");
  EXPECT_EQ(text(again, "AnsiF1Val"), "259");

  // Print puts the session's report on the report printer (a PDF here), on
  // the office's paper (A4 here, as the header settings say), all its ink
  // within it.
  const auto pdf = testing::artefactFolder("coupler_ansisession") / "ansi-session-window-print.pdf";
  std::filesystem::remove(pdf);
  reportHeaderGlobals().paperSizeCode = 9;
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  findControl<QAction>(again, "mnuPrint")->trigger();
  ::unsetenv("ORVALIS_PRINT_PDF");
  reportHeaderGlobals().paperSizeCode = 1;
  EXPECT_TRUE(std::filesystem::exists(pdf));
  for (const auto& box : boxes.asked()) EXPECT_FALSE(box.text.starts_with("PrintZRBTests_Error")) << box.text;
  EXPECT_NE(testing::pdfInfo(pdf).find("595 x 842 pts"), std::string::npos) << "not on A4";

  // The page's results block read as a person reads it: every value whole,
  // clear of the block's rules, and each distortion row's values on one
  // line at one size (a value set smaller on its own stands raised).
  const testing::PdfPage page = testing::readPdfPage(pdf, 1, 300);
  ASSERT_FALSE(page.image.isNull());
  for (const std::string& off : testing::inkOffThePrintableArea(page)) ADD_FAILURE() << off;
  for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  for (const char* value : {"7999", "259", "72.5", "46", "24.5", "%", "dB"}) {
    const std::vector<testing::PdfWord> found = page.find(value);
    ASSERT_FALSE(found.empty()) << value;
    for (const testing::PdfWord& w : found)
      EXPECT_FALSE(testing::ruleThrough(page.image, w))
          << "'" << value << "' at (" << w.box.left() << ", " << w.box.top() << ") touches a rule";
  }
  const std::vector<testing::PdfWord> thd = page.find("THD");
  ASSERT_EQ(thd.size(), 1u);
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"500", {"1.2", "%", "70", "dB"}}, {"800", {"2.1", "%", "70", "dB"}}, {"1600", {"0.9", "%", "65", "dB"}}};
  for (const auto& [frequency, values] : rows) {
    const testing::PdfWord* first = nullptr;
    for (const testing::PdfWord& w : page.words)
      if (w.text == frequency && w.centreY() > thd[0].box.bottom() && w.centreY() < thd[0].box.bottom() + 0.5 * page.dpi &&
          w.box.left() > thd[0].box.left() - 0.6 * page.dpi)
        first = &w;
    ASSERT_NE(first, nullptr) << frequency;
    std::vector<std::string> read;
    for (const testing::PdfWord& w : testing::wordsOnLineOf(page, *first, first->box.left() + 1.5 * page.dpi)) {
      read.push_back(w.text);
      EXPECT_NEAR(w.box.bottom(), first->box.bottom(), 1.0) << "'" << w.text << "' off the line of " << frequency;
      EXPECT_NEAR(w.box.height(), first->box.height(), 1.0) << "'" << w.text << "' not the size of " << frequency;
    }
    EXPECT_EQ(read, values) << frequency;
  }
}

TEST_F(AnsiSessionWindow, TheSettingsWindowsGetInfoAsksTheAnalyzer) {
  ansi::AnsiSessionScreen screen;
  ansi::ansiSession().analyzerModel = "typed by hand";
  ui::AnsiSettingsForm form;
  form.attach(screen);
  // Without an analyzer the boxes keep what they showed, without a message.
  findControl<QPushButton>(&form, "cmdGetAnalyzerInfo")->click();
  EXPECT_EQ(findControl<QLineEdit>(&form, "analyzerModel")->text(), "typed by hand");
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;

  addInstrument(1, sim::yarvixProfile("KL82"));
  findControl<QPushButton>(&form, "cmdGetAnalyzerInfo")->click();
  EXPECT_EQ(ansi::ansiSession().analyzerModelCode, modelKL82);
  EXPECT_NE(findControl<QLineEdit>(&form, "analyzerModel")->text(), "typed by hand");
  EXPECT_EQ(findControl<QLineEdit>(&form, "analyzerModel")->text().toStdString(), ansi::ansiSession().analyzerModel);
}

TEST_F(AnsiSessionWindow, TheMeasuringWindowPollsAndCancelReadsNothing) {
  analyzerWithResult();
  ansi::ansiSession().ansiType = ansi::ansi1996;
  ansi::ansiSession().analyzerModelCode = modelKL82;
  int redraws = 0;
  ansi::ansiSessionHooks().displayANSITest = [&redraws] { ++redraws; };
  QPointer<ui::ujoTestMesNew> window = new ui::ujoTestMesNew;
  window->show();
  EXPECT_TRUE(ansi::measuringWindowOpen());
  EXPECT_EQ(window->windowTitle(), "Measuring ...");
  EXPECT_EQ(text(window, "Label1"), "ANSI S3.22 - 96 Test In Progress");
  window->pollTick();
  EXPECT_EQ(findControl<QProgressBar>(window, "ProgressBar1")->value(), 30);
  window->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "ujoTestMesNew.png").string()));
  const float before = ansi::ansiSession().hfaOspl90;
  findControl<QPushButton>(window, "SSCommand1")->click();
  EXPECT_EQ(boxes.last().text, "ANSI test measurement has been canceled.");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(ansi::measuringWindowOpen());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(ansi::ansiSession().hfaOspl90, before);  // no results were read
  ansi::ansiSessionHooks().displayANSITest = nullptr;
}


// A run that does not complete reads nothing, whatever ended it: the
// analyzer runs no test (its panel taken by hand), or the run reaches its
// poll limit. The analyzer holds a finished test's block all the while; the
// session shows nothing of it, says the run measured nothing, and Save and
// Print refuse. An analyzer that stands still at one step is said in the
// measuring window within seconds, while the run goes on.
TEST_F(AnsiSessionWindow, ARunThatDoesNotCompleteReadsNothing) {
  struct Case {
    const char* name;
    std::function<void(sim::InstrumentSimulator&, ui::ujoTestMesNew&)> setUp;
    const char* box;
  };
  const Case cases[] = {
      {"the analyzer runs no test", [](sim::InstrumentSimulator& s, ui::ujoTestMesNew&) { sim::lockTestSequences(s, true); },
       "Analyzer does not support this test."},
      {"the poll limit",
       [](sim::InstrumentSimulator& s, ui::ujoTestMesNew& w) {
         sim::stallSequenceAt(s, 18, 0);
         w.run()->setTickCount(ansi::AnsiTestRun::kTickLimit - 3);
       },
       "Running Test is reached to Time Out before finishing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulators.clear();
    sim::InstrumentSimulator& s = analyzerWithResult();
    ASSERT_EQ(openInstrumentPort(shellState().analyzerPortIndex), linkOk);
    ansi::ansiSession() = ansi::AnsiSession{};
    ansi::ansiSession().ansiType = ansi::ansi1996;
    ansi::ansiSession().analyzerModelCode = modelKL82;
    boxes.clear();
    QPointer<ui::ujoTestMesNew> window = new ui::ujoTestMesNew;
    c.setUp(s, *window);
    window->show();
    for (int tick = 0; tick < 50 && window && ansi::measuringWindowOpen(); ++tick) {
      window->pollTick();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(ansi::measuringWindowOpen());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.box});
    EXPECT_FALSE(ansi::holdsMeasurement(ansi::ansiSession().measured())) << "a block read as measured";
    EXPECT_EQ(ansi::failedRunNoticeOfSession(), "The last run did not complete: nothing of it is shown or saved.");
    boxes.clear();
    EXPECT_FALSE(ansi::saveANSISession());
    ansi::AnsiSessionScreen screen;
    int printed = 0;
    screen.print = [&printed] { ++printed; };
    ansi::runSessionCommand(screen, "print");
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{ansi::kNothingMeasuredText, ansi::kNothingMeasuredToPrintText}));
    EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
    if (window) delete window;
  }

  // The analyzer stands at its first step: said within seconds.
  for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
  simulators.clear();
  sim::InstrumentSimulator& s = analyzerWithResult();
  ASSERT_EQ(openInstrumentPort(shellState().analyzerPortIndex), linkOk);
  sim::stallSequenceAt(s, 18, 0);
  QPointer<ui::ujoTestMesNew> window = new ui::ujoTestMesNew;
  window->show();
  auto* waiting = findControl<QLabel>(window, "lblWaiting");
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->isHidden());
  QDeadlineTimer patience(60000);  // the program's own five seconds on a loaded machine
  while (window && waiting->isHidden() && !patience.hasExpired()) {
    window->pollTick();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_FALSE(waiting->isHidden());
  EXPECT_TRUE(waiting->text().startsWith("The analyzer has stayed at one step of the test for ")) << waiting->text().toStdString();
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "ujoTestMesNew-waiting.png").string()));
  findControl<QPushButton>(window, "SSCommand1")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ansi::measuringWindowOpen());
}

bool noMeasuringWindowLeft() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<ui::ujoTestMesNew*>(w) || qobject_cast<ui::ANSIMessagesFrm*>(w)) return false;
  return true;
}

// Run on an analyzer that is not leveled: every answer to the leveling
// questions that does not go on leaves the window as it was, with no run.
TEST_F(AnsiSessionWindow, RunRefusedAtTheLevelingQuestionsStartsNothing) {
  struct Case {
    const char* name;
    std::vector<BoxAnswer> answers;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"Cancel at the first question", {BoxAnswer::Cancel},
       {"Analyzer is not leveled! Do you want to level the analyzer before starting the measurements?"}},
      {"Yes, and No when the leveling did not help", {BoxAnswer::Yes, BoxAnswer::No},
       {"Analyzer is not leveled! Do you want to level the analyzer before starting the measurements?",
        "Analyzer is still not leveled! Do you want to continue the measurements?"}},
  };
  sim::InstrumentSimulator& s = analyzerWithResult();
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {2});
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    for (BoxAnswer a : c.answers) boxes.thenAnswer(a);
    findControl<QPushButton>(window, "ansiRunButton")->click();
    EXPECT_FALSE(ansi::measuringWindowOpen());
    EXPECT_TRUE(noMeasuringWindowLeft());
    EXPECT_EQ(boxes.texts(), c.asked);
    EXPECT_EQ(text(window, "AnsiHFA"), "");
    // The window says the Run measured nothing.
    EXPECT_EQ(text(window, "lblRunNotice"), "The last run did not complete: nothing of it is shown or saved.");
    EXPECT_TRUE(findControl<QLabel>(window, "lblRunNotice")->isVisible());
  }
}

// Every way out of a running measurement, taken while the operator's first
// prompt is up (the prompt waits in an event loop of its own): the program
// lives, nothing is read or stored, the session window stays usable and Run
// runs again.
TEST_F(AnsiSessionWindow, EveryWayOutOfTheRunLeavesTheWindowUsable) {
  struct Case {
    const char* name;
    std::function<void()> wayOut;
  };
  const Case cases[] = {
      {"the measuring window's Cancel",
       [] { findControl<QPushButton>(measuringWindow(), "SSCommand1")->click(); }},
      {"Escape on the measuring window", [] { measuringWindow()->reject(); }},
      {"the measuring window closed", [] { measuringWindow()->close(); }},
  };
  sim::InstrumentSimulator& s = analyzerWithResult();
  sim::installLiveValues(s);
  sim::setLiveValues(s, {2300});
  // Not leveled: the operator answers No and measures all the same.
  sim::setReplyData(s, static_cast<std::uint16_t>(cmdReadLevelStatus), {2});
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  QPointer<ui::NewANSIForm> alive = window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    OperatorAtThePrompt operatorAtThePrompt(c.wayOut);
    findControl<QPushButton>(window, "ansiRunButton")->click();
    ASSERT_TRUE(ansi::measuringWindowOpen()) << ::testing::PrintToString(boxes.texts());
    ASSERT_TRUE(waitForTheRunToEnd());
    EXPECT_EQ(operatorAtThePrompt.prompts, 1);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(noMeasuringWindowLeft());
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                                 "Analyzer is not leveled! Do you want to level the analyzer before starting the "
                                 "measurements?",
                                 "ANSI test measurement has been canceled."}));
    EXPECT_EQ(text(window, "AnsiHFA"), "");  // nothing was read
    EXPECT_TRUE(ansi::ansiSession().measurementsCleared);
  }

  // The window runs again, to the end this time, and shows what was measured.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  {
    OperatorAtThePrompt operatorAtThePrompt;
    findControl<QPushButton>(window, "ansiRunButton")->click();
    ASSERT_TRUE(ansi::measuringWindowOpen());
    ASSERT_TRUE(waitForTheRunToEnd());
    EXPECT_EQ(operatorAtThePrompt.prompts, 3);
  }
  EXPECT_EQ(text(window, "AnsiHFA"), "109.4 dB");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
}

// Closing the session window while its run waits at a prompt stops the run
// first; the cancelled run measured nothing, so there is nothing to offer to
// save and the window closes.
TEST_F(AnsiSessionWindow, ClosingTheSessionWindowDuringARunStopsTheRunFirst) {
  ui::NewANSIForm* window = sessionOnALeveledAnalyzer();
  ASSERT_NE(window, nullptr);
  QPointer<ui::NewANSIForm> session = window;
  bool closed = false;
  boxes.alwaysAnswer("Do you want to save the new test?", BoxAnswer::No);
  OperatorAtThePrompt operatorAtThePrompt([&] { closed = session->close(); });
  findControl<QPushButton>(window, "ansiRunButton")->click();
  ASSERT_TRUE(waitForTheRunToEnd());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(noMeasuringWindowLeft());
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"ANSI test measurement has been canceled."}));
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
  EXPECT_FALSE(windows().isLoaded("NewANSIForm"));
}

// A stored session (run with each prompt answered, saved, opened again)
// whose note is typed in the settings window, which is left open: the
// session window's close box asks about the note; Cancel keeps the window
// and the note, Yes stores the session as a further test with the note
// (a save always adds one) and the test it was opened from stays as it was.
// A setting that shapes the measurement asks its own question, whether the
// measurements may be cleared, and nothing more.
TEST_F(AnsiSessionWindow, AStoredSessionsNoteIsAskedAboutAndYesStoresItAsAFurtherTest) {
  const std::int64_t stored = storedSession();
  ASSERT_GT(stored, 0);
  const auto storedRow = [&] { return testRow(stored); };
  const std::string asStored = storedRow();
  const auto tests = [&] { return office->rows("SELECT COUNT(*) FROM Test WHERE CliAidCode = " + std::to_string(aid)); };
  const auto reopen = [&] { return reopenStored(stored); };

  ui::NewANSIForm* again = reopen();
  ASSERT_NE(again, nullptr);
  ui::AnsiSettingsForm* settings = settingsOver(again);
  ASSERT_NE(settings, nullptr);
  auto* notes = findControl<QPlainTextEdit>(settings, "testNotes");
  ASSERT_NE(notes, nullptr);
  notes->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(notes, "Patient had a cold");
  const std::filesystem::path shots = testing::artefactFolder("coupler_ansisession");
  again->grab().save(QString::fromStdString((shots / "stored-session-window.png").string()));
  settings->grab().save(QString::fromStdString((shots / "stored-session-note-typed.png").string()));

  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(again->close());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes to the current session? ");
  EXPECT_EQ(boxes.last().title, "Save Session");
  EXPECT_EQ(tests(), 1);
  EXPECT_EQ(ansi::ansiSession().notes, "Patient had a cold");

  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(again->close());
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(tests(), 2);
  EXPECT_EQ(office->db->scalar("SELECT TstComment FROM Test WHERE CliAidCode = ? ORDER BY TstCode DESC LIMIT 1", {aid})
                .asText(),
            "Patient had a cold");
  EXPECT_EQ(storedRow(), asStored);
  windows().unloadAll();

  // The aid type, changed with the settings window left open: closing the
  // session asks whether the measurements may be cleared, and No clears
  // them; nothing is left to store or to ask about.
  again = reopen();
  ASSERT_NE(again, nullptr);
  settings = settingsOver(again);
  ASSERT_NE(settings, nullptr);
  auto* aidType = findControl<QComboBox>(settings, "DefYarvixAidType");
  ASSERT_NE(aidType, nullptr);
  aidType->setFocus(Qt::TabFocusReason);
  QTest::keyClick(aidType, aidType->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(again->close());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Changing this setting will clear the ANSI test screen. Do you "
                                                    "want to save the current measurements? Click 'Cancel' to abort "
                                                    "changes"});
  EXPECT_EQ(tests(), 2);
  EXPECT_EQ(storedRow(), asStored);
}

constexpr const char* kClearQuestion =
    "Changing this setting will clear the ANSI test screen. Do you want to save the current measurements? Click "
    "'Cancel' to abort changes";

// A test measured a while ago, opened again; in its settings window, left
// open, a note, an operator and another aid type. Every way out of the
// session, and Save and Save As New, first ask whether the measurements may
// be cleared. Cancel stops there: the session and the settings window stay
// with what was typed, nothing is stored. Yes stores the measurements as
// they were measured (under the aid type and the date and time of the
// measurement) with the note and the operator typed, then clears them. A new
// session's Yes keeps its note too.
TEST_F(AnsiSessionWindow, AClearingSettingAsksOnEveryWayOutAndYesStoresTheMeasurementsWithTheTyping) {
  const std::int64_t stored = storedSession();
  ASSERT_GT(stored, 0);
  office->db->execute("UPDATE Test SET TstDate = '2024-04-03', TstTime = '10:15:00' WHERE TstCode = ?", {stored});
  const std::string asStored = testRow(stored);
  const std::int64_t measuredAidType = storedAidType(stored);
  const std::string note = "Seen after a cold, tubing dried";
  std::vector<SessionWay> ways = waysOutOf(stored);
  ways.push_back({"File > Save", [](ui::NewANSIForm* w) { findControl<QAction>(w, "mnuSave")->trigger(); }});
  ways.push_back({"File > Save As New", [](ui::NewANSIForm* w) { findControl<QAction>(w, "mnuSaveAsNew")->trigger(); }});
  // Types into the settings window over `session`: its notes box afterwards.
  const auto typeInSettings = [&](ui::NewANSIForm* session, int& aidTypeShown) -> QPlainTextEdit* {
    ui::AnsiSettingsForm* settings = settingsOver(session);
    EXPECT_NE(settings, nullptr);
    if (!settings) return nullptr;
    auto* notes = findControl<QPlainTextEdit>(settings, "testNotes");
    notes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(notes, QString::fromStdString(note));
    findControl<QComboBox>(settings, "HOpr")->setEditText("Mara Lind");
    auto* aidType = findControl<QComboBox>(settings, "DefYarvixAidType");
    aidType->setFocus(Qt::TabFocusReason);
    QTest::keyClick(aidType, aidType->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
    aidTypeShown = aidType->currentIndex();
    return notes;
  };
  for (const SessionWay& way : ways) {
    SCOPED_TRACE(way.name);
    QPointer<ui::NewANSIForm> session = reopenStored(stored);
    ASSERT_FALSE(session.isNull());
    int aidTypeShown = -1;
    QPointer<QPlainTextEdit> notes = typeInSettings(session, aidTypeShown);
    ASSERT_FALSE(notes.isNull());
    const std::int64_t before = newestTest();

    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    way.take(session);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kClearQuestion});
    ASSERT_FALSE(session.isNull());
    EXPECT_TRUE(session->isVisible());
    ASSERT_FALSE(notes.isNull()) << "the settings window closed";
    EXPECT_TRUE(notes->window()->isVisible());
    EXPECT_EQ(notes->toPlainText().toStdString(), note);
    EXPECT_EQ(findControl<QComboBox>(notes->window(), "DefYarvixAidType")->currentIndex(), aidTypeShown);
    EXPECT_EQ(newestTest(), before);

    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    way.take(session);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kClearQuestion});
    const std::int64_t added = newestTest();
    ASSERT_NE(added, before);
    EXPECT_EQ(testRow(added), "Mara Lind|2024-04-03|10:15:00|" + note);
    EXPECT_EQ(storedAidType(added), measuredAidType);
    EXPECT_EQ(testRow(stored), asStored);
    windows().unloadAll();
  }

  // A new session, its result read and never stored.
  analyzerWithResult();
  ui::NewANSIForm* fresh = openFromLauncher(4);
  ASSERT_NE(fresh, nullptr);
  findControl<QPushButton>(fresh, "ansiGetButton")->click();
  const std::string readOn = ansi::ansiSession().testDate + "|" + ansi::ansiSession().testTime;
  int aidTypeShown = -1;
  ASSERT_NE(typeInSettings(fresh, aidTypeShown), nullptr);
  const std::int64_t before = newestTest();
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(fresh->close());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kClearQuestion});
  const std::int64_t added = newestTest();
  ASSERT_NE(added, before);
  EXPECT_EQ(testRow(added), "Mara Lind|" + readOn + "|" + note);
  EXPECT_EQ(storedAidType(added), measuredAidType);
}

// A note typed in the settings window of a test opened again, the window
// left open: each way out asks about it, and Cancel keeps the session and
// the settings window with the note. Save stores it without a question, the
// settings window still open, as a further test of the measurement's date
// and time; so does Yes when a setting changed in the session window offers
// to save the measurements before it clears them.
TEST_F(AnsiSessionWindow, ANoteInTheOpenSettingsWindowOutlivesCancelAndSaveStoresIt) {
  const std::int64_t stored = storedSession();
  ASSERT_GT(stored, 0);
  office->db->execute("UPDATE Test SET TstDate = '2023-11-20', TstTime = '16:45:00' WHERE TstCode = ?", {stored});
  const std::string asStored = testRow(stored);
  QPointer<ui::NewANSIForm> session = reopenStored(stored);
  ASSERT_FALSE(session.isNull());
  ui::AnsiSettingsForm* settings = settingsOver(session);
  ASSERT_NE(settings, nullptr);
  QPointer<QPlainTextEdit> notes = findControl<QPlainTextEdit>(settings, "testNotes");
  notes->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(notes, "Whistles at full volume");

  for (const SessionWay& way : waysOutOf(stored)) {
    SCOPED_TRACE(way.name);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    way.take(session);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save the changes to the current session? "});
    ASSERT_FALSE(session.isNull());
    EXPECT_TRUE(session->isVisible());
    ASSERT_FALSE(notes.isNull()) << "the settings window closed";
    EXPECT_TRUE(notes->window()->isVisible());
    EXPECT_EQ(notes->toPlainText(), "Whistles at full volume");
    EXPECT_EQ(newestTest(), stored);
  }
  ASSERT_FALSE(notes.isNull());
  notes->window()->grab().save(QString::fromStdString(
      (testing::artefactFolder("coupler_ansisession") / "stored-session-note-kept-after-cancel.png").string()));

  boxes.clear();
  findControl<QAction>(session, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t added = newestTest();
  ASSERT_NE(added, stored);
  const std::string operatorName = asStored.substr(0, asStored.find('|'));
  EXPECT_EQ(testRow(added), operatorName + "|2023-11-20|16:45:00|Whistles at full volume");
  EXPECT_EQ(testRow(stored), asStored);
  ASSERT_FALSE(notes.isNull());
  EXPECT_TRUE(notes->window()->isVisible());

  // More typed there, and a setting changed in the session window itself:
  // Yes at its question stores the measurements with what was typed.
  notes->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(notes, ", twice");
  QAbstractButton* otherAidType = nullptr;
  for (int i = 0; i < 4 && !otherAidType; ++i)
    if (auto* b = findControl<QAbstractButton>(session, "ANSIAidTypeOpt", i); !b->isChecked()) otherAidType = b;
  ASSERT_NE(otherAidType, nullptr);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  otherAidType->click();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Changing this setting will clear the ANSI test screen. Do you "
                                                    "want to save the current measurements?"});
  const std::int64_t again = newestTest();
  ASSERT_NE(again, added);
  EXPECT_EQ(testRow(again), operatorName + "|2023-11-20|16:45:00|Whistles at full volume, twice");

  boxes.clear();
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(newestTest(), again);
}

// A stored test whose row holds its date and time as an older office or a
// merged file left them, opened again, a note typed in its settings window
// and saved: the further test is filed under the day and time the office
// reads from the row, in the stored form; a date no one can read, or none,
// is kept as it stands, never made today. The test opened stays as it was.
TEST_F(AnsiSessionWindow, ASessionOpenedAgainIsSavedWithTheDayAndTimeItsRowHolds) {
  const std::int64_t stored = storedSession();
  ASSERT_GT(stored, 0);
  const auto row = [&](std::int64_t code) {
    return office->db->scalar("SELECT COALESCE(TstDate, '~') || '|' || COALESCE(TstTime, '~') FROM Test "
                              "WHERE TstCode = ?", {code}).asText();
  };
  const auto savedAgain = [&](const jet::Value& date, const jet::Value& time) {
    office->db->execute("UPDATE Test SET TstDate = ?, TstTime = ? WHERE TstCode = ?", {date, time, stored});
    const std::string asStored = row(stored);
    QPointer<ui::NewANSIForm> session = reopenStored(stored);
    if (session.isNull()) return std::string("no session window");
    ui::AnsiSettingsForm* settings = settingsOver(session);
    if (!settings) return std::string("no settings window");
    auto* notes = findControl<QPlainTextEdit>(settings, "testNotes");
    notes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(notes, " seen again");
    const std::int64_t before = newestTest();
    boxes.clear();
    findControl<QAction>(session, "mnuSave")->trigger();
    EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
    EXPECT_EQ(row(stored), asStored);
    const std::int64_t added = newestTest();
    windows().unloadAll();
    return added == before ? std::string("nothing saved") : row(added);
  };
  const testing::GeneralDateFormatKept kept;
  for (const testing::StoredTestDate& c : testing::kStoredTestDates) {
    SCOPED_TRACE(std::string(c.dateFormat) + " " + c.date + " " + c.time);
    shellState().generalDateFormat = c.dateFormat;
    EXPECT_EQ(savedAgain(jet::Value(c.date), jet::Value(c.time)), std::string(c.readDate) + "|" + c.readTime);
  }
  shellState().generalDateFormat = "dd/mm/yyyy";
  EXPECT_EQ(savedAgain(jet::Value(), jet::Value("14:05:00")), "~|14:05:00");
}

// The session has one ear, whichever window says it. A session of an aid
// fitted to the right ear is of the right ear: the status bar and the
// settings window say so. Left chosen in the settings window: the status bar
// says Left, New keeps it, the run tells the analyzer the left ear, and the
// page prints it. Saved and opened again, the session is of its aid's ear
// once more; opened for an aid whose row names no one ear, of the session
// defaults' ear (Left).
TEST_F(AnsiSessionWindow, TheStatusBarTheSettingsWindowTheRunAndThePageSayTheSessionsOneEar) {
  ui::NewANSIForm* window = sessionOnALeveledAnalyzer();
  ASSERT_NE(window, nullptr);
  // The ear the status bar says and the one the settings window has chosen.
  const auto earsShown = [&](ui::NewANSIForm* session) {
    const QString status = findControl<QLabel>(session, "Panels", 2)->text();
    ui::AnsiSettingsForm* settings = settingsOver(session);
    if (!settings) return std::string("no settings window");
    const bool right = findControl<QRadioButton>(settings, "DefEar", 1)->isChecked();
    const bool left = findControl<QRadioButton>(settings, "DefEar", 0)->isChecked();
    settings->close();
    const std::string chosen = right == left ? "neither" : right ? "Right" : "Left";
    return status.mid(status.lastIndexOf("Ear: ") + 5).toStdString() + " / " + chosen;
  };
  // The word the printed page's EAR line says.
  const auto printedEar = [&](ui::NewANSIForm* session, const char* file) {
    const auto pdf = testing::artefactFolder("coupler_ansisession") / file;
    std::filesystem::remove(pdf);
    ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
    findControl<QAction>(session, "mnuPrint")->trigger();
    ::unsetenv("ORVALIS_PRINT_PDF");
    const testing::PdfPage page = testing::readPdfPage(pdf, 1, 150);
    const std::vector<testing::PdfWord> label = page.find("EAR:");
    if (label.size() != 1) return std::string("no EAR line");
    const std::vector<testing::PdfWord> line = testing::wordsOnLineOf(page, label.front(), label.front().box.right() + page.dpi);
    const auto next = std::min_element(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
    return next == line.end() ? std::string("nothing") : next->text;
  };
  EXPECT_EQ(earsShown(window), "Right / Right");

  ui::AnsiSettingsForm* settings = settingsOver(window);
  ASSERT_NE(settings, nullptr);
  findControl<QRadioButton>(settings, "DefEar", 0)->click();
  settings->grab().save(QString::fromStdString(
      (testing::artefactFolder("coupler_ansisession") / "ansi-settings-left-ear-chosen.png").string()));
  settings->close();
  EXPECT_EQ(earsShown(window), "Left / Left");
  findControl<QAction>(window, "mnuNew")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  EXPECT_EQ(earsShown(window), "Left / Left");
  {
    OperatorAtThePrompt operatorAtThePrompt;
    findControl<QPushButton>(window, "ansiRunButton")->click();
    ASSERT_TRUE(waitForTheRunToEnd());
  }
  // The parameter block the run sent names the ear: 1 left, 2 right.
  std::vector<std::uint16_t> earWords;
  for (const testing::Packet& p : packets(*simulators[1]))
    if (p.code == static_cast<std::uint16_t>(cmdSetSignalParameters) && p.data.size() > 6) earWords.push_back(p.data[6]);
  EXPECT_EQ(earWords, std::vector<std::uint16_t>{1});
  EXPECT_EQ(earsShown(window), "Left / Left");
  window->grab().save(QString::fromStdString(
      (testing::artefactFolder("coupler_ansisession") / "ansi-session-left-ear-status.png").string()));
  EXPECT_EQ(printedEar(window, "ansi-session-left-ear.pdf"), "left");

  findControl<QAction>(window, "mnuSave")->trigger();
  const std::int64_t stored = navigator::testMenuState().currentTestCode;
  ASSERT_GT(stored, 0);
  windows().unloadAll();
  ui::NewANSIForm* again = reopenStored(stored);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(earsShown(again), "Right / Right");
  again->grab().save(QString::fromStdString(
      (testing::artefactFolder("coupler_ansisession") / "ansi-session-reopened-right-ear-status.png").string()));
  EXPECT_EQ(printedEar(again, "ansi-session-reopened-right-ear.pdf"), "Right");
  windows().unloadAll();

  office->db->execute("UPDATE CliAid SET AidEar = 'B' WHERE CliAidCode = ?", {aid});
  ui::NewANSIForm* bothEars = reopenStored(stored);
  ASSERT_NE(bothEars, nullptr);
  EXPECT_EQ(earsShown(bothEars), "Left / Left");
}

// A session with an unsaved result asks before the launcher starts one for
// another aid: Cancel keeps it, No drops it, and the window then names the
// new client and aid.
TEST_F(AnsiSessionWindow, AnUnsavedSessionAsksBeforeAnotherAidsSessionReplacesIt) {
  analyzerWithResult();
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  findControl<QPushButton>(window, "ansiGetButton")->click();
  ASSERT_TRUE(window->getSessionChanged());
  ASSERT_EQ(text(window, "AnsiHFA"), "109.4 dB");

  const std::int64_t bob = office->client("Bob", "Ray");
  const std::int64_t bobsAid = office->aid(bob, office->model(office->maker("Brill"), "B2"), "777", "L");
  auto launchFor = [&](std::int64_t client, std::int64_t clientAid) {
    ui::openTestMenu(client, clientAid);
    navigator::testMenuState().aidOutline.select(1);
    navigator::runTestMenuCommand("new", 1);
    dynamic_cast<ui::LauncherWindow*>(windows().find("HitTest2"))->TestOptions(4);
  };

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  launchFor(bob, bobsAid);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the new test?");
  EXPECT_EQ(text(window, "AnsiHFA"), "109.4 dB");
  EXPECT_EQ(ansi::ansiSession().clientAidCode, aid);
  EXPECT_EQ(window->statusBar()->findChildren<QLabel*>().first()->text(), "Client: Ann Lee");

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  launchFor(bob, bobsAid);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save the new test?"});
  auto* again = dynamic_cast<ui::NewANSIForm*>(windows().find("NewANSIForm"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ansi::ansiSession().clientAidCode, bobsAid);
  EXPECT_FALSE(again->getSessionChanged());
  EXPECT_EQ(again->statusBar()->findChildren<QLabel*>().first()->text(), "Client: Bob Ray");
  EXPECT_EQ(again->statusBar()->findChildren<QLabel*>().at(1)->text(), "Aid: Brill B2 777. Ear: Left");
  EXPECT_EQ(office->rows("SELECT COUNT(*) FROM Test"), 0);
}

// Both graphs as drawn: each caption's centre lies on the grid line of the
// value it names, before and after the response graph is scrolled.
TEST_F(AnsiSessionWindow, GraphCaptionsSitOnTheirGridLines) {
  ui::NewANSIForm* window = openFromLauncher(4);
  ASSERT_NE(window, nullptr);
  window->show();
  const auto settle = [] {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  settle();
  const auto centre = [&](ui::CurveGraphWidget* graph, QLabel* label) {
    return QPointF(graph->mapFrom(window, label->mapTo(window, QRectF(label->rect()).center())));
  };
  // `unitOf(text)` is where the caption's value lies in the graph's units.
  const auto checkAxis = [&](ui::CurveGraphWidget* graph, const char* name, int first, int last, bool levels,
                             const std::function<double(double)>& unitOf) {
    const testing::DrawnGraph d = testing::drawnOn(*graph);
    ASSERT_NE(d.bottom, d.top);
    for (int i = first; i <= last; ++i) {
      auto* label = findControl<QLabel>(window, name, i);
      ASSERT_NE(label, nullptr) << name << i;
      bool ok = false;
      const double value = label->text().trimmed().toDouble(&ok);
      ASSERT_TRUE(ok) << label->text().toStdString();
      const double unit = unitOf(value);
      const std::vector<double>& lines = levels ? d.rows : d.columns;
      EXPECT_TRUE(testing::holds(lines, unit)) << name << i << " names no drawn line";
      // (the graph's frame, inside any room the picture leaves round it)
      const QRectF frame = graph->frameRect();
      if (levels)
        EXPECT_NEAR(centre(graph, label).y(), frame.top() + (unit - d.top) / (d.bottom - d.top) * frame.height(), 1.0)
            << name << i;
      else
        EXPECT_NEAR(centre(graph, label).x(), frame.left() + (unit - d.left) / (d.right - d.left) * frame.width(), 1.5)
            << name << i;
    }
  };
  auto* response = findControl<ui::CurveGraphWidget>(window, "Grp_Ansi");
  auto* io = findControl<ui::CurveGraphWidget>(window, "Grp_AnsiIO");
  ASSERT_NE(response, nullptr);
  ASSERT_NE(io, nullptr);
  const auto checkAll = [&] {
    const int scroll = window->screen().graphScroll, top = window->screen().ioTop;
    checkAxis(response, "LblY_ANSI", 1, 9, true, [&](double v) { return ansi::responseLevelY(int(v), scroll); });
    // 125 Hz is the graph's left edge, drawn as its frame.
    checkAxis(response, "LblX_ANSI", 1, 7, false, [](double kHz) { return ansi::responseFrequencyX(int(kHz * 1000)); });
    checkAxis(io, "LblY_ANSI_IO", 0, 4, true, [&](double v) { return ansi::ioOutputY(int(v), top); });
    checkAxis(io, "LblX_ANSI_IO", 1, 5, false, [](double v) { return ansi::ioInputX(int(v)); });
  };
  checkAll();
  auto* bar = findControl<QScrollBar>(window, "vsbGraphANSI");
  ASSERT_NE(bar, nullptr);
  const QString before = findControl<QLabel>(window, "LblY_ANSI", 9)->text();
  bar->setValue(bar->value() == 0 ? 30 : 0);
  settle();
  EXPECT_NE(findControl<QLabel>(window, "LblY_ANSI", 9)->text(), before);
  checkAll();
}

// The settings window opened before a Get and left untouched: the Get
// replaces the session's settings with the analyzer's, the window shows them,
// and Save stores what the analyzer reported, not what the window showed
// when it opened.
TEST_F(AnsiSessionWindow, AnUntouchedSettingsWindowLeavesTheAnalyzersSettingsToTheSave) {
  analyzerWithResult();
  ui::NewANSIForm* w = openFromLauncher(4);
  ASSERT_NE(w, nullptr);
  ui::AnsiSettingsForm* settings = settingsOver(w);
  ASSERT_NE(settings, nullptr);
  auto* telecoil = findControl<QCheckBox>(settings, "ANSITelecoilOpt");
  ASSERT_FALSE(telecoil->isChecked()) << "the fixture's analyzer must report a telecoil the window does not show yet";
  findControl<QPushButton>(w, "ansiGetButton")->click();
  const ansi::AnsiSession measured = ansi::ansiSession();
  ASSERT_TRUE(measured.telecoil);
  EXPECT_TRUE(telecoil->isChecked()) << "the settings window still shows the settings the Get replaced";
  boxes.clear();
  findControl<QAction>(w, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
  const std::int64_t added = newestTest();
  EXPECT_EQ(office->db->scalar("SELECT HCoilSn FROM HitPm1 JOIN HitTest USING (HitCode) WHERE TstCode = ?", {added})
                .asText(),
            "1");
  EXPECT_EQ(storedAidType(added), measured.aidType);
  EXPECT_EQ(ansi::ansiSession().telecoil, measured.telecoil);
  EXPECT_EQ(ansi::ansiSession().hfaSelection, measured.hfaSelection);
}

// What a save took from the settings window is the session's from then on:
// a later save or way out neither asks about it again nor puts it back over
// what the session holds (a new result, the operator as the personnel spells
// it).
TEST_F(AnsiSessionWindow, TypingASaveTookFromTheSettingsWindowIsNotAskedAboutAgain) {
  struct Case {
    const char* what;
    std::function<void(ui::AnsiSettingsForm*)> type;
    bool firstSaveAsks;  // the clear question, answered Yes
    // The second step; true when it should store a further test.
    std::function<bool(ui::NewANSIForm*)> then;
  };
  const Case cases[] = {
      {"an aid type applied at the first save, then a new Get and Save", changeAidTypeIn, true,
       [](ui::NewANSIForm* w) {
         findControl<QPushButton>(w, "ansiGetButton")->click();
         findControl<QAction>(w, "mnuSave")->trigger();
         return true;
       }},
      {"an operator typed with a trailing blank, then closing",
       [](ui::AnsiSettingsForm* settings) { findControl<QComboBox>(settings, "HOpr")->setEditText("Mara Lind "); },
       false, [](ui::NewANSIForm* w) {
         EXPECT_TRUE(w->close());
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    analyzerWithResult();
    QPointer<ui::NewANSIForm> w = openFromLauncher(4);
    ASSERT_FALSE(w.isNull());
    findControl<QPushButton>(w, "ansiGetButton")->click();
    ui::AnsiSettingsForm* settings = settingsOver(w);
    ASSERT_NE(settings, nullptr);
    c.type(settings);
    boxes.clear();
    if (c.firstSaveAsks) boxes.thenAnswer(BoxAnswer::Yes);
    findControl<QAction>(w, "mnuSave")->trigger();
    EXPECT_EQ(boxes.count(), c.firstSaveAsks ? 1u : 0u);
    const std::int64_t first = newestTest();
    ASSERT_GT(first, 0);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    const bool stores = c.then(w);
    EXPECT_TRUE(boxes.texts().empty()) << boxes.last().text;
    if (stores) {
      EXPECT_NE(newestTest(), first) << "the new result was not stored";
      EXPECT_TRUE(ansi::holdsMeasurement(ansi::ansiSession().measured())) << "the save cleared the new result";
    } else {
      EXPECT_EQ(newestTest(), first) << "the same test was stored twice";
    }
    if (!w.isNull()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The main menu's Exit closes every window: the settings window over a
// session is left to the session window, whose close takes in its typing
// first, so Cancel at the clear question stops the exit with the note still
// typed, and Yes stores it.
TEST_F(AnsiSessionWindow, ClosingEveryWindowLeavesTheSettingsWindowToItsSession) {
  struct Case {
    const char* what;
    std::function<ui::NewANSIForm*()> open;
  };
  const Case cases[] = {
      {"a session read from the analyzer",
       [this] {
         analyzerWithResult();
         ui::NewANSIForm* w = openFromLauncher(4);
         if (w) findControl<QPushButton>(w, "ansiGetButton")->click();
         return w;
       }},
      {"a stored test opened again", [this] { return reopenStored(storedSession()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    QPointer<ui::NewANSIForm> w = c.open();
    ASSERT_FALSE(w.isNull());
    ui::AnsiSettingsForm* settings = settingsOver(w);
    ASSERT_NE(settings, nullptr);
    findControl<QPlainTextEdit>(settings, "testNotes")->setPlainText("Feedback at 2 kHz");
    changeAidTypeIn(settings);
    const std::int64_t before = newestTest();

    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    EXPECT_FALSE(ui::windows().unloadAllBut(nullptr));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.last().text.find("Changing this setting will clear"), std::string::npos) << boxes.last().text;
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(ui::windows().isLoaded(ui::AnsiSettingsForm::kWindowName));
    EXPECT_EQ(findControl<QPlainTextEdit>(settings, "testNotes")->toPlainText(), "Feedback at 2 kHz");
    EXPECT_EQ(newestTest(), before);

    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(ui::windows().unloadAllBut(nullptr));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_NE(newestTest(), before);
    EXPECT_EQ(office->db->scalar("SELECT TstComment FROM Test WHERE TstCode = ?", {newestTest()}).asText(),
              "Feedback at 2 kHz");
  }
}

// A change of a setting that shapes the measurement waits in the settings
// window; the session window's own telecoil option is clicked: one clear
// question, whose Yes stores the measurements once.
TEST_F(AnsiSessionWindow, OneClickAsksOneClearQuestionWithAChangeWaitingInTheSettingsWindow) {
  analyzerWithResult();
  ui::NewANSIForm* w = openFromLauncher(4);
  ASSERT_NE(w, nullptr);
  findControl<QPushButton>(w, "ansiGetButton")->click();
  ui::AnsiSettingsForm* settings = settingsOver(w);
  ASSERT_NE(settings, nullptr);
  changeAidTypeIn(settings);
  const std::int64_t before = newestTest();
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  boxes.thenAnswer(BoxAnswer::Yes);
  findControl<QAbstractButton>(w, "ANSITelecoilOpt")->click();
  EXPECT_EQ(boxes.count(), 1u) << boxes.last().text;
  EXPECT_NE(newestTest(), before);
  EXPECT_EQ(office->db->scalar("SELECT COUNT(*) FROM Test WHERE TstCode > ?", {before}).asText(), "1");
}

// Save As New on a stored test opened again, a change that shapes the
// measurement waiting in the settings window: Yes at its clear question
// stores the measurements as a further test.
TEST_F(AnsiSessionWindow, SaveAsNewAddsATestWhenTheClearQuestionStoresIt) {
  const std::int64_t stored = storedSession();
  ASSERT_GT(stored, 0);
  QPointer<ui::NewANSIForm> w = reopenStored(stored);
  ASSERT_FALSE(w.isNull());
  ui::AnsiSettingsForm* settings = settingsOver(w);
  ASSERT_NE(settings, nullptr);
  changeAidTypeIn(settings);
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  findControl<QAction>(w, "mnuSaveAsNew")->trigger();
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_GT(newestTest(), stored) << "Save As New added no test";
}

}  // namespace
}  // namespace orvalis
