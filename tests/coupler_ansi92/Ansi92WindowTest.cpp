// FrmAnsi92's commands against the simulated analyzers: which analyzers may
// run the test, what a refused, cancelled or foreign block leaves, the id-0
// blocks of the Q3K, a save that fails and the exit that then asks again,
// a save before any capture, and a stored test that is missing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>

#include "Ansi92WindowFixture.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/ansi92/Ansi92Store.h"
#include "coupler/ansi92/windows/Ansi92Openers.h"
#include "coupler/windows/TestProgressWindow.h"
#include "help/HelpViewer.h"
#include "shell/colours/ColourValue.h"
#include "link/InstrumentCommands.h"
#include "print/RecordingPrinter.h"
#include "reports/coupler/ReportJob.h"
#include "reports/coupler/TestDataReport.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/graph/IOGraph.h"
#include "shell/graph/IOGraphWidget.h"
#include "support/PictureReading.h"
#include "support/RecordedHelp.h"

namespace orvalis {
namespace {

using ui::windows;

class Ansi92Window : public testing::Ansi92WindowFixture {
 protected:
  void SetUp() override {
    Ansi92WindowFixture::SetUp();
    // The progress window's run is the road test's; here the analyzer has
    // finished its test when Start New Test reaches it.
    ui::standardTestRunner() = [this] {
      ++runs;
      testFinishedFlag() = true;
    };
  }
  void TearDown() override {
    ui::standardTestRunner() = ui::runStandardTest;
    Ansi92WindowFixture::TearDown();
  }
  void unplugAnalyzer() {
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulators.clear();
  }

  int runs = 0;
};

TEST_F(Ansi92Window, StartNewTestRunsOnlyWhereTheAnalyzerHasTheTest) {
  const std::string notInstalled = "ANSI 92 Test, is not installed in the analyzer.";
  const std::string askQ9K = "Please run the ANSI92 test from the analyzer. Use the 'Get Test' button"
                             " to send the test information to Orvalis.";
  struct Case {
    const char* profile;  // nullptr: no analyzer
    std::string refusal;  // empty: the test runs and is captured
  };
  const Case cases[] = {{"KL82 v231", "ANSI 92 Test is not installed in the analyzer."},
                        {"KL82 v232", ""},
                        {"Q9K v472 no ANSI 87", askQ9K},
                        {"Q9K v473 no ANSI 87", ""},
                        {"Q9K v472", ""},
                        {"Q3K", ""},
                        {"Q5K", ""},
                        {nullptr, notInstalled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile ? c.profile : "no analyzer");
    unplugAnalyzer();
    if (c.profile) analyzer(c.profile);
    ui::FrmAnsi92* window = newAnsi92Window();
    ASSERT_NE(window, nullptr);
    boxes.clear();
    runs = 0;
    window->runAnsi92Command("run");
    if (c.refusal.empty()) {
      EXPECT_EQ(runs, 1);
      EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
      EXPECT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
    } else {
      EXPECT_EQ(runs, 0);
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, c.refusal);
      EXPECT_FALSE(ansi92::ansi92Flags().ansi92CapturedFlag);
    }
    ansi92::ansi92Flags().ansi92CapturedFlag = false;  // leave without the save question
    window->exitAnsi92Window();
  }

  // Another test window became the program's: refused even with the analyzer ready.
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  couplerTestState().testState = testStateAnsi96;
  boxes.clear();
  window->runAnsi92Command("run");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "You're not in the proper test window. Please open the proper test window.");
}

TEST_F(Ansi92Window, TheQ2KMeasuresWithACrestFactorOf10) {
  analyzer("Q2K");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(box(window, "HCFactor"), "10 dB.");
}

