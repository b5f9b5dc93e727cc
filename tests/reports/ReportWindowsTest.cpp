// The print options and header settings windows under the offscreen platform,
// and the road from an opened ACIC test to two PDFs in Reports/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

#include "Ansi87Fixture.h"
#include "coupler/Ansi87TestBlock.h"
#include "ReportFixture.h"
#include "coupler/Ansi87Capture.h"
#include "coupler/ansi87/Ansi87Store.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "link/InstrumentModels.h"
#include "print/PdfTools.h"
#include "reports/coupler/ReportJob.h"
#include "reports/windows/HeaderFrm.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/SettingsDefaults.h"
#include "shell/ui/ControlNames.h"
#include "support/PdfPage.h"
#include "testmenu/TestMenuState.h"
#include "support/QtTestApp.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

class ReportWindows : public ReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    ReportFixture::SetUp();
    shellState().settingsFilePath = (office.home / "OrvalisS.STD").string();
    // The start-up's defaults pass, as on a fresh install: among them the
    // curve colours the test windows and their reports draw in.
    ASSERT_TRUE(InitIniDefaults());
    reports::reportsMayUseSystemPrinter() = false;
  }
  void TearDown() override { reports::reportsMayUseSystemPrinter() = true; }
  void shoot(QWidget& window, const std::string& name) {
    window.show();
    qtApp().processEvents();
    window.grab().save(QString::fromStdString((artefactFolder("reports") / (name + ".png")).string()));
  }
};

TEST_F(ReportWindows, PrintOptionsOfAnAnsi96Test) {
  ui::PrnOptFrm window(6, couplerView(6));
  EXPECT_EQ(window.windowTitle(), "Orvalis -  Print");
  auto* numbers = findControl<QCheckBox>(&window, "CrLbl1", 3);
  ASSERT_NE(numbers, nullptr);
  EXPECT_TRUE(numbers->isChecked());
  EXPECT_FALSE(numbers->isHidden());
  EXPECT_TRUE(findControl<QCheckBox>(&window, "CrLbl1", 4)->isHidden());
  EXPECT_EQ(findControl<QLabel>(&window, "Panels", 1)->text(), "Client:  Ann Lee Birthdate: 1950/03/04");
  EXPECT_EQ(findControl<QLabel>(&window, "Panels", 2)->text(), "Hearing Aid:  Model: M1 Type: BTE Serial#: 123");
  shoot(window, "PrnOptFrm");

  ui::PrnOptFrm other(13, couplerView(13));
  EXPECT_TRUE(findControl<QCheckBox>(&other, "CrLbl1", 3)->isHidden());
  EXPECT_FALSE(findControl<QCheckBox>(&other, "CrLbl1", 3)->isChecked());
}

TEST_F(ReportWindows, HeaderSettingsTabs) {
  reportHeaderGlobals().showHeader = 1;
  reportHeaderGlobals().paperSizeCode = 5;
  ui::HeaderFrm window;
  auto* tabs = findControl<QTabWidget>(&window, "SSTab1");
  EXPECT_TRUE(findControl<QRadioButton>(&window, "SSOption1", 0)->isChecked());
  EXPECT_EQ(ui::typingLimit(findControl<QLineEdit>(&window, "RepLine", 0)), 40);
  findControl<QRadioButton>(&window, "selPic", 2)->click();
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(tabs->tabText(1), "Report Header (Disabled)");
  EXPECT_FALSE(findControl<QCheckBox>(&window, "Check1")->isChecked());
  tabs->setCurrentIndex(1);  // only the shown tab's controls are enabled
  findControl<QCheckBox>(&window, "Check1")->click();
  EXPECT_EQ(boxes.last().text, "To Enable header, you must set the logo option different from 'Long' .");
  EXPECT_FALSE(findControl<QCheckBox>(&window, "Check1")->isChecked());
  for (int tab = 0; tab < 3; ++tab) {
    tabs->setCurrentIndex(tab);
    shoot(window, "HeaderFrm-tab" + std::to_string(tab));
  }
}

