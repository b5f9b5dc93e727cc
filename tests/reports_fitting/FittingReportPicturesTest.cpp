// The DSL and NAL report pages printed to PDF and read back as a clinician
// reads them: the level scale from the printed numbers and their ticks, the
// frequency scale from the numbers under the graph, then each known curve's
// ink at its values, its markers centred on their points, nothing of a curve
// or a marker outside its frame, and legend lines whose symbols neither pile
// up nor cover their texts. The pages are left in
// build/test-artefacts/reports/ (dsl-graph-page-1.png, nal-graph-page-1.png).
#include <gmock/gmock.h>

#include <QLineF>

#include <algorithm>
#include <functional>
#include <cmath>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "FittingReportFixture.h"
#include "print/PdfFilePrinter.h"
#include "support/CurveNumbersRead.h"
#include "support/BeyondMarksRead.h"
#include "support/PdfPage.h"
#include "support/PictureReading.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "print/TestPictures.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

constexpr double kDpi = 300;

BeyondArrowSize printedArrow(const PdfPage& page) { return printedBeyondArrow(page.dpi); }

QColor inkOf(std::int32_t colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

constexpr int kHzOfRows[] = {250, 500, 1000, 2000, 4000};

class FittingReportPictures : public FittingReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    FittingReportFixture::SetUp();
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      written.push_back(artefactFolder("reports") / (prefix + "-" + std::to_string(written.size() + 1) + ".pdf"));
      std::filesystem::remove(written.back());
      auto p = std::make_unique<print::PdfFilePrinter>(written.back().string(), name);
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };
    FittingWindowModel& w = fittingWindowModel();
    for (int f : kHzOfRows) {
      setCell(w.Gr_DSLAssessment, f, 1, std::to_string(30 + f / 200));
      setCell(w.Gr_DSLAssessment, f, 2, std::to_string(20 + f / 250));
      setCell(w.Gr_DSLMidVerification, f, 1, std::to_string(100 + f / 500));
    }
    w.CrvLbl3[0] = {w.CrvLbl3[0].Caption, true, true, true, print::rgb(200, 0, 0)};
    w.CrvLbl4[0] = {w.CrvLbl4[0].Caption, true, true, true, print::rgb(0, 0, 210)};
    w.CrvLbl4[1] = {w.CrvLbl4[1].Caption, true, true, true, print::rgb(0, 150, 0)};
    selectItem(w.DSLSrcType[0], {{"Speech", 5}}, 0);
    selectItem(w.DSLSrcVal[0], {{"65", 65}}, 0);
    auto& m = fittingState().DSLMeasuredCurves[1][0][static_cast<std::size_t>(getLevelIndex(65))][5];
    for (std::size_t n = 0; n < 80; ++n) m.crvValue[n] = measuredAt(n);
  }

  // The measured curve: 90 dB at 100 Hz rising a tenth of a dB a slot.
  static float measuredAt(std::size_t slot) { return 90.0f + 0.125f * static_cast<float>(slot); }

  // The scales of the targets graph (numbers in the page's left margin and
  // under the graph) and of the audiometric graph (numbers left of it and
  // under it), as printed.
  static PrintedScales targetsScales(const PdfPage& page) {
    const double w = page.image.width(), h = page.image.height();
    return readPrintedScales(page, QRectF(0, 0.2 * h, 0.07 * w, 0.45 * h), QRectF(0.05 * w, 0.6 * h, 0.64 * w, 0.06 * h));
  }
  static PrintedScales audiogramScales(const PdfPage& page, double targetsRight) {
    const double w = page.image.width(), h = page.image.height();
    return readPrintedScales(page, QRectF(targetsRight + 1, 0.2 * h, 0.05 * w, 0.26 * h),
                             QRectF(targetsRight + 0.03 * w, 0.43 * h, 0.3 * w, 0.03 * h));
  }

  // `covered`: frequency ticks a symbol on the floor stands over.
  static void expectScalesRead(const PrintedScales& s, int levels, const char* graph, int covered = 0) {
    SCOPED_TRACE(graph);
    EXPECT_EQ(s.levelTicks, levels) << "level numbers with their ticks";
    EXPECT_EQ(s.frequencyTicks, 6 - covered) << "frequency numbers with their ticks";
    EXPECT_LE(s.levels.worst, 2.0) << "a level number off its tick";
    EXPECT_LE(s.octaves.worst, 3.0) << "a frequency number off its tick";
  }

  // The curve's ink about each (frequency, value) point: within the pen's
  // half width and two pixels of where the curve through the values runs,
  // within a marker's width either side of the point.
  static void expectInkAt(const PdfPage& page, const PrintedScales& s, QColor ink,
                          const std::vector<std::pair<double, double>>& points, double halfPen, const std::string& name) {
    const QRect frame = s.frame().toAlignedRect().adjusted(-3, -3, 3, 3);
    std::vector<QPointF> polyline;
    for (auto [f, v] : points) polyline.push_back(QPointF(s.x(f), s.levels.at(v)));
    const int reach = static_cast<int>(page.dpi / 12);
    for (auto [f, v] : points)
      EXPECT_TRUE(curveShowsNear(page.image, ink, polyline, s.x(f), reach, halfPen + 2, frame))
          << name << " at " << f << " Hz should read " << v << " dB (y " << s.levels.at(v) << ", x " << s.x(f) << ")";
  }

  // Nothing of the curve's ink in the strips just beyond the frame's left
  // and right edges (where a curve or marker running out would cross; the
  // legends stand further out). A line ending on the edge reaches past it
  // by half its pen (the measured curve's is five pixels): the strips start
  // clear of that.
  static void expectInkInsideFrame(const PdfPage& page, const PrintedScales& s, QColor ink, const std::string& name) {
    const QRectF frame = s.frame();
    const int top = static_cast<int>(frame.top()) - 4, bottom = static_cast<int>(frame.bottom()) + 4;
    const int margin = static_cast<int>(page.dpi / 75) + 3, strip = static_cast<int>(page.dpi / 100) + 1;
    const QRect right(QPoint(static_cast<int>(frame.right()) + margin, top),
                      QPoint(static_cast<int>(frame.right()) + margin + strip, bottom));
    const QRect left(QPoint(static_cast<int>(frame.left()) - margin - strip, top),
                     QPoint(static_cast<int>(frame.left()) - margin, bottom));
    // (a coloured curve's ink has its colour: the grey fringe of a black
    // number standing beside the frame is none of it)
    const auto coloured = [&](QRect strip) {
      std::vector<QPoint> found;
      for (const QPoint& q : inkPixels(page.image, ink, strip)) {
        const QRgb p = page.image.pixel(q);
        if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 24) found.push_back(q);
      }
      return found;
    };
    EXPECT_TRUE(coloured(right).empty()) << name << " runs out past the frame's right edge";
    EXPECT_TRUE(coloured(left).empty()) << name << " runs out past the frame's left edge";
  }

  // A marker (the black symbol picture) reads on its point: the dark pixels
  // around the point are centred on it within a third of the marker, and all
  // of them lie inside the frame.
  static void expectMarkerOn(const PdfPage& page, const PrintedScales& s, double f, double v, double reach,
                             const std::string& name) {
    const double x = s.x(f), y = s.levels.at(v);
    const QRectF frame = s.frame();
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    int dark = 0;
    for (int py = static_cast<int>(y - reach); py <= static_cast<int>(y + reach); ++py)
      for (int px = static_cast<int>(x - reach); px <= static_cast<int>(x + reach); ++px) {
        if (px < frame.left() + 4 || py > frame.bottom() - 4) continue;  // the frame's own lines
        if (px >= page.image.width() || py < 0 || py >= page.image.height()) continue;
        // (as far out as half a marker would cross the edge: the legend's
        // symbols stand further out, beside the graph)
        if (px <= frame.right() + reach / 2 && px > frame.right() + 3 && isDark(page.image.pixel(px, py))) {
          ADD_FAILURE() << name << " marker at " << f << " Hz runs out of the frame";
          return;
        }
        if (!isDark(page.image.pixel(px, py))) continue;
        ++dark;
        left = std::min<double>(left, px);
        right = std::max<double>(right, px);
        top = std::min<double>(top, py);
        bottom = std::max<double>(bottom, py);
      }
    ASSERT_GT(dark, 0) << name << " has no marker at " << f << " Hz";
    const double size = std::max(right - left, bottom - top) + 1;
    EXPECT_LE(std::fabs((top + bottom) / 2 - y), size / 3 + 1) << name << " marker at " << f << " Hz reads off its level";
    if (f < 8000) { EXPECT_LE(std::fabs((left + right) / 2 - x), size / 3 + 1) << name << " marker at " << f << " Hz"; }
  }

  // Each legend line: its symbol left of its text, within the line's height,
  // and no symbol over a text. (A family whose word boxes are taller than
  // its lines, Nimbus Sans, has the boxes of neighbouring lines meet: the
  // rows looked at for a line's symbol end where the next line's box
  // begins.)
  static void expectLegendReads(const PdfPage& page, const std::vector<std::string>& starts) {
    std::vector<QRectF> lines;
    for (const std::string& start : starts)
      for (const PdfWord& word : page.find(start)) lines.push_back(word.box);
    for (const std::string& start : starts) {
      const std::vector<PdfWord> words = page.find(start);
      ASSERT_FALSE(words.empty()) << "legend line " << start;
      for (const PdfWord& word : words) {
        const QRect box = word.box.toAlignedRect();
        int darkInText = 0;
        for (int py = box.top(); py <= box.bottom(); ++py)
          for (int px = box.left(); px <= box.right(); ++px) darkInText += isDark(page.image.pixel(px, py));
        EXPECT_EQ(darkInText, 0) << "a symbol over the legend text '" << start << "'";
        // Its symbol: the dark pixels just left of the text stay within the
        // line's height (they do not run into the lines above and below).
        int symbol = 0, outside = 0;
        const int margin = box.height() / 4;
        int from = box.top() - margin, to = box.bottom() + margin;
        for (const QRectF& other : lines)
          if (std::fabs(other.left() - word.box.left()) < 1 && other != word.box) {
            if (other.top() > word.box.bottom()) to = std::min(to, static_cast<int>(other.top()) - 1);
            if (other.bottom() < word.box.top()) from = std::max(from, static_cast<int>(other.bottom()) + 1);
          }
        for (int py = from; py <= to; ++py)
          for (int px = box.left() - box.height() * 3 / 2; px < box.left(); ++px) {
            if (!isDark(page.image.pixel(px, py))) continue;
            ++symbol;
            outside += py < box.top() - 3 || py > box.bottom() + 3;
          }
        EXPECT_GT(symbol, 0) << "no symbol before '" << start << "'";
        EXPECT_EQ(outside, 0) << "the symbol before '" << start << "' is higher than its line";
      }
    }
  }

  // Where the two graphs meet, every text reads clear of the other texts and
  // lines: the targets graph's axis title stands above its top level number
  // and clear of its top tick, the audiometric graph's "HL" likewise, and the
  // audiometric graph's level numbers stand clear of the targets graph's
  // right edge.
  static void expectAxisTextsApart(const PdfPage& page, const PrintedScales& targets, const PrintedScales& audiogram,
                                   const std::string& title) {
    const QRectF frame = targets.frame(), panel = audiogram.frame().normalized();  // (0 dB HL at its top)
    for (const auto& [axisTitle, topNumber, topEdge] :
         {std::tuple<std::string, double, double>{title, targets.highest, frame.top()},
          std::tuple<std::string, double, double>{"HL", 0, panel.top()}}) {
      const std::vector<PdfWord> titles = page.find(axisTitle);
      ASSERT_FALSE(titles.empty()) << axisTitle;
      const PdfWord& t = titles.front();
      EXPECT_LT(t.box.bottom(), topEdge - 2) << "'" << axisTitle << "' on the graph's top tick";
      for (const auto& [word, value] : page.numbersIn(QRectF(t.box.left() - page.dpi / 4, topEdge - page.dpi / 10,
                                                             page.dpi / 2, page.dpi / 5)))
        if (value == topNumber) {
          // (their letters, not the boxes their family declares round them)
          const auto titleInk = inkRowsOf(page.image, t), numberInk = inkRowsOf(page.image, word);
          ASSERT_TRUE(titleInk && numberInk) << axisTitle;
          EXPECT_LT(titleInk->second, numberInk->first) << "'" << axisTitle << "' over the number " << word.text;
        }
    }
    int numbers = 0;
    for (const auto& [word, value] : page.numbersIn(QRectF(frame.right() - page.dpi / 10, panel.top() - page.dpi / 20,
                                                           panel.left() - frame.right() + page.dpi / 10,
                                                           panel.height() + page.dpi / 10))) {
      ++numbers;
      // The ink of its digits, not only their box, clear of the edge line.
      int left = static_cast<int>(word.box.right()) + 1;
      for (int y = static_cast<int>(word.box.top()); y <= static_cast<int>(word.box.bottom()); ++y)
        for (int x = std::max(static_cast<int>(word.box.left()) - 2, static_cast<int>(frame.right()) + 2); x < left; ++x)
          if (isDark(page.image.pixel(x, y))) {
            left = x;
            break;
          }
      EXPECT_GT(left, frame.right() + page.dpi / 100) << "the level number " << word.text
                                                      << " runs into the targets graph's right edge";
    }
    EXPECT_EQ(numbers, 8) << "the audiometric graph's level numbers";
  }

  // The curve numbers printed in a graph's frame: each on its own, clear of
  // the frame's lines, a curve's whose number is in `shown`, and each of
  // those keeping one.
  static void expectCurveNumbersRead(const PdfPage& page, const PrintedScales& s, const std::set<int>& shown,
                                     const std::string& graph) {
    const QRectF frame = s.frame();
    const std::vector<PrintedNumber> numbers = printedCurveNumbers(page, frame);
    for (const std::string& fault : printedNumberFaults(numbers, frame, page.dpi / 100, shown, shown))
      ADD_FAILURE() << graph << ": " << fault;
  }

  std::string prefix;
  std::vector<std::filesystem::path> written;
};