TEST_F(Ansi92Window, AForeignRefusedOrCancelledBlockKeepsTheCapturedTest) {
  sim::InstrumentSimulator& a = analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  const std::string label1 = couplerTestState().tables.curveInfoTable.label(1);

  // Another test's block.
  sim::setTestData(a, sim::ansi92TestBlock(999));
  boxes.clear();
  window->runAnsi92Command("get");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, " The data is not in ANSI92 Test format. Test can not be captured. ");
  EXPECT_EQ(boxes.last().title, "ANSI Test");
  // An id of 0 is taken only from a Q3K or a Q5K.
  sim::setTestData(a, sim::ansi92TestBlock(0));
  window->runAnsi92Command("get");
  EXPECT_EQ(boxes.count(), 2u);
  // A reply that comes short: Retry/Cancel, and Cancel.
  // (Short until mended: one short reply could come to an attempt the driver
  // has already given up on a busy machine, and the read go through whole.)
  a.injectFault(sim::Fault::ShortReply, sim::InstrumentSimulator::kAlways, static_cast<std::uint16_t>(cmdReadTestData));
  boxes.thenAnswer(BoxAnswer::Cancel);
  window->runAnsi92Command("get");
  ASSERT_EQ(boxes.count(), 3u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  a.clearFaults();
  // An analyzer that refuses the read is there and says no: it is told what
  // the analyzer refused, once, with no Retry that would change nothing.
  sim::refuseCommand(a, static_cast<std::uint16_t>(cmdReadTestData));
  window->runAnsi92Command("get");
  ASSERT_EQ(boxes.count(), 4u);
  EXPECT_EQ(boxes.last().text, testDataRefusedText);
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::OK);

  EXPECT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  EXPECT_TRUE(ansi92::ansi92Flags().ansi92NewTestFlag);
  EXPECT_EQ(box(window, "HNspl90"), "109 dBSPL.");
  EXPECT_EQ(couplerTestState().tables.curveInfoTable.label(1), label1);
  EXPECT_EQ(couplerTestState().tables.curveBuffer.size(), 5u);
  window->runAnsi92Command("save");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 5"), 1);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM CurveData"), 9 + 64 + 4 * 79);
}

TEST_F(Ansi92Window, TheQ3KsBlockWithIdZeroIsCapturedAsItIs) {
  sim::InstrumentSimulator& a = analyzer("Q3K");
  sim::setTestData(a, sim::ansi92TestBlock(0));
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  EXPECT_EQ(window->windowTitle(), "Orvalis - Ansi 92");
  EXPECT_EQ(box(window, "HNspl90"), "109 dBSPL.");
}

TEST_F(Ansi92Window, AFailedSaveWritesNothingAndExitAsksAgain) {
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  // Save before a capture is refused.
  window->runAnsi92Command("save");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "You need to finish the measurement to save the test.");

  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  // A test without the hearing aid its window was opened for is refused before any row.
  const auto aidOfWindow = ansi92::ansi92Window().aidCode;
  ansi92::ansi92Window().aidCode.reset();
  boxes.clear();
  window->runAnsi92Command("save");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("ANSI92Save_1_Error: No hearing aid", 0), 0u) << boxes.last().text;
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Test"), 0);
  ansi92::ansi92Window().aidCode = aidOfWindow;
  office->db->execute("DROP TABLE HitCurve");
  boxes.clear();
  window->runAnsi92Command("save");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("ANSI92Save_1_Error: ", 0), 0u) << boxes.last().text;
  for (const char* table : {"Test", "HitTest", "HitPm3", "CurveParam", "CurveData"})
    EXPECT_EQ(rows(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  EXPECT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  EXPECT_TRUE(ansi92::ansi92Flags().ansi92NewTestFlag);
  EXPECT_FALSE(ansi92::ansi92Flags().ansi92SavedFlag);

  // Exit: Yes saves, fails again, and the window stays; the title bar's close asks too.
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_FALSE(window->exitAnsi92Window());
  EXPECT_EQ(boxes.asked().front().text, "Do you want to save the test? ");
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
  boxes.thenAnswer(BoxAnswer::No);
  EXPECT_TRUE(window->exitAnsi92Window());
  EXPECT_FALSE(windows().isLoaded("FrmAnsi92"));
  EXPECT_TRUE(couplerTestState().tables.curveBuffer.empty());
}

// The reports read the window's boxes and captions and the shared data window.
TEST_F(Ansi92Window, TheTestDataReportPrintsTheWindowsParameters) {
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  reports::CouplerReportView view = ui::ansi92PrintView();
  EXPECT_EQ(view.testState, testStateAnsi92);
  EXPECT_EQ(view.slotBoxes.size(), 5u);
  print::RecordingPrinter printer;
  reports::printTestDataOn(printer, view);
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  std::vector<std::string> printed;
  for (const auto& op : printer.operationsOf(print::RecordedOperation::Kind::Text)) printed.push_back(op.text);
  for (const char* expected : {"109 dBSPL.", "312 Zinc-Air", "Sngl. CH FFT", "150 ms."})
    EXPECT_NE(std::find_if(printed.begin(), printed.end(),
                           [&](const std::string& t) { return t.find(expected) != std::string::npos; }),
              printed.end())
        << expected;
}

// Tools > Print of the shared test-data window prints the open window's
// test: FrmAnsi92's five ticked curves, not window I's empty slots.
TEST_F(Ansi92Window, TheTestDataWindowPrintsTheOpenWindowsCurves) {
  struct KeptPrinter : print::RecordingPrinter {
    explicit KeptPrinter(std::vector<std::string>* out) : out_(out) {}
    ~KeptPrinter() override {
      for (const auto& op : operationsOf(print::RecordedOperation::Kind::Text)) out_->push_back(op.text);
    }
    std::vector<std::string>* out_;
  };
  std::vector<std::string> printed;
  const reports::ReportPrinterFactory saved = reports::reportPrinterFactory();
  reports::reportPrinterFactory() = [&](const std::string&) -> std::unique_ptr<print::Printer> {
    return std::make_unique<KeptPrinter>(&printed);
  };
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag);
  window->runAnsi92Command("dataview");
  QWidget* data = windows().find("ujoremhit");
  ASSERT_NE(data, nullptr);
  ui::findControl<QAction>(data, "mnuPrint")->trigger();
  reports::reportPrinterFactory() = saved;
  EXPECT_NE(std::find(printed.begin(), printed.end(), "CURVE DATA: ANSI92 TEST CURVES"), printed.end())
      << ::testing::PrintToString(printed);
}

