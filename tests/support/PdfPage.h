// A printed page read back as a person reads it: rendered to an image with
// poppler's pdftoppm, its words with their boxes from pdftotext -bbox, and a
// graph's scales read from its printed numbers and the tick marks beside
// them. The report tests check curves and captions on these, not on the
// printing code's own numbers. Positions are pixels of the rendered image.
#pragma once

#include <QImage>
#include <QImageWriter>
#include <QRectF>
#include <QString>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "print/PdfTools.h"
#include "support/PictureReading.h"

namespace orvalis::testing {

struct PdfWord {
  std::string text;
  QRectF box;  // pixels
  double centreX() const { return box.center().x(); }
  double centreY() const { return box.center().y(); }
};

struct PdfPage {
  QImage image;
  double dpi = 100;
  std::vector<PdfWord> words;

  // Words whose text is exactly `text`.
  std::vector<PdfWord> find(const std::string& text) const {
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
      if (w.text == text) found.push_back(w);
    return found;
  }
  // Words inside `area` that read as numbers.
  std::vector<std::pair<PdfWord, double>> numbersIn(QRectF area) const {
    std::vector<std::pair<PdfWord, double>> found;
    for (const PdfWord& w : words) {
      if (!area.contains(w.box.center())) continue;
      bool ok = false;
      const double v = QString::fromStdString(w.text).toDouble(&ok);
      if (ok) found.push_back({w, v});
    }
    return found;
  }
};

inline std::string unescapedXml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to)))
      text.replace(at, std::strlen(from), to);
  return text;
}

// Renders page `page` (from 1) of a PDF at `dpi`, and reads its words. The
// image is also left beside the PDF as <stem>-<page>.png when `keepImage`.
inline PdfPage readPdfPage(const std::filesystem::path& pdf, int page, double dpi = 100, bool keepImage = true) {
  PdfPage p;
  p.dpi = dpi;
  const std::filesystem::path prefix =
      pdf.parent_path() / (pdf.stem().string() + "-" + std::to_string(page));
  const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
  // The picture is drawn under a name of this process's own and read from
  // there, so that another run reading the same page cannot overwrite it
  // halfway; the one kept for people to look at is then put in its place whole.
  // pdftoppm draws it as a plain pixel map: its own PNG writer packed each
  // picture as tightly as it could, two thirds of the page tests' time, for a
  // file the test reads once. The kept picture is packed lightly instead.
  const std::filesystem::path own = prefix.string() + "." + std::to_string(::getpid());
  commandOutput("pdftoppm -singlefile -r " + std::to_string(static_cast<int>(dpi)) + pages + " " + quoted(pdf) +
                " " + quoted(own) + " 2>/dev/null");
  const std::filesystem::path drawn = own.string() + ".ppm";
  p.image.load(QString::fromStdString(drawn.string()));
  std::error_code ignored;
  std::filesystem::remove(drawn, ignored);
  if (keepImage && !p.image.isNull()) {
    const std::filesystem::path png = own.string() + ".png";
    QImageWriter writer(QString::fromStdString(png.string()), "png");
    writer.setQuality(80);  // the least packing but none at all
    if (writer.write(p.image))
      std::filesystem::rename(png, prefix.string() + ".png", ignored);
    else
      std::filesystem::remove(png, ignored);
  }
  const std::string xml = commandOutput("pdftotext -bbox" + pages + " " + quoted(pdf) + " - 2>/dev/null");
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  const double k = dpi / 72.0;
  // The coordinates are written with a point whatever the shell's language;
  // std::stod would read "123.456" as 123 in German or Turkish.
  const auto at = [k](const std::string& text) { return QString::fromStdString(text).toDouble() * k; };
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    PdfWord w;
    w.text = unescapedXml(m[5].str());
    w.box = QRectF(QPointF(at(m[1].str()), at(m[2].str())), QPointF(at(m[3].str()), at(m[4].str())));
    p.words.push_back(w);
  }
  return p;
}

