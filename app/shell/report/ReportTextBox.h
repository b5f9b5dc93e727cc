// Free text (notes) printed character by character into a box on the page: the
// box starts at the printer's current position and ends at the given right and
// bottom edges; wrapped lines start at the left margin. A line wraps before a
// word that would run past the right edge (a word longer than a whole line
// breaks at the edge), and a blank at a wrap is dropped. Text that does not
// fit above the bottom edge is not printed there: each routine returns it, and
// printNotesInBox says on the page where it goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "print/Printer.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis {

// Starts one "WW" in from the current position. A carriage return or a line
// feed each ends a line (so CR LF leaves an empty line); tabs and backspaces
// print as blanks. Returns what did not fit above the bottom edge, from its
// first character that is no blank or line break (empty when all fitted).
std::string GeneralTextPrint(print::Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                             std::int16_t leftMargin);

// Starts at the left margin, with two blanks before the first character. A CR
// LF pair is one line break; after a lone CR or LF every character starts a
// new line until the next CR or LF. CR, LF, tab and backspace print as blanks.
// Returns what did not fit, as GeneralTextPrint does.
std::string GeneralTextPrintANSI(print::Printer& printer, std::string_view text, std::int16_t right,
                                 std::int16_t bottom, std::int16_t leftMargin);

// Which of the two routines sets a report's notes.
enum class NotesStyle { General, ANSI };

// A report's notes box, from the printer's current position to `right` and
// `bottom`, wrapped lines from `leftMargin`.
struct NotesBox {
  NotesStyle style = NotesStyle::General;
  std::int16_t right = 0, bottom = 0, leftMargin = 0;
};

// Notes set in their box, never cut in silence: at the printer's size where
// they fit, else smaller, half a point a step down to `smallest`, where they
// fit; else at `smallest` as far as the box holds them, its last line saying
// "(continued on page N)", N being what `continuedOnPage` answers for the
// rest (ContinuedTexts::sendOn), and the rest returned. The font's size is
// put back.
std::string printNotesInBox(print::Printer& printer, const NotesBox& box, std::string_view text, double smallest,
                            const std::function<int(const std::string& rest)>& continuedOnPage);
// The same, the rest going on on page `continuedOnPage`.
std::string printNotesInBox(print::Printer& printer, const NotesBox& box, std::string_view text, double smallest,
                            int continuedOnPage);

// Where a report's continued texts go: each page begun afresh by `header`,
// which prints the report's page header; the texts from `top` down to
// `bottom`, across the page from `left` to `right`.
struct NotesPages {
  std::function<void(print::Printer&)> header;
  double top = 0, left = 0, right = 0, bottom = 0;
};

// The texts a report's page could not hold whole (notes its box could not,
// a word list or name too long for its room), printed on pages of their own
// after it, one after another, each headed by its title and "(continued
// from page N)"; as many pages as they take, each full one saying where
// they go on. Each text is laid out as it is sent on, so that the page
// sending it can say on which page it is found.
class ContinuedTexts {
 public:
  ContinuedTexts() = default;
  // Set in `font`, their headings in bold, from page `firstPage` on (the
  // page after the last one of the report's own).
  ContinuedTexts(NotesStyle style, NotesPages pages, print::Font font, int firstPage);
  // Sends `text` on from the printer's current page under `title`; returns
  // the page on which its heading will stand. A title sent on before keeps
  // its text and page. The printer's font and position are left as they were.
  int sendOn(print::Printer& printer, const std::string& title, const std::string& text);
  bool empty() const { return texts_.empty(); }
  // Prints them on the pages sendOn named, once the report's pages are done.
  void print(print::Printer& printer) const;

 private:
  struct Entry {
    std::string title, text;
    int from = 0;  // the page that sent it on
  };
  std::vector<int> layOut(print::Printer& printer, bool printing) const;

  NotesStyle style_ = NotesStyle::General;
  NotesPages pages_;
  print::Font font_;
  int firstPage_ = 2;
  std::vector<Entry> texts_;
};

}  // namespace orvalis
