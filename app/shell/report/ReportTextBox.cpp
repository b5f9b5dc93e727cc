#include "shell/report/ReportTextBox.h"

#include <exception>
#include <string>
#include <vector>

#include "shell/report/ReportMessages.h"
#include "shell/report/ReportRounding.h"

namespace orvalis {

using print::Printer;

namespace {

// One character of the text (a UTF-8 sequence kept whole) and where it
// starts in the text.
struct Character {
  std::string text;
  std::size_t at = 0;
};

std::vector<Character> characters(std::string_view text) {
  std::vector<Character> result;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + length > text.size()) length = text.size() - i;
    result.push_back({std::string(text.substr(i, length)), i});
    i += length;
  }
  return result;
}

bool isLineBreak(const std::string& c) { return c == "\r" || c == "\n"; }
bool isTabOrBackspace(const std::string& c) { return c == "\t" || c == "\b"; }
bool isBlank(const std::string& c) { return c == " " || isLineBreak(c) || isTabOrBackspace(c); }

// What a box holds of a text, laid out before anything is printed: each
// character (or line end) where the printer would put it, where the
// position is left, and where in the text what did not fit begins.
struct BoxLayout {
  struct Mark {
    double x = 0, y = 0;
    std::string text;
    bool lineEnd = false;
  };
  std::vector<Mark> marks;
  double endX = 0, endY = 0;
  std::size_t restAt = std::string_view::npos;
};

// The printer's current position moved as printing would move it, the
// marks kept instead of printed.
class Pen {
 public:
  explicit Pen(const Printer& printer) : printer_(printer), x(printer.currentX()), y(printer.currentY()) {}
  void printOnLine(const std::string& c) {
    laid.marks.push_back({x, y, c, false});
    x += printer_.textWidth(c);
  }
  // As print("") does: x back to the scale's left edge, one line down.
  void endLine() {
    laid.marks.push_back({x, y, std::string(), true});
    x = printer_.scaleLeft();
    y += printer_.textHeight(std::string_view());
  }
  BoxLayout done(std::size_t restAt) {
    laid.endX = x;
    laid.endY = y;
    laid.restAt = restAt;
    return std::move(laid);
  }

 private:
  const Printer& printer_;

 public:
  double x, y;
  BoxLayout laid;
};

// Whether the word that starts at `at` belongs on the next line: it would run
// past the wrap edge from here but fits a line of its own. A word a person
// reads is never cut in two at the box's edge; one longer than a whole line
// still breaks where the edge comes, as nothing else can hold it.
bool wordGoesToNextLine(const Printer& printer, double x, const std::vector<Character>& chars, std::size_t at,
                        std::int16_t leftMargin, std::int16_t wrapX) {
  if (at >= chars.size() || isBlank(chars[at].text)) return false;
  if (at > 0 && !isBlank(chars[at - 1].text)) return false;  // not the start of a word
  // A character prints while the position before it is left of the edge, so
  // a word fits when everything but its last character ends left of it.
  std::string head;
  for (std::size_t i = at; i + 1 < chars.size() && !isBlank(chars[i + 1].text); ++i) head += chars[i].text;
  const double width = head.empty() ? 0.0 : printer.textWidth(head);
  return x + width >= wrapX && leftMargin + width < wrapX;
}

// The limits a character is checked against: a "WW" in from the right edge and
// one "Wp" line up from the bottom edge, in 16-bit whole numbers.
struct Limits {
  std::int16_t ww;
  std::int16_t wrapX;
  std::int16_t stopY;
};

Limits limitsFor(const Printer& printer, std::int16_t right, std::int16_t bottom) {
  const std::int16_t ww = toInt16(printer.textWidth("WW"));
  const std::int16_t hp = toInt16(printer.textHeight("Wp"));
  return Limits{ww, subtractInt16(right, ww), subtractInt16(bottom, hp)};
}

BoxLayout layOutGeneral(const Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                        std::int16_t leftMargin) {
  const Limits limits = limitsFor(printer, right, bottom);
  Pen pen(printer);
  pen.x += limits.ww;
  const std::vector<Character> chars = characters(text);
  // Whether the line holds a character yet: a box that starts after its
  // label (the page's "Test Notes: ") has the label on its first line, and
  // a first word too long for the rest of it goes to the next line whole.
  bool lineStarted = pen.x > leftMargin + limits.ww;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::string c = chars[i].text;
    if (isTabOrBackspace(c)) c = " ";
    const bool wordWraps = lineStarted && wordGoesToNextLine(printer, pen.x, chars, i, leftMargin, limits.wrapX);
    if (wordWraps || pen.x >= limits.wrapX) {
      pen.endLine();
      if (pen.y >= limits.stopY) return pen.done(chars[i].at);
      pen.x = leftMargin;
      // A blank where the line ends starts no line of its own.
      lineStarted = c != " ";
      if (lineStarted) pen.printOnLine(c);
      continue;
    }
    lineStarted = !isLineBreak(c);
    if (isLineBreak(c)) {
      pen.endLine();
      pen.x = leftMargin;
      // Line breaks too stop at the box's foot: a line below it would
      // print over what stands under the box.
      if (pen.y >= limits.stopY && i + 1 < chars.size()) return pen.done(chars[i + 1].at);
    } else {
      pen.printOnLine(c);
    }
  }
  return pen.done(std::string_view::npos);
}

