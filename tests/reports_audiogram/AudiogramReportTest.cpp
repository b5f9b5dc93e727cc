/*
 * Prints the audiogram report on a recording printer and checks the operations it logs against
 * page coordinates. A test fills the fixture's screen, settings or paper size first, then calls
 * print(), which hands source() to the report. After that it reads the results from three places:
 * the printer's log, the message boxes, and the report's own fields and frames. Expected positions
 * come from the frame geometry, where y grows downwards and each ear's graph is 800 units wide and
 * 800 high.
 */
#include <cmath>

#include "AudiogramFixture.h"
#include "shell/FrequencyAxis.h"

namespace orvalis::testing {
namespace {

using reports::audiogramReportFields;
using reports::audiogramReportFrames;

// rightLeft holds for the Letter page only, so positions built on it do not fit a test that
// switches to A4, where the frame starts at 100.
class AudiogramReportTest : public AudiogramFixture {
 protected:
  // The assertion is fatal only inside this helper: when the report returns false, print() ends
  // but the calling test goes on with whatever was logged.
  void print() { ASSERT_TRUE(reports::printAudiogramReportOn(printer, source())); }
  // Adds the frequency's offset within an 800-wide frame to that frame's left edge. The offset is
  // dereferenced unchecked, so the frequency must be one the axis can place.
  double xOf(double left, int frequency) {
    return left + *xFromFreqLog125_16000(800, static_cast<std::int16_t>(frequency));
  }
  // Maps -20 to 120 dB onto y 200 to 1000, louder levels lower on the page. For 50 dB: 1000 - 70 *
  // 800 / 140 = 600.
  double yOf(double level) { return 1000.0 - (120.0 - level) * 800.0 / 140.0; }
  // One fifteenth of the Letter page's scale height, about 107.69.
  const double rightLeft = 1615.4 / 15.0;
};

TEST_F(AudiogramReportTest, LetterPageFramesAxesAndSpeechArea) {
  screen.CRText = "abc";
  print();
  EXPECT_TRUE(boxes.texts().empty()) << ::testing::PrintToString(boxes.texts());
  EXPECT_NEAR(audiogramReportFields().pageScaleHeight, 1615.4, 1e-3);
  EXPECT_EQ(audiogramReportFields().notes, " (Right): abc");
  EXPECT_EQ(audiogramReportFields().clientNumber, "C-77");
  EXPECT_EQ(audiogramReportFields().clientName, "Ann Lee");
  EXPECT_NEAR(printer.scaleHeight(), 1615.4, 1e-3);
  EXPECT_EQ(printer.orientation(), print::Orientation::Landscape);

  const auto& fr = audiogramReportFrames();
  // Both frames are 800 wide with a gap of 80 between them: 107.69 + 800 = 907.69, and the left
  // ear's starts at 987.69.
  EXPECT_NEAR(fr.right.left, 107.69, 0.01);
  EXPECT_NEAR(fr.right.right, 907.69, 0.01);
  EXPECT_NEAR(fr.left.left, 987.69, 0.01);
  EXPECT_NEAR(fr.left.right, 1787.69, 0.01);
  EXPECT_EQ(fr.right.top, 200);
  EXPECT_EQ(fr.left.bottom, 1000);

  const Op* right = text("RIGHT EAR");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->y1, 170);
  EXPECT_EQ(right->colour, print::kRed);
  EXPECT_EQ(right->font.size, 10);
  EXPECT_TRUE(right->font.bold);
  // The width is measured in the printer's current font, so the font the title was printed with
  // has to be set again before textWidth is asked.
  printer.setFont(right->font);
  EXPECT_NEAR(right->x1 + printer.textWidth("RIGHT EAR") / 2, (107.69 + 907.69) / 2, 1.0);
  const Op* left = text("LEFT EAR");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->colour, print::kBlue);

