// Both audiometric reports rendered to PDF and read back, one test in each
// symbol standard with every curve kind, no-response marks and filled speech
// tables. With ORVALIS_PRINT_PDF set the files are kept beside that file.
// The audiogram page with the right ear's thresholds in drawn symbols is
// read as a person reads it and left in
// build/test-artefacts/reports_audiogram/audiogram-symbols.pdf.
#include <gmock/gmock.h>

#include <functional>

#include <QLineF>

#include <cstdlib>
#include <fstream>
#include <set>

#include "AudiogramFixture.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"
#include "shell/colours/CurveColours.h"
#include "support/BeyondMarksRead.h"
#include "support/CurveNumbersRead.h"
#include "support/PdfPage.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using ::testing::HasSubstr;

// One ear's graph on the audiogram page, read off its own scales: the level
// numbers with the ticks beside them, the frequency numbers with the ticks
// above (each graph found about its title, between the titles and the
// speech heading); its frame from -20 dB at the top to 120 dB at the floor,
// 125 Hz to 16 kHz across.
struct EarGraph {
  PrintedScales scales;
  QRectF levelArea, frame;
  double numbersRow = 0;
};

// The right ear's graph, then the left's; none when the page does not read
// as two ear graphs.
std::vector<EarGraph> readEarGraphs(const PdfPage& page) {
  const double w = page.image.width();
  std::vector<PdfWord> ears = page.find("EAR"), thousands = page.find("1000");
  if (ears.size() != 2 || thousands.size() != 2 || page.find("RIGHT").size() != 1 || page.find("LEFT").size() != 1 ||
      page.find("Speech").size() != 1) {
    ADD_FAILURE() << "the page does not read as two ear graphs";
    return {};
  }
  const auto byX = [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); };
  std::sort(ears.begin(), ears.end(), byX);
  std::sort(thousands.begin(), thousands.end(), byX);
  const double titles[2] = {(page.find("RIGHT")[0].box.left() + ears[0].box.right()) / 2,
                            (page.find("LEFT")[0].box.left() + ears[1].box.right()) / 2};
  const double half = (titles[1] - titles[0]) / 2;
  const double graphsTop = ears[0].box.bottom() + 2, numbersRow = thousands[0].centreY();
  const double line = page.dpi / 6;  // about a line of small type
  std::vector<EarGraph> graphs;
  for (int e = 0; e < 2; ++e) {
    const double from = titles[e] - half;
    EarGraph g;
    g.levelArea = QRectF(QPointF(from - 0.06 * w, graphsTop - line), QPointF(from + 0.01 * w, numbersRow - line / 2));
    const QRectF frequencyArea(QPointF(from, numbersRow - line / 2), QPointF(titles[e] + half, numbersRow + line / 2));
    g.scales = readPrintedScales(page, g.levelArea, frequencyArea);
    if (g.scales.levelTicks < 6 || g.scales.frequencyTicks < 7) {
      ADD_FAILURE() << (e == 0 ? "right" : "left") << " ear: its scales do not read (" << g.scales.levelTicks
                    << " level ticks, " << g.scales.frequencyTicks << " frequency ticks)";
      return {};
    }
    EXPECT_LE(g.scales.levels.worst, 1.5) << "a level number off its tick";
    g.frame = QRectF(QPointF(g.scales.x(125), g.scales.levels.at(-20)),
                     QPointF(g.scales.octaves.at(7), g.scales.levels.at(120)));
    g.numbersRow = numbersRow;
    graphs.push_back(g);
  }
  return graphs;
}