// The graph pages on the office's paper, Letter and A4 (the parameter is
// the paper's code): each laid out within its paper, every word and line
// on it. The pages are left as dsl-graph-page-<paper>-1.png and
// nal-graph-page-<paper>-1.png.
class FittingGraphPages : public FittingReportPictures, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FittingReportPictures::SetUp();
    reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(GetParam());
  }
  // The NAL page of the real-ear aided gain targets `target`(curve, band),
  // the first colours.size() of them ticked in those colours, read.
  PdfPage printReagTargets(const std::function<double(std::size_t, std::size_t)>& target,
                           const std::vector<print::Colour>& colours) {
    FittingWindowModel& w = fittingWindowModel();
    FittingState& st = fittingState();
    w.NALTargetOpt[3].Value = true;
    w.NALTargetOpt[1].Value = true;
    for (std::size_t i = 0; i < 4; ++i) {
      selectItem(w.NALTargetTypRA[i], {{"Composite", 6}}, 0);
      selectItem(w.NALTargetSrcRA[i], {{"65", 65}}, 0);
    }
    st.NALTargets.reagLevels[1] = {65, 65, 65};
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t b = 0; b < 19; ++b) st.NALTargets.reagTargets[1][c][b] = target(c, b);
    for (std::size_t k = 0; k < 7; ++k)
      w.NALCrvRA[k] = {w.NALCrvRA[k].Caption, k < colours.size(), true, true, colours[k % colours.size()]};
    reports::nalReportLinks() = reports::programNalReportLinks();
    reports::nalReportLinks().targetOptionChosen = [](int) {};
    reports::PrintNALTests(1, true, false);
    EXPECT_GE(written.size(), 1u);
    if (written.empty()) return {};
    return readWithin(written[0]);
  }

  // The page read, with nothing off its paper.
  PdfPage readWithin(const std::filesystem::path& pdf) {
    EXPECT_NE(pdfInfo(pdf).find(GetParam() == 9 ? "595 x 842 pts" : "612 x 792 pts"), std::string::npos);
    PdfPage page = readPdfPage(pdf, 1, kDpi);
    EXPECT_FALSE(page.image.isNull());
    for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
    for (const std::string& off : inkOffThePrintableArea(page)) ADD_FAILURE() << off;
    return page;
  }
};

