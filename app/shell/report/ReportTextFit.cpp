#include "shell/report/ReportTextFit.h"

#include <algorithm>

#include "shell/TextConversion.h"
#include "shell/TextCut.h"

namespace orvalis {

namespace {

// The page's own face and slant at another size, bold for a label.
print::Font keptFontAt(const print::Font& kept, double size, bool bold) {
  return print::Font{kept.name, size, bold, kept.italic, kept.underline};
}

}  // namespace

std::string cutToWidth(const print::Printer& printer, const std::string& text, double width) {
  // Where each character starts (firstCharacters' count): the start of
  // `k` characters ends where character k starts.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t count = starts.size();
  const auto fits = [&](std::size_t k) {
    return printer.textWidth(std::string_view(text).substr(0, k < count ? starts[k] : text.size())) <= width;
  };
  // A start grows wider with every character, so the longest that fits is
  // found by doubling a start that fits until one does not, then halving
  // the gap between them: a line of a long comment costs a few dozen
  // measures of about its own length, where measuring every shorter start
  // of the whole comment took seconds.
  std::size_t fitting = 0, tooWide = count + 1;
  for (std::size_t k = 1;; k *= 2) {
    const std::size_t probe = std::min(k, count);
    if (!fits(probe)) {
      tooWide = probe;
      break;
    }
    fitting = probe;
    if (probe == count) return text;
  }
  while (tooWide - fitting > 1) {
    const std::size_t middle = fitting + (tooWide - fitting) / 2;
    (fits(middle) ? fitting : tooWide) = middle;
  }
  return text.substr(0, fitting < count ? starts[fitting] : text.size());
}

bool isOneNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  bool digit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) continue;
    else if (std::string_view("/.,-:+()").find(c) == std::string_view::npos) return false;
  }
  return digit;
}

bool isMonthNameDate(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.find(' ') == std::string_view::npos) return false;
  // Read as the office reads a typed date, in each format that names months.
  for (const GeneralDateFormat& format : kGeneralDateFormats)
    if (format.format.find("mmm") != std::string_view::npos && parseTypedDate(text, format.format)) return true;
  return false;
}

bool isOneValue(std::string_view text) { return isOneNumber(text) || isMonthNameDate(text); }

std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest) {
  return fitToLines(printer, text, width, points, smallest, width);
}