// A stored ACIC test opened in window I and printed from the print options
// window: its test data report and its curve data report.
void printAnOpenedAcicTest(std::int64_t ann, std::int64_t aid, OfficeDatabase& office) {
  ansi87::resetCouplerWindows();
  couplerTestState() = CouplerTestState{};
  couplerTestState().testState = testStateAnsi87;
  CouplerTestState& state = couplerTestState();
  state.tables.distortionBuffer.assign(2, DistortionPoints{});
  // The ACIC block the simulated analyzer ships: one aid measured once, so
  // every level the page draws is one a person could have measured.
  const std::vector<std::int16_t> shipped = sim::ansi87TestBlock();
  AnalyzerTestData block{};
  std::copy_n(shipped.begin(), std::min(shipped.size(), block.size()), block.begin());
  ASSERT_EQ(decodeAnsi87Block(block, {testStateAnsi87, 2, modelKL82}, state.tables,
                              ansi87::couplerWindows().testWindow, ansi87::couplerWindows().dataWindow),
            CaptureVerdict::Accepted);
  state.newTestFlag = state.testCapturedFlag = true;
  ansi87::couplerWindows().clientCode = ann;
  ansi87::couplerWindows().aidCode = aid;
  ASSERT_TRUE(ansi87::SaveAnsi87Test());
  const std::int64_t tst = *ansi87::couplerWindows().storedTestCode;
  office.db->update("Test", {{"TstTypeNo", 13}}, "TstCode", tst);

  // Opened as the test menu opens it: window I's load lays the window out
  // (its grids' headings, its curve colours) and opens the stored test.
  ansi87::resetCouplerWindows();
  couplerTestState().testState = testStateAcic;
  couplerTestState().newTestFlag = false;
  navigator::testMenuState().currentTestCode = tst;
  ansi87::FLoad1ujoansi2();
  ASSERT_EQ(couplerTestState().testState, testStateAcic);
  ASSERT_TRUE(ansi87::couplerWindows().testWindow.chkCurve[0].ticked);

  reportHeaderGlobals().paperSizeCode = 9;  // chosen in the header settings, not saved
  ui::PrnOptFrm window(couplerTestState().testState, reports::viewOfCouplerTestWindow());
  findControl<QPushButton>(&window, "SSCommand3")->click();

}