// The tick marks follow the curve picture: the frequency marks under it an
// octave apart up to its right edge, the level marks down its left edge.
TEST_F(Ansi92Window, TheTickMarksFollowTheCurvePicture) {
  ui::FrmAnsi92* window = newAnsi92Window();
  ASSERT_NE(window, nullptr);
  for (const QSize size : {QSize(1100, 720), QSize(1400, 900)}) {
    window->resize(size);
    QApplication::processEvents();
    QWidget* picture = ui::findControl<QWidget>(window, "picGraph");
    const QRect g = picture->geometry();
    std::vector<int> xs;
    for (int k = 0; k < 6; ++k) {
      QWidget* mark = ui::findControl<QWidget>(window, "Line1", k);
      ASSERT_NE(mark, nullptr) << k;
      ASSERT_EQ(mark->parentWidget(), picture->parentWidget()) << "placed in the picture's coordinates";
      EXPECT_EQ(mark->y(), g.bottom() + 1) << k;
      xs.push_back(mark->x());
    }
    EXPECT_GT(xs.front(), g.left());
    EXPECT_NEAR(xs.back(), g.right() + 1, 1) << "the 8 kHz mark at the right edge";
    for (int k = 1; k < 5; ++k) EXPECT_NEAR(xs[k + 1] - xs[k], xs[k] - xs[k - 1], 1) << "octaves " << k;
    int above = g.top() - 1;
    for (int k = 0; k < 7; ++k) {
      QWidget* mark = ui::findControl<QWidget>(window, "Line2", k);
      ASSERT_NE(mark, nullptr) << k;
      EXPECT_GT(mark->y(), above) << k;
      EXPECT_EQ(mark->geometry().right(), g.left() - 1) << k;
      above = mark->y();
    }
    EXPECT_LE(above, g.bottom()) << "the bottom mark stays on the picture";
  }
}

TEST_F(Ansi92Window, GetWithoutAnAnalyzerSaysSoAndAMissingStoredTestIsReported) {
  // The launcher's Open menu entry opens the window as its list item does.
  ui::LauncherWindow* l = launcher();
  ASSERT_NE(l, nullptr);
  ui::findControl<QAction>(l, "mnuTest", 2)->trigger();
  auto* window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Orvalis - Ansi 92");
  // No analyzer answers: the link box, whose Cancel ends the Get.
  boxes.alwaysAnswer("Could not communicate", BoxAnswer::Cancel);
  window->runAnsi92Command("get");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_FALSE(ansi92::ansi92Flags().ansi92CapturedFlag);
  window->exitAnsi92Window();

  boxes.clear();
  navigator::testMenuState().currentTestCode = 4711;
  couplerTestState().testState = testStateAnsi92;
  ASSERT_TRUE(ui::openStoredAnsi92Test(aid));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Sorry! Problem occured while loading the Test.");
  EXPECT_EQ(boxes.last().title, "Loading failure");
}

