// Every measured level's symbol at its own point, on the fitting window's
// Audiometry view and on the DSL and NAL pages printed from it, on Letter
// and A4 (the parameter is the paper's code), read from what was drawn
// against the audiograms stored for the client: the air thresholds beside
// the bone ones 5 dB below them, the air threshold at 4 kHz under the upper
// limit, the thresholds at 6 and 8 kHz on the graph's right edge. And where
// arrows for levels beyond a graph's frame crowd one edge, each stands
// nearer its own frequency than any other. The pictures and pages are left
// in build/test-artefacts/reports/ (symbols-*.png, symbols-*.pdf).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FittingWindowFixture.h"
#include "fitting/FittingGraphs.h"
#include "fitting/ui/DSLTestFrm.h"
#include "fitting/ui/FittingWindows.h"
#include "reports/coupler/ReportJob.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/graph/BeyondArrow.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "support/DrawingKeptPdfPrinter.h"
#include "support/FittingPageSymbols.h"
#include "support/PaintedPictures.h"
#include "support/PdfPage.h"
#include "support/PictureReading.h"
#include "support/SymbolsAtTheirPoints.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {
namespace {

using ui::findControl;
using Levels = std::vector<std::pair<double, double>>;

// One ear's audiogram as stored: air and bone thresholds and measured upper
// limits (HL), under their curve codes.
struct StoredEar {
  int ear;
  const char* name;
  int airCode, boneCode, limitCode;
  Levels air, bone, limit;
};

const StoredEar kEars[] = {
    {1, "right", 30, 33, 32,
     {{250, 5}, {500, 10}, {1000, 40}, {2000, 50}, {4000, 80}, {6000, 100}, {8000, 105}},
     {{500, 15}, {1000, 45}, {2000, 55}, {4000, 75}},
     {{500, 95}, {1000, 95}, {2000, 90}, {4000, 85}}},
    {2, "left", 35, 38, 37,
     {{250, 20}, {500, 30}, {1000, 45}, {2000, 55}, {4000, 70}, {6000, 110}, {8000, 115}},
     {{500, 35}, {1000, 50}},
     {{500, 100}, {1000, 100}, {2000, 105}, {4000, 100}}},
};

class SymbolsAtTheirPoints : public FittingWindowFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    for (const StoredEar& e : kEars)
      for (const auto& [code, levels] : {std::pair{e.airCode, &e.air}, std::pair{e.boneCode, &e.bone},
                                         std::pair{e.limitCode, &e.limit}})
        audiogram("2026-01-10", code, *levels);
    reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(GetParam());
    saved = reports::reportPrinterFactory();
    reports::reportPrinterFactory() = [this](const std::string& title) -> std::unique_ptr<print::Printer> {
      const std::filesystem::path pdf = artefactFolder("reports") / (prefix + ".pdf");
      std::filesystem::remove(pdf);
      written.push_back(pdf);
      return std::make_unique<DrawingKeptPdfPrinter>(pdf.string(), title, kept);
    };
    ui::installFittingPrintHook();
    ui::registerFittingWindows();
    navigator::testMenuState().currentClientCode = client;
    navigator::testWindowOpeners().openNewFittingTest();
    window = dynamic_cast<ui::DSLTestFrm*>(ui::windows().find("DSLTestFrm"));
    ASSERT_NE(window, nullptr);
    window->show();
    settle();
  }
  void TearDown() override {
    reports::reportPrinterFactory() = saved;
    FittingWindowFixture::TearDown();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  std::string paper() const { return GetParam() == 9 ? "a4" : "letter"; }

  // The window on `ear`, its screen `screen` (1 Audiometry, 2 DSL, 3 NAL),
  // as a person picks them.
  void show(int ear, int screen) {
    if (fittingState().session.DSLCurrentEar != ear) findControl<QPushButton>(window, "EarCmd")->click();
    settle();
    ASSERT_EQ(fittingState().session.DSLCurrentEar, ear);
    window->screenClicked(screen);
    settle();
  }

  // The page the window's Print prints from its screen, through the print
  // dialog's PRINT, kept as drawn and written to <prefix>.pdf.
  void printFromTheWindow(const std::string& name) {
    prefix = name;
    kept.clear();
    findControl<QAction>(window, "mnuPrint")->trigger();
    auto* dialog = window->findChild<ui::FittingPrintFrm*>();
    ASSERT_NE(dialog, nullptr);
    findControl<QPushButton>(dialog, "SSCommand3")->click();
    settle();
    ASSERT_FALSE(kept.empty()) << name << " printed nothing";
    // (rendered for a person to look at: <prefix>-1.png)
    readPdfPage(written.back(), 1, 100);
  }

  // A graph of the window as a person reads it: its frame, with the levels
  // and frequencies its captions give at the frame's edges.
  GraphAxes axesOf(const ui::CurveGraphWidget& graph, const char* levelName, int levels, const char* frequencyName) {
    std::vector<std::pair<double, double>> levelAt, octaveAt;
    const auto inGraph = [&](const QLabel* label) { return graph.mapFrom(window, labelTextRect(label, window).center()); };
    for (int k = 1; k <= levels; ++k)
      if (const QLabel* label = findControl<QLabel>(window, levelName, k))
        levelAt.push_back({inGraph(label).y() + 0.5, label->text().trimmed().toDouble()});
    for (int k = 1; k <= 7; ++k)
      if (const QLabel* label = findControl<QLabel>(window, frequencyName, k))
        octaveAt.push_back({inGraph(label).x() + 0.5, std::log2(label->text().trimmed().toDouble() * 1000 / 125)});
    const CaptionScale level = scaleFromCaptions(levelAt), octave = scaleFromCaptions(octaveAt);
    EXPECT_LE(level.worst, 1.5);
    EXPECT_LE(octave.worst, 1.5);
    GraphAxes axes;
    axes.frame = graph.frameRect();
    axes.levelAtTop = level.valueAt(axes.frame.top());
    axes.levelAtBottom = level.valueAt(axes.frame.bottom());
    axes.hzAtLeft = 125 * std::exp2(octave.valueAt(axes.frame.left()));
    axes.hzAtRight = 125 * std::exp2(octave.valueAt(axes.frame.right()));
    return axes;
  }

  // The symbols a graph of the window painted, known by their pictures.
  static std::vector<DrawnSymbol> symbolsPainted(ui::CurveGraphWidget& graph, const std::vector<std::string>& pictures) {
    std::vector<DrawnSymbol> drawn;
    std::map<std::string, QImage> files;
    for (const std::string& path : pictures) files[path] = QImage(QString::fromStdString(path));
    for (const PaintedPicture& p : paintedBy(graph).pictures)
      for (const auto& [path, file] : files)
        if (showsPictureFile(p, file)) drawn.push_back({path, p.box});
    return drawn;
  }

  void saveScreen(const std::string& name) {
    EXPECT_TRUE(window->grab().save(QString::fromStdString((artefactFolder("reports") / (name + ".png")).string())));
  }

  ui::DSLTestFrm* window = nullptr;
  reports::ReportPrinterFactory saved;
  std::string prefix;
  std::vector<std::filesystem::path> written;
  std::vector<print::RecordedOperation> kept;
};

