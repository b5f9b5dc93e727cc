// The audiogram window's Print: the print options open over it for an
// audiometric test, and with both reports ticked the printer receives two
// documents, the audiogram first, each showing the window's unsaved values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <map>
#include <sstream>

#include "AudiometryFixture.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/CouplerTestState.h"
#include "print/PdfFilePrinter.h"
#include "print/RecordingPrinter.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/audiogram/AudiogramReports.h"
#include "shell/IniSettings.h"
#include "reports/coupler/ReportJob.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellTables.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/ControlNames.h"
#include "support/PdfPage.h"
#include "support/PictureReading.h"
#include "support/TempProgramFolder.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis::audiometry {
namespace {

struct Job {
  std::string name;
  std::string transcript;
  print::JobState state;
  std::vector<print::RecordedOperation> operations;
};

struct KeptPrinter : print::RecordingPrinter {
  KeptPrinter(std::string name, std::vector<Job>* out) : name_(std::move(name)), out_(out) {}
  ~KeptPrinter() override { out_->push_back({name_, transcript(), jobState(), operations()}); }
  std::string name_;
  std::vector<Job>* out_;
};

class AudiogramWindowPrint : public AudiometryFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    AudiometryFixture::SetUp();
    shellState().settingsFilePath = (home / "Orvalis.ini").string();
    audiometryState() = AudiometryState{};
    ui::registerAudiogramWindow();
    reports::installAudiogramPrintHook();
    navigator::ShowInCliOutline(clientCode);
    navigator::testMenuState().data1.moveFirst();
    saved = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      return std::make_unique<KeptPrinter>(name, &jobs);
    };
  }
  void TearDown() override {
    reports::reportPrinterFactory() = saved;
    boxes.alwaysAnswer("", BoxAnswer::No);
    ui::windows().unloadAll();
    AudiometryFixture::TearDown();
  }

  // A new audiometric test's window on the program folder as the program
  // lays it out (its symbol pictures in, the start-up's default settings);
  // nothing where that fails.
  ui::FrmUjoAud* newTestOnAFreshFolder() {
    std::string error;
    if (!layOutProgramFolder(home.path(), error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    ProjectLOAD();
    if (!InitIniDefaults()) return nullptr;
    navigator::newAudiometricTest();
    return dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow));
  }

  // Prints the window's chosen reports, answering the options box, the
  // audiogram into the PDF file `pdf` on the office's paper.
  void printAudiogramTo(ui::FrmUjoAud& window, const std::filesystem::path& pdf) {
    reports::reportPrinterFactory() = [this, pdf](const std::string& name) -> std::unique_ptr<print::Printer> {
      if (name != "Audiogram") return std::make_unique<KeptPrinter>(name, &jobs);
      auto p = std::make_unique<print::PdfFilePrinter>(pdf.string(), name);
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };
    QTimer::singleShot(0, [] {
      if (auto* options = dynamic_cast<ui::PrnOptFrm*>(QApplication::activeModalWidget())) options->printChosen();
    });
    window.runAudioCommand("print");
  }

  reports::ReportPrinterFactory saved;
  std::vector<Job> jobs;
};

TEST_F(AudiogramWindowPrint, PrintOpensTheOptionsAndPrintsBothReportsAudiogramFirst) {
  navigator::newAudiometricTest();
  auto* window = dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  window->screen().CrvGrid2.setTextMatrix(window->screen().CrvGrid2.fixedRows() + 4,
                                          window->screen().CrvGrid2.fixedCols(), "35");
  window->screen().spcTxt1[0] = "187";  // an SRT not saved
  bool optionsShown = false;
  QTimer::singleShot(0, [&] {
    auto* options = dynamic_cast<ui::PrnOptFrm*>(QApplication::activeModalWidget());
    if (!options) return;
    optionsShown = true;
    options->printChosen();
  });
  window->runAudioCommand("print");
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(couplerTestState().testState, 1);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].name, "Audiogram");
  EXPECT_EQ(jobs[0].state, print::JobState::Ended);
  EXPECT_NE(jobs[0].transcript.find("\"187\""), std::string::npos);
  EXPECT_EQ(jobs[1].name, "Audiometric Curve Data");
  EXPECT_NE(jobs[1].transcript.find("\"35\""), std::string::npos);
}

