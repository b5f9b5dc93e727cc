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

}  // namespace orvalis
