// The PDF file printer and the choice of printer, read back with pdfinfo and
// pdftotext.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "print/PaperSizes.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "print/ReportPrinter.h"
#include "support/TempProgramFolder.h"

namespace orvalis::print {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PdfPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureGuiApplication();
    unsetenv("ORVALIS_PRINT_PDF");
  }
  void TearDown() override { unsetenv("ORVALIS_PRINT_PDF"); }

  testing::TempProgramFolder folder_;
};

TEST_F(PdfPrinterTest, TheNamedFileGetsThePagesOnThePaperAsked) {
  const auto pdf = folder_ / "out/report.pdf";
  std::filesystem::create_directories(pdf.parent_path());
  setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  std::unique_ptr<Printer> printer = openReportPrinter({"Curve data", folder_ / "Reports", false});
  EXPECT_EQ(printer->destination(), pdf.string());
  ASSERT_TRUE(printer->setPaperSize(kPaperA4));
  printer->setScale(0, 0, 1000, 1000);
  printer->setFontSize(14);
  printer->moveTo(100, 100);
  printer->print("Hearing Evaluation Report");
  printer->setDrawStyle(LineStyle::Dot);
  printer->line(0, 500, 1000, 500);
  printer->filledBox(100, 600, 200, 700, kBlue);
  printer->newPage();
  printer->print("Second page text");
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "the file appears only when the job ends";
  printer->endDoc();
  EXPECT_EQ(printer->outputFile(), pdf.string());
  EXPECT_EQ(reportSavedMessage(*printer), "The report was saved as " + pdf.string());

  const std::string info = testing::pdfInfo(pdf);
  EXPECT_THAT(info, HasSubstr("(A4)"));
  EXPECT_THAT(info, ::testing::ContainsRegex("Pages: +2"));
  const std::string text = testing::pdfText(pdf);
  EXPECT_THAT(text, HasSubstr("Hearing Evaluation Report"));
  EXPECT_THAT(text, HasSubstr("Second page text"));
  EXPECT_FALSE(std::filesystem::exists(pdf.string() + ".part"));
}

TEST_F(PdfPrinterTest, LandscapeLetterAndPictures) {
  const auto pdf = folder_ / "landscape.pdf";
  const auto logo = folder_ / "logo.png";
  QImage image(64, 32, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(logo.string())));

  PdfFilePrinter printer(pdf.string());
  ASSERT_TRUE(printer.setOrientation(Orientation::Landscape));
  printer.setScale(0, 0, 2100, 1615.4);
  EXPECT_TRUE(printer.paintPicture(logo.string(), 10, 10));
  EXPECT_TRUE(printer.paintPicture(logo.string(), 100, 100, 500, 200));
  EXPECT_FALSE(printer.paintPicture((folder_ / "missing.png").string(), 0, 0));
  printer.moveTo(100, 400);
  printer.print("Landscape");
  printer.endDoc();

  EXPECT_THAT(testing::pdfInfo(pdf), HasSubstr("792 x 612 pts (letter)"));
  EXPECT_THAT(testing::pdfText(pdf), HasSubstr("Landscape"));
  EXPECT_THAT(testing::commandOutput("pdfimages -list " + testing::quoted(pdf)), HasSubstr("image"));
}

TEST_F(PdfPrinterTest, TextIsMeasuredFromRealFontsInPointsAndTheScale) {
  PdfFilePrinter printer((folder_ / "unused.pdf").string());
  printer.setScale(0, 0, 1000, 1000);
  printer.setFontSize(10);
  const double narrow = printer.textWidth("iiii");
  const double wide = printer.textWidth("WWWW");
  EXPECT_GT(wide, narrow);
  EXPECT_GT(printer.textHeight("Wp"), 0);
  printer.setScale(0, 0, 2000, 1000);
  EXPECT_NEAR(printer.textWidth("WWWW"), 2 * wide, 1e-9);
  printer.setFontSize(20);
  printer.setScale(0, 0, 1000, 1000);
  EXPECT_NEAR(printer.textWidth("WWWW"), 2 * wide, wide * 0.1);
  // Nothing was printed: no job, no file.
  printer.endDoc();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "unused.pdf"));
}

TEST_F(PdfPrinterTest, AnAbandonedJobLeavesNoFile) {
  const auto killed = folder_ / "killed.pdf";
  {
    PdfFilePrinter printer(killed.string());
    printer.print("draft");
    printer.killDoc();
    EXPECT_EQ(printer.outputFile(), "");
  }
  const auto dropped = folder_ / "dropped.pdf";
  {
    PdfFilePrinter printer(dropped.string());
    printer.print("left open by a failing report");
  }
  for (const auto& file : {killed, dropped}) {
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part")) << file;
  }
}

TEST_F(PdfPrinterTest, AFileThatCannotBeWrittenFailsTheJobAndAbortsIt) {
  PdfFilePrinter printer((folder_ / "no/such/folder/report.pdf").string());
  EXPECT_THROW(printer.print("x"), PrintError);
  EXPECT_EQ(printer.jobState(), JobState::Aborted);
}

TEST_F(PdfPrinterTest, WithoutAPrinterTheReportGoesToTheReportsFolder) {
  const auto reports = folder_ / "Reports";
  std::unique_ptr<Printer> first = openReportPrinter({"Audiogram", reports, false});
  std::unique_ptr<Printer> second = openReportPrinter({"Audiogram", reports, false});
  first->print("one");
  first->endDoc();
  second->print("two");
  second->endDoc();
  const std::filesystem::path file = first->outputFile();
  EXPECT_EQ(file.parent_path(), reports);
  EXPECT_THAT(file.filename().string(), ::testing::StartsWith("Audiogram "));
  EXPECT_EQ(file.extension(), ".pdf");
  EXPECT_NE(second->outputFile(), first->outputFile());
  EXPECT_THAT(testing::pdfText(second->outputFile()), HasSubstr("two"));
  EXPECT_THAT(reportSavedMessage(*second), HasSubstr(second->outputFile()));
}

}  // namespace
}  // namespace orvalis::print
