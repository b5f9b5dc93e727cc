// Notes printed character by character into a box: indent, line breaks,
// wrapping at the right edge between words, stopping at the bottom edge, and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "report_header/HeaderFixture.h"
#include "shell/report/ReportTextBox.h"

namespace orvalis {
namespace {

using print::RecordedOperation;

// At 10 pt on the 1000 x 1000 recording page a character is 10.4167 units
// wide and a line 15.873 units high, so "WW" rounds to 21 and "Wp" to 16.
class TextBox : public testing::HeaderFixture {
 protected:
  // The printed characters, one entry per line (by their y).
  std::vector<std::pair<double, std::string>> lines() const {
    std::vector<std::pair<double, std::string>> result;
    for (const RecordedOperation& op : texts()) {
      if (op.text.empty()) continue;
      if (result.empty() || std::abs(result.back().first - op.y1) > 1e-6) result.emplace_back(op.y1, "");
      result.back().second += op.text;
    }
    return result;
  }
  int lineEndsBetween(const std::string& from, const std::string& to) const {
    int count = 0;
    bool inside = false;
    for (const RecordedOperation& op : texts()) {
      if (op.text == from) inside = true;
      else if (op.text == to) break;
      else if (inside && op.text.empty()) ++count;
    }
    return count;
  }
};

TEST_F(TextBox, CarriageReturnAndLineFeedEachEndALine) {
  printer.moveTo(100, 500);
  GeneralTextPrint(printer, "a\r\nb", 900, 900, 100);
  auto printed = texts();
  ASSERT_EQ(printed.front().text, "a");
  EXPECT_DOUBLE_EQ(printed.front().x1, 121);  // one "WW" in
  EXPECT_EQ(lineEndsBetween("a", "b"), 2);
  EXPECT_EQ(printed.back().text, "b");
  EXPECT_DOUBLE_EQ(printed.back().x1, 100);
  EXPECT_DOUBLE_EQ(printed.back().y1, 500 + 2 * lineUnits(10));
  EXPECT_TRUE(messages.empty());
}

TEST_F(TextBox, ANSITwinTakesCrLfAsOneBreakAndPadsTheStart) {
  printer.moveTo(300, 500);
  GeneralTextPrintANSI(printer, "a\r\nb", 900, 900, 100);
  EXPECT_EQ(lineEndsBetween("  a", "b"), 1);
  auto result = lines();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].second, "  a");
  EXPECT_DOUBLE_EQ(texts().front().x1, 100);  // starts at the margin, not at x
  EXPECT_EQ(result[1].second, "  b");
  EXPECT_DOUBLE_EQ(result[1].first, 500 + lineUnits(10));
}

TEST_F(TextBox, ANSITwinBreaksEveryCharacterAfterALoneReturn) {
  printer.moveTo(100, 500);
  GeneralTextPrintANSI(printer, "a\rbc\nd", 900, 900, 100);
  auto result = lines();
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[0].second, "  a");
  EXPECT_EQ(result[1].second, " ");
  EXPECT_EQ(result[2].second, "b");
  // The line feed clears the pending break: "c", its blank and "d" share a line.
  EXPECT_EQ(result[3].second, "c d");
}

TEST_F(TextBox, LongTextWrapsAtTheRightEdgeAndStopsAtTheBottom) {
  // Right 200: a character at x >= 179 wraps. Bottom 540: a wrap that finds y
  // at or below 524 stops.
  printer.moveTo(100, 500);
  GeneralTextPrint(printer, "abcdefghijklmnopqrstuvwxyz", 200, 540, 100);
  auto result = lines();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].second, "abcdef");    // from x 121
  EXPECT_EQ(result[1].second, "ghijklmn");  // from the margin
  EXPECT_DOUBLE_EQ(result[1].first, 500 + lineUnits(10));
  // The character that found the box full ("o") is not printed.
  EXPECT_DOUBLE_EQ(printer.currentY(), 500 + 2 * lineUnits(10));

  printer.clearLog();
  printer.moveTo(100, 500);
  GeneralTextPrintANSI(printer, "abcdefghijklmnopqrstuvwxyz", 200, 540, 100);
  result = lines();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].second, "  abcdef");  // from the margin
  EXPECT_EQ(result[1].second, "ghijklmn");
}

