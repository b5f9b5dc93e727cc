// The directional report through the recording printer: the settings lines,
// the page breaks of the polar table, a whole 361-point curve, the ear, the
// paper set before the first page; and a three-page PDF for a person to see.
#include <gtest/gtest.h>

#include <QGuiApplication>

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

TEST_F(PolarReport, AThreePageReportAsPdf) {
  testing::qtApp();
  measure(0, 361);
  measure(2, 200);
  session.polarDifferences[0].isEmptyDifference = false;
  for (int i = 0; i < 79; ++i) session.polarDifferences[0].frequencyPoints[static_cast<std::size_t>(i)] = {
      static_cast<std::int16_t>(200 + 100 * i), 1.25f * (i % 9)};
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
    const auto dark = [&](int x, int y) { return qGray(page.image.pixel(x, y)) < 140; };
    int values = 0;
    for (const testing::PdfWord& word : page.words) {
      bool number = false;
      QString::fromStdString(word.text).toDouble(&number);
      if (!number || word.box.top() < 0.25 * page.image.height()) continue;
      const QRect box = word.box.toAlignedRect();
      std::vector<int> rules, ink;
      for (int y = box.top() - 8; y <= box.bottom() + 8; ++y) {
        int strip = 0;
        for (int x = box.left() - 12; x <= box.left() - 3; ++x) strip += dark(x, y);
        if (strip >= 2) {
          rules.push_back(y);
          continue;
        }
        for (int x = box.left(); x <= box.right(); ++x)
          if (dark(x, y)) {
            ink.push_back(y);
            break;
          }
      }
      ++values;
      for (int y : ink)
        for (int r : rules)
          ASSERT_GE(std::abs(y - r), 2) << "'" << word.text << "' at (" << box.left() << ", " << box.top()
                                        << ") sits on a rule";
    }
    EXPECT_GT(values, 100);
    const std::vector<testing::PdfWord> titles = page.find("dBSPL");
    for (const testing::PdfWord& title : page.find("(Hz)"))
      for (const testing::PdfWord& other : page.find("dBGain"))
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Freq (Hz)' runs into 'dBGain'";
    for (const testing::PdfWord& title : page.find("(°)"))
      for (const testing::PdfWord& other : titles)
        EXPECT_FALSE(title.box.adjusted(0, 0, 2, 0).intersects(other.box)) << "'Angle (°)' runs into 'dBSPL'";
  }
}

}  // namespace
}  // namespace orvalis::directional
