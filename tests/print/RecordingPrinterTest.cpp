// The printer's page model, seen through the recording printer: scale, current
// position, text metrics, pens, pictures, paper and the job's life.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "print/PaperSizes.h"
#include "print/RecordingPrinter.h"
#include "print/TestPictures.h"
#include "support/TempProgramFolder.h"

namespace orvalis::print {
namespace {

using Kind = RecordedOperation::Kind;
using ::testing::DoubleNear;

// The recording page on letter paper: 8 x 10.5 inches printable at 300 dpi.
constexpr double kPrintableWidth = 2400;
constexpr double kPrintableHeight = 3150;
// A character of 10 pt: 0.6 x 10 pt = 6 pt = 25 pixels; a line: 12 pt = 50 pixels.
constexpr double kCharPixels10pt = 25;
constexpr double kLinePixels10pt = 50;

// Under this scale 1000 units span the 2400 printable pixels, so a 25-pixel character is 25 * 1000
// / 2400, about 10.42 units, and "AB" written from 100 ends near 120.83. Down the page 1000 units
// span 3150 pixels, so a 50-pixel line is about 15.87 units.
TEST(RecordingPrinter, TextFollowsTheCurrentPositionAndEndsLinesAtTheScaleEdge) {
  RecordingPrinter printer;
  printer.setScale(0, 0, 1000, 1000);
  printer.moveTo(100, 200);
  printer.printOnLine("AB");
  const double charWidth = kCharPixels10pt * 1000 / kPrintableWidth;
  EXPECT_DOUBLE_EQ(printer.currentX(), 100 + 2 * charWidth);
  EXPECT_DOUBLE_EQ(printer.currentY(), 200);
  // Unlike printOnLine, print ends the line: x goes back to the scale's left edge and y drops by
  // one line height.
  printer.print("C");
  EXPECT_DOUBLE_EQ(printer.currentX(), 0);
  EXPECT_DOUBLE_EQ(printer.currentY(), 200 + kLinePixels10pt * 1000 / kPrintableHeight);

  // Each call is recorded as a text of its own, with x1 holding the position before the text
  // advanced it.
  auto texts = printer.operationsOf(Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "AB");
  EXPECT_DOUBLE_EQ(texts[0].x1, 100);
  EXPECT_EQ(texts[1].text, "C");
  EXPECT_DOUBLE_EQ(texts[1].x1, 100 + 2 * charWidth);

  // A scale with a left edge of its own: the line ends there.
  printer.setScale(-50, 10, 500, 500);
  printer.print("x");
  EXPECT_DOUBLE_EQ(printer.currentX(), -50);
}

// Text sizes are fixed on paper and only converted into scale units, so four characters measure
// 100 * 1000 / 2400, about 41.67 units, and twice that when the same width is divided into 2000.
TEST(RecordingPrinter, FontsStayInPointsWhateverTheScale) {
  RecordingPrinter printer;
  printer.setScale(0, 0, 1000, 1000);
  const double width1000 = printer.textWidth("WWWW");
  const double height1000 = printer.textHeight("Wp");
  printer.setScale(0, 0, 2000, 500);
  // Twice the units across, half the units down: the same ink on paper.
  EXPECT_DOUBLE_EQ(printer.textWidth("WWWW"), 2 * width1000);
  EXPECT_DOUBLE_EQ(printer.textHeight("Wp"), height1000 / 2);
  // On a 1000 x 1000 page the units are not square, so x and y differ.
  EXPECT_DOUBLE_EQ(width1000, 4 * kCharPixels10pt * 1000 / kPrintableWidth);
  EXPECT_DOUBLE_EQ(height1000, kLinePixels10pt * 1000 / kPrintableHeight);
  // The scale goes back to 1000 x 1000 before measuring, so that the doubled width can come only
  // from the font going from 10 to 20 points.
  printer.setFontSize(20);
  printer.setScale(0, 0, 1000, 1000);
  EXPECT_DOUBLE_EQ(printer.textWidth("WWWW"), 2 * width1000);
}

TEST(RecordingPrinter, LinesAndBoxesMoveThePenAndNoOpModeLeavesNoMark) {
  RecordingPrinter printer;
  printer.setScale(0, 0, 1000, 1000);
  // A line or box given no colour of its own takes this one. Colour numbers hold red in the lowest
  // byte, so red reads 255 and blue 255 * 65536 = 16711680 in the transcript.
  printer.setForeColor(kRed);
  printer.line(10, 20, 30, 40);
  EXPECT_DOUBLE_EQ(printer.currentX(), 30);
  EXPECT_DOUBLE_EQ(printer.currentY(), 40);
  printer.line(printer.currentX(), printer.currentY(), 50, 60);
  printer.setDrawMode(DrawMode::NoOp);
  // In NoOp mode the line is still recorded, marked no-mark, and still moves the current position
  // to its end, which the two checks below read.
  printer.line(50, 60, 70, 80, kBlue);
  printer.setDrawMode(DrawMode::CopyPen);
  EXPECT_DOUBLE_EQ(printer.currentX(), 70);
  EXPECT_DOUBLE_EQ(printer.currentY(), 80);
  // The blue passed to the line above was for that call alone: this box is red again.
  printer.box(0, 0, 100, 100);
  printer.filledBox(1, 2, 3, 4, kBlue);

  EXPECT_EQ(printer.transcript(),
            "start job\n"
            "line (10,20)-(30,40) width 1 solid colour 255\n"
            "line (30,40)-(50,60) width 1 solid colour 255\n"
            "line (50,60)-(70,80) width 1 solid colour 16711680 no-mark\n"
            "box (0,0)-(100,100) width 1 solid colour 255\n"
            "box (1,2)-(3,4) width 1 solid colour 16711680 filled 16711680\n");
}

TEST(RecordingPrinter, DottedLinesAreDottedOnlyAtOnePixel) {
  RecordingPrinter printer;
  // The style is set while the width is still the default of one pixel, so the first line is
  // recorded dotted and the second, at two pixels, solid.
  printer.setDrawStyle(LineStyle::Dot);
  printer.line(0, 0, 1, 1);
  printer.setDrawWidth(2);
  printer.line(0, 0, 1, 1);
  auto lines = printer.operationsOf(Kind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen.style, LineStyle::Dot);
  EXPECT_EQ(lines[1].pen.style, LineStyle::Solid);
  EXPECT_EQ(lines[1].pen.width, 2);
  // The pen keeps what was asked for: back at one pixel it dots again.
  printer.setDrawWidth(1);
  EXPECT_EQ(printer.drawStyle(), LineStyle::Dot);
  EXPECT_THROW(printer.setDrawWidth(0), PrintError);
}

TEST(RecordingPrinter, PicturesAtTheirOwnSizeOrStretchedAreLoadedOnce) {
  testing::TempProgramFolder folder;
  const std::string logo = (folder / "pictures/logo.bmp").string();
  // The BMP header's resolution fields stay zero, and the picture is still expected to count as 96
  // dots per inch: 96 x 48 pixels become 300 x 150 at the printer's 300 dpi.
  testing::writeBmp(logo, 96, 48);  // one inch by half an inch
  RecordingPrinter printer;
  printer.setScale(0, 0, 1000, 1000);
  ASSERT_TRUE(printer.paintPicture(logo, 10, 20));
  ASSERT_TRUE(printer.paintPicture(logo, 0, 0, 150, 70));
  // Painting a picture leaves the current position alone, even when the picture is placed
  // elsewhere.
  EXPECT_DOUBLE_EQ(printer.currentX(), 0);
  // A missing file, an empty name and a file that is no picture are each answered with false
  // instead of an exception, and none leaves a picture among the operations counted below.
  EXPECT_FALSE(printer.paintPicture((folder / "pictures/none.bmp").string(), 0, 0, 10, 10));
  EXPECT_FALSE(printer.paintPicture("", 0, 0));
  const std::string notAPicture = (folder / "pictures/notes.bmp").string();
  testing::writeFile(notAPicture, "just some text");
  EXPECT_FALSE(printer.paintPicture(notAPicture, 0, 0));

  auto pictures = printer.operationsOf(Kind::Picture);
  ASSERT_EQ(pictures.size(), 2u);
  // 300 pixels across are 300 * 1000 / 2400 = 125 units, and 150 down are about 47.62, because the
  // units are not square.
  EXPECT_DOUBLE_EQ(pictures[0].x2 - pictures[0].x1, 300 * 1000 / kPrintableWidth);
  EXPECT_DOUBLE_EQ(pictures[0].y2 - pictures[0].y1, 150 * 1000 / kPrintableHeight);
  EXPECT_DOUBLE_EQ(pictures[1].x2, 150);
  EXPECT_DOUBLE_EQ(pictures[1].y2, 70);
  EXPECT_EQ(printer.pictureLoads(logo), 1);
}

TEST(RecordingPrinter, PaperAndOrientationAreSetBeforeTheFirstPage) {
  RecordingPrinter printer;
  EXPECT_EQ(printer.paperSize(), kPaperLetter);
  // Page sizes are in twips, 1440 to the inch: 8.5 x 1440 = 12240 and 11 x 1440 = 15840. They
  // cover the whole sheet, while the scale covers only its printable part.
  EXPECT_DOUBLE_EQ(printer.pageWidth(), 12240);
  EXPECT_DOUBLE_EQ(printer.pageHeight(), 15840);
  // Until a report sets a scale, the printable area is measured in twips.
  EXPECT_DOUBLE_EQ(printer.scaleWidth(), 8 * 1440);
  EXPECT_DOUBLE_EQ(printer.scaleHeight(), 10.5 * 1440);

  EXPECT_TRUE(printer.setPaperSize(kPaperA4));
  EXPECT_DOUBLE_EQ(printer.pageWidth(), 11906);
  EXPECT_DOUBLE_EQ(printer.pageHeight(), 16838);
  // An unsupported size is refused with false, and the paper chosen before stays.
  EXPECT_FALSE(printer.setPaperSize(42));
  EXPECT_EQ(printer.paperSize(), kPaperA4);
  EXPECT_TRUE(printer.setOrientation(Orientation::Landscape));
  EXPECT_DOUBLE_EQ(printer.pageWidth(), 16838);
  printer.setScale(0, 0, 1000, 1000);
  // The first mark starts the job, and from then on paper and orientation can no longer change.
  printer.print("x");
  EXPECT_FALSE(printer.setPaperSize(kPaperLetter));
  EXPECT_FALSE(printer.setOrientation(Orientation::Portrait));
  EXPECT_EQ(printer.paperSize(), kPaperA4);
  EXPECT_THAT(printer.transcript(), ::testing::StartsWith("paper 9\norientation landscape\nstart job\n"));
}

TEST(RecordingPrinter, NewPageEndAndAbortRunTheJob) {
  RecordingPrinter printer;
  printer.setScale(0, 0, 1000, 1000);
  EXPECT_EQ(printer.jobState(), JobState::NotStarted);
  printer.moveTo(300, 300);
  // Starting a new page also puts the current position back at the scale's origin, discarding the
  // move to (300, 300).
  printer.newPage();  // nothing printed yet: a blank first page, then the second
  EXPECT_EQ(printer.pageCount(), 2);
  EXPECT_DOUBLE_EQ(printer.currentX(), 0);
  EXPECT_DOUBLE_EQ(printer.currentY(), 0);
  printer.print("page two");
  printer.endDoc();
  EXPECT_EQ(printer.jobState(), JobState::Ended);
  EXPECT_THROW(printer.print("late"), PrintError);
  EXPECT_EQ(printer.transcript(),
            "start job\nnew page 2\ntext (0,0) \"page two\" Arial 10pt\nend job\n");

  RecordingPrinter empty;
  // Ending a printer that was never printed on starts no job, so the transcript has neither a
  // start nor an end.
  empty.endDoc();
  EXPECT_EQ(empty.transcript(), "");

  RecordingPrinter killed;
  killed.print("draft");
  killed.killDoc();
  EXPECT_EQ(killed.jobState(), JobState::Aborted);
  EXPECT_THAT(killed.transcript(), ::testing::EndsWith("abort job\n"));
}

TEST(RecordingPrinter, AFailureThatLosesTheJobAbortsIt) {
  RecordingPrinter printer;
  // The last argument makes the failure cost the whole job: the box throws with the given words,
  // and the job is already aborted when the exception arrives.
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Box; }, "Out of paper", true);
  printer.print("first");
  try {
    printer.box(0, 0, 1, 1);
    FAIL() << "the box should have failed";
  } catch (const PrintError& error) {
    EXPECT_STREQ(error.what(), "Out of paper");
  }
  EXPECT_EQ(printer.jobState(), JobState::Aborted);
  EXPECT_THROW(printer.print("more"), PrintError);
  EXPECT_THAT(printer.transcript(), ::testing::EndsWith("abort job\n"));

