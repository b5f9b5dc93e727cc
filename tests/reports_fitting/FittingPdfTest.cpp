// Both fitting reports rendered to PDF files and read back with pdftotext and
// pdfinfo. With ORVALIS_PRINT_PDF set the files are kept beside that file.
#include <gmock/gmock.h>

#include <cstdlib>

#include "FittingReportFixture.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using ::testing::HasSubstr;

// Swaps the base fixture's recording printers for ones that write PDF files, then checks page
// counts and texts taken back out of those files. SetUp starts the Qt application, lets the base
// build the session, installs its own factory over the base's and fills in the curves. A test sets
// the prefix before it prints, because the factory reads it when a report asks for a printer, and
// afterwards finds its files in written, in the order they were asked for. The base's TearDown
// puts the earlier factory back.
class FittingPdfTest : public FittingReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    FittingReportFixture::SetUp();
    folder = office.home.path();
    if (const char* keep = std::getenv("ORVALIS_PRINT_PDF"); keep && *keep)
      folder = std::filesystem::path(keep).parent_path();
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      // The number is worked out before the push, so an empty list gives 1: the first DSL file is
      // dsl-report-1.pdf, and a second printer in the same test would get 2.
      written.push_back(folder / (prefix + "-" + std::to_string(written.size() + 1) + ".pdf"));
      auto p = std::make_unique<print::PdfFilePrinter>(written.back().string(), name);
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };
    fillSession();
  }

  std::filesystem::path folder;
  std::string prefix;
  std::vector<std::filesystem::path> written;
};

TEST_F(FittingPdfTest, DslReportWithBothPages) {
  prefix = "dsl-report";
  reports::PrintDSLTests(1, true, true);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_THAT(pdfInfo(written[0]), HasSubstr("Pages:           2"));
  const std::string text = pdfText(written[0]);
  EXPECT_THAT(text, HasSubstr("DSL TEST"));
  EXPECT_THAT(text, HasSubstr("DSL Test Data"));
  EXPECT_THAT(text, HasSubstr("DSL Targets and Measurements"));
  EXPECT_THAT(text, HasSubstr("Aria 2"));
  // Only where each document went.
  for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
}

TEST_F(FittingPdfTest, NalReportInTwoFiles) {
  prefix = "nal-report";
  reports::nalReportLinks() = reports::programNalReportLinks();
  // Must follow the assignment above, which would otherwise overwrite this do-nothing callback.
  reports::nalReportLinks().targetOptionChosen = [](int) {};
  reports::PrintNALTests(1, true, true);
  // The graph page and the data table each ask the factory for their own printer, hence two files
  // of one page.
  ASSERT_EQ(written.size(), 2u);
  const std::string graph = pdfText(written[0]);
  EXPECT_THAT(graph, HasSubstr("NAL TEST"));
  EXPECT_THAT(graph, HasSubstr("NAL Targets and Measurements (REAG)"));
  EXPECT_THAT(graph, HasSubstr("(Unaided. 4)"));
  const std::string table = pdfText(written[1]);
  EXPECT_THAT(table, HasSubstr("NAL Tar. & Meas. For REAG Curves"));
  EXPECT_THAT(table, HasSubstr("UNAIDED"));
  EXPECT_THAT(table, HasSubstr("Composite. 65 dB"));
  for (const auto& file : written) EXPECT_THAT(pdfInfo(file), HasSubstr("Pages:           1"));
  // Only where each document went.
  for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
}

}  // namespace
}  // namespace orvalis::testing
