// The report header rendered to PDF and read back: the texts are there and the
// paper is the one asked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <set>
#include <sstream>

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
#include "shell/report/ReportTextFit.h"
#include "support/PdfPage.h"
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

// The client box of every page header (the standard header of the test,
// fitting and office pages, and the audiogram's landscape one), on A4 and
// Letter, in whatever family the run's fonts give "Arial": a short name, a
// long one and one of many long words. Every word of the client block is
// printed inside the box, none on another, and none has the box's foot run
// through or under its letters: a long name set on more lines never pushes
// the birth date onto the frame (in DejaVu it did).
TEST_F(ReportHeaderPdf, TheClientBlockStaysInsideItsBoxWhateverTheName) {
  struct Header {
    const char* name;
    bool audiogram;
  };
  // (the last as long as the office's first and last names can be)
  const std::vector<std::string> names{
      "Jane Doe", "Ann Maria Featherstonehaugh-Lee", "Maximiliana Alexandrina Vandenberghe-Oppenheimer-Castellanos",
      "Maximiliana Alexandrina Konstantina Maximiliana Al Vandenberghe-Oppenheimer Featherstonehaugh Vandenb"};
  for (const Header header : {Header{"standard", false}, Header{"audiogram", true}})
    for (const int paper : {print::kPaperA4, print::kPaperLetter})
      for (const std::string& name : names) {
        SCOPED_TRACE(std::string(header.name) + (paper == print::kPaperA4 ? ", A4, " : ", Letter, ") + name);
        // (left in build/test-artefacts/report_header/ for a person to look at)
        const auto pdf = testing::artefactFolder("report_header") /
                         ("client-box-" + std::string(header.name) + "-" + std::to_string(paper) + "-" +
                          std::to_string(&name - names.data()) + ".pdf");
        print::PdfFilePrinter printer(pdf.string(), "Header");
        ASSERT_TRUE(printer.setPaperSize(paper));
        const ReportClientBlock client{"C-77", name, "1950-03-07"};
        double scaleWidth = 1000, scaleHeight = 1000;
        if (header.audiogram) {
          ASSERT_TRUE(printer.setOrientation(print::Orientation::Landscape));
          scaleWidth = 2100;
          scaleHeight = paper == print::kPaperA4 ? 1500 : 1615.4;
          printer.setScale(0, 0, scaleWidth, scaleHeight);
          SetAudGraphHeader1(printer, client);
        } else {
          printer.setScale(0, 0, scaleWidth, scaleHeight);
          printGenericTestHeader(printer, "ANSI Test Sequence", "Coupler", client);
        }
        printer.endDoc();
        const testing::PdfPage page = testing::readPdfPage(pdf, 1, 300);
        ASSERT_FALSE(page.image.isNull());
        // The client box read off the page: its right side beside "CLIENT",
        // then, down the column just inside that side, the band's line under
        // the caption and the box's foot under the block.
        const auto caption = std::find_if(page.words.begin(), page.words.end(),
                                          [](const testing::PdfWord& w) { return w.text == "CLIENT"; });
        ASSERT_NE(caption, page.words.end());
        const auto dark = [&](int x, int y) { return qGray(page.image.pixel(x, y)) < 160; };
        int side = static_cast<int>(caption->box.right()) + 1;
        while (side < page.image.width() - 1 && !dark(side, static_cast<int>(caption->centreY()))) ++side;
        ASSERT_LT(side, page.image.width() - 1) << "no right side read beside the caption";
        const int column = side - 1;
        int y = static_cast<int>(caption->box.bottom());
        while (y < page.image.height() - 1 && !dark(column, y)) ++y;  // the band's line
        while (y < page.image.height() - 1 && dark(column, y)) ++y;
        const int bandFoot = y;
        while (y < page.image.height() - 1 && !dark(column, y)) ++y;  // the box's foot
        ASSERT_LT(y, page.image.height() - 1) << "no foot read under the client box";
        const int footTop = y;
        while (y < page.image.height() - 1 && dark(column, y)) ++y;
        const int footBottom = y - 1;
        int left = static_cast<int>(caption->box.left()) - 1;
        while (left > 0 && !dark(left, static_cast<int>(caption->centreY()))) --left;
        const QRectF box(QPointF(left, bandFoot), QPointF(side, footTop));
        std::vector<testing::PdfWord> inBox;
        std::string read;
        for (const testing::PdfWord& w : page.words)
          if (box.contains(QPointF(w.centreX(), w.box.top() + 1)) || box.contains(w.box.center())) {
            inBox.push_back(w);
            read += w.text;
          }
        std::istringstream words(name + " C-77 DOB: 03/07/1950");
        for (std::string word; words >> word;) {
          word.erase(std::remove(word.begin(), word.end(), '-'), word.end());
          std::string plain = read;
          plain.erase(std::remove(plain.begin(), plain.end(), '-'), plain.end());
          EXPECT_NE(plain.find(word), std::string::npos) << "'" << word << "' is not in the box";
        }
        for (std::size_t i = 0; i < inBox.size(); ++i) {
          const testing::PdfWord& w = inBox[i];
          EXPECT_LE(w.box.right(), box.right() + 1) << "'" << w.text << "' runs out of the box";
          // Its letters' lowest ink, read above the foot: the foot itself
          // lies dark across the word where it runs through it.
          int lowest = -1;
          const QRect r = w.box.toAlignedRect().intersected(page.image.rect());
          for (int y = r.top(); y <= r.bottom(); ++y) {
            if (y >= footTop - 1 && y <= footBottom + 1) continue;
            for (int x = r.left(); x <= r.right(); ++x)
              if (qGray(page.image.pixel(x, y)) < 160) {
                lowest = y;
                break;
              }
          }
          EXPECT_LT(lowest, footTop - 1) << "'" << w.text << "' stands on the box's foot";
          for (std::size_t j = i + 1; j < inBox.size(); ++j)
            EXPECT_FALSE(testing::wordInk(w).intersects(testing::wordInk(inBox[j])))
                << "'" << w.text << "' and '" << inBox[j].text << "' overlap";
        }
      }
}