BoxLayout layOutANSI(const Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                     std::int16_t leftMargin) {
  const Limits limits = limitsFor(printer, right, bottom);
  Pen pen(printer);
  pen.x = leftMargin;
  bool breakPending = false;
  bool first = true;
  bool lineStarted = false;
  const std::vector<Character> chars = characters(text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::string c = chars[i].text;
    const bool wordWraps =
        lineStarted && !breakPending && wordGoesToNextLine(printer, pen.x, chars, i, leftMargin, limits.wrapX);
    if (isLineBreak(c)) {
      breakPending = !breakPending;
      c = " ";
    } else if (isTabOrBackspace(c)) {
      c = " ";
    } else if (first) {
      c = "  " + c;
    }
    first = false;
    if (wordWraps || pen.x >= limits.wrapX) {
      pen.endLine();
      if (pen.y >= limits.stopY) return pen.done(chars[i].at);
      pen.x = leftMargin;
      lineStarted = c != " ";
      if (!lineStarted) continue;  // a blank where the line ends starts no line of its own
    } else if (breakPending) {
      pen.endLine();
      pen.x = leftMargin;
      if (pen.y >= limits.stopY) return pen.done(chars[i].at);
    }
    pen.printOnLine(c);
    lineStarted = true;
  }
  return pen.done(std::string_view::npos);
}

BoxLayout layOut(NotesStyle style, const Printer& printer, std::string_view text, std::int16_t right,
                 std::int16_t bottom, std::int16_t leftMargin) {
  return style == NotesStyle::ANSI ? layOutANSI(printer, text, right, bottom, leftMargin)
                                   : layOutGeneral(printer, text, right, bottom, leftMargin);
}

void place(Printer& printer, const BoxLayout& laid) {
  for (const BoxLayout::Mark& m : laid.marks) {
    printer.moveTo(m.x, m.y);
    if (m.lineEnd) printer.endLine();
    else printer.printOnLine(m.text);
  }
  printer.moveTo(laid.endX, laid.endY);
}

// What the box left out, from its first character a reader sees; empty
// when nothing but blanks and line breaks is left.
std::string restOf(std::string_view text, const BoxLayout& laid) {
  if (laid.restAt >= text.size()) return {};
  const std::size_t from = text.find_first_not_of(" \r\n\t\b", laid.restAt);
  return from == std::string_view::npos ? std::string() : std::string(text.substr(from));
}

int errorNumber(const std::exception& error) {
  if (auto printError = dynamic_cast<const print::PrintError*>(&error)) return printError->number();
  return print::PrintError::kPrinterErrorNumber;
}

void showBoxFailure(NotesStyle style, const std::exception& error) {
  if (style == NotesStyle::ANSI)
    showReportMessage(ReportMessage{"GeneralTextPrintANSI_ERR: " + std::to_string(errorNumber(error)) + ". " +
                                        std::string(error.what()),
                                    true});
  else
    showReportMessage(ReportMessage{
        "GeneralTextPrint_ERR: " + std::string(error.what()) + " " + std::to_string(errorNumber(error)), false});
}

std::string printStyled(NotesStyle style, Printer& printer, std::string_view text, std::int16_t right,
                        std::int16_t bottom, std::int16_t leftMargin) {
  try {
    const BoxLayout laid = layOut(style, printer, text, right, bottom, leftMargin);
    place(printer, laid);
    return restOf(text, laid);
  } catch (const std::exception& error) {
    showBoxFailure(style, error);
    return {};
  }
}

}  // namespace

std::string GeneralTextPrint(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                             std::int16_t leftMargin) {
  return printStyled(NotesStyle::General, printer, text, right, bottom, leftMargin);
}

std::string GeneralTextPrintANSI(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                                 std::int16_t leftMargin) {
  return printStyled(NotesStyle::ANSI, printer, text, right, bottom, leftMargin);
}

