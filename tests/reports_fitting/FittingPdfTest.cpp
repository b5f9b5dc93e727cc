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

class FittingPdfTest : public FittingReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    FittingReportFixture::SetUp();
    folder = office.home.path();
    if (const char* keep = std::getenv("ORVALIS_PRINT_PDF"); keep && *keep)
      folder = std::filesystem::path(keep).parent_path();
    reports::reportPrinterFactory() = [this](const std::string& name) -> std::unique_ptr<print::Printer> {
      written.push_back(folder / (prefix + "-" + std::to_string(written.size() + 1) + ".pdf"));
      auto p = std::make_unique<print::PdfFilePrinter>(written.back().string(), name);
      p->setPaperSize(reportHeaderGlobals().paperSizeCode);
      return p;
    };
    fillSession();
  }

  void fillSession() {
    FittingWindowModel& w = fittingWindowModel();
    FittingState& s = fittingState();
    for (int f : {250, 500, 1000, 2000, 4000}) {
      setCell(w.Gr_DSLAssessment, f, 1, std::to_string(30 + f / 200));
      setCell(w.Gr_DSLAssessment, f, 2, std::to_string(20 + f / 250));
      setCell(w.Gr_DSLAssessment, f, 5, "95");
      setCell(w.Gr_DSLMidVerification, f, 1, std::to_string(100 + f / 500));
      setCell(w.Gr_LTass, f, 1, "60");
    }
    for (std::size_t k : {0u, 2u}) w.CrvLbl3[k] = {w.CrvLbl3[k].Caption, true, true, true, print::rgb(200, 0, 0)};
    for (std::size_t k : {0u, 1u, 10u}) w.CrvLbl4[k] = {w.CrvLbl4[k].Caption, true, true, true, print::rgb(0, 120, 0)};
    selectItem(w.DSLSrcType[0], {{"Speech", 5}}, 0);
    selectItem(w.DSLSrcVal[0], {{"65", 65}}, 0);
    auto& m = s.DSLMeasuredCurves[1][0][static_cast<std::size_t>(getLevelIndex(65))][5];
    for (std::size_t n = 0; n < 80; ++n) m.crvValue[n] = 95 + static_cast<float>(n % 7);
    w.TestComment.Text = "Comfortable in quiet; some feedback on the phone.";
    w.NALTargetOpt[3].Value = true;
    w.NALTargetOpt[1].Value = true;
    for (std::size_t i = 0; i < 4; ++i) {
      selectItem(w.NALTargetTypRA[i], {{"Composite", 6}}, 0);
      selectItem(w.NALTargetSrcRA[i], {{"65", 65}}, 0);
    }
    s.NALTargets.reagLevels[1] = {65, 65, 65};
    for (std::size_t c = 0; c < 3; ++c)
      for (std::size_t b = 0; b < 19; ++b) s.NALTargets.reagTargets[1][c][b] = 90 + 2.0 * c + 0.25 * b;
    for (auto& b : w.NALCrvRA) b.Value = true;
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
  reports::nalReportLinks().targetOptionChosen = [](int) {};
  reports::PrintNALTests(1, true, true);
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