class AudiogramPdfTest : public AudiogramFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ensureGuiApplication();
    AudiogramFixture::SetUp();
    folder = office.home.path();
    if (const char* keep = std::getenv("ORVALIS_PRINT_PDF"); keep && *keep)
      folder = std::filesystem::path(keep).parent_path();
    saved = reports::reportPrinterFactory();
  }
  void TearDown() override { reports::reportPrinterFactory() = saved; }

  void fillEveryCurve() {
    const int frequencies[] = {250, 500, 1000, 2000, 4000};
    int level = 20;
    for (int f : frequencies) {
      for (int col : {0, 1, 3, 4, 5, 7}) {
        setCell(screen.CrvGrid2, f, col, std::to_string(level + 5 * col));
        setCell(screen.CrvGrid1, f, col, std::to_string(level + 5 * col + 5));
      }
      for (int col = 0; col < 9; ++col) setCell(screen.Grid3, f, col, std::to_string(level + 3 * col));
      level += 10;
    }
    setCell(screen.CrvGrid2, 8000, 0, "*");
    setCell(screen.CrvGrid1, 8000, 4, "*60");
    setCell(screen.Grid3, 8000, 1, "*");
    for (int i = 0; i < 18; ++i) screen.spcDiscTxt1[static_cast<std::size_t>(i)] = std::to_string(80 + i);
    for (int i = 0; i < 18; ++i) screen.spcDiscTxt2[static_cast<std::size_t>(i)] = std::to_string(60 + i);
    for (int i = 0; i < 13; ++i) screen.spcTxt1[static_cast<std::size_t>(i)] = std::to_string(30 + i);
    for (int i = 0; i < 10; ++i) screen.spcTxt2[static_cast<std::size_t>(i)] = std::to_string(40 + i);
    screen.spcTxt1[11] = "W-22";
    screen.AudNoteTxt = "Patient reports tinnitus.";
    screen.CRText = "Wax removed.";
  }

  // The window's File > Print with the audiogram report (and the speech
  // report when `speech`) ticked in the print options; each document goes
  // to the next path `nextPdf` gives.
  void printThroughTheOptions(bool speech, std::function<std::filesystem::path()> nextPdf) {
    reports::reportPrinterFactory() = [nextPdf](const std::string& name) -> std::unique_ptr<print::Printer> {
      const std::filesystem::path pdf = nextPdf();
      std::filesystem::remove(pdf);
      auto p = std::make_unique<print::PdfFilePrinter>(pdf.string(), name);
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };
    reports::installAudiogramPrintHook();
    reports::AudiogramReportWindowScope lent([&] { return source(); });
    reports::PrintOptionsState state = reports::loadPrintOptions(1);
    state.options[0].checked = true;
    state.options[2].checked = speech;
    reports::runPrintOptions(state, nullptr);
  }

  // The two ear graphs read off the page printed before any level is typed
  // (symbols on the frame would stand on the ticks of its edges), left as
  // <name>.pdf.
  std::vector<EarGraph> blankPageGraphs(const std::string& name) {
    const std::filesystem::path blank = artefactFolder("reports_audiogram") / (name + ".pdf");
    printThroughTheOptions(false, [&] { return blank; });  // the audiogram report alone
    return readEarGraphs(readPdfPage(blank, 1, 200, false));
  }

  // The audiogram page printed as the window holds it now, left as
  // <name>.pdf, read at 200 dpi.
  PdfPage printedPage(const std::string& name) {
    const std::filesystem::path pdf = artefactFolder("reports_audiogram") / (name + ".pdf");
    printThroughTheOptions(false, [&] { return pdf; });
    for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
    return readPdfPage(pdf, 1, 200);
  }

  std::filesystem::path folder;
  reports::ReportPrinterFactory saved;
};

TEST_P(AudiogramPdfTest, BothReportsThroughThePrintOptions) {
  reportHeaderGlobals().symbolStandard = GetParam();
  fillEveryCurve();
  std::vector<std::filesystem::path> written;
  const std::string suffix = GetParam() == 1 ? "usa" : "uk";
  printThroughTheOptions(true, [&] {
    written.push_back(folder / ("audiometric-" + suffix + "-" + std::to_string(written.size() + 1) + ".pdf"));
    return written.back();
  });
  // Only where the two documents went.
  for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
  ASSERT_EQ(written.size(), 2u);
  const std::string audiogram = pdfText(written[0]);
  EXPECT_THAT(audiogram, HasSubstr("RIGHT EAR"));
  EXPECT_THAT(audiogram, HasSubstr("Legends"));
  EXPECT_THAT(audiogram, HasSubstr("W-22"));
  EXPECT_THAT(audiogram, HasSubstr("Hearing Evaluation Report - Audiograms"));
  // The notes box wraps between words: "removed." stays whole.
  EXPECT_THAT(audiogram, HasSubstr("removed."));
  EXPECT_THAT(pdfInfo(written[0]), HasSubstr("792 x 612 pts"));
  const std::string curveData = pdfText(written[1]);
  EXPECT_THAT(curveData, HasSubstr("Sound Field Audiometry - Curve Data"));
  EXPECT_THAT(curveData, HasSubstr("*60"));
}

// A symbol picture the size of the shipped ones (33 by 32 pixels): a green
// disc on white, its ink centred in it.
void writeDiscBmp(const std::string& path) {
  writeBmp(path, 33, 32, [](int x, int y) -> std::optional<BmpInk> {
    if ((x - 16.0) * (x - 16.0) + (y - 15.5) * (y - 15.5) > 11.0 * 11.0) return std::nullopt;
    return BmpInk{0, 170, 0};
  });
}

