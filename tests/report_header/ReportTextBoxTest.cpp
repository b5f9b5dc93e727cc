// Notes printed character by character into a box: indent, line breaks,
// wrapping at the right edge between words, stopping at the bottom edge, and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvalis
