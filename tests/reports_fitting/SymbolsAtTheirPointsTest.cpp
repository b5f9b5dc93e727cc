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

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FittingWindowFixture.h"
#include "fitting/FittingGraphs.h"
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
      // (on the office's paper, as the program's own printer takes it)
      auto printer = std::make_unique<DrawingKeptPdfPrinter>(pdf.string(), title, kept);
      printer->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return printer;
    };
    ui::installFittingPrintHook();
    window = openNew();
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
    // (rendered for a person to look at: <prefix>-1.png), on the office's
    // paper: 8.5 by 11 inches, or 210 by 297 mm
    const PdfPage page = readPdfPage(written.back(), 1, 100);
    EXPECT_NEAR(page.image.height(), GetParam() == 9 ? 1169 : 1100, 2) << name << ": not on the office's paper";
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

// The arrows on the floor of a drawing: the stems standing on `floor`, from
// their tips there up into the graph, `shortest` to `longest` long, by
// where they stand and their colour; and the stems themselves.
template <typename Line>
std::vector<const Line*> stemsOn(const std::vector<Line>& lines, double floor, double shortest, double longest,
                                 const std::function<QLineF(const Line&)>& lineOf) {
  std::vector<const Line*> stems;
  for (const Line& l : lines) {
    const QLineF line = lineOf(l);
    if (std::fabs(line.dx()) > 1e-6) continue;
    const double tip = std::max(line.y1(), line.y2()), length = tip - std::min(line.y1(), line.y2());
    if (std::fabs(tip - floor) > 0.1 * shortest || length < shortest || length > longest) continue;
    stems.push_back(&l);
  }
  return stems;
}
template <typename Line>
std::vector<DrawnArrow> arrowsOn(const std::vector<Line>& lines, double floor, double shortest, double longest,
                                 const std::function<QLineF(const Line&)>& lineOf,
                                 const std::function<int(const Line&)>& colourOf) {
  std::vector<DrawnArrow> arrows;
  for (const Line* l : stemsOn(lines, floor, shortest, longest, lineOf)) arrows.push_back({lineOf(*l).x1(), colourOf(*l)});
  return arrows;
}

// A symbol or an arrow's stem as drawn, with its place in the drawing's
// order (a later one stands over it).
struct DrawnInOrder {
  QRectF box;
  std::size_t order = 0;
};

// Where an arrow's stem runs through a symbol, the symbol drawn over it:
// among the arrows of its frequency, a symbol standing in for a level
// beyond is its level's only sign (the threshold's arrow and the limit's
// are both black), and drawn under them it is half hidden.
std::vector<std::string> symbolsUnderArrows(const std::vector<DrawnInOrder>& symbols,
                                            const std::vector<DrawnInOrder>& stems) {
  std::vector<std::string> faults;
  for (const DrawnInOrder& s : symbols)
    for (const DrawnInOrder& a : stems)
      if (a.box.left() > s.box.left() && a.box.left() < s.box.right() && a.box.top() < s.box.bottom() &&
          s.box.top() < a.box.bottom() && a.order > s.order) {
        std::ostringstream out;
        out << "the symbol at x " << s.box.center().x() << " is drawn under the arrow at x " << a.box.left();
        faults.push_back(out.str());
      }
  return faults;
}

