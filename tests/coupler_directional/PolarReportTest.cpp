// The directional report through the recording printer: the settings lines,
// the page breaks of the polar table, a whole 361-point curve, the ear, the
// paper set before the first page; and a three-page PDF for a person to see.
#include <gtest/gtest.h>

#include <functional>

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "coupler/directional/PolarReport.h"
#include "print/PdfFilePrinter.h"
#include "print/RecordingPrinter.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::directional {
namespace {

using print::RecordedOperation;

class PolarReport : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializePolarTestSession(session);
    owner.manufacturer = "Acme";
    owner.model = "D-1";
    owner.serialNo = "S-9";
  }

  // Curve k measured at `count` points, one per degree from 0.
  void measure(int k, int count) {
    session.isEmpty = false;
    PolarCurve& c = session.polarCurves[static_cast<std::size_t>(k)];
    c.isEmpty = false;
    for (int i = 0; i < count; ++i) c.anglePoints[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i), 60.5f + i};
  }

  // Each report is a print job of its own on a fresh printer.
  void print() {
    recorder = std::make_unique<print::RecordingPrinter>();
    PrintPolarTest(*recorder, PolarReportInput{session, owner, colours}, false, true);
  }

  // The page on which a text was printed, or 0.
  int pageOf(const std::string& text) const {
    for (const RecordedOperation& op : recorder->operationsOf(RecordedOperation::Kind::Text))
      if (op.text == text) return op.page;
    return 0;
  }
  bool printed(const std::string& text) const { return pageOf(text) != 0; }

  PolarTestSession session;
  PolarTestOwner owner;
  std::array<WindowsColour, kPolarCurves> colours = kDefaultCurveColours;
  std::unique_ptr<print::RecordingPrinter> recorder;
  ScriptedMessageBoxes boxes;
};

TEST_F(PolarReport, TheInformationBlockAndSettingsLines) {
  // Curve 1 holds a curve; the others hold none and describe no settings.
  session.isEmpty = false;
  session.polarCurves[0].isEmpty = false;
  session.polarCurves[0].polarPlotType = 1;
  session.polarCurves[0].polarPlotSignal = 1;
  session.polarCurves[0].srcLevel = 65;
  colours[2] = 255;
  reportHeaderGlobals().paperSizeCode = 9;
  print();
  reportHeaderGlobals().paperSizeCode = 1;
  EXPECT_TRUE(printed("Non-Simultaneous, Quick, 8 Points (45\xC2\xB0), Plot Signal: Auto, NR: OFF, Src: 65 dB, 1000 Hz, "
                      "Composite-ANSI, Difference curve - Fwd: 0\xC2\xB0, Rev: 180\xC2\xB0"));
  EXPECT_TRUE(printed("left"));
  EXPECT_TRUE(printed("Acme, D-1, S/N: S-9"));
  EXPECT_TRUE(printed("  "));  // never stored: no date
  int settingsLines = 0;
  for (const RecordedOperation& op : recorder->operationsOf(RecordedOperation::Kind::Text))
    settingsLines += op.text.find("Plot Signal:") != std::string::npos;
  EXPECT_EQ(settingsLines, 1);
  for (const RecordedOperation& op : recorder->operationsOf(RecordedOperation::Kind::Text)) {
    if (op.text == "CRV 3: ") {
      EXPECT_EQ(op.colour, print::kRed);
    }
  }
  EXPECT_EQ(recorder->pageCount(), 1);
  EXPECT_EQ(boxes.count(), 0u);

  // The paper and orientation come before anything is drawn.
  const auto& ops = recorder->operations();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].kind, RecordedOperation::Kind::Paper);

  session.SelectedEar = 1;
  print();
  EXPECT_TRUE(printed("Right"));
}

