// Texts fitted to a room on the page without losing a character: smaller
// first, then on more lines, broken where a reader expects it. On the
// recording printer, whose letters are 0.6 of their size wide, in a scale
// of points.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvalis
