// The test data page's graphs printed to PDF and read back as a person reads
// them: its curves' numbers are the page's words inside each graph's frame,
// and each must stand on its own (none over another), clear of the frame,
// name a curve printed, and leave no curve printed without one, however
// close the curves run. The ANSI S3.42-1992 graph of five curves 5 dB apart
// and crowding at the right edge, and the ANSI S3.22-1996 I/O graphs of
// five curves running together under compression. An I/O curve measured at
// three input levels ends at its third point. The pages are left in
// build/test-artefacts/reports/ (ansi92-numbers.pdf, ansi96-io-numbers.pdf,
// ansi92-three-io-points.pdf, ansi92-curve-data.pdf).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "ReportFixture.h"
#include "coupler/CouplerTestState.h"
#include "coupler/TestGrids.h"
#include "print/PdfFilePrinter.h"
#include "reports/coupler/CurveDataReport.h"
#include "reports/coupler/TestDataReport.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "support/BeyondMarksRead.h"
#include "support/CurveNumbersRead.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

constexpr double kDpi = 150;

// An aid measured at five input levels 10 dB apart, compressing 2:1 above
// 60 dB SPL: the upper curves 5 dB apart, all highest at 1600 Hz.
double levelOf(int curve, double frequency) {
  const double input = 50 + 10 * curve;
  const double gain = 38 - 9 * std::fabs(std::log2(frequency / 1600));
  return input <= 60 ? input + gain : 60 + gain + (input - 60) / 2;
}

// Curve colours by curve number (1 first).
std::map<int, QRgb> coloursByNumber(const print::Colour* colours, int count) {
  std::map<int, QRgb> byNumber;
  for (int c = 0; c < count; ++c)
    byNumber[c + 1] = qRgb(colours[c] & 0xff, (colours[c] >> 8) & 0xff, (colours[c] >> 16) & 0xff);
  return byNumber;
}

class PrintedCurveNumbers : public ReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    ReportFixture::SetUp();
    for (int n = 1; n <= 12; ++n)
      shellTables().curveSlotSymbols[static_cast<std::size_t>(n - 1)] = (office.home / ("Num" + std::to_string(n) + ".bmp")).string();
  }

  PdfPage print(reports::CouplerReportView& v, const std::string& name) {
    const std::filesystem::path pdf = artefactFolder("reports") / name;
    std::filesystem::remove(pdf);
    {
      print::PdfFilePrinter printer(pdf.string(), "Test Data");
      reports::printTestDataOn(printer, v);
      if (printer.jobState() == print::JobState::Open) printer.endDoc();
    }
    for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;
    PdfPage page = readPdfPage(pdf, 1, kDpi);
    for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << name << ": " << off << " off the paper";
    // The page's title names the test's own kind, as its window does.
    std::string words;
    for (const PdfWord& w : page.words) words += w.text + " ";
    const std::string kindWord = v.testState == testStateAnsi96   ? "1996"
                                 : v.testState == testStateAnsi92 ? "1992"
                                                                  : "";
    if (!kindWord.empty()) {
      EXPECT_NE(words.find(kindWord + " Test"), std::string::npos) << name << ": " << words.substr(0, 200);
      EXPECT_EQ(words.find("ACIC"), std::string::npos) << name << " titled as an ACIC test";
    }
    return page;
  }

  // The frame of a graph: its axis lines found in `area` (fractions of the page).
  static QRectF frameIn(const PdfPage& page, QRectF area) {
    const double w = page.image.width(), h = page.image.height();
    return printedFrame(page.image, QRect(QPoint(static_cast<int>(area.left() * w), static_cast<int>(area.top() * h)),
                                          QPoint(static_cast<int>(area.right() * w), static_cast<int>(area.bottom() * h))));
  }

  // `colours`: each curve's colour by its number; no other curve's line
  // may run through a number.
  static void expectNumbersRead(const PdfPage& page, QRectF frame, const std::set<int>& shown, const std::string& graph,
                                const std::map<int, QRgb>& colours) {
    ASSERT_FALSE(frame.isEmpty()) << graph << ": no frame found";
    SCOPED_TRACE(graph + " framed from (" + std::to_string(int(frame.left())) + ", " + std::to_string(int(frame.top())) +
                 ") to (" + std::to_string(int(frame.right())) + ", " + std::to_string(int(frame.bottom())) + ")");
    const std::vector<PrintedNumber> numbers = printedCurveNumbers(page, frame);
    EXPECT_FALSE(numbers.empty()) << graph;
    // Clear of the frame: its line (2 or 3 device pixels) and a little more.
    for (const std::string& fault : printedNumberFaults(numbers, frame, page.dpi / 60, shown, shown, &page.image, colours))
      ADD_FAILURE() << graph << ": " << fault;
  }
};