// The right ear's air thresholds printed as their symbols, each centred on
// its value: read off the page against the graph's printed level and
// frequency numbers (a symbol placed by its corner stood about a decibel low
// and to the right).
TEST_F(AudiogramPdfTest, ThresholdSymbolsStandCentredOnTheirValues) {
  writeDiscBmp(shellTables().picturesFolder + "OSymbol.bmp");
  const std::vector<std::pair<int, int>> thresholds{{250, 15}, {500, 20}, {1000, 35}, {2000, 50}, {4000, 65}, {8000, 70}};
  for (auto [f, v] : thresholds) setCell(screen.CrvGrid2, f, 0, std::to_string(v));
  const std::filesystem::path pdf = artefactFolder("reports_audiogram") / "audiogram-symbols.pdf";
  printThroughTheOptions(false, [&] { return pdf; });  // the audiogram report alone
  const PdfPage page = readPdfPage(pdf, 1, 200);
  ASSERT_FALSE(page.image.isNull());
  const double w = page.image.width(), h = page.image.height();
  // The right ear's graph: its level numbers down the page's left margin,
  // each read as the tick right of it (the row near the number where a
  // short dark mark crosses the axis), its frequency numbers under it, each
  // the grid line down from it.
  const QRect graph(QPoint(static_cast<int>(0.08 * w), static_cast<int>(0.13 * h)),
                    QPoint(static_cast<int>(0.42 * w), static_cast<int>(0.6 * h)));
  const auto dark = [&](int x, int y) { return qGray(page.image.pixel(x, y)) < 160; };
  const auto notWhite = [&](int x, int y) { return qGray(page.image.pixel(x, y)) < 235; };
  const int reach = static_cast<int>(page.dpi / 12);
  const QRectF frame = printedFrame(page.image, graph.adjusted(-static_cast<int>(0.03 * w), 0, 0, static_cast<int>(0.03 * h)));
  ASSERT_FALSE(frame.isEmpty());
  const int axis = static_cast<int>(frame.left());
  std::vector<std::pair<double, double>> rows, columns;
  for (const auto& [word, value] : page.numbersIn(QRectF(0, 0.12 * h, 0.075 * w, 0.5 * h))) {
    // (the tick's half left of the axis line: its rows of dark pixels)
    int first = -1, last = -1;
    for (int y = static_cast<int>(word.centreY()) - reach; y <= static_cast<int>(word.centreY()) + reach; ++y) {
      int count = 0;
      for (int x = axis - 6; x <= axis - 3; ++x) count += dark(x, y);
      if (count >= 3) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first >= 0) rows.push_back({(first + last + 1) / 2.0, value});
  }
  for (const auto& [word, value] : page.numbersIn(QRectF(0.06 * w, 0.6 * h, 0.4 * w, 0.05 * h))) {
    if (value <= 0) continue;
    int best = -1, bestCount = 0;
    for (int x = static_cast<int>(word.centreX()) - reach; x <= static_cast<int>(word.centreX()) + reach; ++x) {
      int count = 0;
      for (int y = graph.top(); y <= graph.bottom(); ++y) count += notWhite(x, y);
      if (count > bestCount) best = x, bestCount = count;
    }
    if (bestCount > graph.height() / 4) columns.push_back({best + 0.5, std::log2(value / 125)});
  }
  ASSERT_GE(rows.size(), 6u);
  ASSERT_GE(columns.size(), 6u);
  const CaptionScale levels = scaleFromCaptions(rows), octaves = scaleFromCaptions(columns);
  EXPECT_LE(levels.worst, 1.5) << "a level number off its tick";
  EXPECT_LE(octaves.worst, 1.5) << "a frequency number off its grid line";
  // Each level number centred on its tick, as a person lines them up.
  for (const auto& [word, value] : page.numbersIn(QRectF(0, 0.12 * h, 0.075 * w, 0.5 * h)))
    EXPECT_LE(std::fabs(word.centreY() - levels.at(value)), 0.3 * word.box.height())
        << "'" << word.text << "' hangs off its tick";
  const double perDb = std::fabs(levels.slope);
  ASSERT_GT(perDb, 1.0);
  const auto green = [](QRgb p) { return qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90; };
  const std::vector<QRect> blots = inkBlots(page.image, graph, green);
  ASSERT_EQ(blots.size(), thresholds.size());
  for (auto [f, v] : thresholds) {
    const QPointF at(octaves.at(std::log2(f / 125.0)), levels.at(v));
    const QRect* nearest = nullptr;
    for (const QRect& b : blots)
      if (!nearest || QLineF(QRectF(b).center(), at).length() < QLineF(QRectF(*nearest).center(), at).length())
        nearest = &b;
    const QPointF centre = QRectF(*nearest).center();
    // Within a third of a decibel, and as near across.
    EXPECT_LE(std::fabs(centre.y() - at.y()), perDb / 3)
        << f << " Hz: the symbol reads " << levels.valueAt(centre.y()) << " dB, not " << v;
    EXPECT_LE(std::fabs(centre.x() - at.x()), perDb / 3) << f << " Hz: the symbol stands beside its frequency";
  }
}

INSTANTIATE_TEST_SUITE_P(SymbolStandards, AudiogramPdfTest, ::testing::Values(1, 2));

