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

}  // namespace
}  // namespace orvalis