TEST_F(PrintedCurveNumbers, FiveCloseCurvesOfAnAnsi92TestKeepTheirNumbersApart) {
  auto v = couplerView(testStateAnsi92);
  v.testCaption = "Orvalis -  ANSI s3.42 - 1992 Test";
  v.crvNum = true;
  const print::Colour colours[5] = {print::rgb(220, 0, 0), print::rgb(190, 0, 190), print::rgb(0, 0, 200),
                                    print::rgb(0, 120, 160), print::rgb(0, 140, 0)};
  curves.assign(5, CurvePoints{});
  for (int c = 0; c < 5; ++c) {
    test.chkCurve[static_cast<std::size_t>(c)] = {std::to_string(c + 1) + ". " + std::to_string(50 + 10 * c) + " dB.",
                                                  true, true, colours[c]};
    for (int j = 0; j < 79; ++j) {
      const double f = (j + 2) * 100.0;
      curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = {f, levelOf(c, f)};
    }
  }
  v.vsbGraph = 120;
  const PdfPage page = print(v, "ansi92-numbers.pdf");
  expectNumbersRead(page, frameIn(page, QRectF(0.02, 0.25, 0.62, 0.70)), {1, 2, 3, 4, 5}, "ANSI '92 graph",
                    coloursByNumber(colours, 5));
}

// A JIS test's full-on gain curve under its OSPL90 window, as an office
// holds it (23.0 dB at 200 Hz, 34.9 at 500 Hz, 38.1 at 4 kHz, 29.1 at 8 kHz):
// the page's window (40 to 120 dB) takes in the OSPL90 and cannot take in
// both. Read off the page, the gain curve reads at its values where the
// window shows them, runs nowhere along the 40 dB floor, and an arrow on the
// floor marks where it goes under it and where it comes back.
TEST_F(PrintedCurveNumbers, AJisFullOnGainUnderThePageWindowIsMarkedNotDrawnAlongItsFloor) {
  auto v = couplerView(8);
  v.testCaption = "Orvalis - JIS 2000 Test";
  const print::Colour red = print::rgb(220, 0, 0), magenta = print::rgb(190, 0, 190);
  test.chkCurve[0] = {"1. OSPL90.Tone. SPL 90 dB.", true, true, red};
  test.chkCurve[1] = {"2. FOG.Tone. Gain 60 dB.", true, true, magenta};
  // Levels along a log frequency axis through these points.
  const auto through = [](const std::vector<std::pair<double, double>>& anchors, double f) {
    for (std::size_t i = 0; i + 1 < anchors.size(); ++i)
      if (f <= anchors[i + 1].first) {
        const double t = std::log(f / anchors[i].first) / std::log(anchors[i + 1].first / anchors[i].first);
        return anchors[i].second + t * (anchors[i + 1].second - anchors[i].second);
      }
    return anchors.back().second;
  };
  const std::vector<std::pair<double, double>> ospl90{{200, 96}, {1600, 118}, {8000, 100}};
  const std::vector<std::pair<double, double>> gain{{200, 23.0}, {500, 34.9}, {1000, 46}, {2000, 48}, {4000, 38.1}, {8000, 29.1}};
  curves.assign(3, CurvePoints{});
  for (int j = 0; j < 79; ++j) {
    const double f = (j + 2) * 100.0;
    curves[0][static_cast<std::size_t>(j)] = {f, std::round(10 * through(ospl90, f)) / 10};
    curves[1][static_cast<std::size_t>(j)] = {f, std::round(10 * through(gain, f)) / 10};
  }
  v.vsbGraph = 120;
  const PdfPage page = print(v, "jis-gain-under-window.pdf");
  const QRectF frame = frameIn(page, QRectF(0.02, 0.25, 0.62, 0.70));
  ASSERT_FALSE(frame.isEmpty());
  // (the frame's left line under the OSPL90's start reads short: the level
  // numbers are looked for along the whole graph's height)
  const double h = page.image.height();
  const PrintedScales s = readPrintedScales(page, QRectF(0, 0.25 * h, frame.left(), 0.45 * h),
                                            QRectF(frame.left(), frame.bottom() + 1, frame.width(), 0.03 * h));
  // The page's floor is its lowest number, its top 80 dB above (in a font
  // whose figures run wider than the room left of the axis, the three-figure
  // numbers meet their ticks and are not read as a tick's number).
  ASSERT_GE(s.levelTicks, 5);
  EXPECT_LE(s.levels.worst, 2.0);
  ASSERT_EQ(s.lowest, 40);
  CurveAcrossWindow across{QColor(190, 0, 190), {}, "the full-on gain"};
  const double top = s.lowest + 80;
  for (const CurvePoint& p : curves[1])
    if (p.levelPresent()) across.points.push_back(QPointF(s.x(*p.frequency), s.levels.at(*p.level)));
  for (const std::string& fault : beyondFaults(page.image, across, s.levels.at(top), s.levels.at(s.lowest),
                                               s.x(200), s.x(8000), printedBeyondArrow(page.dpi)))
    ADD_FAILURE() << fault;
  // Where the window shows it, it reads at its values (within a quarter of
  // a decibel).
  int read = 0;
  for (const CurvePoint& p : curves[1]) {
    if (*p.level < 41 || static_cast<int>(*p.frequency) % 200 != 0) continue;
    ++read;
    EXPECT_TRUE(curveShowsNear(page.image, across.ink, across.points, s.x(*p.frequency), 1,
                               0.25 * std::fabs(s.levels.slope), frame.toAlignedRect()))
        << "the full-on gain at " << *p.frequency << " Hz should read " << *p.level << " dB";
  }
  EXPECT_GT(read, 5);
}

