// Every kind of page the program prints, as one table, on Letter and A4:
// each printed from an office whose stored texts are as long as their
// columns hold, with levels beyond every frame, and read back from its PDF
// files as a person reads them. No two words overlap, none leaves the
// paper or stands on a line, every stored text is printed whole and in
// type a person reads, and every measured point's symbol stands at its
// place; every date is printed in the office's general date format, the
// stored dates each kind names among them, on Letter in an office of
// year-first dates and on A4 in one of day-first dates, each with and
// without the office's letterhead. A second test holds the table to the
// kinds the program knows: every test kind of the office's code table,
// every record card and every record list. The pages are left in
// build/test-artefacts/pages/<kind><sheet>[-letterhead]-<paper>-<n>.pdf.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <regex>
#include <map>
#include <set>
#include <sstream>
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
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "support/PdfPage.h"
#include "support/TempProgramFolder.h"

namespace orvalis::pages {

namespace {

// The papers and offices the walk prints in: Letter in an office of
// year-first dates, A4 in one of day-first dates, where a date read back
// month first would print with its day and month swapped.
struct Sheet {
  int paper;
  const char* dateFormat;
  const char* name;
};
constexpr Sheet kSheets[] = {{1, "yyyy/mm/dd", "OnLetter"}, {9, "dd/mm/yyyy", "OnA4DayFirst"},
                             {9, "dd mmm yyyy", "OnA4MonthNames"}};
// The sheet of month-name dates ("01 Dec 2026": one value of three words),
// printed by the kinds whose columns share the page by their contents.
constexpr std::size_t kMonthNamesSheet = 2;

// A printed word that is a date: three numbers apart by slashes or points,
// as the numeric general date formats write dates, or the stored form
// "1950-03-07" (a full stop or comma after it is the sentence's). A number
// of three dashed groups of other lengths is none ("123-45-6789").
std::optional<std::string> dateWord(std::string word) {
  static const std::regex kDate(R"(\d{1,4}([/.])\d{1,2}\1\d{1,4}|\d{4}-\d{2}-\d{2})");
  while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ';')) word.pop_back();
  if (!std::regex_match(word, kDate)) return std::nullopt;
  return word;
}

// The dates the words print, in reading order: each one word, or, in an
// office of month-name dates, three words one after the other ("01" "Dec"
// "2026"). A date broken over two lines has its words apart and is none.
std::vector<std::string> datesPrinted(const std::vector<std::string>& words, const std::string& format) {
  std::vector<std::string> dates;
  const bool monthNames = format.find("mmm") != std::string::npos;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (const auto date = dateWord(words[i])) {
      dates.push_back(*date);
      continue;
    }
    if (!monthNames || i + 2 >= words.size()) continue;
    std::string last = words[i + 2];
    while (!last.empty() && (last.back() == '.' || last.back() == ',' || last.back() == ';')) last.pop_back();
    const std::string three = words[i] + " " + words[i + 1] + " " + last;
    if (isMonthNameDate(three)) {
      dates.push_back(three);
      i += 2;
    }
  }
  return dates;
}

// What the pages show wrong of dates: a date printed in another form than
// the office's (the stored form, another order, no date at all), and a
// stored date the kind names that no page shows in the office's form.
std::vector<std::string> dateFaults(const std::vector<std::string>& words, const std::vector<std::string>& dates,
                                    const std::string& format) {
  std::vector<std::string> faults;
  std::set<std::string> shown;
  for (const std::string& printedDate : datesPrinted(words, format)) {
    const std::optional<std::string> date = printedDate;
    shown.insert(*date);
    const auto read = parseTypedDate(*date, format);
    if (!read || storedDateText(isoDateText(*read), format) != *date)
      faults.push_back("'" + *date + "' is no date as the office writes its dates (" + format + ")");
  }
  for (const std::string& stored : dates)
    if (!shown.count(storedDateText(stored, format)))
      faults.push_back("the date " + stored + " is not printed as " + storedDateText(stored, format));
  return faults;
}