// Every level printed where it was measured, as the window draws it: the
// right ear's thresholds at -20 dB (on the top edge) at 125 Hz, -30 at
// 250 Hz, 95 at 4 kHz, 125 at 6 kHz and 130 at 8 kHz, and its uncomfortable
// levels at 120 dB (on the floor) at 2 and 3 kHz and 125 at 4 kHz, with the
// masked thresholds also beyond the floor at 8 kHz. A level inside the frame
// or on its edge has its symbol there; a level beyond has an arrow on the
// edge it lies beyond, pointing out, at its own frequency (the two at 8 kHz
// side by side); there is no mark where a line crosses the frame between
// two levels (near 5.6 kHz), and no line runs along an edge where the curve
// lies beyond it. The page is left in
// build/test-artefacts/reports_audiogram/audiogram-beyond.pdf.
TEST_F(AudiogramPdfTest, EveryLevelIsMarkedAtItsOwnFrequencyInsideOnOrBeyondTheFrame) {
  writeDiscBmp(shellTables().picturesFolder + "OSymbol.bmp");
  // The uncomfortable level's symbol: a cyan square.
  writeBmp(shellTables().picturesFolder + "U.gif", 33, 32, [](int x, int y) -> std::optional<BmpInk> {
    if (x < 6 || x > 26 || y < 6 || y > 25) return std::nullopt;
    return BmpInk{0, 170, 170};
  });
  const QColor airInk(200, 0, 0), maskInk(150, 0, 150), uclInk(0, 0, 200);
  screen.CrvLblR[0] = {true, print::rgb(airInk.red(), airInk.green(), airInk.blue())};
  screen.CrvLblR[1] = {true, print::rgb(maskInk.red(), maskInk.green(), maskInk.blue())};
  screen.CrvLblR[2] = {true, print::rgb(uclInk.red(), uclInk.green(), uclInk.blue())};
  const std::vector<std::pair<int, int>> air{{125, -20}, {250, -30}, {500, 30},  {1000, 45},
                                             {2000, 60}, {4000, 95}, {6000, 125}, {8000, 130}};
  const std::vector<std::pair<int, int>> masked{{8000, 135}};
  const std::vector<std::pair<int, int>> ucl{{2000, 120}, {3000, 120}, {4000, 125}};
  // The graph's scales, read off the page printed before any level is
  // typed (symbols on the frame stand on the ticks of its edges).
  const std::vector<EarGraph> graphs = blankPageGraphs("audiogram-beyond-scales");
  ASSERT_EQ(graphs.size(), 2u);
  const EarGraph& right = graphs[0];

  for (auto [f, v] : air) setCell(screen.CrvGrid2, f, 0, std::to_string(v));
  for (auto [f, v] : masked) setCell(screen.CrvGrid2, f, 1, std::to_string(v));
  for (auto [f, v] : ucl) setCell(screen.CrvGrid2, f, 3, std::to_string(v));
  const PdfPage page = printedPage("audiogram-beyond");
  ASSERT_FALSE(page.image.isNull());
  const QRectF fr = right.frame;
  const BeyondArrowSize arrow = printedBeyondArrow(page.dpi);
  const double near = page.dpi / 20;  // about a millimetre

  struct Curve {
    const char* name;
    QColor ink;
    std::vector<std::pair<int, int>> levels;
  };
  for (const Curve& c : {Curve{"the thresholds", airInk, air}, Curve{"the masked thresholds", maskInk, masked},
                         Curve{"the uncomfortable levels", uclInk, ucl}}) {
    SCOPED_TRACE(c.name);
    CurveAcrossWindow across{c.ink, {}, c.name};
    for (auto [f, v] : c.levels) across.points.push_back(QPointF(right.scales.x(f), right.scales.levels.at(v)));
    for (const std::string& fault :
         alongTheEdgeFaults(page.image, across, fr.top(), fr.bottom(), fr.left(), fr.right(), arrow))
      ADD_FAILURE() << fault;
    // Its arrows, each on the edge its level lies beyond and at (or, beside
    // another curve's arrow, just by) that level's frequency; none else.
    for (const auto& [outward, edge] : {std::pair{-1, fr.top()}, std::pair{1, fr.bottom()}}) {
      std::vector<int> wanted;
      for (auto [f, v] : c.levels)
        if (outward < 0 ? v < -20 : v > 120) wanted.push_back(f);
      const std::vector<double> found =
          arrowsOnEdge(page.image, c.ink, edge, outward, fr.left() - arrow.head, fr.right() + arrow.head, arrow);
      ASSERT_EQ(found.size(), wanted.size()) << (outward < 0 ? "arrows up" : "arrows down");
      for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_LE(std::fabs(found[i] - right.scales.x(wanted[i])), 3 * arrow.head)
            << "the arrow for " << wanted[i] << " Hz stands at x " << found[i] << ", not " << right.scales.x(wanted[i]);
    }
  }
  // The two arrows at 8 kHz stand apart, so that each is seen.
  const std::vector<double> airDown = arrowsOnEdge(page.image, airInk, fr.bottom(), 1, fr.left(), fr.right(), arrow);
  const std::vector<double> maskDown = arrowsOnEdge(page.image, maskInk, fr.bottom(), 1, fr.left(), fr.right(), arrow);
  ASSERT_FALSE(airDown.empty());
  ASSERT_EQ(maskDown.size(), 1u);
  EXPECT_GE(std::fabs(airDown.back() - maskDown[0]), 1.4 * arrow.head) << "one arrow over the other at 8 kHz";

  // The symbols: one on each level inside the frame or on its edge, none
  // for the levels beyond it.
  const double reach = page.dpi / 6;
  const QRect around = fr.adjusted(-reach, -reach, reach, reach).toAlignedRect();
  const auto symbolsOf = [&](std::function<bool(QRgb)> ink, const std::vector<std::pair<int, int>>& levels) {
    std::vector<int> shown;
    const std::vector<QRect> blots = inkBlots(page.image, around, ink);
    for (const QRect& b : blots)
      for (auto [f, v] : levels)
        if (QLineF(QRectF(b).center(), QPointF(right.scales.x(f), right.scales.levels.at(v))).length() < near)
          shown.push_back(f);
    EXPECT_EQ(blots.size(), shown.size()) << "a symbol off every level";
    return shown;
  };
  const auto green = [](QRgb p) { return qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90; };
  const auto cyan = [](QRgb p) { return qGreen(p) > 120 && qBlue(p) > 120 && qRed(p) < 90; };
  EXPECT_THAT(symbolsOf(green, air), ::testing::UnorderedElementsAre(125, 500, 1000, 2000, 4000));
  EXPECT_THAT(symbolsOf(cyan, ucl), ::testing::UnorderedElementsAre(2000, 3000));
}