TEST_F(ReportWindows, AnOpenedAcicTestPrintsTwoPdfs) {
  printAnOpenedAcicTest(ann, aid, office);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(office.home / "Reports")) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 2u);
  std::string all;
  for (const auto& pdf : pdfs) {
    all += pdfText(pdf);
    // Kept for a person to look at.
    const bool testData = pdf.filename().string().rfind("Test Data", 0) == 0;
    std::filesystem::copy_file(pdf, artefactFolder("reports") / (testData ? "acic-test-data.pdf" : "acic-curve-data.pdf"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_NE(pdfInfo(pdf).find("(A4)"), std::string::npos) << pdfInfo(pdf);
    // All of each page's ink on the paper.
    for (const std::string& off : inkOffThePrintableArea(readPdfPage(pdf, 1, 100, false)))
      ADD_FAILURE() << pdf.filename() << ": " << off;
  }
  EXPECT_NE(all.find("- TEST DATA OUTPUT -"), std::string::npos);
  EXPECT_NE(all.find("- CURVE DATA -"), std::string::npos);
  EXPECT_NE(all.find("ACIC Sequence"), std::string::npos);
  for (const auto& text : boxes.texts()) EXPECT_EQ(text.find("_Error"), std::string::npos) << text;
  // One PRINT tells once where its reports went, naming both files.
  std::vector<std::string> notices;
  for (const auto& text : boxes.texts())
    if (text.rfind("The report was saved as ", 0) == 0) notices.push_back(text);
  ASSERT_EQ(notices.size(), 1u);
  for (const auto& pdf : pdfs) EXPECT_NE(notices[0].find(pdf.string()), std::string::npos) << notices[0];
}

// The test data page of the opened ACIC test read as a clinician reads it:
// the response graph's scales from its printed numbers and the ticks beside
// them, then each curve's ink where its stored levels put it. The graph
// opens on the window's view of the curves (the window's scroll value, set
// from the curves when the test was opened), and a curve whose levels all
// lie inside it never reaches the frame's bottom edge.
TEST_F(ReportWindows, TheAcicTestDataPageShowsItsCurvesOnTheirValues) {
  printAnOpenedAcicTest(ann, aid, office);
  std::filesystem::path testData;
  for (const auto& entry : std::filesystem::directory_iterator(office.home / "Reports"))
    if (entry.path().filename().string().rfind("Test Data", 0) == 0) testData = entry.path();
  ASSERT_FALSE(testData.empty());
  const PdfPage page = readPdfPage(testData, 1, 300, false);
  ASSERT_FALSE(page.image.isNull());
  for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  const double w = page.image.width(), h = page.image.height();
  // The graph found by its captions, wherever the lines above it end: its
  // level numbers under "Amplitude (dB)" down to its frequency numbers, those
  // on the row of "Frequency (Hz.)".
  // (the curves, in their colours, begin on the 80 and 60 dB ticks and leave
  // only the ticks' outer ends, 3 px here, beside those numbers)
  const std::vector<PdfWord> amplitude = page.find("Amplitude"), frequency = page.find("Frequency");
  ASSERT_EQ(amplitude.size(), 1u);
  ASSERT_EQ(frequency.size(), 1u);
  const double levelsTop = amplitude[0].box.bottom(), numbersRow = frequency[0].centreY();
  const PrintedScales r =
      readPrintedScales(page, QRectF(0, levelsTop, 0.09 * w, numbersRow - levelsTop),
                        QRectF(0.08 * w, numbersRow - 0.0175 * h, 0.6 * w, 0.035 * h), 3);
  ASSERT_EQ(r.levelTicks, 9);
  ASSERT_EQ(r.frequencyTicks, 6);
  EXPECT_LE(r.levels.worst, 2.0);
  EXPECT_LE(r.octaves.worst, 3.0);
  const double perDb = std::fabs(r.levels.slope);
  const CurveBuffer& buffer = couplerTestState().tables.curveBuffer;
  int inWindow = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    const std::int32_t colour = ansi87::couplerWindows().testWindow.chkCurve[c].foreColour;
    const QColor ink(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    std::vector<QPointF> polyline;
    std::vector<std::pair<double, double>> points;
    for (const CurvePoint& p : buffer[c])
      if (p.frequency && p.level && *p.frequency > 199 && *p.level > -32768) {
        const double held = std::clamp(*p.level, r.lowest, r.highest);
        polyline.push_back(QPointF(r.x(*p.frequency), r.levels.at(held)));
        points.push_back({*p.frequency, held});
      }
    ASSERT_GT(points.size(), 10u);
    for (std::size_t i = 2; i < points.size(); i += 5) {
      const auto [f, level] = points[i];
      inWindow += level > r.lowest && level < r.highest;
      EXPECT_TRUE(curveShowsNear(page.image, ink, polyline, r.x(f), 6, 0.5 * perDb,
                                 r.frame().toAlignedRect().adjusted(-2, -2, 2, 2)))
          << "curve " << c + 1 << " at " << f << " Hz should read " << level << " dB";
    }
  }
  EXPECT_GT(inWindow, 20) << "the page's window misses the curves";
  // Every level of the block lies inside the window, so no curve touches
  // the floor: nothing drops from a point to the frame's bottom edge.
  const std::int32_t first = ansi87::couplerWindows().testWindow.chkCurve[0].foreColour;
  double lowestLevel = 1e9;
  for (const CurvePoint& p : buffer[0])
    if (p.frequency && p.level && *p.frequency > 199 && *p.level > -32768) lowestLevel = std::min(lowestLevel, *p.level);
  ASSERT_GT(lowestLevel, r.lowest + 3) << "the block's first curve lies inside the page's window";
  int onTheFloor = 0;
  const QRect frame = r.frame().toAlignedRect();
  for (int x = static_cast<int>(r.x(250)); x < static_cast<int>(r.x(7900)); ++x)
    onTheFloor += nearestRowDistance(inkRowsAt(page.image, x, QColor(first & 0xFF, (first >> 8) & 0xFF, (first >> 16) & 0xFF),
                                               0, frame.adjusted(0, -40, 0, 40)),
                                     r.levels.at(r.lowest)) < 0.5 * perDb;
  EXPECT_EQ(onTheFloor, 0) << "columns where the first curve runs on the floor";
  // The two curves are told apart as on the window: each is drawn, and its
  // key line printed, in its own curve colour of the start-up's defaults.
  const std::int32_t second = ansi87::couplerWindows().testWindow.chkCurve[1].foreColour;
  EXPECT_NE(first, second);
  for (const std::int32_t colour : {first, second}) EXPECT_NE(colour, 0) << "a curve left black";
  for (int c = 0; c < 2; ++c) {
    const std::int32_t colour = c == 0 ? first : second;
    // The key's first word, as the curve's box on the window reads.
    const std::string caption = ansi87::couplerWindows().testWindow.chkCurve[static_cast<std::size_t>(c)].caption;
    const std::vector<PdfWord> key = page.find(caption.substr(0, caption.find(' ')));
    ASSERT_EQ(key.size(), 1u) << "the key of curve " << c + 1;
    EXPECT_GT(inkPixels(page.image, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF),
                        key[0].box.toAlignedRect())
                  .size(),
              20u)
        << "the key of curve " << c + 1 << " not in its curve's colour";
  }
  // The distortion table beside the graph under the window's headings, and
  // the header's date of birth as the curve data report of the test has it.
  const std::string text = pdfText(testData);
  for (const char* heading : {"THD (%)", "Dist Frq (Hz)", "Src (dB SPL)"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  for (const PdfWord& src : page.find("Src"))
    for (const PdfWord& hz : page.find("(Hz)"))
      if (std::fabs(hz.centreY() - src.centreY()) < 10) {
        EXPECT_LT(hz.box.right() + 2, src.box.left()) << "'Dist Frq (Hz)' runs into 'Src (dB SPL)'";
      }
  EXPECT_NE(text.find("DOB: 1950/03/04"), std::string::npos) << text.substr(0, 400);
}

// With ORVALIS_PRINT_PDF naming one file, a PRINT that makes two reports
// keeps both: the first in the file named, the second beside it, and the
// notice names each file written.
TEST_F(ReportWindows, OneNamedPdfFileKeepsEveryReportOfAPrint) {
  const std::filesystem::path named = office.home / "out" / "acic.pdf";
  std::filesystem::create_directories(named.parent_path());
  ::setenv("ORVALIS_PRINT_PDF", named.c_str(), 1);
  printAnOpenedAcicTest(ann, aid, office);
  ::unsetenv("ORVALIS_PRINT_PDF");
  const std::filesystem::path second = office.home / "out" / "acic (2).pdf";
  ASSERT_TRUE(std::filesystem::exists(named));
  ASSERT_TRUE(std::filesystem::exists(second));
  EXPECT_FALSE(std::filesystem::exists(office.home / "Reports"));
  EXPECT_NE(pdfText(named).find("- TEST DATA OUTPUT -"), std::string::npos);
  EXPECT_NE(pdfText(second).find("- CURVE DATA -"), std::string::npos);
  std::vector<std::string> notices;
  for (const auto& text : boxes.texts())
    if (text.rfind("The report was saved as ", 0) == 0) notices.push_back(text);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "The report was saved as " + named.string() + "\nThe report was saved as " + second.string());
}

}  // namespace
}  // namespace orvalis::testing