// On a fresh program folder (the start-up's default colours) the printed
// audiogram draws each ear's threshold in that ear's colour, read off the
// page: red in the right ear's graph, blue in the left's, none black; the
// right ear's curves copied from the left (Copy L->R, no Refresh) print red.
TEST_F(AudiogramWindowPrint, ThePrintedThresholdsTakeTheirEarsColoursAlsoAfterCopyEar) {
  ui::FrmUjoAud* window = newTestOnAFreshFolder();
  ASSERT_NE(window, nullptr);
  AudiogramScreen& s = window->screen();
  const int levels[] = {20, 25, 30, 40, 50, 55, 60, 65, 70, 70};
  for (int i = 0; i < 10; ++i)
    s.CrvGrid1.setTextMatrix(s.CrvGrid1.fixedRows() + 1 + i, s.CrvGrid1.fixedCols(), std::to_string(levels[i]));
  s.CrvLblR[0].checked = s.CrvLblL[0].checked = true;
  window->showModel();
  boxes.thenAnswer(BoxAnswer::Yes);
  window->runAudioCommand("copyltor");
  ASSERT_EQ(s.CrvGrid2.textMatrix(s.CrvGrid2.fixedRows() + 4, s.CrvGrid2.fixedCols()), "40");

  const std::filesystem::path pdf = testing::artefactFolder("reports_audiogram") / "audiogram-ear-colours.pdf";
  std::filesystem::remove(pdf);
  printAudiogramTo(*window, pdf);
  const testing::PdfPage page = testing::readPdfPage(pdf, 1, 100);
  ASSERT_FALSE(page.image.isNull());
  const double w = page.image.width(), h = page.image.height();
  // Each ear's graph, below its title and left of the legend box.
  const QRect right(QPoint(int(0.07 * w), int(0.16 * h)), QPoint(int(0.44 * w), int(0.6 * h)));
  const QRect left(QPoint(int(0.47 * w), int(0.16 * h)), QPoint(int(0.84 * w), int(0.6 * h)));
  auto count = [&](const QRect& area, QColor ink) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += testing::isInk(page.image.pixel(x, y), ink);
    return n;
  };
  const QColor red(255, 0, 0), blue(0, 0, 192);
  // (a threshold line across six octaves: well over a hundred pixels)
  EXPECT_GT(count(right, red), 100) << "the right ear's threshold is not printed red";
  EXPECT_GT(count(left, blue), 100) << "the left ear's threshold is not printed blue";
  EXPECT_LT(count(right, blue), 10) << "the copied right ear prints in the left ear's colour";
  EXPECT_LT(count(left, red), 10);
}