// The numbers of the stored texts (dates, amounts, phone and reference
// numbers, and codes such as client and serial numbers: words isOneNumber
// takes as one value) that the pages break over two lines: each must be
// printed as one word, with a comma or stop after it at most, as often as
// the texts hold it. "09/04/" over "1950" is read as two values. Codes with
// letters are left out where `codesToo` is not set (columns squeezed below
// a long code's width).
std::vector<std::string> brokenNumbers(const std::vector<std::string>& words, const std::vector<std::string>& texts,
                                       bool codesToo) {
  const auto hasLetter = [](const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  };
  std::map<std::string, int> held, printed;
  for (const std::string& text : texts) {
    std::istringstream in(text);
    for (std::string word; in >> word;)
      if (isOneNumber(word) && (codesToo || !hasLetter(word))) ++held[word];
  }
  for (std::string word : words) {
    if (held.count(word)) ++printed[word];
    else if (!word.empty() && (word.back() == ',' || word.back() == '.' || word.back() == ';')) {
      word.pop_back();
      if (held.count(word)) ++printed[word];
    }
  }
  std::vector<std::string> faults;
  for (const auto& [number, times] : held)
    if (printed[number] < times)
      faults.push_back("'" + number + "' is printed whole " + std::to_string(printed[number]) + " of " +
                       std::to_string(times) + " times: broken over two lines");
  return faults;
}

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

// The kind's place in the table, the sheet's, and whether the office prints
// its letterhead.
using WalkCase = std::tuple<std::size_t, std::size_t, bool>;

class EveryPage : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override { testing::ensureGuiApplication(); }
};

// The letterhead's first word, which finds it on a page.
const std::string kLetterheadStart(kLetterhead[0].substr(0, kLetterhead[0].find(' ')));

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
  const Sheet& sheet = kSheets[std::get<1>(GetParam())];
  const bool letterhead = std::get<2>(GetParam());
  const WalkRun run{sheet.paper, testing::artefactFolder("pages"),
                    kind.name + sheet.name + (letterhead ? "-letterhead" : ""), sheet.dateFormat};
  // The office's paper and letterhead, as its report header settings hold them.
  reportHeaderGlobals() = ReportHeaderGlobals{};
  if (letterhead) printTheLetterhead(testing::artefactFolder("pages"));
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(run.paper);
  const ShellState kept = shellState();
  const Printed printed = kind.print(run);
  shellState() = kept;
  reportHeaderGlobals() = ReportHeaderGlobals{};
  const std::string owner =
      printed.owner.empty() ? longest("Client", "CliName") + " " + longest("Client", "CliLastName") : printed.owner;
  for (const std::string& fault : printed.faults) ADD_FAILURE() << fault;
  ASSERT_FALSE(printed.documents.empty()) << "nothing printed";
  std::vector<std::string> words;
  int mostPages = 0;
  for (const std::filesystem::path& pdf : printed.documents) {
    std::vector<std::vector<std::string>> pagesRead;
    const std::string info = testing::pdfInfo(pdf);
    const int pages = testing::pdfPageCountIn(info);
    ASSERT_GE(pages, 1) << pdf;
    mostPages = std::max(mostPages, pages);
    // (either way up)
    EXPECT_THAT(info,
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
  for (const std::string& fault : dateFaults(words, printed.dates, run.dateFormat)) ADD_FAILURE() << fault;
  for (const std::string& fault : brokenNumbers(words, printed.texts, !kind.squeezesColumns)) ADD_FAILURE() << fault;
  if (kind.runsOn) {
    EXPECT_GE(mostPages, 2) << "no document ran on to a second page";
  }
}

std::string caseName(const ::testing::TestParamInfo<WalkCase>& info) {
  return pageKinds().at(std::get<0>(info.param)).name + kSheets[std::get<1>(info.param)].name +
         (std::get<2>(info.param) ? "WithLetterhead" : "");
}

// Every kind on the first two sheets; the kinds that print record lists on
// the sheet of month-name dates too.
std::vector<WalkCase> walkCases() {
  std::vector<WalkCase> cases;
  for (std::size_t kind = 0; kind < pageKinds().size(); ++kind)
    for (std::size_t sheet = 0; sheet < std::size(kSheets); ++sheet) {
      if (sheet == kMonthNamesSheet && pageKinds()[kind].lists.empty()) continue;
      for (bool letterhead : {false, true}) cases.emplace_back(kind, sheet, letterhead);
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PageKinds, EveryPage, ::testing::ValuesIn(walkCases()), caseName);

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