// Two levels beyond the floor at one frequency in one colour (air and
// masked air share one by default): the right ear's air threshold of 130 dB
// and masked threshold of 135 dB at 8 kHz, the left ear's masked 140 dB at
// 3 kHz beside its air threshold of 125 dB there. Each has an arrow of its
// own, side by side at its frequency. The page is left as
// build/test-artefacts/reports_audiogram/audiogram-same-colour.pdf.
TEST_F(AudiogramPdfTest, EachLevelBeyondHasAnArrowOfItsOwnWhateverItsColour) {
  const QColor ink(200, 0, 0);
  for (std::size_t j : {0u, 1u}) screen.CrvLblR[j] = screen.CrvLblL[j] = {true, print::rgb(200, 0, 0)};
  const std::vector<EarGraph> graphs = blankPageGraphs("audiogram-same-colour-scales");
  ASSERT_EQ(graphs.size(), 2u);
  setCell(screen.CrvGrid2, 4000, 0, "60");
  setCell(screen.CrvGrid2, 8000, 0, "130");
  setCell(screen.CrvGrid2, 8000, 1, "135");
  setCell(screen.CrvGrid1, 2000, 0, "70");
  setCell(screen.CrvGrid1, 3000, 0, "125");
  setCell(screen.CrvGrid1, 3000, 1, "140");
  const PdfPage page = printedPage("audiogram-same-colour");
  ASSERT_FALSE(page.image.isNull());
  const BeyondArrowSize arrow = printedBeyondArrow(page.dpi);
  for (const auto& [ear, frequency] : {std::pair{0, 8000}, std::pair{1, 3000}}) {
    SCOPED_TRACE(ear == 0 ? "right ear" : "left ear");
    const QRectF fr = graphs[static_cast<std::size_t>(ear)].frame;
    const double x = graphs[static_cast<std::size_t>(ear)].scales.x(frequency);
    const std::vector<double> found =
        arrowsOnEdge(page.image, ink, fr.bottom(), 1, fr.left() - arrow.head, fr.right() + arrow.head, arrow);
    ASSERT_EQ(found.size(), 2u) << "two levels beyond at " << frequency << " Hz";
    EXPECT_GE(std::fabs(found[1] - found[0]), 1.4 * arrow.head) << "one arrow over the other";
    for (double a : found) EXPECT_LE(std::fabs(a - x), 3 * arrow.head) << "an arrow off " << frequency << " Hz";
  }
}