  // Level labels -20 to 100 at left - 65, each centred on its tick, none
  // at 120 (both ears).
  for (int j = 0; j <= 6; ++j) {
    const Op* label = text(print::asPrintedNumber(std::to_string(-20 + 20 * j)));
    ASSERT_NE(label, nullptr) << j;
    EXPECT_NEAR(label->x1, rightLeft - 65, 0.01);
    printer.setFont(label->font);
    EXPECT_NEAR(label->y1 + printer.textHeight(label->text) / 2, yOf(-20 + 20 * j), 0.01) << label->text;
  }
  EXPECT_EQ(text(print::asPrintedNumber("120")), nullptr);
  // Frequency labels 125 to 16000 under the frame, each number's digits
  // centred on its grid line.
  const int frequencies[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (int j = 0; j < 8; ++j) {
    const std::string digits = std::to_string(frequencies[j]);
    const Op* label = text(print::asPrintedNumber(digits));
    ASSERT_NE(label, nullptr);
    printer.setFont(label->font);
    // The printed number begins with a blank, whose width is stepped over before half the digits'
    // width is added. Octaves lie 2 * 800 / 14 = 114.29 apart, so 125 falls on the frame's left
    // edge and 16000, seven steps on, on its right.
    EXPECT_NEAR(label->x1 + printer.textWidth(" ") + printer.textWidth(digits) / 2, rightLeft + 2 * j * 800.0 / 14,
                0.01)
        << digits;
    EXPECT_EQ(label->y1, 1015);
  }

  // The speech area and its dotted cross.
  bool area = false;
  for (const Op& op : printer.operationsOf(Op::Kind::Box))
    if (std::abs(op.x1 - 107.69) < 0.01 && std::abs(op.y1 - 1080.77) < 0.01 && op.x2 == 2050 &&
        std::abs(op.y2 - 1575.0) < 0.05)
      area = true;
  EXPECT_TRUE(area);
  // Halfway between the speech area's edges, 107.69 and 2050, which gives about 1078.85.
  const double midX = rightLeft + (2050 - rightLeft) / 2;
  bool dottedCross = false;
  for (const Op& op : printer.operationsOf(Op::Kind::Line))
    if (std::abs(op.x1 - midX) < 0.01 && std::abs(op.x2 - midX) < 0.01 && op.pen.style == print::LineStyle::Dot)
      dottedCross = true;
  EXPECT_TRUE(dottedCross);
  const Op* evaluation = text("Evaluation Date: ");
  ASSERT_NE(evaluation, nullptr);
  EXPECT_TRUE(evaluation->font.bold);
  ASSERT_NE(text("Dr. Who"), nullptr);
}

// "Amplitude (dB)" and the speech heading are printed clear of the frame, the
// numbers and the box they stood over, on both paper sizes.
class AudiogramCaptionsTest : public AudiogramReportTest, public ::testing::WithParamInterface<int> {};

TEST_P(AudiogramCaptionsTest, AxisCaptionAndSpeechHeadingStandClearOfWhatIsAroundThem) {
  // The paper size has to be in the globals before print(), since the page's scale height and all
  // that is derived from it follow from it.
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(GetParam());
  print();
  const auto& fr = audiogramReportFrames();
  const Op* amplitude = text("Amplitude (dB)");
  ASSERT_NE(amplitude, nullptr);
  printer.setFont(amplitude->font);
  // The caption's bottom must end at least one unit above the frame, so at 199 or higher up the
  // page.
  EXPECT_LE(amplitude->y1 + printer.textHeight("Amplitude (dB)"), fr.right.top - 1);

  const Op* heading = text("Speech Discrimination and Word Recognition");
  ASSERT_NE(heading, nullptr);
  // The speech box starts a twentieth of the scale height below the frames' bottom at 1000:
  // 1080.77 on Letter, 1075 on A4.
  const double boxTop = audiogramReportFields().pageScaleHeight / 20.0 + 1000.0;
  printer.setFont(heading->font);
  EXPECT_LE(heading->y1 + printer.textHeight("Speech Discrimination and Word Recognition"), boxTop);
  const Op* number = text(print::asPrintedNumber("125"));
  ASSERT_NE(number, nullptr);
  printer.setFont(number->font);
  // With the check against boxTop this confines the heading to the strip between the frequency
  // numbers and the speech box.
  EXPECT_GE(heading->y1, number->y1 + printer.textHeight("125"));
}

// Runs the caption test once with paper size code 1 (Letter) and once with 9 (A4).
INSTANTIATE_TEST_SUITE_P(LetterAndA4, AudiogramCaptionsTest, ::testing::Values(1, 9));

TEST_F(AudiogramReportTest, A4PageIsFifteenHundredHigh) {
  reportHeaderGlobals().paperSizeCode = 9;
  print();
  EXPECT_NEAR(audiogramReportFields().pageScaleHeight, 1500, 1e-3);
  // The left margin shrinks with the page: 1500 / 15 = 100.
  EXPECT_NEAR(audiogramReportFrames().right.left, 100, 1e-3);
}

TEST_F(AudiogramReportTest, SpeechTablesFollowTheirLayout) {
  // Every cell gets a text of its own, a letter for its array and its index, so a printed
  // operation can be traced back to the one cell it came from.
  for (int i = 0; i < 18; ++i) screen.spcDiscTxt1[static_cast<std::size_t>(i)] = "d" + std::to_string(i);
  for (int i = 0; i < 18; ++i) screen.spcDiscTxt2[static_cast<std::size_t>(i)] = "s" + std::to_string(i);
  for (int i = 0; i < 13; ++i) screen.spcTxt1[static_cast<std::size_t>(i)] = "e" + std::to_string(i);
  for (int i = 0; i < 10; ++i) screen.spcTxt2[static_cast<std::size_t>(i)] = "f" + std::to_string(i);
  print();
  struct Expect {
    const char* text;
    double x, y;
  };
  // Columns start at 358.75 and lie 121 apart. Rows of the \"d\" table are 49 apart (1125, 1174,
  // 1223), those of the \"e\" and \"f\" table 39 apart (1373 to 1490). So d13, in the fifth column
  // of the third row, stands at 842.75, 1223.
  const Expect cases[] = {
      {"d0", 358.75, 1125},          {"d1", 358.75 + 121, 1125},     {"d9", 358.75 + 4 * 121, 1125},
      {"d3", 358.75, 1174},          {"d13", 358.75 + 4 * 121, 1223}, {"e0", 358.75, 1373},
      {"e3", 358.75, 1412},          {"e5", 358.75, 1451},           {"e10", 358.75 + 2 * 121, 1490},
      {"f7", 358.75 + 4 * 121, 1490},
  };
  for (const Expect& e : cases) {
    const Op* op = text(e.text);
    ASSERT_NE(op, nullptr) << e.text;
    EXPECT_NEAR(op->x1, e.x, 0.01) << e.text;
    EXPECT_NEAR(op->y1, e.y, 0.01) << e.text;
  }
  // Each table's list and method rows under its grid's last line, a line of
  // the type apart, the method row clear of the bottom of its quarter (the
  // dotted cross, the speech area's edge): the word-recognition table's
  // under its line at 1268, the speech audiometry table's under 1524.
  const struct {
    const char *list, *listRight, *method, *methodRight;
    // The first bottom, 1327.69, is the middle of the speech area, (1080.77 + 1574.62) / 2, where
    // the cross runs; the second is the area's lower edge.
    double lastLine, bottom;
  } rows[] = {{"d14", "d16", "d15", "d17", 1268, 1327.69}, {"e11", "f8", "e12", "f9", 1524, 1574.62}};
  for (const auto& r : rows) {
    const Op *list = text(r.list), *method = text(r.method);
    ASSERT_TRUE(list && method) << r.list;
    printer.setFont(list->font);
    // The height of one line in the list row's own font, used both as the least distance between
    // the two rows and as the method row's height.
    const double line = printer.textHeight("Method ");
    EXPECT_NEAR(list->x1, 358.75, 0.01) << r.list;
    EXPECT_NEAR(text(r.listRight)->x1, 358.75 + 3 * 121, 0.01) << r.listRight;
    EXPECT_NEAR(text(r.methodRight)->x1, 358.75 + 3 * 121, 0.01) << r.methodRight;
    EXPECT_EQ(text(r.listRight)->y1, list->y1) << r.listRight;
    EXPECT_EQ(text(r.methodRight)->y1, method->y1) << r.methodRight;
    EXPECT_GT(list->y1, r.lastLine) << r.list;
    // The tiny allowance absorbs floating-point rounding when the rows are exactly one line apart.
    EXPECT_GE(method->y1 - list->y1, line - 1e-9) << r.method;
    EXPECT_LE(method->y1 + line, r.bottom - 1) << r.method;
  }
  // No binaural masking level; the second test stands in the right quarter.
  EXPECT_EQ(text("e4")->y1, 1412);
  EXPECT_EQ(text("d8")->y1, 1125);
  EXPECT_GT(text("s0")->x1, 1079);
  EXPECT_EQ(text("s0")->y1, 1125);
  const Op* heading = nullptr;
  // The list is kept in a local because heading points into it and is still read after the loop.
  const std::vector<Op> shown = texts();
  for (const Op& op : shown)
    if (op.text == "R " && std::abs(op.y1 - (1082 + 4.0 / 3)) < 0.01 && !heading) heading = &op;
  ASSERT_NE(heading, nullptr);
  EXPECT_NEAR(heading->x1, 362.75, 0.01);
  EXPECT_TRUE(heading->font.bold);
}

// A no-response stands at the transducer limit by its picture alone: no
// line leads to or from it, so it never reads as a threshold.
TEST_F(AudiogramReportTest, NoResponseGoesToTheTransducerLimitWithItsPictureAndNoLine) {
  // The starred 1000 Hz cell lies between measured neighbours, so a line could wrongly join it on
  // either side. The pair at 2000 and 4000 Hz shows that measured points are still joined.
  setCell(screen.CrvGrid2, 500, 0, "30");
  setCell(screen.CrvGrid2, 1000, 0, "*");
  setCell(screen.CrvGrid2, 2000, 0, "40");
  setCell(screen.CrvGrid2, 4000, 0, "50");
  print();
  // The expected limit for this curve at 1000 Hz is 110 dB, which puts the picture at y = 1000 -
  // 10 * 800 / 140 = 942.86.
  const double x = xOf(rightLeft, 1000), y = yOf(110);
  const auto noResponse = pictures("NOhtlAR.bmp");
  ASSERT_EQ(noResponse.size(), 1u);
  // Centred on its value, as every symbol of the report.
  EXPECT_NEAR((noResponse[0].x1 + noResponse[0].x2) / 2, x, 0.01);
  EXPECT_NEAR((noResponse[0].y1 + noResponse[0].y2) / 2, y, 0.01);
  EXPECT_FALSE(hasLine(xOf(rightLeft, 500), yOf(30), x, y));
  EXPECT_FALSE(hasLine(x, y, xOf(rightLeft, 2000), yOf(40)));
  EXPECT_TRUE(hasLine(xOf(rightLeft, 2000), yOf(40), xOf(rightLeft, 4000), yOf(50)));
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(AudiogramReportTest, StackedSymbolsMoveAsideAndTheFourthIsLeftOut) {
  // All four curves get 50 dB at 1000 Hz and share the slot indexes 4 and 12, so they compete for
  // one point. Codes 1, 2 and 3 belong to the symbols expected on the page, code 10 to the one
  // left out.
  const int codes[4][2] = {{0, 1}, {2, 2}, {3, 3}, {8, 10}};  // curve, order code
  const int columns[4] = {0, 3, 4, 7};
  for (int i = 0; i < 4; ++i) {
    setCell(screen.CrvGrid2, 1000, columns[i], "50");
    order.right.slot[static_cast<std::size_t>(codes[i][0])][4][12] = codes[i][1];
  }
  print();
  const double x = xOf(rightLeft, 1000), y = yOf(50);
  // The first centred on the value, the second and third beside it, all on
  // the value's level.
  auto centredAt = [&](const std::string& name, double px, double py) {
    // The legend paints the same pictures, so each copy is tried and one at the wanted centre is
    // enough.
    for (const Op& op : pictures(name))
      if (std::abs((op.x1 + op.x2) / 2 - px) < 0.01 && std::abs((op.y1 + op.y2) / 2 - py) < 0.01) return true;
    return false;
  };
  EXPECT_TRUE(centredAt("OSymbol.bmp", x, y));
  EXPECT_TRUE(centredAt("U.gif", x - 20, y));
  EXPECT_TRUE(centredAt("kucuktur.bmp", x - 50, y));
  EXPECT_EQ(pictures("TargetR.bmp").size(), 1u);  // the legend cell only
}

// A level on the frame's edge is a measured level like any other: its
// symbol stands on the edge, and the line reaches it.
TEST_F(AudiogramReportTest, EdgeLevelsKeepTheirSymbolAndTheLinesReachThem) {
  setCell(screen.CrvGrid2, 2000, 0, "40");
  setCell(screen.CrvGrid2, 4000, 0, "120");
  print();
  EXPECT_EQ(pictures("OSymbol.bmp").size(), 3u);  // the points at 40 and 120 dB, and the legend
  // The picture is painted three times but its file is loaded once.
  EXPECT_EQ(printer.pictureLoads(shellTables().picturesFolder + "OSymbol.bmp"), 1);
  EXPECT_TRUE(hasLine(xOf(rightLeft, 2000), yOf(40), xOf(rightLeft, 4000), 1000));
}

TEST_F(AudiogramReportTest, SymbolsOffLeavesLinesAndSwatches) {
  symbolsOff = true;
  setCell(screen.CrvGrid1, 500, 0, "30");
  setCell(screen.CrvGrid1, 1000, 0, "35");
  print();
  EXPECT_TRUE(printer.operationsOf(Op::Kind::Picture).empty());
  // The values sit in CrvGrid1, the left ear's grid, so x is counted from the left ear's frame,
  // not from rightLeft.
  const double leftLeft = audiogramReportFrames().left.left;
  EXPECT_TRUE(hasLine(xOf(leftLeft, 500), yOf(30), xOf(leftLeft, 1000), yOf(35)));
  int swatches = 0;
  for (const Op& op : printer.operationsOf(Op::Kind::Box))
    if (op.fill) ++swatches;
  // With the pictures gone each legend row still has its filled box, and these are the only filled
  // boxes on the page.
  EXPECT_EQ(swatches, 18);
}

TEST_F(AudiogramReportTest, GridOffDrawsNoDottedGrid) {
  // Counts lines in either of the two greys, whatever their position, since the grid uses both.
  auto greyLines = [&] {
    int n = 0;
    for (const Op& op : printer.operationsOf(Op::Kind::Line))
      if (op.colour == print::rgb(224, 224, 224) || op.colour == print::rgb(238, 238, 238)) ++n;
    return n;
  };
  print();
  // Each of the two frames has 13 grid lines one way and 14 the other, 54 in all.
  EXPECT_EQ(greyLines(), 2 * (13 + 14));
  // The log grows from one print to the next, so without clearing it the first page's 54 lines
  // would be counted again.
  printer.clearLog();
  gridOn = false;
  print();
  EXPECT_EQ(greyLines(), 0);
}

TEST_F(AudiogramReportTest, UkStandardPaintsBritishAirForAirAndMaskedAir) {
  reportHeaderGlobals().symbolStandard = 2;
  setCell(screen.CrvGrid2, 500, 0, "30");
  setCell(screen.CrvGrid2, 1000, 1, "40");
  print();
  // Two points and two legend cells.
  EXPECT_EQ(pictures("British_AC_R.bmp").size(), 4u);
  EXPECT_TRUE(pictures("OSymbol.bmp").empty());
}

TEST_F(AudiogramReportTest, LegendRowsAreEightyNineHighWithTheirSwatch) {
  // The curve is unticked on purpose: its legend row, swatch and name are expected all the same.
  screen.CrvLblR[0].checked = false;
  print();
  bool swatch = false, cell = false;
  for (const Op& op : printer.operationsOf(Op::Kind::Box)) {
    if (op.fill && op.x1 == 1970 && op.y1 == 225 && op.x2 == 1980 && op.y2 == 234 &&
        op.fill == screen.CrvLblR[0].colour)
      swatch = true;
    // The row's cell runs from 200 to 289, which is the height of 89, and is told from the swatch
    // by having no fill.
    if (!op.fill && op.x1 == 1950 && op.y1 == 200 && op.x2 == 2000 && op.y2 == 289 && op.pen.width == 2) cell = true;
  }
  EXPECT_TRUE(swatch);
  EXPECT_TRUE(cell);
  ASSERT_NE(text("Air - HTL"), nullptr);
  ASSERT_NE(text("Legends: "), nullptr);
}

TEST_F(AudiogramReportTest, ShortLimitsAndStarredTargetsShowTheCurveBox) {
  // The stream is a temporary that closes at the end of this statement, so the settings are on
  // disk before print() reads them. The list holds 13 levels, which is too few for any curve to be
  // printed.
  std::ofstream(settings) << "[AU47 Resp]\nAir=70 90 110 110 110 110 110 110 110 110 90 90 90\n";
  setCell(screen.CrvGrid2, 500, 7, "*");
  print();
  int curveBoxes = 0;
  for (const std::string& t : boxes.texts())
    if (t.rfind("PrnAudCurve2_New_Error: ", 0) == 0) ++curveBoxes;
  EXPECT_EQ(curveBoxes, 18);  // every ticked curve of both ears
  EXPECT_NE(text("TARGET"), nullptr);

  // With full limits only the starred target cell stops its curve.
  std::ofstream(settings) << "[Orvalis System]\n";
  // Boxes and log are both emptied so that the single box expected below can only come from the
  // second print.
  boxes.clear();
  printer.clearLog();
  print();
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0].rfind("PrnAudCurve2_New_Error: ", 0), 0u);
}