TEST_P(FittingGraphPages, TheDslGraphPageReadsTrue) {
  prefix = "dsl-graph-page-" + std::to_string(GetParam());
  reports::PrintDSLTests(1, true, false);
  ASSERT_EQ(written.size(), 1u);
  const PdfPage page = readWithin(written[0]);
  ASSERT_FALSE(page.image.isNull());
  const PrintedScales s = targetsScales(page);
  expectScalesRead(s, 9, "targets graph");
  EXPECT_EQ(s.highest, 160);
  EXPECT_EQ(s.lowest, 80);
  const FittingWindowModel& w = fittingWindowModel();
  const double unit = s.levels.slope > 0 ? s.levels.slope : -s.levels.slope;  // pixels per dB

  std::vector<std::pair<double, double>> target, measured;
  for (int f : kHzOfRows) target.push_back({f, 100 + f / 500});
  for (std::size_t n = 0; n < 80; n += 3) measured.push_back({(n + 1) * 100.0, measuredAt(n)});
  measured.push_back({8000, measuredAt(79)});
  expectInkAt(page, s, inkOf(w.CrvLbl4[0].ForeColor), target, 1, "target 1");
  expectInkAt(page, s, inkOf(w.CrvLbl4[1].ForeColor), measured, 4, "measured curve 1");
  expectInkInsideFrame(page, s, inkOf(w.CrvLbl4[0].ForeColor), "target 1");
  expectInkInsideFrame(page, s, inkOf(w.CrvLbl4[1].ForeColor), "measured curve 1");
  // The measured curve's markers at 500 Hz and on the frame's right edge.
  for (double f : {500.0, 2000.0, 8000.0}) {
    const std::size_t slot = static_cast<std::size_t>(f / 100) - 1;
    expectMarkerOn(page, s, f, measuredAt(slot), 2.5 * unit, "measured curve 1");
  }
  expectMarkerOn(page, s, 1000, 102, 2.5 * unit, "target 1");
  expectLegendReads(page, {"(Tar.", "(Meas."});
  expectCurveNumbersRead(page, s, {1}, "targets graph");

  // The audiometric graph beside it: 0 to 140 dB HL, the thresholds on it.
  const PrintedScales a = audiogramScales(page, s.frame().right());
  expectScalesRead(a, 8, "audiometric graph");
  std::vector<std::pair<double, double>> air;
  for (int f : kHzOfRows) air.push_back({f, 30 + f / 200});
  expectInkAt(page, a, inkOf(w.CrvLbl3[0].ForeColor), air, 2, "AC threshold");
  expectInkInsideFrame(page, a, inkOf(w.CrvLbl3[0].ForeColor), "AC threshold");
  expectAxisTextsApart(page, s, a, "SPL");
}

