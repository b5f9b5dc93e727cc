// The PDF file printer and the choice of printer, read back with pdfinfo and
// pdftotext.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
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

// The families the reports name come out in the ones installed with the
// program, drawn to the same widths, whatever fontconfig would answer for
// the names (a machine with ghostscript's fonts answers "Arial" with Nimbus
// Sans). Where they are missing (the tests' other font sets), another
// family is chosen and the next test holds for it.
TEST_F(PdfPrinterTest, TheNamedFamiliesPrintInTheInstalledOnes) {
  const QStringList installed = QFontDatabase::families();
  if (!installed.contains("Liberation Sans") || !installed.contains("Liberation Mono"))
    GTEST_SKIP() << "the Liberation fonts are not installed here";
  const auto pdf = folder_ / "families.pdf";
  PdfFilePrinter printer(pdf.string());
  printer.setScale(0, 0, 1000, 1000);
  const auto family = [&printer](const char* name) {
    Font font = printer.font();
    font.name = name;
    printer.setFont(font);
  };
  family("Arial");
  printer.print("Hearing Evaluation Report");
  printer.setFontBold(true);
  printer.print("Client #:");
  printer.setFontBold(false);
  family("Courier New");
  printer.print("Print I/O curve numbers on graph");
  printer.endDoc();
  const std::string fonts = testing::commandOutput("pdffonts " + testing::quoted(pdf));
  EXPECT_THAT(fonts, HasSubstr("LiberationSans"));
  EXPECT_THAT(fonts, HasSubstr("LiberationSans-Bold"));
  EXPECT_THAT(fonts, HasSubstr("LiberationMono"));
  EXPECT_THAT(fonts, Not(HasSubstr("Nimbus")));
  EXPECT_THAT(fonts, Not(HasSubstr("DejaVu")));
}

// A line of type is as high as the letters of its family reach, whatever
// family is in use: deep letters printed over tall accented capitals on the
// next line never touch them, and no line takes much more room than its
// letters (URW's families declare a fifth of a line more, which ran pages off
// their paper). Each text stands below the place it was printed at. (The
// lines alternate red and blue, so that each letter's ink is known as its
// line's, accents standing apart from their letters included.)
TEST_F(PdfPrinterTest, LinesAreAsHighAsTheirLettersInAnyFamily) {
  const auto pdf = folder_ / "lines.pdf";
  constexpr int kLines = 6;
  constexpr double kPoints = 20, kTop = 100;
  double pitch[2] = {0, 0};
  {
    PdfFilePrinter printer(pdf.string());
    printer.setScale(0, 0, 1000, 1000);
    for (const bool bold : {false, true}) {
      printer.setFont(Font{"Arial", kPoints, bold, false, false});
      pitch[bold] = printer.textHeight();
      printer.moveTo(bold ? 500 : 50, kTop);
      for (int i = 0; i < kLines; ++i) {
        printer.setForeColor(i % 2 ? kBlue : kRed);
        printer.setCurrentX(bold ? 500 : 50);
        // (under each deep letter the next line's tallest ones)
        printer.print(i % 2 ? "\xC3\x85\xC3\x89\xC3\x82\xC3\x85|(" : "gjpqy|(");
      }
    }
    printer.endDoc();
  }
  const double dpi = 150;
  testing::commandOutput("pdftoppm -png -singlefile -r 150 " + testing::quoted(pdf) + " " +
                         testing::quoted(folder_ / "lines"));
  const QImage page(QString::fromStdString((folder_ / "lines.png").string()));
  ASSERT_FALSE(page.isNull());
  // 1000 units down a Letter page's printable 10.5 inches, a quarter inch
  // below the paper's top.
  const double pixelsPerUnit = 10.5 * dpi / 1000, topPixels = 0.25 * dpi + kTop * pixelsPerUnit;
  const double em = kPoints * dpi / 72;
  const auto red = [](QRgb p) { return qRed(p) - qBlue(p) > 60; };
  const auto blue = [](QRgb p) { return qBlue(p) - qRed(p) > 60; };
  for (const int bold : {0, 1}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    const int from = bold ? page.width() / 2 : static_cast<int>(0.05 * page.width()), to = from + page.width() * 2 / 5;
    EXPECT_LE(pitch[bold] * pixelsPerUnit, 1.25 * em) << "a line takes far more room than its letters";
    int firstInk = page.height(), touching = 0;
    for (int x = from; x < to; ++x)
      for (int y = 1; y < page.height(); ++y) {
        const QRgb above = page.pixel(x, y - 1), here = page.pixel(x, y);
        if (red(here) || blue(here)) firstInk = std::min(firstInk, y);
        touching += (red(above) && blue(here)) || (blue(above) && red(here));
      }
    EXPECT_EQ(touching, 0) << "a line's letters touch the next line's";
    EXPECT_GE(firstInk, topPixels - 1) << "the first line rises above where it was printed";
  }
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
