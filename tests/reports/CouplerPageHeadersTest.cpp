// The coupler test pages' headers with long names, printed to PDF on Letter
// and A4 and read back: the test data page's identification and client
// blocks (a long test type, operator, analyzer, client and model name) and
// the curve data page's column headings ("Tone: 1. SSPL90 Src:90 dB" and a
// long curve caption). Each field is set in its own room, smaller and then
// on more lines: every word is printed, none on another, nothing off the
// paper. The pages are left in build/test-artefacts/reports/
// (header-test-data-<paper>.pdf, header-curve-data-<paper>.pdf).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "ReportFixture.h"
#include "print/PdfFilePrinter.h"
#include "reports/coupler/CurveDataReport.h"
#include "reports/coupler/TestDataReport.h"
#include "support/PdfPage.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

constexpr double kHeaderDpi = 150;

class CouplerPageHeaders : public ReportFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    qtApp();
    ReportFixture::SetUp();
    reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(GetParam());
  }

  // The page printed by `print` on the office's paper, read back.
  PdfPage printed(const std::string& name, const std::function<void(print::Printer&)>& print) {
    const std::filesystem::path pdf = artefactFolder("reports") / (name + "-" + std::to_string(GetParam()) + ".pdf");
    std::filesystem::remove(pdf);
    {
      print::PdfFilePrinter printer(pdf.string(), name);
      printer.setPaperSize(static_cast<std::int16_t>(GetParam()));
      print(printer);
      if (printer.jobState() == print::JobState::Open) printer.endDoc();
    }
    for (const std::string& text : boxes.texts()) ADD_FAILURE() << text;
    PdfPage page = readPdfPage(pdf, 1, kHeaderDpi);
    EXPECT_FALSE(page.image.isNull());
    for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << name << ": " << off << " off the paper";
    return page;
  }

  // Every word of `texts` printed, and none of them on another word.
  static void expectWordsWholeAndApart(const PdfPage& page, const std::vector<std::string>& texts) {
    for (const std::string& word : wordsNotPrintedWhole(wordsInReadingOrder(page), texts))
      ADD_FAILURE() << "'" << word << "' is not printed whole";
    std::set<std::string> words;
    for (const std::string& text : texts) {
      std::istringstream in(text);
      for (std::string word; in >> word;) words.insert(word);
    }
    const auto ofTheTexts = [&](const PdfWord& w) {
      for (const std::string& word : words)
        if (word.find(w.text) != std::string::npos) return true;
      return false;
    };
    for (const std::string& overlap : overlappingWords(page, ofTheTexts)) ADD_FAILURE() << overlap;
  }
};

TEST_P(CouplerPageHeaders, TheTestDataPageSetsEveryFieldInItsRoom) {
  const std::vector<std::pair<const char*, std::string>> shown = {
      {"HTType", "ACIC Sequence Extended Verification"},
      {"HDate", "2026/12/01"},
      {"HTime", "09:15"},
      {"HComment", "first fit"},
      {"HName", "Maximiliana Alexandrina"},
      {"HLName", "Vandenberghe-Oppenheimer-Castellanos"},
      {"HModel", "SuperPower BTE Extended-Range 9000 Pro"},
      {"Hserial", "SN-2026-0001234567-ABCDEF"},
      {"hOpr", "Bartholomew Featherstonehaugh-Winterbottom"},
      {"DBcombo1", "Yarvix Q5K Hearing Aid Analyzer 12345"}};
  for (const auto& [name, value] : shown) test.boxes[name] = value;
  auto v = couplerView(13);
  v.boxes = test.boxes;
  const PdfPage page = printed("header-test-data", [&](print::Printer& p) { reports::printTestDataOn(p, v); });
  std::vector<std::string> texts;
  for (const auto& [name, value] : shown) texts.push_back(value);
  for (const char* label : {"Test Type:", "Operator:", "Analyzer:", "First Name:", "Last Name:", "Hearing Aid Model:",
                            "Hearing Aid Serial #:"})
    texts.push_back(label);
  expectWordsWholeAndApart(page, texts);
}

TEST_P(CouplerPageHeaders, TheCurveDataPagePrintsItsHeadingsWhole) {
  data.grid4 = GridModel(12, 24, 2, 0);
  data.grid1 = GridModel(13, 23, 1, 1);
  const std::vector<std::string> captions = {"1. OSPL90.Tone. SPL 90 dB. 2cc Extended Range",
                                             "2. Full-on Gain.Tone. SPL 50 dB. 2cc", "3. Response.Tone. SPL 60 dB."};
  for (int c = 0; c < 24; c += 2) {
    data.grid4.setTextMatrix(0, c + 1, "Src:90 dB");
    for (int r = 2; r < 12; ++r) {
      data.grid4.setTextMatrix(r, c, std::to_string(250 * (r - 1)));
      data.grid4.setTextMatrix(r, c + 1, std::to_string(60 + c / 2));
    }
  }
  for (int k = 0; k < 12; ++k) data.grid1.setTextMatrix(1 + k, 1, "Tone: " + std::to_string(k + 1) + ". SSPL90");
  for (std::size_t k = 0; k < captions.size(); ++k) {
    responseBoxes[k].caption = captions[k];
    responseBoxes[k].ticked = true;
  }
  auto v = responseView(3);
  const PdfPage page =
      printed("header-curve-data", [&](print::Printer& p) { reports::printCurveDataOn(p, v, false); });
  std::vector<std::string> texts = captions;
  for (int k = 1; k <= 3; ++k) texts.push_back("Tone: " + std::to_string(k) + ". SSPL90: Src:90 dB");
  expectWordsWholeAndApart(page, texts);
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, CouplerPageHeaders, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::testing