// A left ear whose four targets, three speech-spectrum curves, threshold
// and upper limit (the last two drawn by their symbols alone) all lie below
// the DSL graph's 50 to 130 dB SPL at 500 and 750 Hz: eighteen arrows on the
// floor, and the threshold's and limit's symbols standing in beside theirs.
// On the window's DSL graph and on the DSL page each arrow stands nearer its
// own frequency than the other.
TEST_P(SymbolsAtTheirPoints, ArrowsCrowdingAnEdgeStayNearestTheirOwnFrequencies) {
  show(2, 2);
  FittingWindowModel& w = fittingWindowModel();
  const DSLEarData& record = fittingState().currentEarRecord();
  ASSERT_EQ(record.DSLMidLData, 1) << "SPL";
  const bool realEar = record.DSLMidLInput == 1, measuredLimit = record.DSLupperLimit != 0;
  struct Curve {
    const char* name;
    GridModel* grid;
    int column;
    int box;  // its check box, whose colour it takes; the threshold and limit print their arrows in black
    double at500, at750, elsewhere;
  };
  const Curve curves[] = {
      {"target 1", &w.Gr_DSLMidVerification, realEar ? 1 : 2, 0, 30, 33, 70},
      {"target 2", &w.Gr_DSLMidVerification, realEar ? 5 : 6, 2, 36, 39, 80},
      {"target 3", &w.Gr_DSLMidVerification, realEar ? 9 : 10, 4, 42, 45, 90},
      {"target 4", &w.Gr_DSLH_LVerification, realEar ? 5 : 6, 6, 44, 47, 100},
      {"speech spectrum", &w.Gr_LTass, 1, 10, 35, 34, 60},
      {"speech spectrum's upper limit", &w.Gr_LTass, 2, 11, 47, 46, 72},
      {"speech spectrum's lower limit", &w.Gr_LTass, 3, 12, 23, 22, 55},
      {"threshold", &w.Gr_DSLAssessment, realEar ? 3 : 4, 8, 25, 28, 65},
      {"upper limit", &w.Gr_DSLAssessment, realEar ? (measuredLimit ? 8 : 7) : (measuredLimit ? 10 : 9), 9, 45, 48, 110},
  };
  const int colours[] = {print::rgb(0, 0, 220),   print::rgb(0, 150, 0),  print::rgb(200, 0, 200),
                         print::rgb(230, 120, 0), print::rgb(0, 170, 170), print::rgb(120, 60, 0),
                         print::rgb(90, 90, 255)};
  std::vector<LevelBeyond> beyond;
  for (std::size_t k = 0; k < std::size(curves); ++k) {
    const Curve& c = curves[k];
    GridModel& grid = *c.grid;
    for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
      const int hz = QString::fromStdString(grid.textMatrix(row, grid.fixedCols() - 1)).toInt();
      const double level = hz == 500 ? c.at500 : hz == 750 ? c.at750 : c.elsewhere;
      if (hz == 0 || hz > 6000) continue;
      grid.setTextMatrix(row, c.column, std::to_string(static_cast<int>(level)));
    }
    CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(c.box)];
    box.Value = true;
    if (k < std::size(colours)) box.ForeColor = colours[k];
    const int arrowColour = k < std::size(colours) ? colours[k] : print::kBlack;
    for (double hz : {500.0, 750.0}) beyond.push_back({c.name, hz, arrowColour});
  }
  DSL_Draw_VerificationCurves();
  window->showModel();
  settle();
  // 50 to 130 dB SPL, as the operator scrolls it.
  findControl<QScrollBar>(window, "vsbGraph2")->setValue(30);
  settle();
  ASSERT_EQ(w.vsbGraph2.Value, 30);
  saveScreen("symbols-arrows-screen");

  auto* graph = findControl<ui::CurveGraphWidget>(window, "Grp_MLevel");
  ASSERT_NE(graph, nullptr);
  const GraphAxes screen = axesOf(*graph, "LblY_MLevel", 9, "LblX_MLevel");
  ASSERT_NEAR(screen.levelAtBottom, 50, 0.5);
  const Painted painted = paintedBy(*graph);
  const std::vector<DrawnArrow> onScreen = arrowsOn<PaintedLine>(
      painted.lines, screen.frame.bottom(), ui::kBeyondArrowLength - 1, ui::kBeyondArrowLength + 1,
      [](const PaintedLine& l) { return l.line; },
      [](const PaintedLine& l) { return print::rgb(l.colour.red(), l.colour.green(), l.colour.blue()); });
  EXPECT_EQ(onScreen.size(), beyond.size()) << "arrows on the window's floor";
  for (const std::string& fault : arrowsOffTheirFrequencies(onScreen, screen, beyond))
    ADD_FAILURE() << "DSL graph: " << fault;
  const reports::EarSymbolPictures ear = reports::earSymbolPictures(2);
  const std::vector<std::string> symbolFiles{ear.thresholdSPL, ear.upperLimitSPL, shellTables().picLtass};
  {
    std::vector<DrawnInOrder> symbols, stems;
    std::vector<QImage> files;
    for (const std::string& path : symbolFiles) files.push_back(QImage(QString::fromStdString(path)));
    for (const PaintedPicture& p : painted.pictures)
      if (std::any_of(files.begin(), files.end(), [&](const QImage& f) { return showsPictureFile(p, f); }))
        symbols.push_back({p.box, static_cast<std::size_t>(p.order)});
    for (const PaintedLine* l : stemsOn<PaintedLine>(painted.lines, screen.frame.bottom(), ui::kBeyondArrowLength - 1,
                                                     ui::kBeyondArrowLength + 1,
                                                     [](const PaintedLine& l) { return l.line; }))
      stems.push_back({QRectF(l->line.p1(), l->line.p2()).normalized(), static_cast<std::size_t>(l->order)});
    for (const std::string& fault : symbolsUnderArrows(symbols, stems)) ADD_FAILURE() << "DSL graph: " << fault;
  }

  printFromTheWindow("symbols-arrows-dsl-" + paper());
  const reports::DslReportPage& page = reports::dslReportPage();
  const reports::ReportGraphBox& b = page.dslGraphBox;
  const GraphAxes paper = fittingpage::axesOf(b.left, b.top, b.right, b.bottom, 160 - 30 - page.dslLevelBase,
                                              160 - 30 - page.dslLevelSpan);
  std::vector<print::RecordedOperation> lines;
  std::vector<std::size_t> lineOrder;  // each line's place in the drawing
  for (std::size_t k = 0; k < kept.size(); ++k)
    if (kept[k].page == 1 && kept[k].kind == print::RecordedOperation::Kind::Line) {
      lines.push_back(kept[k]);
      lineOrder.push_back(k);
    }
  // (an arrow's stem on paper: a few points, far shorter than the graph)
  const std::vector<DrawnArrow> onPaper = arrowsOn<print::RecordedOperation>(
      lines, paper.frame.bottom(), 0.01 * paper.frame.height(), 0.1 * paper.frame.height(),
      [](const print::RecordedOperation& op) { return QLineF(op.x1, op.y1, op.x2, op.y2); },
      [](const print::RecordedOperation& op) { return op.colour; });
  EXPECT_EQ(onPaper.size(), beyond.size()) << "arrows on the page's floor";
  for (const std::string& fault : arrowsOffTheirFrequencies(onPaper, paper, beyond))
    ADD_FAILURE() << "DSL page: " << fault;
  {
    std::vector<DrawnInOrder> symbols, stems;
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (kept[k].page == 1 && kept[k].kind == print::RecordedOperation::Kind::Picture &&
          std::find(symbolFiles.begin(), symbolFiles.end(), kept[k].text) != symbolFiles.end())
        symbols.push_back({QRectF(QPointF(kept[k].x1, kept[k].y1), QPointF(kept[k].x2, kept[k].y2)).normalized(), k});
    for (const print::RecordedOperation* l : stemsOn<print::RecordedOperation>(
             lines, paper.frame.bottom(), 0.01 * paper.frame.height(), 0.1 * paper.frame.height(),
             [](const print::RecordedOperation& op) { return QLineF(op.x1, op.y1, op.x2, op.y2); }))
      stems.push_back({QRectF(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2)).normalized(),
                       lineOrder[static_cast<std::size_t>(l - lines.data())]});
    for (const std::string& fault : symbolsUnderArrows(symbols, stems)) ADD_FAILURE() << "DSL page: " << fault;
  }
  for (const std::string& fault : fittingPageSymbolFaults(kept, FittingPage::Dsl, 2)) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, SymbolsAtTheirPoints, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::testing