// A no-response typed with a level stands at that level on the page, as the
// window shows it: the left ear's air "*120" at 8 kHz at 120 dB (the
// settings' limit there is 90) and its bone "*80" at 3 kHz at 80 (limit
// 70); "*" alone at 4 kHz at the air limit there, 110; "*130" at 6 kHz lies
// beyond the frame: an arrow at 6 kHz, no symbol. The no-response pictures
// are a magenta disc (air) and an orange one (bone) here. The page is left
// as build/test-artefacts/reports_audiogram/audiogram-no-response.pdf.
TEST_F(AudiogramPdfTest, ANoResponseStandsAtItsTypedLevelAsTheWindowShowsIt) {
  const auto disc = [](const std::string& path, BmpInk ink) {
    writeBmp(path, 33, 32, [ink](int x, int y) -> std::optional<BmpInk> {
      if ((x - 16.0) * (x - 16.0) + (y - 15.5) * (y - 15.5) > 11.0 * 11.0) return std::nullopt;
      return ink;
    });
  };
  disc(shellTables().picturesFolder + "NOhtlAL.bmp", {200, 0, 200});
  disc(shellTables().picturesFolder + "NOhtlBL.bmp", {230, 130, 0});
  const QColor airInk(0, 0, 200);
  screen.CrvLblL[0] = {true, print::rgb(0, 0, 200)};
  screen.CrvLblL[3] = {true, print::rgb(0, 120, 0)};
  const std::vector<EarGraph> graphs = blankPageGraphs("audiogram-no-response-scales");
  ASSERT_EQ(graphs.size(), 2u);
  const EarGraph& left = graphs[1];

  setCell(screen.CrvGrid1, 1000, 0, "50");
  setCell(screen.CrvGrid1, 4000, 0, "*");
  setCell(screen.CrvGrid1, 6000, 0, "*130");
  setCell(screen.CrvGrid1, 8000, 0, "*120");
  setCell(screen.CrvGrid1, 3000, 4, "*80");
  const PdfPage page = printedPage("audiogram-no-response");
  ASSERT_FALSE(page.image.isNull());
  const QRectF fr = left.frame;
  const double perDb = std::fabs(left.scales.levels.slope);
  const QRect around = fr.adjusted(-page.dpi / 6, -page.dpi / 6, page.dpi / 6, page.dpi / 6).toAlignedRect();
  const auto centres = [&](std::function<bool(QRgb)> ink) {
    std::vector<QPointF> found;
    for (const QRect& b : inkBlots(page.image, around, ink))
      if (b.width() > 4 && b.height() > 4) found.push_back(QRectF(b).center());
    return found;
  };
  const auto magenta = [](QRgb p) { return qRed(p) > 150 && qBlue(p) > 150 && qGreen(p) < 80; };
  const auto orange = [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 90 && qGreen(p) < 170 && qBlue(p) < 60; };
  const auto expectAt = [&](const std::vector<QPointF>& found, std::vector<std::pair<int, double>> wanted,
                            const char* curve) {
    ASSERT_EQ(found.size(), wanted.size()) << curve << ": one no-response picture each";
    for (auto [f, level] : wanted) {
      const QPointF at(left.scales.x(f), left.scales.levels.at(level));
      const auto nearest = std::min_element(found.begin(), found.end(), [&](QPointF a, QPointF b) {
        return QLineF(a, at).length() < QLineF(b, at).length();
      });
      EXPECT_LE(std::fabs(nearest->y() - at.y()), perDb) << curve << " at " << f << " Hz reads "
                                                         << left.scales.levels.valueAt(nearest->y()) << " dB, not " << level;
      EXPECT_LE(std::fabs(nearest->x() - at.x()), 2 * perDb) << curve << " at " << f << " Hz stands off its frequency";
    }
  };
  expectAt(centres(magenta), {{4000, 110}, {8000, 120}}, "air");
  expectAt(centres(orange), {{3000, 80}}, "bone");
  const BeyondArrowSize arrow = printedBeyondArrow(page.dpi);
  const std::vector<double> down = arrowsOnEdge(page.image, airInk, fr.bottom(), 1, fr.left(), fr.right() + arrow.head, arrow);
  ASSERT_EQ(down.size(), 1u) << "the no-response of 130 dB beyond the frame";
  EXPECT_LE(std::fabs(down[0] - left.scales.x(6000)), 3 * arrow.head);
}

// The whole audiogram page as a person reads it, with the program's own
// symbol pictures, the audiogram window's default curve colours, both ears'
// thresholds (the right one's high tones beyond the floor), the other curve
// kinds and a long test date, on Letter and A4 paper (the parameter is the
// paper's code), with the curve data page after it: no word stands on a frame or box
// line or on another word; each ear's graph numbers its level scale from -20
// to 100 (the 120 dB floor is its bottom edge), the page names the axes once
// ("Amplitude (dB)" over the right ear's graph, "Frequency (Hz)" under the
// left one's left edge); the evaluation block stands inside the speech area;
// every legend cell shows its curve's colour. The pages are left in
// build/test-artefacts/reports_audiogram/audiogram-page-<paper>.pdf.
class AudiogramPageReading : public AudiogramPdfTest {};

