#include "shell/report/ReportTextFit.h"

#include "shell/TextCut.h"

namespace orvalis {

std::string cutToWidth(const print::Printer& printer, const std::string& text, double width) {
  if (printer.textWidth(text) <= width) return text;
  std::size_t characters = characterCount(text);
  std::string cut = text;
  while (characters > 0 && printer.textWidth(cut) > width) cut = firstCharacters(text, --characters);
  return cut;
}

std::string fitToWidth(print::Printer& printer, const std::string& text, double width, double points,
                       double smallest) {
  for (double size = points; size >= smallest; size -= 0.5) {
    printer.setFontSize(size);
    if (printer.textWidth(text) <= width) return text;
  }
  return cutToWidth(printer, text, width);
}

PrintedCharacters printedCharacters(const print::Printer& printer, const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return PrintedCharacters{printer.textWidth(text), 0};
  const std::size_t last = text.find_last_not_of(' ');
  return PrintedCharacters{printer.textWidth(text.substr(0, first)), printer.textWidth(text.substr(first, last - first + 1))};
}

double startCentredOn(const print::Printer& printer, const std::string& text, double x) {
  const PrintedCharacters c = printedCharacters(printer, text);
  return x - c.lead - c.width / 2;
}

double startEndingAt(const print::Printer& printer, const std::string& text, double x) {
  const PrintedCharacters c = printedCharacters(printer, text);
  return x - c.lead - c.width;
}

}  // namespace orvalis
