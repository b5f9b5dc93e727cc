#include "shell/report/ReportTextBox.h"

#include <exception>
#include <string>
#include <vector>

#include "shell/report/ReportMessages.h"
#include "shell/report/ReportRounding.h"

namespace orvalis {

using print::Printer;

namespace {

// The text's characters (UTF-8 sequences kept whole).
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + length > text.size()) length = text.size() - i;
    result.emplace_back(text.substr(i, length));
    i += length;
  }
  return result;
}

bool isLineBreak(const std::string& c) { return c == "\r" || c == "\n"; }
bool isTabOrBackspace(const std::string& c) { return c == "\t" || c == "\b"; }
bool isBlank(const std::string& c) { return c == " " || isLineBreak(c) || isTabOrBackspace(c); }

// Whether the word that starts at `at` belongs on the next line: it would run
// past the wrap edge from here but fits a line of its own. A word a person
// reads is never cut in two at the box's edge; one longer than a whole line
// still breaks where the edge comes, as nothing else can hold it.
bool wordGoesToNextLine(Printer& printer, const std::vector<std::string>& chars, std::size_t at,
                        std::int16_t leftMargin, std::int16_t wrapX) {
  if (at >= chars.size() || isBlank(chars[at])) return false;
  if (at > 0 && !isBlank(chars[at - 1])) return false;  // not the start of a word
  // A character prints while the position before it is left of the edge, so
  // a word fits when everything but its last character ends left of it.
  std::string head;
  for (std::size_t i = at; i + 1 < chars.size() && !isBlank(chars[i + 1]); ++i) head += chars[i];
  const double width = head.empty() ? 0.0 : printer.textWidth(head);
  return printer.currentX() + width >= wrapX && leftMargin + width < wrapX;
}

// The limits a character is checked against: a "WW" in from the right edge and
// one "Wp" line up from the bottom edge, in 16-bit whole numbers.
struct Limits {
  std::int16_t wrapX;
  std::int16_t stopY;
};

Limits limitsFor(Printer& printer, std::int16_t right, std::int16_t bottom, std::int16_t& ww) {
  ww = toInt16(printer.textWidth("WW"));
  std::int16_t hp = toInt16(printer.textHeight("Wp"));
  return Limits{subtractInt16(right, ww), subtractInt16(bottom, hp)};
}

void printCharacters(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                     std::int16_t leftMargin) {
  std::int16_t ww = 0;
  const Limits limits = limitsFor(printer, right, bottom, ww);
  printer.setCurrentX(printer.currentX() + ww);
  const std::vector<std::string> chars = characters(text);
  bool lineStarted = false;  // whether the line holds a character yet
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::string c = chars[i];
    if (isTabOrBackspace(c)) c = " ";
    const bool wordWraps = lineStarted && wordGoesToNextLine(printer, chars, i, leftMargin, limits.wrapX);
    if (wordWraps || printer.currentX() >= limits.wrapX) {
      printer.endLine();
      if (printer.currentY() >= limits.stopY) return;
      printer.setCurrentX(leftMargin);
      // A blank where the line ends starts no line of its own.
      lineStarted = c != " ";
      if (lineStarted) printer.printOnLine(c);
      continue;
    }
    lineStarted = !isLineBreak(c);
    if (isLineBreak(c)) {
      printer.endLine();
      printer.setCurrentX(leftMargin);
    } else {
      printer.printOnLine(c);
    }
  }
}

void printCharactersANSI(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                         std::int16_t leftMargin) {
  std::int16_t ww = 0;
  const Limits limits = limitsFor(printer, right, bottom, ww);
  printer.setCurrentX(leftMargin);
  bool breakPending = false;
  bool first = true;
  bool lineStarted = false;
  const std::vector<std::string> chars = characters(text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::string c = chars[i];
    const bool wordWraps =
        lineStarted && !breakPending && wordGoesToNextLine(printer, chars, i, leftMargin, limits.wrapX);
    if (isLineBreak(c)) {
      breakPending = !breakPending;
      c = " ";
    } else if (isTabOrBackspace(c)) {
      c = " ";
    } else if (first) {
      c = "  " + c;
    }
    first = false;
    if (wordWraps || printer.currentX() >= limits.wrapX) {
      printer.endLine();
      if (printer.currentY() >= limits.stopY) return;
      printer.setCurrentX(leftMargin);
      lineStarted = c != " ";
      if (!lineStarted) continue;  // a blank where the line ends starts no line of its own
    } else if (breakPending) {
      printer.endLine();
      printer.setCurrentX(leftMargin);
    }
    printer.printOnLine(c);
    lineStarted = true;
  }
}

int errorNumber(const std::exception& error) {
  if (auto printError = dynamic_cast<const print::PrintError*>(&error)) return printError->number();
  return print::PrintError::kPrinterErrorNumber;
}

}  // namespace

void GeneralTextPrint(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                      std::int16_t leftMargin) {
  try {
    printCharacters(printer, text, right, bottom, leftMargin);
  } catch (const std::exception& error) {
    showReportMessage(ReportMessage{
        "GeneralTextPrint_ERR: " + std::string(error.what()) + " " + std::to_string(errorNumber(error)), false});
  }
}

void GeneralTextPrintANSI(Printer& printer, std::string_view text, std::int16_t right, std::int16_t bottom,
                          std::int16_t leftMargin) {
  try {
    printCharactersANSI(printer, text, right, bottom, leftMargin);
  } catch (const std::exception& error) {
    showReportMessage(ReportMessage{"GeneralTextPrintANSI_ERR: " + std::to_string(errorNumber(error)) + ". " +
                                        std::string(error.what()),
                                    true});
  }
}

}  // namespace orvalis