TEST_P(AudiogramPageReading, EveryCaptionReadsWholeBesideItsGraphAndNothingOnAFrame) {
  const int paper = GetParam();
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(paper);
  for (const auto& entry : std::filesystem::directory_iterator(ORVALIS_PICTURES_DIR))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), shellTables().picturesFolder + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  const auto right = defaultCurveColours(kScreenAudiogramRight, 0), left = defaultCurveColours(kScreenAudiogramLeft, 0);
  ASSERT_TRUE(right && left);
  for (std::size_t j = 0; j < 9; ++j) {
    screen.CrvLblR[j] = {true, right->colours[j]};
    screen.CrvLblL[j] = {true, left->colours[j]};
  }
  const std::vector<std::pair<int, std::pair<int, int>>> air{{250, {15, 10}},  {500, {20, 15}},  {1000, {30, 25}},
                                                             {2000, {45, 40}}, {4000, {55, 50}}, {8000, {70, 75}}};
  for (const auto& [f, levels] : air) {
    setCell(screen.CrvGrid2, f, 0, std::to_string(levels.first));
    setCell(screen.CrvGrid1, f, 0, std::to_string(levels.second));
    setCell(screen.CrvGrid2, f, 4, std::to_string(levels.first - 5));
    setCell(screen.CrvGrid1, f, 4, std::to_string(levels.second - 5));
    setCell(screen.CrvGrid2, f, 3, std::to_string(std::min(levels.first + 60, 115)));
  }
  setCell(screen.CrvGrid1, 4000, 3, "*");
  // The right ear's high tones beyond the floor, its uncomfortable levels
  // on it and beyond it: arrows and symbols on the frame's edge.
  for (const auto& [f, level] : std::vector<std::pair<int, const char*>>{{4000, "95"}, {6000, "125"}, {8000, "130"}})
    setCell(screen.CrvGrid2, f, 0, level);
  for (const auto& [f, level] :
       std::vector<std::pair<int, const char*>>{{2000, "120"}, {3000, "120"}, {4000, "125"}, {8000, ""}})
    setCell(screen.CrvGrid2, f, 3, level);
  screen.Dtext1 = "Wednesday, December 16, 2026";
  screen.TText1 = "10:59:04";
  screen.AudNoteTxt = "Right ear tested first; the patient heard the 8 kHz tone only at its second presentation.";

  const std::filesystem::path pdf =
      artefactFolder("reports_audiogram") / ("audiogram-page-" + std::to_string(paper) + ".pdf");
  // (and the curve data report after it, on the same paper)
  const std::filesystem::path curveData =
      artefactFolder("reports_audiogram") / ("audiogram-curve-data-" + std::to_string(paper) + ".pdf");
  int documents = 0;
  printThroughTheOptions(true, [&] { return ++documents == 1 ? pdf : curveData; });
  for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
  ASSERT_EQ(documents, 2);
  for (const std::string& off : inkOffThePrintableArea(readPdfPage(curveData, 1, 100)))
    ADD_FAILURE() << "curve data: " << off;
  const PdfPage page = readPdfPage(pdf, 1, 150);
  ASSERT_FALSE(page.image.isNull());
  const double w = page.image.width(), h = page.image.height();
  for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  for (const std::string& off : inkOffThePrintableArea(page)) ADD_FAILURE() << off;

  // No word has a frame or box line running through it or along its edge,
  // and none is printed over another (a word's box, as the PDF gives it,
  // holds its font's whole line height: lines of small type set close
  // touch by their boxes, not by their ink).
  for (const PdfWord& word : page.words)
    EXPECT_FALSE(ruleThrough(page.image, word)) << "'" << word.text << "' at (" << int(word.box.left()) << ", "
                                                << int(word.box.top()) << ") stands on a line";
  for (const std::string& overlap : overlappingWords(page)) ADD_FAILURE() << overlap;

  const std::vector<EarGraph> graphs = readEarGraphs(page);
  ASSERT_EQ(graphs.size(), 2u);
  QRectF frames[2];
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e == 0 ? "right ear" : "left ear");
    // Level numbers -20 to 100 down its axis.
    std::set<int> levels;
    for (const auto& [word, value] : page.numbersIn(graphs[e].levelArea)) levels.insert(static_cast<int>(value));
    EXPECT_EQ(levels, (std::set<int>{-20, 0, 20, 40, 60, 80, 100}));
    frames[e] = graphs[e].frame;
  }
  // The axes named once for both graphs: the level over the right ear's
  // graph, the frequency below the graphs, under the left ear's left edge.
  const std::vector<PdfWord> amplitude = page.find("Amplitude"), frequency = page.find("Frequency");
  ASSERT_EQ(amplitude.size(), 1u);
  ASSERT_EQ(frequency.size(), 1u);
  EXPECT_LT(amplitude[0].box.bottom(), frames[0].top());
  EXPECT_LT(amplitude[0].box.left(), frames[0].center().x());
  EXPECT_GT(frequency[0].box.top(), frames[1].bottom());
  EXPECT_GT(frequency[0].box.left(), frames[0].right());

  // The evaluation block inside the speech area, clear of its right edge.
  const InkRun areaRight = longestLineRun(
      page.image, QRect(QPoint(static_cast<int>(0.9 * w), static_cast<int>(0.7 * h)), QPoint(static_cast<int>(w) - 1, static_cast<int>(h) - 1)),
      true);
  ASSERT_GE(areaRight.line, 0);
  for (const std::string label : {"Evaluation", "Audiometer:", "Operator:"}) {
    const std::vector<PdfWord> found = page.find(label);
    ASSERT_FALSE(found.empty()) << label;
    for (const PdfWord& word : wordsOnLineOf(page, found.back(), w))
      EXPECT_LT(word.box.right(), areaRight.line - 2) << "'" << word.text << "' runs into the speech area's edge";
  }
  const auto wordsIn = [&](const std::string& text, QRectF area) {
    std::vector<PdfWord> found;
    for (const PdfWord& word : page.find(text))
      if (area.contains(word.box.center())) found.push_back(word);
    return found;
  };
  for (const char* word : {"December", "2026"}) {
    EXPECT_FALSE(wordsIn(word, QRectF(0, 0.7 * h, w, 0.3 * h)).empty()) << "the test date is not printed whole";
  }

  // Each legend row: its caption, and in both ears' cells a mark of the
  // curve's colour.
  const PdfWord legends = page.find("Legends:").at(0);
  const QRect legendArea(QPoint(static_cast<int>(legends.box.left()), static_cast<int>(legends.box.bottom())),
                         QPoint(static_cast<int>(w) - 1, static_cast<int>(graphs[0].numbersRow)));
  for (std::size_t j = 0; j < 9; ++j) {
    for (const auto& [colour, ear] : {std::pair{right->colours[j], "right"}, std::pair{left->colours[j], "left"}}) {
      const QColor ink(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
      const auto same = [&](QRgb p) {
        return std::abs(qRed(p) - ink.red()) < 24 && std::abs(qGreen(p) - ink.green()) < 24 &&
               std::abs(qBlue(p) - ink.blue()) < 24;
      };
      int squares = 0;
      for (const InkBlot& blot : inkBlotsCounted(page.image, legendArea, same))
        if (blot.box.width() >= page.dpi / 40 && blot.box.height() >= page.dpi / 40)
          ++squares;
      EXPECT_GE(squares, 1) << ear << " ear, curve " << j << ": no colour mark in the legend";
    }
  }
  for (const char* caption : {"HTL", "Mask", "UCL", "Aided", "Unaided", "Other", "TARGET"})
    EXPECT_FALSE(page.find(caption).empty()) << caption;
}