  // A failure that keeps the job: the mark is lost, the job goes on.
  RecordingPrinter lenient;
  // Without that argument the failing line still throws, but the job stays open for later marks.
  lenient.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Line; });
  EXPECT_THROW(lenient.line(0, 0, 1, 1), PrintError);
  lenient.print("still here");
  EXPECT_EQ(lenient.jobState(), JobState::Open);
}

TEST(RecordingPrinter, NumbersPrintWithRoomForTheirSign) {
  // A number without a minus gets a leading space where the sign would stand, and a space follows
  // the digits either way.
  EXPECT_EQ(asPrintedNumber("20"), " 20 ");
  EXPECT_EQ(asPrintedNumber("-20"), "-20 ");
  EXPECT_EQ(asPrintedNumber("0"), " 0 ");
}

TEST(RecordingPrinter, SystemColoursPrintAsInkOrPaper) {
  EXPECT_EQ(toRgb(rgb(1, 2, 3)).blue, 3);
  // The high bit marks a system colour, whose low byte is an index: 8 is window text, printed
  // black, and 5 is the window background, printed white.
  Rgb windowText = toRgb(Colour(0x80000008));
  EXPECT_EQ(windowText.red + windowText.green + windowText.blue, 0);
  EXPECT_EQ(toRgb(Colour(0x80000005)).red, 255);
}

}  // namespace
}  // namespace orvalis::print