// Right 200 again: a word that would run past x 179 starts the next line
// when a line of its own holds it, and the blank before it stays behind.
TEST_F(TextBox, LinesWrapBetweenWordsNeverInsideOne) {
  struct Case {
    bool ansi;
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false, "Wax removed.", {"Wax ", "removed."}},
      {true, "Wax removed.", {"  Wax ", "removed."}},
      // A blank that meets the edge is dropped, not carried to the next line.
      {false, "abcdef ghij", {"abcdef", "ghij"}},
      {false, "a bb ccc dddd", {"a bb ", "ccc dddd"}},
      // A word wider than the box still breaks at the edge.
      {false, "ab cdefghijklmn", {"ab cde", "fghijklm", "n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    printer.clearLog();
    printer.moveTo(100, 500);
    if (c.ansi) GeneralTextPrintANSI(printer, c.text, 200, 900, 100);
    else GeneralTextPrint(printer, c.text, 200, 900, 100);
    std::vector<std::string> printed;
    for (const auto& line : lines()) printed.push_back(line.second);
    EXPECT_EQ(printed, c.lines);
  }
}

TEST_F(TextBox, TabsAndBackspacesPrintAsBlanks) {
  printer.moveTo(100, 500);
  GeneralTextPrint(printer, "a\tb\bc", 900, 900, 100);
  EXPECT_EQ(lines().at(0).second, "a b c");
}

TEST_F(TextBox, LimitsBeyondSixteenBitsAreReportedAndNothingPrints) {
  printer.moveTo(100, 500);
  GeneralTextPrint(printer, "abc", -32760, 900, 100);
  GeneralTextPrintANSI(printer, "abc", 900, -32760, 100);
  EXPECT_TRUE(texts().empty());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "GeneralTextPrint_ERR: Overflow 6");
  EXPECT_FALSE(messages[0].sharedErrorBox);
  EXPECT_EQ(messages[1].text, "GeneralTextPrintANSI_ERR: 6. Overflow");
  EXPECT_TRUE(messages[1].sharedErrorBox);
}

TEST_F(TextBox, APrinterFailureStopsTheText) {
  printer.failWhen([](const RecordedOperation& op) { return op.text == "c"; });
  printer.moveTo(100, 500);
  GeneralTextPrint(printer, "abcd", 900, 900, 100);
  EXPECT_EQ(lines().at(0).second, "ab");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "GeneralTextPrint_ERR: Printer error 482");
}

// Words of a text, as a reader takes them.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string sentences(std::size_t length) {
  std::string text;
  while (text.size() < length) text += "Retest in six months. ";
  text.resize(length);
  return text;
}

// A box of 300 x 100 units from (100, 500): at 10 pt it holds six lines
// of about 26 letters. Notes are set at the box's size where they fit,
// else smaller, down to 7 points here; else at 7 points as far as the box
// holds them, its last line saying where they go on, and the rest is given
// back; nothing prints below the box's foot.
TEST_F(TextBox, NotesAreSetSmallerThenGoOnWhereTheBoxSays) {
  struct Case {
    std::string text;
    NotesStyle style;
    bool smaller, continued;
  };
  const Case cases[] = {{"Wax removed.", NotesStyle::General, false, false},
                        {sentences(200), NotesStyle::General, true, false},
                        {sentences(1000), NotesStyle::General, true, true},
                        {sentences(1000), NotesStyle::ANSI, true, true},
                        // Line breaks alone fill the box too.
                        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm", NotesStyle::General, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    printer.clearLog();
    printer.setFontSize(10);
    printer.moveTo(100, 500);
    const std::string rest = printNotesInBox(printer, NotesBox{c.style, 400, 600, 100}, c.text, 7, 2);
    EXPECT_DOUBLE_EQ(printer.font().size, 10);
    std::string printed;
    bool marked = false;
    for (const auto& [y, line] : lines()) {
      if (line == "(continued on page 2)") {
        marked = true;
        continue;
      }
      EXPECT_FALSE(marked) << "'" << line << "' under the mark";
      printed += line + " ";
    }
    for (const RecordedOperation& op : texts()) {
      if (op.text.empty()) continue;
      printer.setFont(op.font);
      // (the foot is kept to whole units: half a unit at most)
      EXPECT_LE(op.y1 + printer.textHeight(), 600.5) << "'" << op.text << "' below the box";
      EXPECT_EQ(op.font.size < 10, c.smaller) << op.text;
    }
    printer.setFontSize(10);
    EXPECT_EQ(marked, c.continued);
    EXPECT_EQ(rest.empty(), !c.continued);
    std::vector<std::string> words = wordsOf(printed + rest);
    // (the ANSI style sets its first character two blanks in)
    EXPECT_EQ(words, wordsOf(c.text));
  }
  EXPECT_TRUE(messages.empty());
}

