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

std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest) {
  for (double size = points; size >= smallest; size -= 0.5) {
    printer.setFontSize(size);
    if (printer.textWidth(text) <= width) return {text};
  }
  printer.setFontSize(smallest);
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty()) {
    std::string line = cutToWidth(printer, rest, width);
    // At least one character a line, however narrow the room.
    if (line.empty()) line = firstCharacters(rest, 1);
    if (line.size() < rest.size() && rest[line.size()] != ' ') {
      // Back to the last blank of the line, or just after its last hyphen
      // or slash ("C-02139-" over "4307"), where the word goes on whole.
      const std::size_t blank = line.find_last_of(' ');
      const std::size_t mark = line.find_last_of("-/");
      if (blank != std::string::npos && blank > 0 && (mark == std::string::npos || blank > mark))
        line.resize(blank);
      else if (mark != std::string::npos && mark + 1 < line.size())
        line.resize(mark + 1);
    }
    rest.erase(0, line.size());
    const std::size_t next = rest.find_first_not_of(' ');
    rest.erase(0, next == std::string::npos ? rest.size() : next);
    const std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    lines.push_back(line);
  }
  return lines;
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