std::vector<std::string> fitToLines(print::Printer& printer, const std::string& text, double width, double points,
                                    double smallest, double restWidth) {
  for (double size = points; size >= smallest; size -= 0.5) {
    printer.setFontSize(size);
    if (printer.textWidth(text) <= width) return {text};
  }
  printer.setFontSize(smallest);
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty()) {
    std::string line = cutToWidth(printer, rest, lines.empty() ? width : restWidth);
    // At least one character a line, however narrow the room.
    if (line.empty()) line = firstCharacters(rest, 1);
    if (line.size() < rest.size() && rest[line.size()] != ' ') {
      // Back to the last blank of the line, just after its last hyphen or
      // slash ("C-02139-" over "4307") or just before its last opening
      // bracket ("Rel." over "(ms)"), whichever comes last, where the word
      // goes on whole; a number that a line of its own holds goes there
      // whole from its blank.
      const std::size_t blank = line.find_last_of(' ');
      const std::size_t mark = line.find_last_of("-/");
      const std::size_t bracket = line.find_last_of('(');
      std::size_t end = 0;
      if (blank != std::string::npos && blank > 0) end = blank;
      const std::string_view broken = std::string_view(rest).substr(
          blank == std::string::npos ? 0 : blank + 1,
          std::min(rest.find(' ', line.size()), rest.size()) - (blank == std::string::npos ? 0 : blank + 1));
      const bool numberWhole = end > 0 && isOneNumber(broken) && printer.textWidth(broken) <= restWidth;
      if (!numberWhole) {
        if (mark != std::string::npos) end = std::max(end, mark + 1);
        if (bracket != std::string::npos && bracket > 0) end = std::max(end, bracket);
      }
      if (end > 0 && end < line.size()) line.resize(end);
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

bool printInRoom(print::Printer& printer, double x, double y, double width, double height, const std::string& text,
                 double points, double smallest, const std::function<int()>& continuedOnPage) {
  const double kept = printer.font().size;
  const auto roomLines = [&] {
    return std::max<std::size_t>(1, static_cast<std::size_t>((height + 1e-6) / printer.textHeight(std::string_view())));
  };
  const auto printLines = [&](const std::vector<std::string>& lines) {
    const double line = printer.textHeight(std::string_view());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      printer.moveTo(x, y + line * static_cast<double>(i));
      printer.printOnLine(lines[i]);
    }
  };
  for (double size = points; size >= smallest - 1e-9; size -= 0.5) {
    printer.setFontSize(size);
    const std::vector<std::string> lines = fitToLines(printer, text, width, size, size);
    if (lines.size() <= roomLines()) {
      printLines(lines);
      printer.setFontSize(kept);
      return true;
    }
  }
  // The lines the room holds, the last saying where the rest is: the text
  // as far as it goes, taken from where the lines before it ended.
  printer.setFontSize(smallest);
  std::vector<std::string> lines = fitToLines(printer, text, width, smallest, smallest);
  lines.resize(roomLines() - 1);
  std::size_t used = 0;
  for (const std::string& line : lines) used = text.find(line, used) + line.size();
  std::string rest = text.substr(std::min(used, text.size()));
  rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
  // The words that say where the text is, shorter in a narrow room; the
  // text as far as it goes before them, where they leave it room.
  const std::string page = std::to_string(continuedOnPage());
  std::string mark = "(p. " + page + ")";
  for (const std::string& longer : {"... (more on page " + page + ")", "... (p. " + page + ")"})
    if (printer.textWidth(longer) + printer.textWidth(rest.substr(0, 1)) <= width) {
      mark = longer;
      break;
    }
  const double room = width - printer.textWidth(mark);
  const std::vector<std::string> last = mark.front() == '.' && room > 0
                                            ? fitToLines(printer, rest, room, smallest, smallest)
                                            : std::vector<std::string>{};
  lines.push_back((last.empty() ? std::string() : last.front()) + mark);
  printLines(lines);
  printer.setFontSize(kept);
  return false;
}

void printFitted(print::Printer& printer, const std::string& text, double width, double points, double smallest) {
  const double size = printer.font().size;
  const double x = printer.currentX();
  const std::vector<std::string> lines = fitToLines(printer, text, width, points, smallest);
  for (const std::string& line : lines) {
    printer.setCurrentX(x);
    printer.print(line);
  }
  printer.setFontSize(size);
}

namespace {

// `text` broken at its blanks into lines at most `width` wide in the
// printer's font, the blanks at a break dropped; none where one word alone
// is wider. A text that fits stands as it was typed.
std::optional<std::vector<std::string>> linesAtBlanks(const print::Printer& printer, const std::string& text,
                                                      double width) {
  if (printer.textWidth(text) <= width) return std::vector<std::string>{text};
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (printer.textWidth(word) > width) return std::nullopt;
    if (!line.empty() && printer.textWidth(line + ' ' + word) <= width) {
      line += ' ' + word;
    } else {
      if (!line.empty()) lines.push_back(line);
      line = word;
    }
    at = end;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<StackedLines> fitStackedLines(print::Printer& printer, const std::vector<std::string>& texts,
                                            double width, double height, double points, double smallest) {
  const double kept = printer.font().size;
  std::size_t needed = 0;  // the texts that take room: up to the last with words
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].find_first_not_of(' ') != std::string::npos) needed = i + 1;
  // Laid at `size`, each text on one line or, with `broken`, on as many as
  // it takes; none where a line is too wide or they pass the foot.
  const auto lay = [&](double size, bool broken) -> std::optional<StackedLines> {
    printer.setFontSize(size);
    StackedLines laid{size, {}};
    std::size_t count = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::optional<std::vector<std::string>> lines = broken ? linesAtBlanks(printer, texts[i], width)
                                                    : printer.textWidth(texts[i]) <= width
                                                        ? std::optional(std::vector<std::string>{texts[i]})
                                                        : std::nullopt;
      if (!lines) return std::nullopt;
      if (i < needed) count += lines->size();
      laid.lines.push_back(std::move(*lines));
    }
    if (static_cast<double>(count) * printer.textHeight(std::string_view()) > height + 1e-9) return std::nullopt;
    return laid;
  };
  std::optional<StackedLines> fitted;
  for (double size = points; size >= smallest - 1e-9 && !fitted; size -= 0.5) fitted = lay(size, false);
  if (!fitted) fitted = lay(smallest, true);
  printer.setFontSize(kept);
  return fitted;
}

FittedField fitField(print::Printer& printer, const std::string& label, const std::string& value, double room,
                     double points, double smallest) {
  const print::Font kept = printer.font();
  const auto setSize = [&](double size, bool bold) { printer.setFont(keptFontAt(kept, size, bold)); };
  // The label and its value set smaller together, as one line, while a
  // size lets them fit.
  double size = points;
  for (; size > smallest; size -= 0.5) {
    setSize(size, true);
    const double labelWidth = printer.textWidth(label);
    setSize(size, false);
    if (labelWidth + printer.textWidth(value) <= room) break;
  }
  FittedField f;
  f.size = std::max(size, smallest);
  setSize(f.size, true);
  const double labelWidth = printer.textWidth(label);
  f.valueUnderLabel = room - labelWidth < room / 4;
  if (f.valueUnderLabel) f.depth = printer.textHeight(std::string_view());
  else f.valueX = labelWidth;
  setSize(f.size, false);
  f.lines = fitToLines(printer, value, room - f.valueX, f.size, f.size);
  f.depth += printer.textHeight(std::string_view()) * static_cast<double>(f.lines.size());
  printer.setFont(kept);
  return f;
}

