// Every kind of page the program prints, as one table, on Letter and A4:
// each printed from an office whose stored texts are as long as their
// columns hold, with levels beyond every frame, and read back from its PDF
// files as a person reads them. No two words overlap, none leaves the
// paper or stands on a line, every stored text is printed whole and in
// type a person reads, and every measured point's symbol stands at its
// place. A second test holds the table to the kinds
// the program knows: every test kind of the office's code table, every
// record card and every record list. The pages are left in
// build/test-artefacts/pages/<kind>-<paper>-<n>.pdf.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>

#include "db/CodeTables.h"
#include "office/lists/ListKinds.h"
#include "office/services/RecordCards.h"
#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "reports/header/HeaderSettings.h"
#include "print/PdfFilePrinter.h"
#include "print/PdfTools.h"
#include "shell/report/ReportTextFit.h"
#include "shell/ReportHeaderGlobals.h"
#include "support/PdfPage.h"
#include "support/TempProgramFolder.h"

namespace orvalis::pages {

std::filesystem::path WalkRun::nextDocument(Printed& printed) const {
  const auto path =
      folder / (kind + "-" + std::to_string(paper) + "-" + std::to_string(printed.documents.size() + 1) + ".pdf");
  std::filesystem::remove(path);
  printed.documents.push_back(path);
  return path;
}

std::unique_ptr<print::Printer> WalkRun::pdfPrinter(Printed& printed, const std::string& name) const {
  auto printer = std::make_unique<print::PdfFilePrinter>(nextDocument(printed).string(), name);
  printer->setPaperSize(paper);
  return printer;
}

namespace {

std::vector<PageKind> everyPageKind() {
  std::vector<PageKind> kinds;
  for (auto group : {officePageKinds, couplerPageKinds, audiometryPageKinds, fittingPageKinds, sessionPageKinds})
    for (PageKind& kind : group()) kinds.push_back(std::move(kind));
  return kinds;
}

const std::vector<PageKind>& pageKinds() {
  static const std::vector<PageKind> kinds = everyPageKind();
  return kinds;
}

// The kind's place in the table, the paper, and whether the office prints
// its letterhead.
using WalkCase = std::tuple<std::size_t, int, bool>;

class EveryPage : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override { testing::ensureGuiApplication(); }
};

// The office's letterhead as its header window takes it at the longest: a
// logo of the short size and three lines each as long as the window lets
// them be, one ending in an e-mail address, a word that no line may break.
constexpr std::array<std::string_view, 3> kLetterhead = {"DEPARTMENT OF AUDIOLOGY, NORTHFIELD HOSP",
                                                        "14 ELM STREET, WESTBURY, SPRINGFIELD 1NY",
                                                        "TEL 020 5550 6666 AUDIOLOGY@NORTHFLD.ORG"};
static_assert(std::all_of(kLetterhead.begin(), kLetterhead.end(),
                          [](std::string_view line) { return line.size() == reports::kHeaderLineLength; }));
// The letterhead's first word, which finds it on a page.
const std::string kLetterheadStart(kLetterhead[0].substr(0, kLetterhead[0].find(' ')));

void printTheLetterhead() {
  ReportHeaderGlobals& settings = reportHeaderGlobals();
  const std::filesystem::path logo = testing::artefactFolder("pages") / "letterhead-logo.png";
  if (!std::filesystem::exists(logo)) {
    // (a picture of the office's own: a blue field and a white ring)
    QImage picture(300, 140, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 12));
    painter.drawEllipse(QPointF(150, 70), 45, 45);
    painter.end();
    picture.save(QString::fromStdString(logo.string()));
  }
  settings.showLogo = 1;
  settings.showHeader = 1;
  settings.logoLayoutChosen = {true, false, false};
  settings.logoPaths[0] = logo.string();
  for (std::size_t i = 0; i < kLetterhead.size(); ++i) settings.headerLines[i] = kLetterhead[i];
}

// Whether a page after a document's first says whose it is and which: its
// owner's words whole, and "PAGE" with its number.
std::vector<std::string> unnamedPageFaults(const std::vector<std::string>& words, const std::string& owner, int n) {
  std::vector<std::string> faults;
  for (const std::string& word : testing::wordsNotPrintedWhole(words, {owner}))
    faults.push_back("'" + word + "' is not on the page");
  bool numbered = false;
  for (std::size_t i = 0; i + 1 < words.size() && !numbered; ++i)
    numbered = words[i] == "PAGE" && words[i + 1] == std::to_string(n);
  if (!numbered) faults.push_back("no \"PAGE " + std::to_string(n) + "\"");
  return faults;
}