TEST_F(PrintedCurveNumbers, TheAnsi96IOGraphsKeepTheirNumbersApart) {
  auto v = couplerView(testStateAnsi96);
  v.crvNum = false;
  v.ioCurveNumbers = true;
  CurveCheckBox boxes96[5];
  const print::Colour colours[5] = {print::rgb(220, 0, 0), print::rgb(0, 140, 0), print::rgb(0, 0, 200),
                                    print::rgb(190, 0, 190), print::rgb(0, 120, 160)};
  reports::Ansi96SecondWindowView second;
  for (std::size_t n = 0; n < 5; ++n) {
    boxes96[n] = {"Curve - " + std::to_string(n + 1), true, true, colours[n]};
    second.chkCurve[n] = &boxes96[n];
  }
  v.ansi96 = second;
  CurveTables tables;
  FLoad1ujoremhit(data, tables, testStateAnsi96);
  GridModel& g3 = data.grid3;
  g3.setRows(g3.fixedRows() + 10);
  g3.setCols(std::max(g3.cols(), 12));
  // Five I/O curves a few dB apart that run together above the 65 dB knee.
  const int gain[5] = {20, 26, 30, 32, 28};
  for (int n = 0; n < 5; ++n) {
    g3.setTextMatrix(0, 2 * n + 2, std::to_string(250 << n) + " Hz");
    for (int i = 0; i < 9; ++i) {
      const int input = 50 + 5 * i;
      const double output = input <= 65 ? input + gain[n] : 65 + gain[n] + (input - 65) / 4.0;
      g3.setTextMatrix(g3.fixedRows() + i, 2 * n + 2, std::to_string(input));
      g3.setTextMatrix(g3.fixedRows() + i, 2 * n + 3, formatNumber(output, "0.0"));
    }
  }
  const PdfPage page = print(v, "ansi96-io-numbers.pdf");
  expectNumbersRead(page, frameIn(page, QRectF(0.02, 0.72, 0.42, 0.99)), {1, 2, 3}, "first I/O graph",
                    coloursByNumber(colours, 3));
  std::map<int, QRgb> second2;
  for (int n : {4, 5}) second2[n] = coloursByNumber(colours, 5).at(n);
  expectNumbersRead(page, frameIn(page, QRectF(0.40, 0.72, 0.80, 0.99)), {4, 5}, "second I/O graph", second2);
  // Beside the graphs, the tables of a test whose attack and release
  // captions are empty print no colon of their own.
  for (const PdfWord& w : page.words)
    EXPECT_NE(w.text.find_first_not_of(':'), std::string::npos)
        << "a stray '" << w.text << "' at (" << w.box.x() << ", " << w.box.y() << ")";
}