// Each ear's audiogram: every air and bone threshold and upper limit
// inside the graph's 0 to 140 dB has its symbol centred on its point in
// the Audiometry view, and on the DSL and the NAL page's "Audiometric
// Curves" graph, whichever symbol stands beside or over it.
TEST_P(SymbolsAtTheirPoints, EveryThresholdSymbolStandsAtItsPointOnScreenAndOnThePages) {
  for (const StoredEar& e : kEars) {
    SCOPED_TRACE(std::string(e.name) + " ear");
    show(e.ear, 1);
    auto* measured = findControl<QRadioButton>(window, "SSOption5", 1);
    if (!measured->isChecked()) measured->click();
    settle();
    FittingWindowModel& w = fittingWindowModel();
    for (int box = 0; box < 3; ++box) ASSERT_TRUE(w.CrvLbl3[static_cast<std::size_t>(box)].Value) << box;

    const reports::EarSymbolPictures pictures = reports::earSymbolPictures(e.ear);
    std::vector<StoredSymbol> stored;
    for (const auto& [f, v] : e.air) stored.push_back({"AC threshold", pictures.airHL, f, v});
    for (const auto& [f, v] : e.bone) stored.push_back({"BC threshold", pictures.boneHL, f, v});
    for (const auto& [f, v] : e.limit) stored.push_back({"upper limit", pictures.upperLimitHL, f, v});
    // The window holds the stored audiogram (the pages print from it).
    std::vector<StoredSymbol> held;
    fittingpage::addColumn(held, w.Gr_DSLAssessment, 1, "AC threshold", pictures.airHL);
    fittingpage::addColumn(held, w.Gr_DSLAssessment, 2, "BC threshold", pictures.boneHL);
    fittingpage::addColumn(held, w.Gr_DSLAssessment, 6, "upper limit", pictures.upperLimitHL);
    ASSERT_EQ(held.size(), stored.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(held[i].hz, stored[i].hz) << held[i].curve;
      EXPECT_EQ(held[i].level, stored[i].level) << held[i].curve << " at " << held[i].hz;
    }

    auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_Assess");
    ASSERT_NE(graph, nullptr);
    saveScreen("symbols-screen-" + std::string(e.name));
    const std::vector<DrawnSymbol> drawn =
        symbolsPainted(*graph, {pictures.airHL, pictures.boneHL, pictures.upperLimitHL});
    for (const std::string& fault : symbolsOffTheirPoints(drawn, axesOf(*graph, "LblY_Assess", 8, "LblX_Assess"),
                                                          stored, 1.5))
      ADD_FAILURE() << "Audiometry view: " << fault;

    show(e.ear, 2);
    printFromTheWindow("symbols-dsl-" + std::string(e.name) + "-" + paper());
    for (const std::string& fault : fittingPageSymbolFaults(kept, FittingPage::Dsl, e.ear)) ADD_FAILURE() << fault;
    show(e.ear, 3);
    printFromTheWindow("symbols-nal-" + std::string(e.name) + "-" + paper());
    for (const std::string& fault : fittingPageSymbolFaults(kept, FittingPage::Nal, e.ear)) ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, SymbolsAtTheirPoints, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::testing