TEST_P(FittingGraphPages, TheNalGraphPageReadsTrue) {
  prefix = "nal-graph-page-" + std::to_string(GetParam());
  // Three aided-gain targets, 4 dB apart, the highest 10 dB over the top of
  // the printed window at 8 kHz.
  auto target = [](std::size_t c, std::size_t b) { return 70 + 4.0 * c + 3.0 * b; };
  const std::vector<print::Colour> colours = {print::rgb(0, 0, 210), print::rgb(0, 150, 0), print::rgb(150, 0, 150)};
  const PdfPage page = printReagTargets(target, colours);
  ASSERT_FALSE(page.image.isNull());
  const PrintedScales s = targetsScales(page);
  expectScalesRead(s, 9, "targets graph");
  // A gain view: 160 - 40 at the top.
  EXPECT_EQ(s.highest, 120);
  const auto& bands = shellTables().thirdOctaveFrequencies;
  for (std::size_t c = 0; c < 3; ++c) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t b = 0; b < 19; ++b)
      if (target(c, b) < s.highest - 1) points.push_back({bands[b], target(c, b)});
    const std::string name = "REAG target " + std::to_string(c + 1);
    expectInkAt(page, s, inkOf(colours[c]), points, 1, name);
    expectInkInsideFrame(page, s, inkOf(colours[c]), name);
    // Where the target runs above the window it is not drawn along the top
    // edge as if it read 120 dB: an arrow on the edge marks where it leaves.
    CurveAcrossWindow across{inkOf(colours[c]), {}, name};
    for (std::size_t b = 0; b < 19; ++b) across.points.push_back(QPointF(s.x(bands[b]), s.levels.at(target(c, b))));
    for (const std::string& fault : beyondFaults(page.image, across, s.levels.at(s.highest), s.levels.at(s.lowest),
                                                 s.x(125), s.x(8000), printedArrow(page)))
      ADD_FAILURE() << fault;
  }
  expectLegendReads(page, {"(Tar."});
  // Three targets 4 dB apart: their numbers each on its own, none across
  // the left axis or the right edge.
  expectCurveNumbersRead(page, s, {1, 2, 3}, "targets graph");
  expectAxisTextsApart(page, s, audiogramScales(page, s.frame().right()), "Gain");
}

// The DSL data page: every column on the paper, the 8 kHz one whole under
// its heading, the ear's thresholds read in their columns; and the NAL
// numeric data page on the paper too.
TEST_P(FittingGraphPages, TheDataPagesKeepEveryColumnOnThePaper) {
  prefix = "dsl-data-page-" + std::to_string(GetParam());
  // The ear's thresholds as typed in the window, 8 kHz included.
  const std::vector<std::string> thresholds{"15", "20", "25", "30", "40", "45", "55", "65", "70", "75.5"};
  for (std::size_t i = 0; i < thresholds.size(); ++i)
    setCell(fittingWindowModel().Gr_DSLAssessment, shellTables().graphFrequencies[i], 1, thresholds[i]);
  reports::PrintDSLTests(1, false, true);
  ASSERT_EQ(written.size(), 1u);
  const PdfPage page = readWithin(written[0]);
  ASSERT_FALSE(page.image.isNull());
  // The headings, each whole, left to right.
  const auto& frequencies = shellTables().graphFrequencies;
  std::vector<PdfWord> headings;
  for (std::int16_t f : frequencies) {
    const std::vector<PdfWord> found = page.find(std::to_string(f));
    ASSERT_FALSE(found.empty()) << f << " Hz has no heading";
    headings.push_back(*std::min_element(found.begin(), found.end(),
                                         [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); }));
  }
  for (std::size_t i = 1; i < headings.size(); ++i)
    EXPECT_GT(headings[i].box.left(), headings[i - 1].box.right()) << "heading " << frequencies[i] << " over its neighbour";
  // The thresholds' row: its values on the title's line, each under its
  // frequency's heading.
  const std::vector<PdfWord> titles = page.find("Audiometric");  // (the first row's)
  ASSERT_FALSE(titles.empty());
  const PdfWord title = *std::min_element(titles.begin(), titles.end(),
                                          [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); });
  const std::vector<PdfWord> row = wordsOnLineOf(page, title, page.image.width());
  std::vector<PdfWord> values;
  for (const PdfWord& w : row)
    if (w.box.left() > headings.front().box.left() - page.dpi / 10) values.push_back(w);
  ASSERT_EQ(values.size(), thresholds.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].text, thresholds[i]) << frequencies[i] << " Hz";
    const double step = i > 0 ? headings[i].box.left() - headings[i - 1].box.left()
                              : headings[1].box.left() - headings[0].box.left();
    EXPECT_LT(std::fabs(values[i].box.left() - headings[i].box.left()), step / 2)
        << "the " << frequencies[i] << " Hz value stands under another heading";
  }

  prefix = "nal-data-page-" + std::to_string(GetParam());
  written.clear();
  reports::nalReportLinks() = reports::programNalReportLinks();
  reports::PrintNALTests(1, false, true);
  ASSERT_EQ(written.size(), 1u);
  readWithin(written[0]);
}