// Ink of a rule, a frame or a box: dark and neutral (black or grey; a
// curve's colour is none of it).
inline bool isRuleInk(QRgb pixel) {
  return qGray(pixel) < 160 &&
         std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 60;
}

// The column of a vertical rule within a word's box or touching it: ink
// running from above the word to below it. Nothing when the word stands
// clear of every rule.
inline std::optional<int> ruleThrough(const QImage& image, const PdfWord& word) {
  const QRect box = word.box.toAlignedRect();
  for (int px = box.left() - 1; px <= box.right() + 1; ++px) {
    bool rule = px >= 0 && px < image.width();
    for (int py = box.top() - 3; py <= box.bottom() + 3 && rule; ++py)
      rule = py >= 0 && py < image.height() && isRuleInk(image.pixel(px, py));
    if (rule) return px;
  }
  return std::nullopt;
}

// The rows of a word's own ink: its box narrowed to the rows where its
// letters leave ink. A family's box (as the PDF gives it) can stand a good
// part of a line above and below its letters (URW's Nimbus Sans); what a
// reader sees touch or not is the ink. Nothing when the box holds no ink.
inline std::optional<std::pair<int, int>> inkRowsOf(const QImage& image, const PdfWord& word) {
  const QRect box = word.box.toAlignedRect().intersected(image.rect());
  std::optional<std::pair<int, int>> rows;
  for (int py = box.top(); py <= box.bottom(); ++py)
    for (int px = box.left(); px <= box.right(); ++px)
      if (qGray(image.pixel(px, py)) < 160) {
        rows = rows ? std::pair<int, int>{rows->first, py} : std::pair<int, int>{py, py};
        break;
      }
  return rows;
}

// The row of a horizontal line running through a word's letters: rule ink
// across the whole of its box and a little either side, between its
// letters' top and foot (a box's own height reaches further). The letters
// are the rows inside the box's sides with a few dots of ink, so that a
// thin rule standing under a word is none of them. Nothing when no line
// runs through (a word of dashes alone is no word here).
inline std::optional<int> lineThrough(const QImage& image, const PdfWord& word) {
  if (word.text.find_first_not_of("-_=.") == std::string::npos) return std::nullopt;
  const QRect box = word.box.toAlignedRect().intersected(image.rect().adjusted(2, 0, -2, 0));
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
  const auto across = [&](int y) {
    for (int x = box.left() - 2; x <= box.right() + 2; ++x)
      if (!isRuleInk(image.pixel(x, y))) return false;
    return true;
  };
  const int least = word.text.size() > 2 ? 3 : 2;
  int top = -1, foot = -1;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    if (across(y)) continue;
    int dots = 0;
    for (int x = box.left() + 2; x <= box.right() - 2; ++x) dots += dark(x, y);
    if (dots < least) continue;
    if (top < 0) top = y;
    foot = y;
  }
  for (int y = top + 1; top >= 0 && y < foot; ++y)
    if (across(y)) return y;
  return std::nullopt;
}

// The words whose letters leave the printable area: the sheet less the
// printer's quarter inch on every side (a page set in a family with taller
// lines than it was laid out for ran off its foot). Across, a word's box;
// up and down, its ink.
inline std::vector<std::string> wordsOffThePrintableArea(const PdfPage& page) {
  const double margin = 0.25 * page.dpi;
  const QRectF printable = QRectF(page.image.rect()).adjusted(margin, margin, -margin, -margin);
  std::vector<std::string> off;
  for (const PdfWord& word : page.words) {
    const auto ink = inkRowsOf(page.image, word);
    const double top = ink ? ink->first : word.box.top(), bottom = ink ? ink->second + 1 : word.box.bottom();
    if (word.box.left() < printable.left() - 1 || word.box.right() > printable.right() + 1 ||
        top < printable.top() - 1 || bottom > printable.bottom() + 1)
      off.push_back(word.text + " at (" + std::to_string(int(word.box.left())) + ", " + std::to_string(int(top)) + ")");
  }
  return off;
}