TEST_P(EveryPage, EveryWordWholeApartAndOnThePaperEverySymbolAtItsPoint) {
  const PageKind& kind = pageKinds().at(std::get<0>(GetParam()));
  const bool letterhead = std::get<2>(GetParam());
  const WalkRun run{std::get<1>(GetParam()), testing::artefactFolder("pages"),
                    kind.name + (letterhead ? "-letterhead" : "")};
  // The office's paper and letterhead, as its report header settings hold them.
  reportHeaderGlobals() = ReportHeaderGlobals{};
  if (letterhead) printTheLetterhead();
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(run.paper);
  const Printed printed = kind.print(run);
  reportHeaderGlobals() = ReportHeaderGlobals{};
  const std::string owner =
      printed.owner.empty() ? longest("Client", "CliName") + " " + longest("Client", "CliLastName") : printed.owner;
  for (const std::string& fault : printed.faults) ADD_FAILURE() << fault;
  ASSERT_FALSE(printed.documents.empty()) << "nothing printed";
  std::vector<std::string> words;
  int mostPages = 0;
  for (const std::filesystem::path& pdf : printed.documents) {
    std::vector<std::vector<std::string>> pagesRead;
    const int pages = testing::pdfPageCount(pdf);
    ASSERT_GE(pages, 1) << pdf;
    mostPages = std::max(mostPages, pages);
    // (either way up)
    EXPECT_THAT(testing::pdfInfo(pdf),
                ::testing::ContainsRegex(run.paper == 9 ? "(595 x 842|842 x 595) pts" : "(612 x 792|792 x 612) pts"))
        << pdf;
    for (int n = 1; n <= pages; ++n) {
      SCOPED_TRACE(pdf.filename().string() + " page " + std::to_string(n));
      const testing::PdfPage page = testing::readPdfPage(pdf, n, 150);
      ASSERT_FALSE(page.image.isNull());
      for (const std::string& off : testing::wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
      for (const std::string& overlap : testing::overlappingWords(page)) ADD_FAILURE() << overlap;
      // Nor does a frame's or box's line run through a word.
      for (const testing::PdfWord& w : page.words) {
        const auto rule = testing::ruleThrough(page.image, w);
        const auto line = testing::lineThrough(page.image, w);
        if (rule || line)
          ADD_FAILURE() << "'" << w.text << "' at (" << int(w.box.left()) << ", " << int(w.box.top())
                        << ") stands on a "
                        << (rule ? "rule at x " + std::to_string(*rule) : "line at y " + std::to_string(*line));
      }
      // And every stored text is set in type a person reads.
      for (const std::string& small : testing::textWordsSetBelow(page, printed.texts, kSmallestReadablePoints))
        ADD_FAILURE() << small;
      pagesRead.push_back(testing::wordsInReadingOrder(page));
      words.insert(words.end(), pagesRead.back().begin(), pagesRead.back().end());
      // The letterhead whole in its box, on every page that prints it and
      // at least on a document's first.
      if (letterhead && (n == 1 || !page.find(kLetterheadStart).empty()))
        for (const std::string& fault :
             testing::boxedLinesFaults(page, {kLetterhead.begin(), kLetterhead.end()}, kSmallestReadablePoints))
          ADD_FAILURE() << "letterhead: " << fault;
      // A loose sheet says whose it is and which.
      if (n > 1)
        for (const std::string& fault : unnamedPageFaults(pagesRead.back(), owner, n)) ADD_FAILURE() << fault;
    }
    // A text sent on from its page is found whole where the page says.
    for (const std::string& fault : testing::continuationFaults(pagesRead, printed.texts))
      ADD_FAILURE() << pdf.filename().string() << ": " << fault;
  }
  for (const std::string& word : testing::wordsNotPrintedWhole(words, printed.texts))
    ADD_FAILURE() << "'" << word << "' is not printed whole";
  if (kind.runsOn) {
    EXPECT_GE(mostPages, 2) << "no document ran on to a second page";
  }
}

std::string caseName(const ::testing::TestParamInfo<WalkCase>& info) {
  return pageKinds().at(std::get<0>(info.param)).name + (std::get<1>(info.param) == 9 ? "OnA4" : "OnLetter") +
         (std::get<2>(info.param) ? "WithLetterhead" : "");
}

INSTANTIATE_TEST_SUITE_P(PageKinds, EveryPage,
                         ::testing::Combine(::testing::Range<std::size_t>(0, pageKinds().size()),
                                            ::testing::Values(1, 9), ::testing::Bool()),
                         caseName);

// The table holds every kind the program prints: each test kind of the
// office's code table (but those no window of this program stores or
// prints), each record card with a title, each record list.
TEST(EveryPageKind, TheWalkHoldsEveryKindTheProgramPrints) {
  std::set<int> tests, cards, lists;
  for (const PageKind& kind : pageKinds()) {
    tests.insert(kind.testKinds.begin(), kind.testKinds.end());
    cards.insert(kind.cards.begin(), kind.cards.end());
    lists.insert(kind.lists.begin(), kind.lists.end());
  }
  // ISI tests, stored targets and limits: the code table names them, no
  // window of this program makes or prints one.
  const std::set<int> printsNone = {9, 11, 12};
  for (const db::CodeTable& table : db::codeTables()) {
    if (table.table != "Test Type") continue;
    for (const db::CodeRow& row : table.rows)
      if (!printsNone.count(row.code)) {
        EXPECT_TRUE(tests.count(row.code)) << "test kind " << row.code << " (" << row.name << ")";
      }
  }
  for (int card = 0; card < 256; ++card)
    if (!office::cardTitle(static_cast<std::uint8_t>(card)).empty()) {
      EXPECT_TRUE(cards.count(card)) << "card " << office::cardTitle(static_cast<std::uint8_t>(card));
    }
  for (int list = 0; list < office::lists::kListKindCount; ++list)
    EXPECT_TRUE(lists.count(list)) << "list " << office::lists::listKind(list).caption;
}

}  // namespace
}  // namespace orvalis::pages