// The settings line of a curve set up with the longest texts each setting
// has stays inside the box it is printed in.
TEST_F(PolarReport, TheLongestSettingsLineStaysInsideItsBox) {
  auto longestCode = [](const std::function<std::string(std::int32_t)>& text) {
    std::int32_t best = 0;
    for (std::int32_t code = -1; code <= 64; ++code)
      if (text(code).size() > text(best).size()) best = code;
    return best;
  };
  for (int k = 0; k < kPolarCurves; ++k) {
    PolarCurve& c = session.polarCurves[static_cast<std::size_t>(k)];
    c.isInStimulousMode = stimulusModeText(true).size() > stimulusModeText(false).size();
    c.polarPlotType = longestCode([](std::int32_t code) { return plotTypeText(code, 360); });
    c.resolution = 360;
    c.polarPlotSignal = longestCode(plotSignalText);
    c.noiseReduction = longestCode(noiseReductionText);
    c.srcType = longestCode(sourceTypeText);
    c.srcFilter = longestCode(sourceFilterText);
    c.srcLevel = -120;
    c.testFrequency = 12500;
    session.polarDifferences[static_cast<std::size_t>(k)].ForwardAngle = -355;
    session.polarDifferences[static_cast<std::size_t>(k)].ReverseAngle = -355;
    measure(k, 24);
  }
  print();
  double boxRight = 0;
  for (const RecordedOperation& op : recorder->operationsOf(RecordedOperation::Kind::Box))
    boxRight = std::max(boxRight, std::max(op.x1, op.x2));
  ASSERT_GT(boxRight, 0);
  int lines = 0;
  for (const RecordedOperation& op : recorder->operationsOf(RecordedOperation::Kind::Text)) {
    if (op.text.find("Rev:") == std::string::npos) continue;
    ++lines;
    recorder->setFont(op.font);
    EXPECT_LT(op.x1 + recorder->textWidth(op.text), boxRight) << op.describe();
  }
  EXPECT_EQ(lines, kPolarCurves);
}

TEST_F(PolarReport, EightyPointsTakeOnePageAndThe81stHeadsPageTwo) {
  measure(0, 80);
  print();
  EXPECT_EQ(recorder->pageCount(), 1);
  measure(0, 81);
  print();
  EXPECT_EQ(recorder->pageCount(), 2);
  EXPECT_EQ(pageOf(std::string("79") + kDegree), 1);
  EXPECT_EQ(pageOf(std::string("80") + kDegree), 2);
}

TEST_F(PolarReport, AWholeCurveOf361PointsPrintsOnThreePages) {
  measure(1, 361);
  print();
  EXPECT_EQ(recorder->pageCount(), 3);
  EXPECT_EQ(pageOf(std::string("279") + kDegree), 2);
  EXPECT_EQ(pageOf(std::string("280") + kDegree), 3);
  EXPECT_EQ(pageOf(std::string("360") + kDegree), 3);
  EXPECT_EQ(polarReportPageCount(180), 2);
  EXPECT_EQ(polarReportPageCount(281), 3);
}

// A directional aid's polar pattern as an analyzer measures it: the output
// for a 60 dB source, 85 dB SPL from the front and down to 25 dB less
// towards the back (a hypercardioid), to half a decibel.
float hypercardioid(double degrees) {
  const double response = std::fabs(0.25 + 0.75 * std::cos(degrees * std::numbers::pi / 180));
  return static_cast<float>(std::round(2 * (85 + std::max(-25.0, 20 * std::log10(response)))) / 2);
}

