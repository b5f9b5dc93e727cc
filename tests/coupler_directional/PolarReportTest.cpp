// The directional report through the recording printer: the settings lines,
// the page breaks of the polar table, a whole 361-point curve, the ear, the
// paper set before the first page. The report of a real measurement read off
// its PDF pages is in PolarReportPdfTest.cpp.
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
  // (curve 1's settings after its name, on more lines where they are
  // wider than the box, each starting where the first does)
  const auto ops = recorder->operationsOf(RecordedOperation::Kind::Text);
  const auto name = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.text == "CRV 1: "; });
  ASSERT_NE(name, ops.end());
  std::string settings;
  for (auto op = name + 1; op < ops.end() && op->x1 == (name + 1)->x1; ++op)
    settings += (settings.empty() || settings.back() == '-' ? "" : " ") + op->text;
  EXPECT_EQ(settings,
            "Non-Simultaneous, Quick, 8 Points (45\xC2\xB0), Plot Signal: Auto, NR: OFF, Src: 65 dB, 1000 Hz, "
            "Composite-ANSI, Difference curve - Fwd: 0\xC2\xB0, Rev: 180\xC2\xB0");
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
  const auto& all = recorder->operations();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].kind, RecordedOperation::Kind::Paper);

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

// "Polar Curves" heads the right half of a page only where a table stands
// under it: on page 2 once the points run past its left block, never on
// page 3.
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

}  // namespace
}  // namespace orvalis::directional
