#include "office/services/ListColumnWidths.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "shell/TextCut.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis::office {

namespace {

std::vector<std::string> wordsOfText(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string cellOnOneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

// Whether the caption's words stand on at most two lines, none broken.
bool captionFits(print::Printer& p, const std::string& caption, double width, double points, double smallest) {
  const std::vector<std::string> lines = fitToLines(p, caption, width, points, smallest);
  if (lines.size() > 2) return false;
  std::vector<std::string> printed;
  for (const std::string& line : lines)
    for (std::string& word : wordsOfText(line)) printed.push_back(std::move(word));
  return printed == wordsOfText(caption);
}

// What one column needs at the least.
struct ColumnNeed {
  bool values = false;   // every cell one value a line may not break
  double atSize = 0;     // its widest value at the cells' size, or its longest word at the smallest
  double atSmallest = 0; // its widest value at the smallest size
  double whole = 0;      // its widest text on one line at the cells' size
  double caption = 0;
};

ColumnNeed needOf(print::Printer& p, const std::string& caption, const std::vector<std::vector<std::string>>& rows,
                  std::size_t column, const ListTypes& t) {
  ColumnNeed need;
  need.caption = captionWidth(p, caption, t.captionPoints, t.smallestCaptionPoints, t.captionGap);
  const double room = t.cellIndent + t.cellEndGap;
  bool any = false, allValues = true;
  double widest = 0, widestSmall = 0, longestWord = 0;
  p.setFontBold(false);
  for (const std::vector<std::string>& row : rows) {
    if (column >= row.size()) continue;
    const std::string text = cellOnOneLine(row[column]);
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    any = true;
    if (!isOneValue(text)) allValues = false;
    p.setFontSize(t.cellPoints);
    widest = std::max(widest, p.textWidth(text));
    p.setFontSize(t.smallestCellPoints);
    widestSmall = std::max(widestSmall, p.textWidth(text));
    for (const std::string& word : wordsOfText(text)) longestWord = std::max(longestWord, p.textWidth(word));
  }
  need.values = any && allValues;
  need.whole = widest + room;
  need.atSize = (need.values ? widest : longestWord) + room;
  need.atSmallest = (need.values ? widestSmall : longestWord) + room;
  return need;
}

}  // namespace

double captionWidth(print::Printer& p, const std::string& caption, double points, double smallest, double gap) {
  const print::Font kept = p.font();
  p.setFontBold(true);
  double width = 0;
  if (!wordsOfText(caption).empty()) {
    p.setFontSize(smallest);
    for (const std::string& word : wordsOfText(caption)) width = std::max(width, p.textWidth(word));
    p.setFontSize(points);
    const double whole = p.textWidth(caption);
    // Widened a unit at a time from its longest word at the smallest size
    // until the caption takes two lines at most: a few dozen trials.
    while (width < whole && !captionFits(p, caption, width, points, smallest)) width += 1;
  }
  p.setFont(kept);
  return width + gap;
}

std::array<double, 7> printedColumnWidths(print::Printer& p, const std::array<double, 7>& shares,
                                          const std::vector<std::string>& captions,
                                          const std::vector<std::vector<std::string>>& rows, double frame,
                                          const ListTypes& types) {
  const print::Font kept = p.font();
  std::array<ColumnNeed, 7> needs{};
  std::vector<std::size_t> printed;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (shares[i] <= 0) continue;
    printed.push_back(i);
    needs[i] = needOf(p, i < captions.size() ? firstCharacters(captions[i], 26) : std::string(), rows, i, types);
  }
  p.setFont(kept);
  std::array<double, 7> widths{};
  if (printed.empty()) return widths;

  // Each column's least width: its values at the cells' size where every
  // column's least widths fit so, else at the smallest size.
  const auto least = [&](std::size_t i, bool small) {
    return std::max(needs[i].caption, small ? needs[i].atSmallest : needs[i].atSize);
  };
  const auto sumOfLeast = [&](bool small) {
    double sum = 0;
    for (std::size_t i : printed) sum += least(i, small);
    return sum;
  };
  const bool small = sumOfLeast(false) > frame;
  const double leastSum = sumOfLeast(small);
  if (leastSum >= frame) {
    for (std::size_t i : printed) widths[i] = least(i, small) * frame / leastSum;
    return widths;
  }

  // The value columns take their least; the free text shares the rest by
  // the screen, none below its least (a column held at its least leaves
  // the others the rest again). Where every column holds values, they share
  // the rest by the screen on top of their least.
  std::vector<std::size_t> free;
  double rest = frame;
  for (std::size_t i : printed) {
    if (needs[i].values) {
      widths[i] = least(i, small);
      rest -= widths[i];
    } else {
      free.push_back(i);
    }
  }
  if (free.empty()) {
    double all = 0;
    for (std::size_t i : printed) all += shares[i];
    for (std::size_t i : printed) widths[i] += rest * shares[i] / all;
    return widths;
  }
  // A short text (a company, a class, a type) that fits on one line within
  // an even share of the frame keeps that line, where the long texts keep
  // their least beside it: set smaller or on three lines while a comment's
  // column has room to spare, it reads worst of all.
  {
    const double even = frame / static_cast<double>(printed.size());
    double shortSum = 0, longLeast = 0;
    std::vector<std::size_t> shortOnes;
    for (std::size_t i : free) {
      const double line = std::max(least(i, small), needs[i].whole);
      if (line <= even) {
        shortOnes.push_back(i);
        shortSum += line;
      } else {
        longLeast += least(i, small);
      }
    }
    if (!shortOnes.empty() && rest - shortSum >= longLeast) {
      for (std::size_t i : shortOnes) {
        widths[i] = std::max(least(i, small), needs[i].whole);
        rest -= widths[i];
        free.erase(std::find(free.begin(), free.end(), i));
      }
    }
  }
  for (bool settled = false; !settled;) {
    settled = true;
    double all = 0;
    for (std::size_t i : free) all += shares[i];
    for (auto it = free.begin(); it != free.end(); ++it) {
      const double share = rest * shares[*it] / all;
      if (share < least(*it, small)) {
        widths[*it] = least(*it, small);
        rest -= widths[*it];
        free.erase(it);
        settled = false;
        break;
      }
    }
    if (settled)
      for (std::size_t i : free) widths[i] = rest * shares[i] / all;
  }
  // Every free column held at its least, and room over: shared by the screen.
  if (free.empty() && rest > 0) {
    double all = 0;
    for (std::size_t i : printed) all += shares[i];
    for (std::size_t i : printed) widths[i] += rest * shares[i] / all;
  }
  return widths;
}

}  // namespace orvalis::office