// The office's letterhead, three lines each as long as the header window
// takes, in each layout that prints it (beside the short logo, without a
// logo, with the medium one) and in each page set (the test reports', the
// curve data page's, the landscape audiogram's), on Letter and A4, in
// whatever family the run's fonts give "Arial": read off the page, every
// word stands whole inside the lines' box, none under its foot or on a
// rule, in type a person reads. An e-mail address is one word: at first the
// box's foot struck through the line above it and the address broke in two.
TEST_F(ReportHeaderPdf, TheLetterheadStandsWholeInItsBox) {
  const std::vector<std::vector<std::string>> letterheads = {
      {"DEPARTMENT OF AUDIOLOGY, NORTHFIELD HOSP", "14 ELM STREET, WESTBURY, SPRINGFIELD 1NY",
       "TEL 020 5550 6666 AUDIOLOGY@NORTHFLD.ORG"},
      {"NORTHSIDE HEARING AND BALANCE CENTRE LTD", "UNIT 4B, 221 RIVERSIDE WAY, WEST WICKHAM",
       "TEL 020 8555 0199 EMAIL INFO@NHBC-WW.ORG"}};
  struct Layout {
    const char* name;
    int size;   // the logo size chosen
    bool logo;  // logos on and a picture for it
  };
  const Layout layouts[] = {{"short", 0, true}, {"nologo", 0, false}, {"medium", 1, true}};
  enum class Page { Test, CurveData, Audiogram };
  const ReportClientBlock client{"C-77", "Jane Doe", "1950-03-07"};
  for (const auto& lines : letterheads)
    for (const Layout& layout : layouts)
      for (const Page kind : {Page::Test, Page::CurveData, Page::Audiogram})
        for (const int paper : {print::kPaperLetter, print::kPaperA4}) {
          const std::string name = std::string(layout.name) + "-" + std::to_string(int(kind)) + "-" +
                                   std::to_string(paper) + "-" + std::to_string(&lines - letterheads.data());
          SCOPED_TRACE(name);
          ReportHeaderGlobals& settings = reportHeaderGlobals();
          settings.logoLayoutChosen = {layout.size == 0, layout.size == 1, false};
          settings.showLogo = layout.logo ? 1 : 0;
          settings.logoPaths[layout.size] = settings.logoPaths[0];
          for (std::size_t i = 0; i < 3; ++i) settings.headerLines[i] = lines[i];
          const auto pdf = testing::artefactFolder("report_header") / ("letterhead-" + name + ".pdf");
          {
            print::PdfFilePrinter printer(pdf.string(), "Header");
            ASSERT_TRUE(printer.setPaperSize(paper));
            if (kind == Page::Audiogram) {
              ASSERT_TRUE(printer.setOrientation(print::Orientation::Landscape));
              printer.setScale(0, 0, 2100, paper == print::kPaperA4 ? 1500 : 1615.4);
              SetAudGraphHeader1(printer, client);
            } else {
              printer.setScale(0, 0, 1000, 1000);
              if (kind == Page::Test) printGenericTestHeader(printer, "ANSI Test Sequence", "Coupler", client);
              else SetGenericGraphHeader1(printer, " - CURVE DATA - ", "Orvalis - ANSI S3.22 - 87 Test", client);
            }
            printer.endDoc();
          }
          const testing::PdfPage page = testing::readPdfPage(pdf, 1, 150);
          ASSERT_FALSE(page.image.isNull());
          for (const std::string& fault : testing::boxedLinesFaults(page, lines, kSmallestReadablePoints))
            ADD_FAILURE() << fault;
          for (const std::string& overlap : testing::overlappingWords(page)) ADD_FAILURE() << overlap;
          for (const testing::PdfWord& w : page.words)
            if (testing::ruleThrough(page.image, w) || testing::lineThrough(page.image, w))
              ADD_FAILURE() << "'" << w.text << "' stands on a rule";
        }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace orvalis