// Ink in the printer's unprintable border (a quarter inch on every side of
// the sheet), where a page laid out wider or taller than its paper puts its
// lines, marks and letters: where it lies, at most one place a row of the
// border's pixels and the first eight of them (a line reaching in, or a word
// running off the sheet, is named once or a few times). A pixel of the printable area's own edge, where a line on it
// is smoothed, is left out. Empty when all ink lies within.
inline std::vector<std::string> inkOffThePrintableArea(const PdfPage& page) {
  const QImage& image = page.image;
  const int margin = static_cast<int>(0.25 * page.dpi) - 2;
  const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 200; };
  std::vector<std::string> off;
  const auto note = [&](const char* side, int x, int y) {
    off.push_back(std::string("ink in the ") + side + " border at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
  };
  for (int y = 0; y < image.height(); ++y) {
    const bool band = y < margin || y >= image.height() - margin;
    for (int x = 0; x < image.width(); ++x) {
      if (!band && x >= margin && x < image.width() - margin) x = image.width() - margin;
      if (!inked(x, y)) continue;
      note(y < margin ? "top" : y >= image.height() - margin ? "bottom" : x < margin ? "left" : "right", x, y);
      if (off.size() == 8) return off;
      break;
    }
  }
  return off;
}

// What of a word a reader sees touch another: its box as the PDF gives it
// holds its font's whole line height, so lines of small type set close
// touch by their boxes, not by their ink; a pixel less each side and 15% of
// its height less above and below.
inline QRectF wordInk(const PdfWord& word) {
  return word.box.adjusted(1, 0.15 * word.box.height(), -1, -0.15 * word.box.height());
}

// Every two words printed one on the other, each pair said once with where
// it stands. With `concerns`, only pairs of which it picks a word.
inline std::vector<std::string> overlappingWords(const PdfPage& page,
                                                 const std::function<bool(const PdfWord&)>& concerns = nullptr) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < page.words.size(); ++i)
    for (std::size_t j = i + 1; j < page.words.size(); ++j) {
      const PdfWord &a = page.words[i], &b = page.words[j];
      if (concerns && !concerns(a) && !concerns(b)) continue;
      if (wordInk(a).intersects(wordInk(b)))
        found.push_back("'" + a.text + "' and '" + b.text + "' overlap at (" + std::to_string(int(a.box.left())) + ", " +
                        std::to_string(int(a.box.top())) + ")");
    }
  return found;
}

// A page's words as a person reads them, line by line from the top and
// each line from the left: a line is the words whose boxes start at one
// height (a value set smaller beside its label starts where the label does).
inline std::vector<std::string> wordsInReadingOrder(const PdfPage& page) {
  std::vector<PdfWord> read = page.words;
  const auto line = [](const PdfWord& w) { return static_cast<int>(std::lround(w.box.top() / 3)); };
  std::stable_sort(read.begin(), read.end(), [&](const PdfWord& a, const PdfWord& b) {
    return line(a) != line(b) ? line(a) < line(b) : a.box.left() < b.box.left();
  });
  std::vector<std::string> words;
  for (const PdfWord& w : read) words.push_back(w.text);
  return words;
}