// The audiometric graph beside the targets, on the DSL and on the NAL page,
// marks every hearing level where it was measured, as the audiograms do: a
// symbol on each level inside its 0 to 140 dB or on its edge (the
// threshold of 0 dB at 500 Hz, 140 dB at 4 kHz, the upper limits of 140 dB
// at 2 and 3 kHz), an arrow on the edge each level beyond lies beyond,
// pointing out, at that level's own frequency (the threshold of -10 dB at
// 250 Hz above, 150 and 145 dB at 6 and 8 kHz and the limit of 150 dB at
// 6 kHz below, the two at 6 kHz side by side), and no mark where a line
// crosses the edge between two levels. The symbols are a green disc and a
// cyan square here, told apart from the lines and arrows. The pages are
// left as dsl-levels-<paper>-1.png and nal-levels-<paper>-1.png.
TEST_P(FittingGraphPages, TheAudiometricGraphMarksEveryLevelAtItsOwnFrequency) {
  const std::filesystem::path pictures = shellTables().picturesFolder;
  writeBmp(pictures / "OSymbol.bmp", 24, 24, 0, 170, 0);
  writeBmp(pictures / "U.gif", 24, 24, 0, 170, 170);
  FittingWindowModel& w = fittingWindowModel();
  ASSERT_EQ(fittingState().DSLEarRight.DSLupperLimit, 0);  // the predicted limits' column, 5
  const std::vector<std::pair<int, int>> air{{250, -10}, {500, 0},    {1000, 30},  {2000, 60},
                                             {4000, 140}, {6000, 150}, {8000, 145}};
  const std::vector<std::pair<int, int>> limits{{1000, 100}, {2000, 140}, {3000, 140}, {6000, 150}};
  for (auto [f, v] : air) setCell(w.Gr_DSLAssessment, f, 1, std::to_string(v));
  for (auto [f, v] : limits) setCell(w.Gr_DSLAssessment, f, 5, std::to_string(v));
  const QColor airInk(200, 0, 0), limitInk(0, 0, 200);
  w.CrvLbl3[0] = {w.CrvLbl3[0].Caption, true, true, true, print::rgb(200, 0, 0)};
  w.CrvLbl3[1] = {w.CrvLbl3[1].Caption, true, true, true, print::rgb(0, 0, 200)};
  w.CrvLbl3[2].Value = false;

  for (const std::string report : {"dsl", "nal"}) {
    SCOPED_TRACE(report);
    prefix = report + "-levels-" + std::to_string(GetParam());
    written.clear();
    if (report == "dsl") reports::PrintDSLTests(1, true, false);
    else {
      reports::nalReportLinks() = reports::programNalReportLinks();
      reports::nalReportLinks().targetOptionChosen = [](int) {};
      reports::PrintNALTests(1, true, false);
    }
    ASSERT_GE(written.size(), 1u);
    const PdfPage page = readWithin(written[0]);
    ASSERT_FALSE(page.image.isNull());
    const PrintedScales a = audiogramScales(page, targetsScales(page).frame().right());
    // (the 140 dB levels at 2 and 4 kHz have their symbols on the ticks)
    expectScalesRead(a, 8, "audiometric graph", 2);
    const double top = a.levels.at(0), floor = a.levels.at(140), left = a.x(125), right = a.x(8000);
    const BeyondArrowSize arrow = printedArrow(page);
    struct Curve {
      const char* name;
      QColor ink;
      std::vector<std::pair<int, int>> levels;
    };
    for (const Curve& c : {Curve{"the thresholds", airInk, air}, Curve{"the upper limits", limitInk, limits}}) {
      SCOPED_TRACE(c.name);
      CurveAcrossWindow across{c.ink, {}, c.name};
      for (auto [f, v] : c.levels) across.points.push_back(QPointF(a.x(f), a.levels.at(v)));
      for (const std::string& fault : alongTheEdgeFaults(page.image, across, top, floor, left, right, arrow))
        ADD_FAILURE() << fault;
      for (const auto& [outward, edge] : {std::pair{-1, top}, std::pair{1, floor}}) {
        std::vector<int> wanted;
        for (auto [f, v] : c.levels)
          if (outward < 0 ? v < 0 : v > 140) wanted.push_back(f);
        const std::vector<double> found =
            arrowsOnEdge(page.image, c.ink, edge, outward, left - arrow.head, right + arrow.head, arrow);
        ASSERT_EQ(found.size(), wanted.size()) << (outward < 0 ? "arrows up" : "arrows down");
        for (std::size_t i = 0; i < found.size(); ++i)
          EXPECT_LE(std::fabs(found[i] - a.x(wanted[i])), 3 * arrow.head)
              << "the arrow for " << wanted[i] << " Hz stands at x " << found[i] << ", not " << a.x(wanted[i]);
      }
    }
    const std::vector<double> airDown = arrowsOnEdge(page.image, airInk, floor, 1, left, right + arrow.head, arrow);
    const std::vector<double> limitDown = arrowsOnEdge(page.image, limitInk, floor, 1, left, right + arrow.head, arrow);
    ASSERT_EQ(airDown.size(), 2u);
    ASSERT_EQ(limitDown.size(), 1u);
    EXPECT_GE(std::fabs(airDown.front() - limitDown.front()), 1.4 * arrow.head) << "one arrow over the other at 6 kHz";

    // The symbols: one centred on each level inside the box or on its edge
    // (a symbol lifted whole inside the box off 140 dB reads as 137), none
    // for the levels beyond it.
    const double size = reports::kAudiogramMarkerSize * (page.image.height() - page.dpi / 2) / 1000;
    // (the box's width, clear of the legend's symbols right of it)
    const QRect around =
        QRectF(QPointF(left, top), QPointF(right, floor)).normalized().adjusted(-2, -size, 2, size).toAlignedRect();
    const auto symbolsOf = [&](std::function<bool(QRgb)> ink, const std::vector<std::pair<int, int>>& levels) {
      std::vector<int> shown;
      const std::vector<QRect> blots = inkBlots(page.image, around, ink);
      for (const QRect& b : blots)
        for (auto [f, v] : levels) {
          const QPointF centre = QRectF(b).center(), at(a.x(f), a.levels.at(v));
          if (QLineF(centre, at).length() >= size) continue;
          shown.push_back(f);
          EXPECT_LE(std::fabs(centre.y() - at.y()), std::fabs(a.levels.slope))
              << "the symbol of " << v << " dB at " << f << " Hz reads " << a.levels.valueAt(centre.y()) << " dB";
        }
      EXPECT_EQ(blots.size(), shown.size()) << "a symbol off every level";
      return shown;
    };
    const auto green = [](QRgb p) { return qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 90; };
    const auto cyan = [](QRgb p) { return qGreen(p) > 120 && qBlue(p) > 120 && qRed(p) < 90; };
    EXPECT_THAT(symbolsOf(green, air), ::testing::UnorderedElementsAre(500, 1000, 2000, 4000));
    EXPECT_THAT(symbolsOf(cyan, limits), ::testing::UnorderedElementsAre(1000, 2000, 3000));
  }
}