TEST_F(AudiogramReportTest, AFailingFrameMarkStillPrintsCurvesAndLegend) {
  // Only lines drawn with a pen 3 wide fail; everything else still prints, which lets the test see
  // which parts of the report go on after the error.
  printer.failWhen([](const Op& op) { return op.kind == Op::Kind::Line && op.pen.width == 3; });
  setCell(screen.CrvGrid2, 500, 0, "30");
  print();
  ASSERT_FALSE(boxes.texts().empty());
  EXPECT_EQ(boxes.texts().front(), "PrnAudGraphlines_1_New_ERR: Printer error 482");
  // The error ends the step that draws the frames, so the speech heading is missing, while the
  // curves and the legend printed after it appear.
  EXPECT_EQ(text("Speech Discrimination and Word Recognition"), nullptr);
  EXPECT_FALSE(pictures("OSymbol.bmp").empty());
  EXPECT_NE(text("Legends: "), nullptr);
}

TEST_F(AudiogramReportTest, AClientWithoutANumberPrintsNoneAndNothingIsRead) {
  // A default-constructed value stores null. Both a null number and a client code 1000 higher give
  // an empty string, not an error.
  office.db->update("Client", {{"CliNo", jet::Value()}}, "CliCode", ann);
  EXPECT_EQ(reports::GetCliNo(ann), "");
  EXPECT_EQ(reports::GetCliNo(ann + 1000), "");
  office.db->update("Client", {{"CliNo", "C-77"}}, "CliCode", ann);
  // The new number is returned at once, so the earlier empty answer was not kept.
  EXPECT_EQ(reports::GetCliNo(ann), "C-77");
}

}  // namespace
}  // namespace orvalis::testing
