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
  for (std::string c : characters(text)) {
    if (isTabOrBackspace(c)) c = " ";
    if (printer.currentX() >= limits.wrapX) {
      printer.endLine();
      if (printer.currentY() >= limits.stopY) return;
      printer.setCurrentX(leftMargin);
      printer.printOnLine(c);
    } else if (isLineBreak(c)) {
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
  for (std::string c : characters(text)) {
    if (isLineBreak(c)) {
      breakPending = !breakPending;
      c = " ";
    } else if (isTabOrBackspace(c)) {
      c = " ";
    } else if (first) {
      c = "  " + c;
    }
    first = false;
    if (printer.currentX() >= limits.wrapX) {
      printer.endLine();
      if (printer.currentY() >= limits.stopY) return;
      printer.setCurrentX(leftMargin);
    } else if (breakPending) {
      printer.endLine();
      printer.setCurrentX(leftMargin);
    }
    printer.printOnLine(c);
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