// The arrows of `ink` on the graph's floor read off the page, and the
// levels of `points` below the floor they should mark, each found within a
// few arrow heads of its level's frequency, and no other arrow of it.
void expectArrowsBelowAt(const PdfPage& page, const PrintedScales& s, QColor ink,
                         const std::vector<std::pair<double, double>>& points, const std::string& name) {
  SCOPED_TRACE(name);
  const BeyondArrowSize arrow = printedBeyondArrow(page.dpi);
  std::vector<double> wanted;
  for (auto [f, v] : points)
    if (v < s.lowest) wanted.push_back(f);
  const std::vector<double> found = arrowsOnEdge(page.image, ink, s.levels.at(s.lowest), 1, s.x(125) - arrow.head,
                                                 s.x(8000) + arrow.head, arrow);
  ASSERT_EQ(found.size(), wanted.size()) << "arrows on the floor";
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_LE(std::fabs(found[i] - s.x(wanted[i])), 3 * arrow.head)
        << "the arrow for " << wanted[i] << " Hz stands at " << std::exp2(s.octaves.valueAt(found[i])) * 125 << " Hz";
  CurveAcrossWindow across{ink, {}, name};
  for (auto [f, v] : points) across.points.push_back(QPointF(s.x(f), s.levels.at(v)));
  for (const std::string& fault : beyondFaults(page.image, across, s.levels.at(s.highest), s.levels.at(s.lowest),
                                               s.x(125), s.x(8000), arrow))
    ADD_FAILURE() << fault;
}

// A right ear with a sloping loss: its soft targets at 250 Hz, 17.8 (CRV 1)
// and 27.8 (CRV 2) dB SPL, lie below the DSL graph's 40 dB floor. Each has
// its arrow on the floor at 250 Hz, the two side by side, and none stands
// where its line comes up through the floor (about 440 and 340 Hz). The
// pages are left as dsl-targets-below-<paper>-1.pdf.
TEST_P(FittingGraphPages, DslTargetsBelowTheFloorAreMarkedAtTheirOwnFrequency) {
  prefix = "dsl-targets-below-" + std::to_string(GetParam());
  FittingWindowModel& w = fittingWindowModel();
  FittingState& st = fittingState();
  st.DSLEarRight.DSLMidLData = 1;   // SPL
  st.DSLEarRight.DSLMidLInput = 1;  // real ear
  w.vsbGraph2.Value = 40;           // 40 to 120 dB SPL
  const std::vector<std::pair<double, double>> soft{{250, 17.8}, {500, 45}, {1000, 62}, {2000, 80}, {4000, 98}};
  const std::vector<std::pair<double, double>> medium{{250, 27.8}, {500, 55}, {1000, 72}, {2000, 90}, {4000, 108}};
  for (auto [f, v] : soft) setCell(w.Gr_DSLMidVerification, static_cast<int>(f), 1, numberText(v));
  for (auto [f, v] : medium) setCell(w.Gr_DSLMidVerification, static_cast<int>(f), 5, numberText(v));
  selectItem(w.DSLSrcType[1], {{"Speech", 5}}, 0);
  selectItem(w.DSLSrcVal[1], {{"65", 65}}, 0);
  w.CrvLbl4[1].Value = false;
  w.CrvLbl4[2] = {w.CrvLbl4[2].Caption, true, true, true, print::rgb(0, 150, 0)};
  reports::PrintDSLTests(1, true, false);
  ASSERT_EQ(written.size(), 1u);
  const PdfPage page = readWithin(written[0]);
  const PrintedScales s = targetsScales(page);
  expectScalesRead(s, 9, "targets graph");
  ASSERT_EQ(s.lowest, 40);
  expectArrowsBelowAt(page, s, inkOf(w.CrvLbl4[0].ForeColor), soft, "CRV 1");
  expectArrowsBelowAt(page, s, inkOf(w.CrvLbl4[2].ForeColor), medium, "CRV 2");
  const BeyondArrowSize arrow = printedBeyondArrow(page.dpi);
  const double floor = s.levels.at(s.lowest);
  const std::vector<double> one = arrowsOnEdge(page.image, inkOf(w.CrvLbl4[0].ForeColor), floor, 1, s.x(125),
                                               s.x(8000), arrow);
  const std::vector<double> two = arrowsOnEdge(page.image, inkOf(w.CrvLbl4[2].ForeColor), floor, 1, s.x(125),
                                               s.x(8000), arrow);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_GE(std::fabs(one[0] - two[0]), 1.4 * arrow.head) << "one arrow over the other at 250 Hz";
}

