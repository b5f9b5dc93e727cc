// The report header rendered to PDF and read back: the texts are there and the
// paper is the one asked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include "print/PaperSizes.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "print/ReportPrinter.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellState.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportMessages.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/report/ReportTextBox.h"
#include "support/TempProgramFolder.h"

namespace orvalis {
namespace {

using ::testing::HasSubstr;

class ReportHeaderPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureGuiApplication();
    reportHeaderGlobals() = ReportHeaderGlobals{};
    shellState().generalDateFormat = "mm/dd/yyyy";
    previous_ = setReportMessageHandler([this](const ReportMessage& m) { messages.push_back(m); });
    resetLogoWarnings();
    ReportHeaderGlobals& settings = reportHeaderGlobals();
    settings.showLogo = 1;
    settings.showHeader = 1;
    settings.logoLayoutChosen[0] = true;
    settings.logoPaths[0] = (folder / "UserPictures/logo.png").string();
    settings.headerLines = {"Orvalis Hearing Centre", "12 Main Street", "Springfield"};
    std::filesystem::create_directories(folder / "UserPictures");
    QImage logo(300, 140, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    ASSERT_TRUE(logo.save(QString::fromStdString(settings.logoPaths[0])));
  }
  void TearDown() override { setReportMessageHandler(previous_); }

  testing::TempProgramFolder folder;
  std::vector<ReportMessage> messages;

 private:
  ReportMessageHandler previous_;
};

TEST_F(ReportHeaderPdf, TestHeaderOnA4) {
  const auto pdf = folder / "header-a4.pdf";
  print::PdfFilePrinter printer(pdf.string(), "Header");
  ASSERT_TRUE(printer.setPaperSize(print::kPaperA4));
  printer.setScale(0, 0, 1000, 1000);
  printGenericTestHeader(printer, "ANSI Test Sequence", "Coupler", ReportClientBlock{"C-1234", "Jane Doe", "1950-03-07"});
  printer.setFontSize(9);
  printer.setFontBold(false);
  printer.moveTo(40, 620);
  GeneralTextPrint(printer, "Fitted with a closed dome.\r\nReview in six weeks.", 490, 760, 40);
  printer.endDoc();

  EXPECT_THAT(testing::pdfInfo(pdf), HasSubstr("(A4)"));
  const std::string text = testing::pdfText(pdf);
  for (const char* expected : {"Orvalis Hearing Centre", "12 Main Street", "Springfield", "ANSI Test Sequence",
                               "Coupler", "CLIENT", "No:", "C-1234", "Name:", "Jane Doe", "DOB:", "03/07/1950"}) {
    EXPECT_THAT(text, HasSubstr(expected));
  }
  // The notes go out a character at a time; the words are still whole.
  EXPECT_THAT(text, HasSubstr("closed"));
  EXPECT_THAT(text, HasSubstr("weeks."));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReportHeaderPdf, AudiogramHeaderOnLandscapeLetter) {
  const auto pdf = folder / "audiogram.pdf";
  print::PdfFilePrinter printer(pdf.string(), "Audiogram");
  ASSERT_TRUE(printer.setPaperSize(print::kPaperLetter));
  ASSERT_TRUE(printer.setOrientation(print::Orientation::Landscape));
  printer.setScale(0, 0, 2100, 1615.4);
  SetAudGraphHeader1(printer, ReportClientBlock{"77", "John Smith", "not known"});
  printer.endDoc();

  EXPECT_THAT(testing::pdfInfo(pdf), HasSubstr("792 x 612 pts (letter)"));
  const std::string text = testing::pdfText(pdf);
  EXPECT_THAT(text, HasSubstr("Hearing Evaluation Report - Audiograms"));
  EXPECT_THAT(text, HasSubstr("John Smith"));
  EXPECT_THAT(text, HasSubstr("not known"));
}

TEST_F(ReportHeaderPdf, WithoutAPrinterReportsAreSavedInTheProgramFolder) {
  unsetenv("ORVALIS_PRINT_PDF");
  std::unique_ptr<print::Printer> printer = openReportPrinter("Curve Data", false);
  printer->setScale(0, 0, 1000, 1000);
  SetGenericOFFICEGraphHeader1(*printer, " - CURVE DATA - ", "Response", ReportClientBlock{"9", "Ann Lee", ""});
  printer->endDoc();
  const std::filesystem::path saved = printer->outputFile();
  EXPECT_EQ(saved.parent_path(), folder / "Reports");
  EXPECT_THAT(testing::pdfText(saved), HasSubstr("CURVE DATA"));
  EXPECT_EQ(print::reportSavedMessage(*printer), "The report was saved as " + saved.string());
}

}  // namespace
}  // namespace orvalis