// The clinician's notes printed whole: about 640 characters of them (a test
// comment and right and left comments, three sentences each), then four
// times as many. Every word of them is on the document, none over another
// or off the paper; where the page's box does not hold them, it says on
// which page they go on, and that page says where they come from. The
// pages are left as build/test-artefacts/reports_audiogram/audiogram-notes-<length>-<paper>.pdf.
TEST_P(AudiogramPageReading, TheNotesArePrintedWholeOrTheBoxSaysWhereTheyGoOn) {
  const int paper = GetParam();
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(paper);
  const std::string test =
      "Patient reports gradual loss over two years, worse in noisy restaurants and at church. Tinnitus is in both "
      "ears, louder on the right at night. Otoscopy clear; tympanometry type A on both sides.";
  const std::string right =
      "Right ear responses were consistent; masking was needed from 2 kHz upward. Speech in noise was poorer than "
      "expected for the thresholds. Recommend a retest in six months with a loudness discomfort check at 2 and 4 kHz.";
  const std::string left =
      "Left ear thresholds agree with the last test within 5 dB. Bone conduction shows no air-bone gap worth noting. "
      "The patient was tired by the end of the session, so the word recognition scores may read low.";
  for (int times : {1, 4}) {
    SCOPED_TRACE(std::to_string(times) + " times the notes");
    screen.AudNoteTxt = screen.CRText = screen.Text8 = "";
    for (int i = 0; i < times; ++i) {
      screen.AudNoteTxt += (i ? " " : "") + test;
      screen.CRText += (i ? " " : "") + right;
      screen.Text8 += (i ? " " : "") + left;
    }
    const std::string notes = screen.AudNoteTxt + " (Right): " + screen.CRText + " (Left): " + screen.Text8;
    if (times == 1) {
      ASSERT_GE(notes.size(), 630u);
    }
    const std::filesystem::path pdf = artefactFolder("reports_audiogram") /
                                      ("audiogram-notes-" + std::to_string(notes.size()) + "-" + std::to_string(paper) + ".pdf");
    printThroughTheOptions(false, [&] { return pdf; });
    for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
    const int pages = pdfPageCount(pdf);
    ASSERT_GE(pages, 1);
    std::vector<std::string> printed;
    std::string firstPage, secondPage;
    for (int n = 1; n <= pages; ++n) {
      const PdfPage page = readPdfPage(pdf, n, 150);
      for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << "page " << n << ": " << off;
      for (const std::string& overlap : overlappingWords(page)) ADD_FAILURE() << "page " << n << ": " << overlap;
      std::string& text = n == 1 ? firstPage : secondPage;
      for (const std::string& w : wordsInReadingOrder(page)) {
        printed.push_back(w);
        if (n <= 2) text += w + " ";
      }
    }
    for (const std::string& word : wordsNotPrintedWhole(printed, {notes}))
      ADD_FAILURE() << "'" << word << "' of the notes is not printed";
    if (pages > 1) {
      EXPECT_THAT(firstPage, HasSubstr("(continued on page 2)"));
      EXPECT_THAT(secondPage, HasSubstr("Test Notes (continued from page 1)"));
      EXPECT_THAT(secondPage, HasSubstr("Hearing Evaluation Report"));  // the page says whose notes they are
    }
    if (times == 4) {
      EXPECT_GE(pages, 2) << "four times the notes fit the box";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, AudiogramPageReading, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::testing
