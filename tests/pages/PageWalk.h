// The walk over every kind of page the program prints: each kind prints its
// documents from an office whose every stored text is as long as its column
// holds (memos: a few sentences more than a box holds), with levels beyond
// every graph's frame, into PDF files; the walk reads every page back with
// poppler and checks that no two words overlap, none leaves the paper and
// every stored text is printed whole. Every date printed is in the office's
// general date format, and each stored date a kind names is printed so, in
// an office of each order. Graph pages also print on the
// recording printer, and each measured point's symbol is looked for at its
// place in that drawing, against the stored values.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/Printer.h"
#include "reports/header/HeaderSettings.h"

namespace orvalis::pages {

// What one kind of page printed.
struct Printed {
  std::vector<std::filesystem::path> documents;
  // The stored texts its pages must show whole.
  std::vector<std::string> texts;
  // The stored dates ("1950-03-07") its pages must show, each in the
  // office's general date format.
  std::vector<std::string> dates;
  // What the kind found wrong in its own drawing (a measured point's
  // symbol away from its place).
  std::vector<std::string> faults;
  // Whose the pages are, as every page after a document's first names it
  // (a list's name, a record card's record); empty: the office's client.
  std::string owner;
};

// Where a kind's documents go, on what paper, and the office's date format.
struct WalkRun {
  int paper = 1;  // the customary code: 1 Letter, 9 A4
  std::filesystem::path folder;
  std::string kind;
  std::string dateFormat = "yyyy/mm/dd";
  // Told as each document begins (a benchmark times from the first on,
  // leaving out the making of the kind's office).
  std::function<void()> onDocument;
  // The office's general date format is the run's from here on: a kind
  // calls it once its office is made (which starts in the default one).
  void useOfficeDateFormat() const;
  // A new document's file: <folder>/<kind>-<paper>-<n>.pdf.
  std::filesystem::path nextDocument(Printed& printed) const;
  // A PDF printer on the run's paper writing the next document.
  std::unique_ptr<print::Printer> pdfPrinter(Printed& printed, const std::string& name) const;
};

struct PageKind {
  std::string name;  // letters and digits, for the test's name
  std::function<Printed(const WalkRun&)> print;
  // The office's test kinds (Test.TstTypeNo), record cards and record
  // lists whose pages this kind prints.
  std::vector<int> testKinds, cards, lists;
  // Whether its fixture runs a document on to a second page, so that the
  // walk reads a continued page of it.
  bool runsOn = false;
  // Whether a column widened on screen squeezes the others: a code of
  // letters and digits longer than a squeezed column holds at the smallest
  // size then breaks at its hyphens, as it must; numbers still never do.
  bool squeezesColumns = false;
};

// The office's letterhead as its header window takes it at the longest: a
// logo of the short size and three lines each as long as the window lets
// them be, one ending in an e-mail address, a word that no line may break.
inline constexpr std::array<std::string_view, 3> kLetterhead = {"DEPARTMENT OF AUDIOLOGY, NORTHFIELD HOSP",
                                                               "14 ELM STREET, WESTBURY, SPRINGFIELD 1NY",
                                                               "TEL 020 5550 6666 AUDIOLOGY@NORTHFLD.ORG"};
static_assert(std::all_of(kLetterhead.begin(), kLetterhead.end(),
                          [](std::string_view line) { return line.size() == reports::kHeaderLineLength; }));

// Makes the report header settings print that letterhead, its logo a
// picture left in `folder`.
void printTheLetterhead(const std::filesystem::path& folder);

// The kinds of each group of the program.
std::vector<PageKind> officePageKinds();
std::vector<PageKind> couplerPageKinds();
std::vector<PageKind> audiometryPageKinds();
std::vector<PageKind> fittingPageKinds();
std::vector<PageKind> sessionPageKinds();

}  // namespace orvalis::pages