// An ANSI S3.42-1992 I/O curve measured at 50, 55 and 60 dB SPL only: the
// rows above hold inputs and no outputs. Its line ends at the 60 dB point:
// nothing of it lies to the right, nothing on the floor.
TEST_F(PrintedCurveNumbers, AnIOCurveOfThreePointsEndsAtItsThirdPoint) {
  auto v = couplerView(testStateAnsi92);
  test.chkCurve[0] = {"1. 50 dB.", true, true, print::rgb(220, 0, 0)};
  curves.assign(5, CurvePoints{});
  for (int j = 0; j < 79; ++j) curves[0][static_cast<std::size_t>(j)] = {(j + 2) * 100.0, 90.0};
  CurveTables tables;
  FLoad1ujoremhit(data, tables, testStateAnsi92);
  GridModel& g3 = data.grid3;
  g3.setRows(g3.fixedRows() + 10);
  for (int i = 0; i < 9; ++i) g3.setTextMatrix(g3.fixedRows() + i, 0, std::to_string(50 + 5 * i));
  g3.setTextMatrix(g3.fixedRows() + 0, 1, "90");
  g3.setTextMatrix(g3.fixedRows() + 1, 1, "92.5");
  g3.setTextMatrix(g3.fixedRows() + 2, 1, "95");
  const PdfPage page = print(v, "ansi92-three-io-points.pdf");
  const QRectF frame = frameIn(page, QRectF(0.02, 0.72, 0.42, 0.99));
  ASSERT_FALSE(frame.isEmpty());
  // The input axis: 50 dB at its left edge, 100 dB at its right.
  const double perDb = frame.width() / 50, x60 = frame.left() + 10 * perDb;
  int curveInk = 0, beyond = 0;
  // (clear of the axes and their ticks)
  const int clear = static_cast<int>(page.dpi / 25);
  for (int y = static_cast<int>(frame.top()) + 2; y < static_cast<int>(frame.bottom()) - clear; ++y)
    for (int x = static_cast<int>(frame.left()) + clear; x < static_cast<int>(frame.right()); ++x) {
      if (!isDark(page.image.pixel(x, y))) continue;
      if (x <= x60 + page.dpi / 50) ++curveInk;
      else ++beyond;
    }
  EXPECT_GT(curveInk, 0) << "the curve up to 60 dB SPL";
  EXPECT_EQ(beyond, 0) << "ink past the curve's last point (60 dB SPL in)";
}

}  // namespace
}  // namespace orvalis::testing