// A no-response mark typed without a level ("*") stands where the printed
// audiogram puts it, at its transducer's limit at that frequency as the
// settings hold it ("AU47 Resp": here air 105 dB at 1 kHz, bone 60 dB at
// 500 Hz, the loudspeaker's 120 dB for the uncomfortable level at 2 kHz),
// on the window and on the page alike; at 0 dB it would read as normal
// hearing.
TEST_F(AudiogramWindowPrint, ANoResponseWithoutALevelStandsAtItsTransducersLimitOnTheWindowAndThePage) {
  ui::FrmUjoAud* window = newTestOnAFreshFolder();
  ASSERT_NE(window, nullptr);
  WriteIniValue(shellState().settingsFilePath, "AU47 Resp", "Air", "70 90 100 100 105 110 110 110 110 110 90 90 90 90");
  AudiogramScreen& s = window->screen();
  const auto type = [&](int frequencyIndex, int column, const char* text) {
    s.CrvGrid2.setTextMatrix(s.CrvGrid2.fixedRows() + frequencyIndex, s.CrvGrid2.fixedCols() + column, text);
  };
  type(4, 0, "*");  // air, 1 kHz
  type(2, 4, "*");  // bone, 500 Hz
  type(6, 3, "*");  // uncomfortable level, 2 kHz
  for (int kind : {0, 2, 3}) s.CrvLblR[static_cast<std::size_t>(kind)].checked = true;
  window->showModel();
  window->redrawBoth();
  const std::map<std::string, double> limits{{"NOhtlAR.bmp", 105}, {"NOhtlBR.bmp", 60}, {"NoResp.bmp", 120}};
  // The window: each picture at (x - 50, y - 3) of its level.
  std::map<std::string, double> onWindow;
  for (const GraphOp& op : window->audiogram(1)->currentOps())
    if (op.kind == GraphOp::Kind::Picture) onWindow[std::filesystem::path(op.path).filename().string()] = op.y1 + 3;
  EXPECT_EQ(onWindow, limits);

  // The page: each picture centred on its level in the right ear's frame.
  QTimer::singleShot(0, [&] {
    if (auto* options = dynamic_cast<ui::PrnOptFrm*>(QApplication::activeModalWidget())) options->printChosen();
  });
  window->runAudioCommand("print");
  ASSERT_FALSE(jobs.empty());
  ASSERT_EQ(jobs[0].name, "Audiogram");
  const reports::AudiogramFrame& frame = reports::audiogramReportFrames().right;
  std::map<std::string, double> onPage;
  for (const auto& op : jobs[0].operations) {
    if (op.kind != print::RecordedOperation::Kind::Picture || op.x1 > frame.right) continue;
    const std::string name = std::filesystem::path(op.text).filename().string();
    if (!limits.count(name)) continue;
    const double y = (op.y1 + op.y2) / 2;
    onPage[name] = std::round(120 - (frame.bottom - y) * 140 / (frame.bottom - frame.top));
  }
  EXPECT_EQ(onPage, limits);

  // The window's graph and the page, left for a person to compare in
  // build/test-artefacts/reports_audiogram/ (no-response-window.png,
  // no-response-page.pdf).
  const std::filesystem::path folder = testing::artefactFolder("reports_audiogram");
  window->audiogram(1)->parentWidget()->grab().save(QString::fromStdString((folder / "no-response-window.png").string()));
  const std::filesystem::path pdf = folder / "no-response-page.pdf";
  printAudiogramTo(*window, pdf);
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The values of a stored test the window has no cell for are named under
// the curve data table and on both printed reports, whole: every word of
// the line is on the paper in its order (what a page cannot hold goes on
// after it), none on another word nor off the printable area. A curve
// deleted takes its values with it from the line.
TEST_F(AudiogramWindowPrint, ValuesNotShownAreNamedUnderTheCurveDataAndOnBothReports) {
  std::string error;
  ASSERT_TRUE(layOutProgramFolder(home.path(), error)) << error;
  ProjectLOAD();
  ASSERT_TRUE(InitIniDefaults());
  const auto test = static_cast<std::int32_t>(
      db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2024-05-06"}}));
  const auto addCurve = [&](int type, const std::vector<std::pair<int, int>>& points) {
    const auto curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", type}});
    for (const auto& [x, y] : points)
      db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", x}, {"CurDatYVal", y}});
  };
  addCurve(30, {{1000, 30}, {3500, 60}, {9000, 80}, {10000, 85}, {12500, 90}});
  std::vector<std::pair<int, int>> left;
  for (int f : {2500, 3500, 5000, 7000, 9000, 10000, 11200, 12500, 14000}) left.push_back({f, f / 100});
  addCurve(35, left);
  navigator::testMenuState().currentTestCode = test;
  navigator::testMenuState().currentClientCode = clientCode;
  navigator::testWindowOpeners().openStoredAudiogram();
  auto* window = dynamic_cast<ui::FrmUjoAud*>(ui::windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);

  const std::string line = pointsNotShownLine(audiometryState().pointsNotShown);
  ASSERT_EQ(line.rfind("Also stored, not shown: R. Air HTL, 3500 Hz: 60 dB; R. Air HTL, 9000 Hz: 80 dB;", 0), 0u)
      << line;
  auto* label = ui::findControl<QLabel>(window, "pointsNotShownLbl");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), line);
  ui::findControl<QTabWidget>(window, "SSTab1")->setCurrentIndex(1);
  EXPECT_TRUE(label->isVisibleTo(window));
  const std::filesystem::path folder = testing::artefactFolder("reports_audiogram");
  window->grab().save(QString::fromStdString((folder / "values-not-shown-window.png").string()));

  // Both reports to PDF files.
  const std::map<std::string, std::filesystem::path> pdfs{{"Audiogram", folder / "values-not-shown-audiogram.pdf"},
                                                          {"Audiometric Curve Data", folder / "values-not-shown-data.pdf"}};
  for (const auto& [name, pdf] : pdfs) std::filesystem::remove(pdf);
  reports::reportPrinterFactory() = [&](const std::string& name) -> std::unique_ptr<print::Printer> {
    auto p = std::make_unique<print::PdfFilePrinter>(pdfs.at(name).string(), name);
    p->setPaperSize(reportHeaderGlobals().paperSizeCode);
    return p;
  };
  QTimer::singleShot(0, [] {
    if (auto* options = dynamic_cast<ui::PrnOptFrm*>(QApplication::activeModalWidget())) options->printChosen();
  });
  window->runAudioCommand("print");
  std::vector<std::string> wanted;
  std::istringstream words(line);
  for (std::string w; words >> w;) wanted.push_back(w);
  for (const auto& [name, pdf] : pdfs) {
    SCOPED_TRACE(name);
    std::vector<std::string> printed;
    for (int n = 1;; ++n) {
      const testing::PdfPage page = testing::readPdfPage(pdf, n);
      if (page.image.isNull()) break;
      EXPECT_EQ(testing::overlappingWords(page), std::vector<std::string>{}) << "page " << n;
      EXPECT_EQ(testing::wordsOffThePrintableArea(page), std::vector<std::string>{}) << "page " << n;
      const std::vector<std::string> read = testing::wordsInReadingOrder(page);
      printed.insert(printed.end(), read.begin(), read.end());
    }
    // Every word of the line, in its order (continuation notes between).
    std::size_t found = 0;
    for (const std::string& w : printed)
      if (found < wanted.size() && w == wanted[found]) ++found;
    EXPECT_EQ(found, wanted.size()) << "missing from '" << wanted[std::min(found, wanted.size() - 1)] << "' on";
  }

  boxes.alwaysAnswer("Do you want to delete", BoxAnswer::Yes);
  window->runAudioCommand("delreall");
  EXPECT_EQ(label->text().toStdString().rfind("Also stored, not shown: L. Air HTL, 2500 Hz: 25 dB;", 0), 0u)
      << label->text().toStdString();
  boxes.alwaysAnswer("Do you want to delete", BoxAnswer::Yes);
  window->runAudioCommand("delleall");
  EXPECT_FALSE(label->isVisibleTo(window));
}

}  // namespace
}  // namespace orvalis::audiometry