// The words of `texts` (each cut at its blanks) that the printed words do
// not spell whole and in the text's order: each word read as a printed
// word, or as printed words joined where a line may break a word (after a
// hyphen or slash, before an opening bracket), after the words of the text
// before it (words of other texts may stand between). A text cut short is
// found by its last words, however often the words before them recur.
// `printed` are the words read off a document's pages, in reading order.
inline std::vector<std::string> wordsNotPrintedWhole(const std::vector<std::string>& printed,
                                                     const std::vector<std::string>& texts) {
  const auto breakable = [](const std::string& word, std::size_t at) {
    return word[at - 1] == '-' || word[at - 1] == '/' || word[at] == '(';
  };
  // (a page may set a comma or stop after a text: "Acme, Tiny")
  const auto spells = [](const std::string& read, const std::string& word) {
    return read == word || (read.size() == word.size() + 1 && read.compare(0, word.size(), word) == 0 &&
                            std::string(",.;:").find(read.back()) != std::string::npos);
  };
  // Where reading goes on after `word` read from `from` on: the earliest,
  // whole or in pieces; none when it is not there.
  std::function<std::optional<std::size_t>(const std::string&, std::size_t)> read =
      [&](const std::string& word, std::size_t from) -> std::optional<std::size_t> {
    std::optional<std::size_t> best;
    for (std::size_t i = from; i < printed.size() && !best; ++i)
      if (spells(printed[i], word)) best = i + 1;
    for (std::size_t cut = 1; cut < word.size(); ++cut) {
      if (!breakable(word, cut)) continue;
      const std::string head = word.substr(0, cut);
      for (std::size_t i = from; i < printed.size() && (!best || i + 1 < *best); ++i)
        if (printed[i] == head) {
          const auto after = read(word.substr(cut), i + 1);
          if (after && (!best || *after < *best)) best = after;
          break;
        }
    }
    return best;
  };
  std::vector<std::string> missing;
  for (const std::string& text : texts) {
    std::istringstream in(text);
    std::size_t at = 0;
    for (std::string word; in >> word;) {
      if (const auto after = read(word, at)) at = *after;
      else missing.push_back(word + " (of \"" + text.substr(0, 40) + (text.size() > 40 ? "...\")" : "\")"));
    }
  }
  return missing;
}

// Whether `printed` from `at` on spells `text` word after word, a word
// broken after a hyphen or slash read in its pieces, a comma or stop after
// it allowed.
inline bool spellsFrom(const std::vector<std::string>& printed, std::size_t at, const std::string& text) {
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    std::string read;
    while (at < printed.size() && read.size() < word.size() && word.compare(0, read.size(), read) == 0 &&
           (read.empty() || read.back() == '-' || read.back() == '/'))
      read += printed[at++];
    if (read != word && !(read.size() == word.size() + 1 && read.compare(0, word.size(), word) == 0 &&
                          std::string(",.;:").find(read.back()) != std::string::npos))
      return false;
  }
  return true;
}