// A precipitous loss on the NAL page: two aided-gain targets lie below the
// 40 dB floor from 125 Hz to 1 kHz and far above it from 1.25 kHz up. Each
// third-octave band's target below has its arrow at its band, and none
// stands where the lines come up through the floor. The pages are left as
// nal-targets-below-<paper>-1.pdf.
TEST_P(FittingGraphPages, NalTargetsBelowTheFloorAreMarkedAtTheirOwnBands) {
  prefix = "nal-targets-below-" + std::to_string(GetParam());
  auto target = [](std::size_t c, std::size_t b) { return b <= 9 ? 12 + 2.0 * b + 5.0 * c : 75 + 2.0 * b + 5.0 * c; };
  const std::vector<print::Colour> colours = {print::rgb(0, 0, 210), print::rgb(0, 150, 0)};
  const PdfPage page = printReagTargets(target, colours);
  ASSERT_FALSE(page.image.isNull());
  const PrintedScales s = targetsScales(page);
  expectScalesRead(s, 9, "targets graph");
  ASSERT_EQ(s.lowest, 40);
  const auto& bands = shellTables().thirdOctaveFrequencies;
  for (std::size_t c = 0; c < 2; ++c) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t b = 0; b < 19; ++b) points.push_back({bands[b], target(c, b)});
    expectArrowsBelowAt(page, s, inkOf(colours[c]), points, "REAG target " + std::to_string(c + 1));
  }
}

