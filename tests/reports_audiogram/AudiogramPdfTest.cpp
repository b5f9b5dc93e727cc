// Both audiometric reports rendered to PDF and read back, one test in each
// symbol standard with every curve kind, no-response marks and filled speech
// tables. With ORVALIS_PRINT_PDF set the files are kept beside that file.
#include <gmock/gmock.h>

#include <cstdlib>

#include "AudiogramFixture.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"

namespace orvalis::testing {
namespace {

using ::testing::HasSubstr;

class AudiogramPdfTest : public AudiogramFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ensureGuiApplication();
    AudiogramFixture::SetUp();
    folder = office.home.path();
    if (const char* keep = std::getenv("ORVALIS_PRINT_PDF"); keep && *keep)
      folder = std::filesystem::path(keep).parent_path();
    saved = reports::reportPrinterFactory();
  }
  void TearDown() override { reports::reportPrinterFactory() = saved; }

  void fillEveryCurve() {
    const int frequencies[] = {250, 500, 1000, 2000, 4000};
    int level = 20;
    for (int f : frequencies) {
      for (int col : {0, 1, 3, 4, 5, 7}) {
        setCell(screen.CrvGrid2, f, col, std::to_string(level + 5 * col));
        setCell(screen.CrvGrid1, f, col, std::to_string(level + 5 * col + 5));
      }
      for (int col = 0; col < 9; ++col) setCell(screen.Grid3, f, col, std::to_string(level + 3 * col));
      level += 10;
    }
    setCell(screen.CrvGrid2, 8000, 0, "*");
    setCell(screen.CrvGrid1, 8000, 4, "*60");
    setCell(screen.Grid3, 8000, 1, "*");
    for (int i = 0; i < 18; ++i) screen.spcDiscTxt1[static_cast<std::size_t>(i)] = std::to_string(80 + i);
    for (int i = 0; i < 18; ++i) screen.spcDiscTxt2[static_cast<std::size_t>(i)] = std::to_string(60 + i);
    for (int i = 0; i < 13; ++i) screen.spcTxt1[static_cast<std::size_t>(i)] = std::to_string(30 + i);
    for (int i = 0; i < 10; ++i) screen.spcTxt2[static_cast<std::size_t>(i)] = std::to_string(40 + i);
    screen.spcTxt1[11] = "W-22";
    screen.AudNoteTxt = "Patient reports tinnitus.";
    screen.CRText = "Wax removed.";
  }

  std::filesystem::path folder;
  reports::ReportPrinterFactory saved;
};

TEST_P(AudiogramPdfTest, BothReportsThroughThePrintOptions) {
  reportHeaderGlobals().symbolStandard = GetParam();
  fillEveryCurve();
  std::vector<std::filesystem::path> written;
  const std::string suffix = GetParam() == 1 ? "usa" : "uk";
  reports::reportPrinterFactory() = [&](const std::string& name) -> std::unique_ptr<print::Printer> {
    written.push_back(folder / ("audiometric-" + suffix + "-" + std::to_string(written.size() + 1) + ".pdf"));
    auto p = std::make_unique<print::PdfFilePrinter>(written.back().string(), name);
    p->setPaperSize(reportHeaderGlobals().paperSizeCode);
    return p;
  };
  reports::installAudiogramPrintHook();
  {
    reports::AudiogramReportWindowScope lent([&] { return source(); });
    reports::PrintOptionsState state = reports::loadPrintOptions(1);
    state.options[0].checked = true;
    state.options[2].checked = true;
    reports::runPrintOptions(state, nullptr);
  }
  // Only where the two documents went.
  for (const std::string& box : boxes.texts()) EXPECT_THAT(box, ::testing::StartsWith("The report was saved as "));
  ASSERT_EQ(written.size(), 2u);
  const std::string audiogram = pdfText(written[0]);
  EXPECT_THAT(audiogram, HasSubstr("RIGHT EAR"));
  EXPECT_THAT(audiogram, HasSubstr("Legends"));
  EXPECT_THAT(audiogram, HasSubstr("W-22"));
  EXPECT_THAT(audiogram, HasSubstr("Hearing Evaluation Report - Audiograms"));
  EXPECT_THAT(pdfInfo(written[0]), HasSubstr("792 x 612 pts"));
  const std::string curveData = pdfText(written[1]);
  EXPECT_THAT(curveData, HasSubstr("Sound Field Audiometry - Curve Data"));
  EXPECT_THAT(curveData, HasSubstr("*60"));
}

INSTANTIATE_TEST_SUITE_P(SymbolStandards, AudiogramPdfTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace orvalis::testing