namespace orvalis::testing {
namespace {

// The curve data pages of an ANSI S3.42-1992 test as a person reads them:
// every value stands clear of the dotted rules that part the rows (its ink
// two pixels or more from them), and the I/O page's title, long with the
// test's caption, ends before the date and time at its right.
TEST_F(PrintedCurveNumbers, TheAnsi92CurveDataPagesReadClear) {
  auto v = couplerView(testStateAnsi92);
  v.testCaption = data.caption = "Orvalis -  ANSI s3.42 - 1992 Test";
  CurveTables tables;
  FLoad1ujoremhit(data, tables, testStateAnsi92);
  curves.assign(5, CurvePoints{});
  GridModel& g4 = data.grid4;
  for (int c = 0; c < 5; ++c) {
    test.chkCurve[static_cast<std::size_t>(c)] = {std::to_string(c + 1) + ". " + std::to_string(50 + 10 * c) + " dB.",
                                                  true, true, print::rgb(0, 0, 200)};
    g4.setTextMatrix(0, 2 * c, test.chkCurve[static_cast<std::size_t>(c)].caption);
    for (int j = 0; j < 79; ++j) {
      const double f = (j + 2) * 100.0;
      curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = {f, levelOf(c, f)};
      if (g4.fixedRows() + j >= g4.rows()) continue;
      g4.setTextMatrix(g4.fixedRows() + j, 2 * c, formatNumber(f, "0"));
      g4.setTextMatrix(g4.fixedRows() + j, 2 * c + 1, formatNumber(levelOf(c, f), "##.##"));
    }
  }
  GridModel& g3 = data.grid3;
  g3.setRows(g3.fixedRows() + 10);
  for (int i = 0; i < 9; ++i) {
    g3.setTextMatrix(g3.fixedRows() + i, 0, std::to_string(50 + 5 * i));
    g3.setTextMatrix(g3.fixedRows() + i, 1, formatNumber(levelOf(std::min(4, i / 2), 1600), "##.##"));
  }
  const std::filesystem::path pdf = artefactFolder("reports") / "ansi92-curve-data.pdf";
  std::filesystem::remove(pdf);
  {
    print::PdfFilePrinter printer(pdf.string(), "Curve Data");
    ASSERT_TRUE(reports::printCurveDataOn(printer, v, true));
    printer.endDoc();
  }
  for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;

  int values = 0, pages = 0;
  PdfPage page;
  for (int n = 1;; ++n) {
    PdfPage next = readPdfPage(pdf, n, 300, n == 1);
    if (next.image.isNull()) break;
    ++pages;
    page = next;
    if (n > 1) continue;
    for (const PdfWord& word : page.words) {
      bool number = false;
      QString::fromStdString(word.text).toDouble(&number);
      if (!number || word.box.top() < 0.15 * page.image.height()) continue;
      const QRect box = word.box.toAlignedRect();
      const auto [rules, ink] = valueAndRuleRows(page, word);
      ++values;
      if (ink.empty()) continue;
      // Clear of the rule above, and of the one below by a quarter of the
      // digits' height: a rule just under the digits reads as underlining
      // them, one in them as striking them out.
      const int inkTop = *std::min_element(ink.begin(), ink.end()), inkBottom = *std::max_element(ink.begin(), ink.end());
      const int clear = std::max(2, (inkBottom - inkTop + 1) / 4);
      for (int r : rules) {
        if (r > inkBottom)
          ASSERT_GE(r - inkBottom, clear) << "'" << word.text << "' at (" << box.left() << ", " << box.top()
                                          << ") sits on the rule under it";
        else if (r < inkTop)
          ASSERT_GE(inkTop - r, 2) << "'" << word.text << "' at (" << box.left() << ", " << box.top()
                                   << ") touches the rule over it";
        else
          ADD_FAILURE() << "'" << word.text << "' at (" << box.left() << ", " << box.top() << ") struck by a rule";
      }
    }
  }
  EXPECT_GT(values, 100);
  ASSERT_GE(pages, 2);
  // The last page: the I/O table, its title and its date and time, in the
  // band between the page header (to a tenth of the sheet) and the table's
  // first rule (80 units lower than without the header, at 0.16).
  const std::regex dateOrTime(R"(^[0-9]{1,4}[/:][0-9].*)");
  const auto inBand = [&](const PdfWord& w) {
    return w.box.top() >= 0.1 * page.image.height() && w.box.top() < 0.16 * page.image.height();
  };
  double dateLeft = page.image.width();
  for (const PdfWord& w : page.words)
    if (inBand(w) && std::regex_match(w.text, dateOrTime)) dateLeft = std::min(dateLeft, w.box.left());
  ASSERT_LT(dateLeft, page.image.width()) << "no date or time on the I/O page";
  int titleWords = 0;
  for (const PdfWord& w : page.words) {
    if (!inBand(w) || std::regex_match(w.text, dateOrTime)) continue;
    ++titleWords;
    EXPECT_LT(w.box.right(), dateLeft - 2) << "the title's '" << w.text << "' runs over the date and time";
  }
  EXPECT_GE(titleWords, 5);
  // The curve is a high-frequency average, measured at no one frequency:
  // the table names none, as the test's window names none.
  for (const PdfWord& w : page.words) {
    EXPECT_NE(w.text, "measured") << "the I/O table names a frequency the test's window does not";
    EXPECT_NE(w.text, "2000") << "the I/O table names a frequency the test's window does not";
  }
  EXPECT_FALSE(page.find("Input").empty()) << "the I/O table's column titles";
}

}  // namespace
}  // namespace orvalis::testing