// What is wrong with the pages' words that send a text on: each "(more on
// page N)", "(p. N)" or "(continued on page N)" on page M of a document
// (`pages`, each page's words in reading order) must name a later page N of
// it that says "(continued from page M)"; and where the words before the
// "..." are the start of one of `texts` (the cut word's start, and the
// words before it), that text must start on page N and stand whole there,
// word after word (running on over the pages after it where it must).
inline std::vector<std::string> continuationFaults(const std::vector<std::vector<std::string>>& pages,
                                                   const std::vector<std::string>& texts) {
  std::vector<std::string> faults;
  const auto number = [](const std::string& word) {
    const bool digits = word.size() > 1 && word.back() == ')' &&
                        std::all_of(word.begin(), word.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::stoi(word.substr(0, word.size() - 1)) : 0;
  };
  for (std::size_t m = 0; m < pages.size(); ++m) {
    const std::vector<std::string>& words = pages[m];
    for (std::size_t i = 0; i < words.size(); ++i) {
      // (the pointer's words, and where its page number stands)
      std::size_t end = 0;
      if (words[i] == "(p." && i + 1 < words.size()) end = i + 1;
      else if ((words[i] == "(more" || words[i] == "(continued") && i + 3 < words.size() && words[i + 1] == "on" &&
               words[i + 2] == "page")
        end = i + 3;
      const int n = end ? number(words[end]) : 0;
      if (!end || !n) continue;
      const std::string at = "'" + words[i] + " ... " + words[end] + "' on page " + std::to_string(m + 1);
      if (n <= static_cast<int>(m) + 1 || n > static_cast<int>(pages.size())) {
        faults.push_back(at + " names no later page of the document");
        continue;
      }
      const std::vector<std::string>& there = pages[static_cast<std::size_t>(n) - 1];
      const std::string from = "page " + std::to_string(m + 1) + ")";
      bool heading = false;
      for (std::size_t j = 0; j + 2 < there.size() && !heading; ++j)
        heading = there[j] == "(continued" && there[j + 1] == "from" && there[j + 2] == "page" && j + 3 < there.size() &&
                  there[j + 3] == std::to_string(m + 1) + ")";
      if (!heading) faults.push_back(at + ": page " + std::to_string(n) + " says nothing is continued from " + from);
      // The texts the words before the "..." start, and whether one of
      // them stands whole on page N.
      if (i == 0 || words[i - 1].size() < 3 || words[i - 1].compare(words[i - 1].size() - 3, 3, "...") != 0) continue;
      const std::string stem = words[i - 1].substr(0, words[i - 1].size() - 3);
      std::vector<std::string> started;
      for (const std::string& text : texts) {
        std::istringstream in(text);
        std::vector<std::string> tw;
        for (std::string w; in >> w;) tw.push_back(w);
        for (std::size_t k = 0; k < tw.size(); ++k) {
          if (tw[k].compare(0, stem.size(), stem) != 0) continue;
          // (the words before the cut one, three at most, are the text's
          // words before it; a cut first word names the text by its start)
          bool before = k > 0 || !stem.empty();
          for (std::size_t j = 1; j <= std::min<std::size_t>(k, 3) && before; ++j)
            before = i >= j + 1 && words[i - 1 - j] == tw[k - j];
          if (!before) continue;
          started.push_back(text);
          break;
        }
      }
      if (started.empty()) continue;
      // (a text may run on over the pages after N: read on after each next
      // page's "(continued from page ...)", the "(continued on page ...)"
      // at the foot of the one before left out)
      std::vector<std::string> onward;
      for (std::size_t k = static_cast<std::size_t>(n) - 1; k < pages.size(); ++k) {
        const std::vector<std::string>& page = pages[k];
        std::size_t from = 0;
        if (k + 1 > static_cast<std::size_t>(n))
          for (std::size_t j = 0; j + 2 < page.size() && !from; ++j)
            if (page[j] == "(continued" && page[j + 1] == "from") from = j + 4;
        for (std::size_t j = from; j < page.size(); ++j) {
          if (page[j] == "(continued" && j + 3 < page.size() && page[j + 1] == "on") {
            j += 3;
            continue;
          }
          onward.push_back(page[j]);
        }
        if (k + 1 == static_cast<std::size_t>(n)) onward.push_back("");  // where page N ends
      }
      const std::size_t pageEnd =
          static_cast<std::size_t>(std::find(onward.begin(), onward.end(), std::string()) - onward.begin());
      onward.erase(onward.begin() + static_cast<std::ptrdiff_t>(pageEnd));
      bool whole = false;
      for (const std::string& text : started)
        for (std::size_t j = 0; j < pageEnd && !whole; ++j) whole = spellsFrom(onward, j, text);
      if (!whole) faults.push_back(at + ": page " + std::to_string(n) + " does not hold \"" + started.front().substr(0, 40) +
                                   "...\" whole");
    }
  }
  return faults;
}

// The words of `texts` printed in type smaller than `points`, each said
// once with where it stands: a word of them, or a piece of one broken after
// a hyphen or slash, or either with a comma or stop after it. A family's
// word box stands at least 1.1 times its size high (Liberation's the least,
// DejaVu's and Nimbus's taller), so a box lower than that is smaller type.
inline std::vector<std::string> textWordsSetBelow(const PdfPage& page, const std::vector<std::string>& texts,
                                                  double points) {
  std::set<std::string> ofTexts;
  for (const std::string& text : texts) {
    std::istringstream in(text);
    for (std::string word; in >> word;)
      for (std::size_t from = 0; from < word.size();) {
        ofTexts.insert(word.substr(from));
        const std::size_t cut = word.find_first_of("-/", from);
        if (cut == std::string::npos) break;
        ofTexts.insert(word.substr(from, cut + 1 - from));
        from = cut + 1;
      }
  }
  const double least = 1.1 * points * page.dpi / 72;
  std::vector<std::string> small;
  std::set<std::string> said;
  for (const PdfWord& w : page.words) {
    std::string word = w.text;
    if (!ofTexts.count(word) && word.size() > 1 && std::string(",.;:").find(word.back()) != std::string::npos)
      word.pop_back();
    if (!ofTexts.count(word) || w.box.height() >= least || !said.insert(w.text).second) continue;
    small.push_back("'" + w.text + "' at (" + std::to_string(int(w.box.left())) + ", " +
                    std::to_string(int(w.box.top())) + ") is set in " +
                    std::to_string(w.box.height() / 1.1 / page.dpi * 72).substr(0, 3) + " points");
  }
  return small;
}

// The words printed on the line of `first` to its right, up to `toX`: those
// whose middle lies within the first word's height.
inline std::vector<PdfWord> wordsOnLineOf(const PdfPage& page, const PdfWord& first, double toX) {
  std::vector<PdfWord> line;
  for (const PdfWord& w : page.words)
    if (w.box.left() > first.box.left() && w.box.left() < toX && w.box.center().y() > first.box.top() &&
        w.box.center().y() < first.box.bottom())
      line.push_back(w);
  return line;
}

// The box drawn round a word (a page header's box of letterhead lines):
// the rules nearest it on either side, running past its top and foot, and
// the rules above and under it, read down the column just inside its left
// side. Pixels of the inside, between the rules. Nothing where a side is
// not found.
inline std::optional<QRectF> boxAround(const PdfPage& page, const PdfWord& word) {
  const QImage& image = page.image;
  const int top = static_cast<int>(word.box.top()) - 3, foot = static_cast<int>(word.box.bottom()) + 3;
  const auto side = [&](int x) {
    for (int y = top; y <= foot; ++y)
      if (y < 0 || y >= image.height() || !isRuleInk(image.pixel(x, y))) return false;
    return true;
  };
  int left = static_cast<int>(word.box.left()) - 1;
  while (left >= 0 && !side(left)) --left;
  int right = static_cast<int>(word.box.right()) + 1;
  while (right < image.width() && !side(right)) ++right;
  if (left < 0 || right >= image.width()) return std::nullopt;
  const int column = left + 2;
  const auto dark = [&](int y) { return qGray(image.pixel(column, y)) < 160; };
  int up = static_cast<int>(word.box.top());
  while (up >= 0 && !dark(up)) --up;
  int down = static_cast<int>(word.box.top());
  while (down < image.height() && !dark(down)) ++down;
  if (up < 0 || down >= image.height()) return std::nullopt;
  return QRectF(QPointF(left + 1, up + 1), QPointF(right, down));
}

// What is wrong with lines printed in a box of their own (a page header's
// letterhead): read in the box drawn round the first word of the first
// line, the words must be the lines' words whole and in their order, each
// inside the box (none under its foot or across a side), none in type
// smaller than `points`.
inline std::vector<std::string> boxedLinesFaults(const PdfPage& page, const std::vector<std::string>& lines,
                                                 double points) {
  const std::string first = lines.front().substr(0, lines.front().find(' '));
  const auto word =
      std::find_if(page.words.begin(), page.words.end(), [&](const PdfWord& w) { return w.text == first; });
  if (word == page.words.end()) return {"'" + first + "' is not printed"};
  const std::optional<QRectF> box = boxAround(page, *word);
  if (!box) return {"no box read round '" + first + "'"};
  std::vector<std::string> faults;
  PdfPage inBox{QImage(), page.dpi, {}};
  for (const PdfWord& w : page.words) {
    if (!box->contains(QPointF(w.centreX(), w.box.top() + 1)) && !box->contains(w.box.center())) continue;
    inBox.words.push_back(w);
    const auto ink = inkRowsOf(page.image, w);
    if (w.box.left() < box->left() || w.box.right() > box->right() + 1 || !ink || ink->first <= box->top() ||
        ink->second >= box->bottom())
      faults.push_back("'" + w.text + "' runs out of its box");
  }
  std::string read, whole;
  for (const std::string& w : wordsInReadingOrder(inBox)) read += (read.empty() ? "" : " ") + w;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) whole += (whole.empty() ? "" : " ") + w;
  }
  if (read != whole) faults.push_back("the box reads \"" + read + "\"");
  for (const std::string& small : textWordsSetBelow(page, lines, points)) faults.push_back(small);
  return faults;
}