TEST_F(PolarReport, AThreePageReportAsPdf) {
  testing::qtApp();
  // A stored test of a client's aid: curve 1 in 1° steps (a custom
  // resolution, the only one that fills three pages), curve 3 at the
  // analyzer's high resolution of 72 points, and curve 1's front-to-back
  // difference growing from 3 dB at 200 Hz to 15 dB at 8 kHz.
  owner.clientNumber = "1042";
  owner.clientFirstName = "Ann";
  owner.clientLastName = "Lee";
  owner.clientBirthDate = "1950-03-04";
  session.polarTestDate = "2024-03-05";
  session.polarTestTime = "14:30";
  session.isEmpty = false;
  const auto pattern = [this](int k, std::int32_t plotType, int step, int points) {
    PolarCurve& c = session.polarCurves[static_cast<std::size_t>(k)];
    c.isEmpty = false;
    c.polarPlotType = plotType;
    c.resolution = static_cast<std::int16_t>(points);
    for (int i = 0; i < points; ++i)
      c.anglePoints[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i * step), hypercardioid(i * step)};
  };
  pattern(0, 10, 1, 361);
  pattern(2, 2, 5, 72);
  session.polarDifferences[0].isEmptyDifference = false;
  for (int i = 0; i < 79; ++i) session.polarDifferences[0].frequencyPoints[static_cast<std::size_t>(i)] = {
      static_cast<std::int16_t>(200 + 100 * i), static_cast<float>(std::round(4 * (3 + 12 * i / 78.0)) / 4)};
  const auto file = testing::artefactFolder("coupler_directional") / "directional-report.pdf";
  print::PdfFilePrinter pdf(file.string(), "Coupler Directional Test");
  PrintPolarTest(pdf, PolarReportInput{session, owner, colours}, false, true);
  EXPECT_EQ(pdf.pageCount(), 3);
  EXPECT_TRUE(std::filesystem::exists(file));

  // Read back: every value of the tables stands clear of the dotted rules
  // above and below it (its ink two pixels or more from them), on the first
  // page's rows and the second's narrower ones; the column titles stand
  // apart.
  for (int pageNumber : {1, 2}) {
    SCOPED_TRACE("page " + std::to_string(pageNumber));
    const testing::PdfPage page = testing::readPdfPage(file, pageNumber, 300);
    ASSERT_FALSE(page.image.isNull());
    int values = 0;
    for (const testing::PdfWord& word : page.words) {
      bool number = false;
      QString::fromStdString(word.text).toDouble(&number);
      if (!number || word.box.top() < 0.25 * page.image.height()) continue;
      const QRect box = word.box.toAlignedRect();
      const auto [rules, ink] = testing::valueAndRuleRows(page, word);
      ++values;
      for (int y : ink)
        for (int r : rules)
          ASSERT_GE(std::abs(y - r), 2) << "'" << word.text << "' at (" << box.left() << ", " << box.top()
                                        << ") sits on a rule";
    }
    EXPECT_GT(values, 100);
    // The header names the client, and the first page dates the test.
    if (pageNumber == 1) {
      for (const auto& [label, values] : std::vector<std::pair<std::string, std::vector<std::string>>>{
               {"No:", {"1042"}}, {"Name:", {"Ann", "Lee"}}, {"DOB:", {"1950/03/04"}}, {"DATE:", {"2024/03/05.", "14:30"}}}) {
        const std::vector<testing::PdfWord> found = page.find(label);
        ASSERT_EQ(found.size(), 1u) << label;
        std::vector<std::string> read;
        for (const testing::PdfWord& w : testing::wordsOnLineOf(page, found[0], found[0].box.right() + page.dpi))
          read.push_back(w.text);
        EXPECT_EQ(read, values) << label;
      }
    }
    const std::vector<testing::PdfWord> titles = page.find("dBSPL");
    for (const testing::PdfWord& title : page.find("(Hz)"))
      for (const testing::PdfWord& other : page.find("dBGain"))
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Freq (Hz)' runs into 'dBGain'";
    for (const testing::PdfWord& title : page.find("(°)"))
      for (const testing::PdfWord& other : titles)
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Angle (°)' runs into 'dBSPL'";
  }

  // Every angle of curves 1 and 3, read off the three pages, stands on the
  // row of its own level: 0° to 360° of curve 1 in order (the whole curve),
  // 0° to 355° of curve 3, each once.
  std::map<int, std::vector<int>> anglesRead;
  for (int pageNumber : {1, 2, 3}) {
    SCOPED_TRACE("page " + std::to_string(pageNumber));
    const testing::PdfPage page = testing::readPdfPage(file, pageNumber, 300, false);
    const double unit = page.image.width() / 1000.0, column = 48.5 * unit;
    for (const double left : {10.0, 495.0}) {
      for (const int k : {0, 2}) {
        const double x1 = left * unit + 2 * k * column, x2 = x1 + 2 * column;
        std::vector<testing::PdfWord> angles;
        for (const testing::PdfWord& w : page.words)
          if (w.box.left() > x1 && w.box.left() < x1 + column && w.text.ends_with(kDegree) &&
              std::all_of(w.text.begin(), w.text.end() - static_cast<std::ptrdiff_t>(std::strlen(kDegree)),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            angles.push_back(w);
        std::sort(angles.begin(), angles.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
        for (const testing::PdfWord& a : angles) {
          const int degrees = std::stoi(a.text);
          anglesRead[k].push_back(degrees);
          const std::vector<testing::PdfWord> level = testing::wordsOnLineOf(page, a, x2);
          ASSERT_EQ(level.size(), 1u) << "curve " << k + 1 << " at " << a.text;
          EXPECT_EQ(level[0].text, QString::number(hypercardioid(degrees), 'g', 7).toStdString())
              << "curve " << k + 1 << " at " << a.text;
        }
      }
    }
  }
  std::vector<int> curve1(361), curve3(72);
  for (int i = 0; i <= 360; ++i) curve1[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i < 72; ++i) curve3[static_cast<std::size_t>(i)] = 5 * i;
  EXPECT_EQ(anglesRead[0], curve1);
  EXPECT_EQ(anglesRead[2], curve3);
}

}  // namespace
}  // namespace orvalis::directional