double printFittedField(print::Printer& printer, double x, double y, const std::string& label,
                        const std::string& value, double right, double points, double smallest) {
  return printField(printer, x, y, label, fitField(printer, label, value, right - x, points, smallest));
}

double printField(print::Printer& printer, double x, double y, const std::string& label, const FittedField& f) {
  const print::Font kept = printer.font();
  printer.setFont(keptFontAt(kept, f.size, true));
  printer.moveTo(x, y);
  if (f.valueUnderLabel) printer.print(label);
  else printer.printOnLine(label);
  printer.setFont(keptFontAt(kept, f.size, false));
  for (const std::string& line : f.lines) {
    printer.setCurrentX(x + f.valueX);
    printer.print(line);
  }
  const double under = printer.currentY();
  printer.setFont(kept);
  printer.moveTo(x, under);
  return under;
}

namespace {

// How printFittedRows sets its rows, before anything is printed.
struct LaidRows {
  struct Row {
    double labelWidth = 0, labelHeight = 0, height = 0, valueSize = 0;
    std::vector<std::string> lines;
  };
  std::vector<Row> rows;
  double labelSize = 0;
  bool hanging = false;  // a value's further lines under its label
  double height = 0;
};

LaidRows layOutRows(print::Printer& printer, double x, double y,
                    const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                    double points, double smallestLabel, double smallestValue) {
  const print::Font kept = printer.font();
  const auto setSize = [&](double size, bool bold) { printer.setFont(keptFontAt(kept, size, bold)); };
  LaidRows laid;
  const auto layOut = [&](double labelSize, double valueSmallest) {
    laid.rows.clear();
    laid.labelSize = labelSize;
    laid.height = 0;
    for (const auto& [label, value] : rows) {
      LaidRows::Row r;
      setSize(labelSize, true);
      r.labelWidth = printer.textWidth(label);
      const double labelHeight = printer.textHeight();
      setSize(labelSize, false);
      r.lines = fitToLines(printer, value, right - x - r.labelWidth, labelSize, std::min(labelSize, valueSmallest),
                           laid.hanging ? right - x : right - x - r.labelWidth);
      r.valueSize = printer.font().size;
      r.labelHeight = labelHeight;
      const double lines = static_cast<double>(r.lines.size());
      // (lines under a label start below it, the label being the taller)
      r.height = laid.hanging ? std::max(labelHeight, printer.textHeight()) + printer.textHeight() * (lines - 1)
                              : std::max(labelHeight, printer.textHeight() * lines);
      laid.height += r.height;
      laid.rows.push_back(std::move(r));
    }
  };
  // The values give way first (a long name on more lines), then the labels
  // beside them, so that what the box holds stays inside it.
  const double valueSmallest = std::max(smallestValue, std::min(points, 6.0));
  layOut(points, valueSmallest);
  // (then, where no size keeps them inside, the same with the values'
  // further lines under their labels)
  for (int pass = 0; pass < 2 && y + laid.height > bottom; ++pass) {
    laid.hanging = pass == 1;
    for (double v = valueSmallest; y + laid.height > bottom && v >= smallestValue - 1e-9; v -= 0.5)
      for (double l = points; l >= smallestLabel - 1e-9; l -= 0.5) {
        layOut(l, v);
        if (y + laid.height <= bottom) break;
      }
  }
  printer.setFont(kept);
  return laid;
}

}  // namespace

double fittedRowsBottom(print::Printer& printer, double x, double y,
                        const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                        double points, double smallestLabel, double smallestValue) {
  return y + layOutRows(printer, x, y, rows, right, bottom, points, smallestLabel, smallestValue).height;
}

bool fittedRowsFit(print::Printer& printer, double x, double y,
                   const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                   double points, double smallestLabel, double smallestValue) {
  return fittedRowsBottom(printer, x, y, rows, right, bottom, points, smallestLabel, smallestValue) <= bottom + 1e-9;
}

double printFittedRows(print::Printer& printer, double x, double y,
                       const std::vector<std::pair<std::string, std::string>>& rows, double right, double bottom,
                       double points, double smallestLabel, double smallestValue) {
  const print::Font kept = printer.font();
  const auto setSize = [&](double size, bool bold) { printer.setFont(keptFontAt(kept, size, bold)); };
  const LaidRows laid = layOutRows(printer, x, y, rows, right, bottom, points, smallestLabel, smallestValue);
  double at = y;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LaidRows::Row& r = laid.rows[i];
    setSize(laid.labelSize, true);
    printer.moveTo(x, at);
    printer.printOnLine(rows[i].first);
    setSize(r.valueSize, false);
    const double valueX = printer.currentX();
    for (std::size_t k = 0; k < r.lines.size(); ++k) {
      if (laid.hanging && k == 1) printer.moveTo(x, std::max(printer.currentY(), at + r.labelHeight));
      printer.setCurrentX(laid.hanging && k > 0 ? x : valueX);
      printer.print(r.lines[k]);
    }
    at += r.height;
  }
  printer.setFont(kept);
  printer.moveTo(x, at);
  return at;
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