// The cells of a printed table read off the page between rows `top` and
// `bottom`: each word by the column its left edge stands in (between two of
// the column rules at `rules`, pixels left to right; words right of the
// last are no part of the table), a column's words read line by line, each
// line from the left, joined by blanks. A word standing left of the first
// rule or running over its column's right rule is a fault.
struct TableCellsRead {
  std::map<int, std::string> cells;
  std::vector<std::string> faults;
};
inline TableCellsRead tableCells(const PdfPage& page, const std::vector<double>& rules, double top, double bottom) {
  TableCellsRead read;
  std::map<int, std::vector<PdfWord>> words;
  for (const PdfWord& w : page.words) {
    if (w.centreY() < top || w.centreY() > bottom || w.box.left() > rules.back()) continue;
    int column = -1;
    for (std::size_t r = 0; r + 1 < rules.size(); ++r)
      if (w.box.left() >= rules[r] - 0.5 && w.box.left() < rules[r + 1]) column = static_cast<int>(r);
    if (column < 0) {
      read.faults.push_back("'" + w.text + "' outside the table");
      continue;
    }
    if (w.box.right() > rules[static_cast<std::size_t>(column) + 1] + 0.5)
      read.faults.push_back("'" + w.text + "' runs over its column's rule");
    words[column].push_back(w);
  }
  for (auto& [column, inCell] : words) {
    std::sort(inCell.begin(), inCell.end(), [](const PdfWord& a, const PdfWord& b) {
      if (std::fabs(a.centreY() - b.centreY()) > 0.4 * a.box.height()) return a.centreY() < b.centreY();
      return a.box.left() < b.box.left();
    });
    std::string& cell = read.cells[column];
    for (const PdfWord& w : inCell) cell += (cell.empty() ? "" : " ") + w.text;
  }
  return read;
}