// A stored test without a battery code still opens whole; one with a sixth
// response curve is reported instead of written past the window's five.
TEST_F(Ansi92Window, StoredTestsWithoutABatteryCodeOrWithASixthCurve) {
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  window->runAnsi92Command("save");
  const std::int64_t tst = navigator::testMenuState().currentTestCode;
  ASSERT_GT(tst, 0);
  ASSERT_TRUE(window->exitAnsi92Window());
  office->db->execute("UPDATE HitTest SET HitbattType = NULL");
  boxes.clear();
  ASSERT_TRUE(ui::openStoredAnsi92Test(aid));
  window = dynamic_cast<ui::FrmAnsi92*>(windows().find("FrmAnsi92"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
  EXPECT_EQ(box(window, "HBType"), "");
  EXPECT_EQ(box(window, "HNspl90"), "109 dBSPL.");  // as the capture wrote it
  EXPECT_EQ(ansi87::couplerWindows().dataWindow.list2.size(), 5u);  // one entry per response curve
  ASSERT_TRUE(window->exitAnsi92Window());

  office->db->execute("INSERT INTO CurveParam (TstCode, CurType, CurDel) VALUES (" + std::to_string(tst) + ", 67, 0)");
  ASSERT_TRUE(ui::openStoredAnsi92Test(aid));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Sorry! Problem occured while loading the Test.");
  EXPECT_EQ(boxes.last().title, "Loading failure");
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
}

// The colour palette lists the window's curves and colours its boxes.
TEST_F(Ansi92Window, TheColourPaletteWorksOnTheWindowsCurveBoxes) {
  analyzer("KL82 v232");
  ui::FrmAnsi92* window = newAnsi92Window();
  window->runAnsi92Command("get");
  ui::findControl<QAction>(window, "mnuColor")->trigger();
  QWidget* palette = windows().find("CrvColor");
  ASSERT_NE(palette, nullptr);
  auto* list = ui::findControl<QListWidget>(palette, "lstCurves");
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(1)->text().toStdString().rfind("ANSI 92: 2. 60 dB. ", 0), 0u) << list->item(1)->text().toStdString();
  ui::findControl<QAbstractButton>(palette, "cmdReset")->click();
  EXPECT_EQ(ansi92::ansi92Window().chkCurve[0].foreColour, rgbColour(255, 0, 0));
  EXPECT_EQ(ansi92::ansi92Window().chkCurve[3].foreColour, rgbColour(0, 0, 128));
}

TEST_F(Ansi92Window, HelpKeysAndTheCtrlBExit) {
  ui::FrmAnsi92* window = newAnsi92Window();
  {
    const orvalis::testing::RecordedHelp help;
    ui::findControl<QAction>(window, "Toolbar1.help")->trigger();
    ui::findControl<QAction>(window, "mnuHelp")->trigger();
    EXPECT_EQ(help.topics(), (std::vector<long>{52, 52}));
  }
  window->runAnsi92Command("nothing");
  EXPECT_TRUE(windows().isLoaded("FrmAnsi92"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier);
  QApplication::sendEvent(window, &release);
  EXPECT_FALSE(windows().isLoaded("FrmAnsi92"));
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// A test whose I/O curve the analyzer measured at 50 and 60 dB SPL only
// (90 and 95 dB out), the block's other input levels without a value: the
// window's I/O graph draws the curve to its 60 dB point and nothing past it,
// its input and output numbers beside it.
TEST_F(Ansi92Window, AnIOCurveOfTwoMeasuredLevelsEndsAtItsLastPoint) {
  sim::InstrumentSimulator& a = analyzer("KL82 v232");
  std::vector<std::int16_t> block = sim::ansi92TestBlock();
  block[449] = 9000;
  block[450] = 9500;
  block[451] = block[452] = block[453] = -32768;
  sim::setTestData(a, block);
  ui::FrmAnsi92* window = newAnsi92Window();
  window->resize(1280, 800);
  window->runAnsi92Command("get");
  ASSERT_TRUE(ansi92::ansi92Flags().ansi92CapturedFlag) << boxes.last().text;
  QApplication::processEvents();
  auto* io = window->findChild<ui::IOGraphWidget*>("IOGraph");
  ASSERT_NE(io, nullptr);
  const QImage image = io->plot()->grab().toImage();
  image.save(QString::fromStdString((testing::artefactFolder("coupler_ansi92") / "ansi92-io-two-levels.png").string()));
  // Inputs 50, 55 and 60 dB SPL are points 1 to 3 (the 55 dB one their mean).
  const auto x60 = io->plot()->pixelOf(3, 90);
  ASSERT_TRUE(x60.has_value());
  const QColor ink((ioCurveColour) & 0xFF, (ioCurveColour >> 8) & 0xFF, (ioCurveColour >> 16) & 0xFF);
  const int past = static_cast<int>(std::lround(x60->x())) + 3;
  EXPECT_FALSE(testing::inkPixels(image, ink, QRect(0, 0, past, image.height())).empty()) << "the curve up to 60 dB SPL";
  EXPECT_TRUE(testing::inkPixels(image, ink, QRect(past, 0, image.width() - past, image.height())).empty())
      << "ink past the curve's last point";
  for (const char* name : {"IOGraph.X(0)", "IOGraph.X(4)", "IOGraph.Y(0)"}) {
    auto* caption = io->findChild<QLabel*>(name);
    ASSERT_NE(caption, nullptr) << name;
    EXPECT_FALSE(caption->text().isEmpty()) << name;
  }
}

}  // namespace
}  // namespace orvalis
