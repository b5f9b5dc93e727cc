// Texts fitted to a room on the page without losing a character: smaller
// first, then on more lines, broken where a reader expects it. On the
// recording printer, whose letters are 0.6 of their size wide, in a scale
// of points.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "print/RecordingPrinter.h"
#include "shell/report/ReportTextFit.h"

namespace orvalis {
namespace {

TEST(ReportTextFit, ATextIsSetSmallerThenOnMoreLinesAndKeepsEveryCharacter) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  struct Case {
    std::string text;
    double width;
    double points;  // the size it is set in
    std::vector<std::string> lines;
  };
  // (at 7 pt a letter is 4.2 points wide: 9 of them to 40 points)
  const Case cases[] = {
      {"Short", 40, 10, {"Short"}},
      {"Somewhat long", 60, 7.5, {"Somewhat long"}},
      {"Somewhat long", 40, 7, {"Somewhat", "long"}},
      {"C-02139-4307", 40, 7, {"C-02139-", "4307"}},
      {"+44 (0)20 7946 0000", 40, 7, {"+44 (0)20", "7946 0000"}},
      // A date goes whole to the next line where a line holds it, never
      // "09/" over "04/1950"; a number longer than a line still breaks.
      {"Seen on 09/04/1950", 50, 7, {"Seen on", "09/04/1950"}},
      {"Paid 1234567890123", 40, 7, {"Paid", "123456789", "0123"}},
      // A table's header word and its unit in brackets, on two lines.
      {"Rel.(ms)", 25, 7, {"Rel.", "(ms)"}},
      {"ABCDEFGHIJKLMNOPQRSTUV", 40, 7, {"ABCDEFGHI", "JKLMNOPQR", "STUV"}},
      {e + e + e + e + e + e + e + e + e + e + e, 40, 7, {e + e + e + e + e + e + e + e + e, e + e}},
      {"", 40, 10, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 576, 756);  // points on Letter's printable area
    EXPECT_EQ(fitToLines(printer, c.text, c.width, 10, 7), c.lines);
    EXPECT_DOUBLE_EQ(printer.font().size, c.points);
    for (const std::string& line : c.lines) EXPECT_LE(printer.textWidth(line), c.width) << line;
  }
}

// A text in a room of its own (a table's cell, the line under it): set
// smaller, then on the lines the room's height holds; what still does not
// fit ends its last line saying on which page the text is printed whole,
// in shorter words where the room is narrow.
TEST(ReportTextFit, ATextInARoomSaysWhereItGoesOnWhenTheRoomCannotHoldIt) {
  struct Case {
    std::string text;
    double width, height;
    bool whole;
    std::vector<std::string> lines;
  };
  // (at 7 pt a letter is 4.2 points wide and a line 8.4 high: 19 letters
  // to 80 points)
  const Case cases[] = {
      {"W-22 list 1A", 80, 10, true, {"W-22 list 1A"}},
      {"Monosyllables, list", 80, 10, true, {"Monosyllables, list"}},
      {"Monosyllables, list 3 of the adult set", 80, 20, true, {"Monosyllables, list", "3 of the adult set"}},
      {"Monosyllables, list 3 of the adult set", 120, 10, false, {"Monosyll... (more on page 2)"}},
      {"Monosyllables, list 3 of the adult set", 80, 10, false, {"Monosylla... (p. 2)"}},
      {"Monosyllables, list 3 of the adult set", 40, 10, false, {"(p. 2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 576, 756);  // points on Letter's printable area
    printer.setFontSize(9);
    EXPECT_EQ(printInRoom(printer, 10, 20, c.width, c.height, c.text, 8, 7, [] { return 2; }), c.whole);
    EXPECT_DOUBLE_EQ(printer.font().size, 9);
    std::vector<std::string> lines;
    for (const auto& op : printer.operationsOf(print::RecordedOperation::Kind::Text)) {
      lines.push_back(op.text);
      printer.setFont(op.font);
      EXPECT_LE(printer.textWidth(op.text), c.width) << op.text;
      EXPECT_LE(op.y1 + printer.textHeight() - 20, std::max(c.height, printer.textHeight()) + 1e-9) << op.text;
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// The office's letterhead lines in their box, in one size: smaller, then at
// the smallest on more lines, broken at their blanks only (an e-mail
// address is one word and stands whole or not at all), as long as the box's
// height holds them; an empty line keeps its place, but those after the
// last line with words take no room.
TEST(ReportTextFit, LetterheadLinesStackInTheirBoxBrokenOnlyAtBlanks) {
  struct Case {
    std::vector<std::string> texts;
    double width, height;
    std::optional<double> size;  // none: no size holds them
    std::vector<std::vector<std::string>> lines;
  };
  // (a letter is 0.6 of its size wide and a line 1.2 of it high: at 7 pt
  // 4.2 and 8.4 points, at 6 pt 3.6 and 7.2)
  const Case cases[] = {
      {{"Orvalis", "", ""}, 100, 60, 7, {{"Orvalis"}, {""}, {""}}},
      {{"AAAA BBBB CCCC", "DD", ""}, 55, 20, 6.5, {{"AAAA BBBB CCCC"}, {"DD"}, {""}}},
      {{"AAAA BBBB CCCC", "DD", ""}, 50, 22, 6, {{"AAAA BBBB", "CCCC"}, {"DD"}, {""}}},
      {{"AAAA BBBB CCCC", "DD", ""}, 50, 20, std::nullopt, {}},
      {{"AAAA BBBB CCCC", "", "DD"}, 50, 22, std::nullopt, {}},
      {{"TEL 020 AUDIOLOGY@NORTHFLD.ORG"}, 70, 60, std::nullopt, {}},
      {{"TEL 020 AUDIOLOGY@NORTHFLD.ORG"}, 80, 60, 6, {{"TEL 020", "AUDIOLOGY@NORTHFLD.ORG"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.front() + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 576, 756);  // points on Letter's printable area
    printer.setFontSize(9);
    const std::optional<StackedLines> fitted = fitStackedLines(printer, c.texts, c.width, c.height, 7, 6);
    EXPECT_DOUBLE_EQ(printer.font().size, 9);
    ASSERT_EQ(fitted.has_value(), c.size.has_value());
    if (!fitted) continue;
    EXPECT_DOUBLE_EQ(fitted->size, *c.size);
    EXPECT_EQ(fitted->lines, c.lines);
  }
}

}  // namespace
}  // namespace orvalis