// A dark pixel: black or dark grey ink of the frame, ticks, black text and
// the black symbol pictures (no coloured curve or text).
inline bool isDark(QRgb pixel) { return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }

// Ink of a tick mark: neutral grey to black, a thin line's smoothed edge
// included (a light grey grid line is not).
inline bool isTickInk(QRgb pixel) {
  const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
  const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
  return high < 170 && high - low < 50;
}

// The row of the tick mark beside a level number: the row, near `nearY`, in
// which a dark horizontal run of at least `least` pixels starts between
// `fromX` and `toX`. Nothing when there is none.
inline std::optional<double> tickRow(const QImage& image, double nearY, double fromX, double toX, int least = 3,
                                     int reach = 8) {
  std::optional<double> best;
  for (int y = static_cast<int>(nearY) - reach; y <= static_cast<int>(nearY) + reach; ++y) {
    if (y < 0 || y >= image.height()) continue;
    int run = 0;
    for (int x = std::max(0, static_cast<int>(fromX)); x <= std::min(image.width() - 1, static_cast<int>(toX)); ++x) {
      run = isTickInk(image.pixel(x, y)) ? run + 1 : 0;
      if (run >= least) {
        if (!best || std::fabs(y - nearY) < std::fabs(*best - nearY)) best = y;
        break;
      }
    }
  }
  return best;
}