// Every page of both fitting reports for an aid of a long maker's and
// model's name, a client of long names, and a long operator's and
// instrument's name, on Letter and A4: each header field set in its own
// room (smaller, then on more lines), so that no word of the header stands
// on another, every word of the model's name is printed, and nothing runs
// off the paper. The pages are left as header-<report>-<paper>-<n>.pdf.
TEST_P(FittingGraphPages, LongNamesInTheHeaderNeverOverprint) {
  FittingState& st = fittingState();
  DSLEarAid& aid = st.earAid(1);
  aid.DSLAidTexts[0] = "Consolidated Hearing Instruments International";
  aid.DSLAidTexts[1] = "SuperPower BTE Extended-Range 9000 Pro";
  aid.DSLAidTexts[4] = "SN-2026-0001234567-ABCDEF";
  st.DSLClient.CliName = "Maximiliana Alexandrina";
  st.DSLClient.CliLastName = "Vandenberghe-Oppenheimer-Castellanos";
  st.session.DSLOperatorName = "Bartholomew Featherstonehaugh-Winterbottom";
  st.session.DSLAnalyzerName = "Yarvix Q5K Hearing Aid Analyzer 12345";
  std::set<std::string> header;
  for (const std::string& text :
       {aid.DSLAidTexts[0], aid.DSLAidTexts[1], aid.DSLAidTexts[4], st.DSLClient.CliName, st.DSLClient.CliLastName,
        st.session.DSLOperatorName, st.session.DSLAnalyzerName,
        std::string("Aid Manufacturer: Model: Serial No: Client #: Last Name: First Name: Birth Date: Test Date: "
                    "Time: Operator: Instrument:")}) {
    std::istringstream words(text);
    for (std::string word; words >> word;) header.insert(word);
  }
  const auto inHeader = [&](const std::string& word) { return header.count(word) > 0; };
  for (const std::string report : {"dsl", "nal"}) {
    SCOPED_TRACE(report);
    prefix = "header-" + report + "-" + std::to_string(GetParam());
    written.clear();
    if (report == "dsl") {
      reports::PrintDSLTests(1, true, true);
    } else {
      reports::nalReportLinks() = reports::programNalReportLinks();
      reports::nalReportLinks().targetOptionChosen = [](int) {};
      reports::PrintNALTests(1, true, true);
    }
    ASSERT_GE(written.size(), 1u);
    std::vector<std::pair<std::filesystem::path, int>> pages;
    for (const auto& pdf : written)
      for (int n = 1; n <= (report == "dsl" ? 2 : 1); ++n) pages.push_back({pdf, n});
    for (const auto& [pdf, n] : pages) {
      SCOPED_TRACE(pdf.filename().string() + " page " + std::to_string(n));
      const PdfPage page = readPdfPage(pdf, n, 150);
      ASSERT_FALSE(page.image.isNull());
      for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
      const std::string text = pdfText(pdf);
      for (const char* word : {"SuperPower", "9000", "Pro", "International", "Castellanos", "Winterbottom", "12345"})
        EXPECT_NE(text.find(word), std::string::npos) << "'" << word << "' is not printed";
      for (const std::string& overlap : overlappingWords(page, [&](const PdfWord& w) { return inHeader(w.text); }))
        ADD_FAILURE() << overlap;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, FittingGraphPages, ::testing::Values(1, 9));

// The DSL page printed after a measurement, its window the run's 10 to 90
// dB SPL: target 4 (92 to 94 dB at 3 to 6 kHz), the 6 kHz threshold (91 dB)
// and every upper-limit point (95 to 104 dB) lie above it. Each is on the
// page, none read as a level it does not have: the target's line stops at
// the top edge under an arrow saying it goes on above, each threshold and
// limit mark stands on the edge over its frequency with a black arrow
// beside it.
TEST_F(FittingReportPictures, TheDslPageMarksWhatLiesAboveItsWindowOnTheEdge) {
  prefix = "dsl-graph-page-beyond";
  FittingWindowModel& w = fittingWindowModel();
  FittingState& st = fittingState();
  st.DSLEarRight.DSLMidLData = 1;   // SPL
  st.DSLEarRight.DSLMidLInput = 1;  // real ear
  st.DSLEarRight.DSLupperLimit = 0; // predicted
  w.vsbGraph2.Value = 70;           // 160 - 70 = 90 at the top
  selectItem(w.DSLSrcType[3], {{"Speech", 5}}, 0);
  selectItem(w.DSLSrcVal[3], {{"65", 65}}, 0);
  const std::vector<std::pair<double, double>> target4{{1000, 70}, {2000, 84}, {3000, 92}, {4000, 93}, {6000, 94}};
  const std::vector<std::pair<double, double>> thresholds{{500, 40}, {1000, 45}, {2000, 60}, {4000, 75}, {6000, 91}};
  const std::vector<std::pair<double, double>> limits{{500, 95}, {1000, 98}, {2000, 100}, {4000, 103}, {6000, 104}};
  for (auto [f, v] : target4) setCell(w.Gr_DSLH_LVerification, static_cast<int>(f), 5, std::to_string(int(v)));
  for (auto [f, v] : thresholds) setCell(w.Gr_DSLAssessment, static_cast<int>(f), 3, std::to_string(int(v)));
  for (auto [f, v] : limits) setCell(w.Gr_DSLAssessment, static_cast<int>(f), 7, std::to_string(int(v)));
  // (target 1 and measured curve 1 of the set-up untick: above this window
  // too, they would run along the same edge over target 4)
  w.CrvLbl4[0].Value = w.CrvLbl4[1].Value = false;
  w.CrvLbl4[6] = {w.CrvLbl4[6].Caption, true, true, true, print::rgb(150, 0, 150)};
  w.CrvLbl4[8] = {w.CrvLbl4[8].Caption, true, true, true, print::rgb(255, 0, 0)};
  w.CrvLbl4[9] = {w.CrvLbl4[9].Caption, true, true, true, print::rgb(255, 0, 0)};
  reports::PrintDSLTests(1, true, false);
  ASSERT_EQ(written.size(), 1u);
  const PdfPage page = readPdfPage(written[0], 1, kDpi);
  const PrintedScales s = targetsScales(page);
  expectScalesRead(s, 9, "targets graph");
  ASSERT_EQ(s.highest, 90);
  ASSERT_EQ(s.lowest, 10);
  const auto held = [&](const std::vector<std::pair<double, double>>& points) {
    std::vector<std::pair<double, double>> onPage;
    for (auto [f, v] : points) onPage.push_back({f, std::clamp(v, s.lowest, s.highest)});
    return onPage;
  };
  // Target 4 reads true inside the window; from where it leaves it
  // (between 2 and 3 kHz) no line of it runs along the top edge.
  expectInkAt(page, s, inkOf(w.CrvLbl4[6].ForeColor), {{1000, 70}, {2000, 84}}, 1, "target 4");
  {
    CurveAcrossWindow across{inkOf(w.CrvLbl4[6].ForeColor), {}, "target 4"};
    for (auto [f, v] : target4) across.points.push_back(QPointF(s.x(f), s.levels.at(v)));
    for (const std::string& fault : beyondFaults(page.image, across, s.levels.at(s.highest), s.levels.at(s.lowest),
                                                 s.x(125), s.x(8000), printedArrow(page)))
      ADD_FAILURE() << fault;
  }
  // The thresholds and limits print as their marks alone (red, the right ear's).
  const double unit = std::fabs(s.levels.slope);
  const QRect frame = s.frame().toAlignedRect().adjusted(-2, -2, 2, 2);
  for (const auto& [name, points] : {std::pair<std::string, std::vector<std::pair<double, double>>>{"threshold", thresholds},
                                     {"upper limit", limits}})
    for (auto [f, v] : held(points)) {
      const QPointF at(s.x(f), s.levels.at(v));
      const int reach = static_cast<int>(2.5 * unit);
      const QRect around(QPoint(static_cast<int>(at.x()) - reach, static_cast<int>(at.y()) - reach),
                         QPoint(static_cast<int>(at.x()) + reach, static_cast<int>(at.y()) + reach));
      // (a picture's red, however its edges are smoothed)
      int red = 0;
      const QRect area = around.intersected(frame);
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
          const QRgb p = page.image.pixel(x, y);
          red += qRed(p) > 120 && qGreen(p) < 0.5 * qRed(p) && qBlue(p) < 0.5 * qRed(p);
        }
      EXPECT_GT(red, 0) << name << " at " << f << " Hz (" << v << " dB on the page) has no mark";
      if (v == s.highest) {
        EXPECT_TRUE(arrowNear(page.image, QColor(0, 0, 0), at.x(), at.y(), -1, printedArrow(page)))
            << name << " at " << f << " Hz above the window has no arrow saying so";
      }
    }
  // Each point above the window keeps a mark of its own on the top edge:
  // the 6 kHz threshold beside the 6 kHz limit, not hidden under it.
  std::size_t above = 0;
  for (const auto& points : {thresholds, limits})
    for (auto [f, v] : points) above += v > s.highest;
  const int edge = static_cast<int>(s.levels.at(s.highest));
  const QRect topBand(QPoint(frame.left(), edge - static_cast<int>(unit)), QPoint(frame.right(), edge + static_cast<int>(3 * unit)));
  std::size_t marks = 0;
  for (const QRect& blot : inkBlots(page.image, topBand, [](QRgb p) {
         return qRed(p) > 120 && qGreen(p) < 0.5 * qRed(p) && qBlue(p) < 0.5 * qRed(p);
       }))
    marks += blot.width() * blot.height() >= 6;
  EXPECT_GE(marks, above) << "a threshold or limit above the window is hidden under another's mark on the top edge";
}

}  // namespace
}  // namespace orvalis::testing