namespace {

// How a report's notes are set in their box: at `size` (or smaller: see
// printNotesInBox), what the box holds of them, and what it does not.
struct NotesFit {
  double size = 0;
  BoxLayout laid;
  std::string rest;
};

NotesFit fitNotes(Printer& printer, const NotesBox& box, std::string_view text, double smallest) {
  const double size = printer.font().size;
  NotesFit fit;
  // The largest size, half a point a step, at which the box holds them all.
  for (double points = size; points >= smallest - 1e-9; points -= 0.5) {
    printer.setFontSize(points);
    fit.laid = layOut(box.style, printer, text, box.right, box.bottom, box.leftMargin);
    if (restOf(text, fit.laid).empty()) {
      fit.size = points;
      printer.setFontSize(size);
      return fit;
    }
  }
  // At the smallest, the box less a line for the words that say where
  // the notes go on.
  fit.size = std::min(size, smallest);
  printer.setFontSize(fit.size);
  const std::int16_t markBottom = subtractInt16(box.bottom, toInt16(printer.textHeight(std::string_view())));
  fit.laid = layOut(box.style, printer, text, box.right, markBottom, box.leftMargin);
  fit.rest = restOf(text, fit.laid);
  printer.setFontSize(size);
  return fit;
}

// Where printing the fitted notes leaves the printer's position, without
// printing them.
void moveAsPrinted(Printer& printer, const NotesFit& fit) {
  if (fit.rest.empty()) {
    printer.moveTo(fit.laid.endX, fit.laid.endY);
    return;
  }
  const double size = printer.font().size;
  printer.setFontSize(fit.size);
  printer.moveTo(printer.scaleLeft(), fit.laid.endY + printer.textHeight(std::string_view()));
  printer.setFontSize(size);
}

}  // namespace

std::string printNotesInBox(Printer& printer, const NotesBox& box, std::string_view text, double smallest,
                            const std::function<int(const std::string& rest)>& continuedOnPage) {
  const double size = printer.font().size;
  std::string rest;
  try {
    const NotesFit fit = fitNotes(printer, box, text, smallest);
    printer.setFontSize(fit.size);
    place(printer, fit.laid);
    if (!fit.rest.empty()) {
      rest = fit.rest;
      const int page = continuedOnPage(rest);
      printer.setFontSize(fit.size);
      printer.moveTo(box.leftMargin, fit.laid.endY);
      printer.print("(continued on page " + std::to_string(page) + ")");
    }
  } catch (const std::exception& error) {
    showBoxFailure(box.style, error);
  }
  printer.setFontSize(size);
  return rest;
}

std::string printNotesInBox(Printer& printer, const NotesBox& box, std::string_view text, double smallest,
                            int continuedOnPage) {
  return printNotesInBox(printer, box, text, smallest, [continuedOnPage](const std::string&) { return continuedOnPage; });
}

ContinuedTexts::ContinuedTexts(NotesStyle style, NotesPages pages, print::Font font, int firstPage)
    : style_(style), pages_(std::move(pages)), font_(std::move(font)), firstPage_(firstPage) {}

int ContinuedTexts::sendOn(Printer& printer, const std::string& title, const std::string& text) {
  for (std::size_t i = 0; i < texts_.size(); ++i)
    if (texts_[i].title == title) return layOut(printer, false).at(i);
  texts_.push_back({title, text, printer.pageCount()});
  return layOut(printer, false).back();
}

void ContinuedTexts::print(Printer& printer) const {
  if (!texts_.empty()) layOut(printer, true);
}

// The texts page by page, printed or only measured: a dry run puts every
// heading and box where printing would, and leaves the printer's font and
// position as it found them. Returns the page each text starts on.
std::vector<int> ContinuedTexts::layOut(Printer& printer, bool printing) const {
  const print::Font keptFont = printer.font();
  const double keptX = printer.currentX(), keptY = printer.currentY();
  std::vector<int> starts;
  int page = firstPage_;
  const auto beginPage = [&](bool first) {
    if (!first) ++page;
    if (printing) {
      printer.newPage();
      pages_.header(printer);
    }
    printer.setFont(font_);
    return pages_.top;
  };
  double y = beginPage(true);
  const double line = printer.textHeight(std::string_view());
  const NotesBox box{style_, toInt16(pages_.right), toInt16(pages_.bottom), toInt16(pages_.left)};
  for (const Entry& entry : texts_) {
    std::string rest = entry.text;
    int from = entry.from;
    bool first = true;
    while (!rest.empty()) {
      // A heading with a line of its own under it, or a page of its own.
      if (y + 3 * line > pages_.bottom) y = beginPage(false);
      if (first) starts.push_back(page);
      first = false;
      printer.setFontBold(true);
      printer.moveTo(pages_.left, y);
      const std::string heading = entry.title + " (continued from page " + std::to_string(from) + ")";
      if (printing) printer.print(heading);
      else printer.moveTo(printer.scaleLeft(), y + printer.textHeight(std::string_view()));
      printer.setFont(font_);
      printer.moveTo(pages_.left, printer.currentY() + line / 2);
      std::string left;
      if (printing) {
        left = printNotesInBox(printer, box, rest, font_.size, page + 1);
      } else {
        const NotesFit fit = fitNotes(printer, box, rest, font_.size);
        moveAsPrinted(printer, fit);
        left = fit.rest;
      }
      // A page that takes none of them (a header reaching its foot) would
      // begin pages for ever.
      if (left.size() >= rest.size()) break;
      rest = std::move(left);
      y = printer.currentY() + 2 * line;
      from = page;
      if (!rest.empty()) y = beginPage(false);
    }
    if (first) starts.push_back(page);
  }
  if (!printing) {
    printer.setFont(keptFont);
    printer.moveTo(keptX, keptY);
  }
  return starts;
}

}  // namespace orvalis