// The column of the tick mark above a frequency number, near `nearX`.
inline std::optional<double> tickColumn(const QImage& image, double nearX, double fromY, double toY, int least = 3,
                                        int reach = 10) {
  std::optional<double> best;
  for (int x = static_cast<int>(nearX) - reach; x <= static_cast<int>(nearX) + reach; ++x) {
    if (x < 0 || x >= image.width()) continue;
    int run = 0;
    for (int y = std::max(0, static_cast<int>(fromY)); y <= std::min(image.height() - 1, static_cast<int>(toY)); ++y) {
      run = isTickInk(image.pixel(x, y)) ? run + 1 : 0;
      if (run >= least) {
        if (!best || std::fabs(x - nearX) < std::fabs(*best - nearX)) best = x;
        break;
      }
    }
  }
  return best;
}

// The rows about a printed value (eight pixels above and below it): those
// where a dotted rule crosses the strip just left of it, and those where the
// value's own ink lies. A table's value is read clear of its rules.
struct ValueRows {
  std::vector<int> rules, ink;
};
inline ValueRows valueAndRuleRows(const PdfPage& page, const PdfWord& word) {
  const auto dark = [&](int x, int y) { return qGray(page.image.pixel(x, y)) < 140; };
  const QRect box = word.box.toAlignedRect();
  ValueRows rows;
  for (int y = box.top() - 8; y <= box.bottom() + 8; ++y) {
    int strip = 0;
    for (int x = box.left() - 12; x <= box.left() - 3; ++x) strip += dark(x, y);
    if (strip >= 2) {
      rows.rules.push_back(y);
      continue;
    }
    for (int x = box.left(); x <= box.right(); ++x)
      if (dark(x, y)) {
        rows.ink.push_back(y);
        break;
      }
  }
  return rows;
}

// A printed graph's scales as a person reads them: each number beside the
// level axis names the tick next to it, each number under the frequency axis
// the tick above it. `levelNumbers` and `frequencyNumbers` are where those
// numbers stand; `axisX` and `axisY` roughly where the ticks are.
struct PrintedScales {
  CaptionScale levels;    // y of a level
  CaptionScale octaves;   // x of log2(frequency / 125)
  int levelTicks = 0, frequencyTicks = 0;
  double lowest = 0, highest = 0;  // the levels printed at the bottom and top
  double x(double frequency) const { return octaves.at(std::log2(std::max(frequency, 125.0) / 125.0)); }
  // The frame: 125 Hz to 8 kHz across, the highest to the lowest level down.
  QRectF frame() const { return QRectF(QPointF(x(125), levels.at(highest)), QPointF(x(8000), levels.at(lowest))); }
};

// `levelTickLeast` is the shortest run of ink read as a level tick, in
// pixels (a 40th of an inch unless given): a page whose curves start on
// their ticks leaves less of them to see.
inline PrintedScales readPrintedScales(const PdfPage& page, QRectF levelNumbers, QRectF frequencyNumbers,
                                       int levelTickLeast = 0) {
  PrintedScales s;
  std::vector<std::pair<double, double>> levels, octaves;
  for (const auto& [word, value] : page.numbersIn(levelNumbers)) {
    const auto row = tickRow(page.image, word.centreY(), word.box.right() + 1, word.box.right() + 0.2 * page.dpi,
                             levelTickLeast > 0 ? levelTickLeast : static_cast<int>(page.dpi / 40),
                             static_cast<int>(page.dpi / 20));
    if (!row) continue;
    if (s.levelTicks == 0 || value < s.lowest) s.lowest = value;
    if (s.levelTicks == 0 || value > s.highest) s.highest = value;
    ++s.levelTicks;
    levels.push_back({*row + 0.5, value});
  }
  for (const auto& [word, value] : page.numbersIn(frequencyNumbers)) {
    if (value <= 0) continue;
    const auto column = tickColumn(page.image, word.centreX(), word.box.top() - 0.12 * page.dpi, word.box.top() - 1,
                                   static_cast<int>(page.dpi / 40), static_cast<int>(page.dpi / 10));
    if (!column) continue;
    ++s.frequencyTicks;
    octaves.push_back({*column + 0.5, std::log2(value / 125)});
  }
  s.levels = scaleFromCaptions(levels);
  s.octaves = scaleFromCaptions(octaves);
  return s;
}

}  // namespace orvalis::testing