// What a page could not hold goes on, page by page, under each page's own
// top: each text under a heading that says where it comes from, each full
// page saying where it goes on, the next text after the last on the same
// page; every word once and in order. Sending a text on says the page its
// heading will stand on, the second's past the pages the first takes, and
// leaves the sending page's font and position as they were.
TEST_F(TextBox, ContinuedTextsTakeAsManyPagesAsTheyNeed) {
  printer.setFontSize(10);
  printer.print("The page whose box was full");
  const std::vector<std::pair<std::string, std::string>> continued = {
      {"Test Notes", sentences(9000)}, {"Speech Audiometry - Earphone List", sentences(200)}};
  int tops = 0;
  print::Font type = printer.font();
  type.size = 10;
  ContinuedTexts texts(NotesStyle::General,
                       NotesPages{[&](print::Printer& page) {
                                    ++tops;
                                    page.setFontSize(14);  // a header of its own type
                                  },
                                  100, 50, 950, 900},
                       type, printer.pageCount() + 1);
  printer.setFontSize(7);
  printer.moveTo(300, 400);
  std::vector<int> sentTo;
  for (const auto& [title, text] : continued) sentTo.push_back(texts.sendOn(printer, title, text));
  EXPECT_EQ(texts.sendOn(printer, continued[0].first, "sent again"), sentTo[0]);
  EXPECT_DOUBLE_EQ(printer.font().size, 7);
  EXPECT_DOUBLE_EQ(printer.currentX(), 300);
  EXPECT_DOUBLE_EQ(printer.currentY(), 400);
  EXPECT_EQ(printer.pageCount(), 1);
  texts.print(printer);
  ASSERT_GE(printer.pageCount(), 4);
  EXPECT_EQ(tops, printer.pageCount() - 1);
  std::vector<std::string> printed(2), headings, marks;
  std::size_t text = 0;  // the text being read
  for (const RecordedOperation& op : printer.operations()) {
    if (op.kind != RecordedOperation::Kind::Text || op.text.empty() || op.text.rfind("The page", 0) == 0) continue;
    if (op.text.find("(continued from") != std::string::npos) {
      if (op.text.rfind(continued[1].first, 0) == 0) text = 1;
      headings.push_back(op.text + " on page " + std::to_string(op.page));
      EXPECT_TRUE(op.font.bold);
    } else if (op.text.rfind("(continued on", 0) == 0) {
      marks.push_back(op.text);
    } else {
      EXPECT_DOUBLE_EQ(op.font.size, 10);
      printer.setFont(op.font);
      EXPECT_LE(op.y1 + printer.textHeight(), 900.5);
      printed[text] += op.text;
    }
  }
  ASSERT_EQ(headings.size(), static_cast<std::size_t>(tops) + 1);
  for (int i = 0; i < tops; ++i) {
    EXPECT_EQ(headings[static_cast<std::size_t>(i)], "Test Notes (continued from page " + std::to_string(i + 1) +
                                                         ") on page " + std::to_string(i + 2));
    if (i + 1 < tops) {
      EXPECT_EQ(marks.at(static_cast<std::size_t>(i)), "(continued on page " + std::to_string(i + 3) + ")");
    }
  }
  EXPECT_EQ(headings.back(),
            "Speech Audiometry - Earphone List (continued from page 1) on page " + std::to_string(tops + 1));
  EXPECT_EQ(sentTo, (std::vector<int>{2, tops + 1}));
  EXPECT_EQ(marks.size(), static_cast<std::size_t>(tops) - 1);
  // (characters print one by one; a blank at a wrap is dropped)
  for (std::size_t i = 0; i < continued.size(); ++i) {
    std::string words;
    for (const std::string& w : wordsOf(continued[i].second)) words += w;
    printed[i].erase(std::remove(printed[i].begin(), printed[i].end(), ' '), printed[i].end());
    EXPECT_EQ(printed[i], words) << continued[i].first;
  }
}

}  // namespace
}  // namespace orvalis
