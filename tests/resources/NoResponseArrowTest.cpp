// The no-response pictures as drawn into the pictures folder: the arrow over
// a symbol points down and outward, down-left for the right ear (red) and
// down-right for the left ear (blue).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

bool inked(const QImage& image, int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); }

// Inked pixels of one column over the bottom rows, where the arrowhead's
// upright stroke stands (the glyph box sits at x 3 to 13, y 1 to 15).
int inkedInColumn(const QImage& image, int x) {
  int n = 0;
  for (int y = 11; y <= 15; ++y) n += inked(image, x, y);
  return n;
}

// Inked pixels of the two bottom rows, where the arrowhead's foot lies, in
// the left (x < 8) or the right half.
int inkedAtTheFoot(const QImage& image, bool leftHalf) {
  int n = 0;
  for (int y = 14; y <= 15; ++y)
    for (int x = leftHalf ? 0 : 8; x < (leftHalf ? 8 : 16); ++x) n += inked(image, x, y);
  return n;
}

TEST(NoResponsePictures, ArrowsPointDownAndOutwardFromTheirEar) {
  struct Case {
    const char* file;
    bool rightEar;
  };
  const Case cases[] = {{"NOhtlAR.bmp", true},  {"NOhtlBR.bmp", true},  {"NOMskAR.bmp", true},  {"NOMskBR.bmp", true},
                        {"NOhtlAL.bmp", false}, {"NOhtlBL.bmp", false}, {"NOMskAL.bmp", false}, {"NOMskBL.bmp", false}};
  for (const Case& c : cases) {
    const QImage image(QString(ORVALIS_PICTURES_DIR) + "/" + c.file);
    ASSERT_FALSE(image.isNull()) << c.file;
    ASSERT_EQ(image.size(), QSize(16, 16)) << c.file;
    // The head's upright stroke stands on the outer edge and its foot lies
    // mostly on the outer half, whatever the symbol under it.
    const int outer = c.rightEar ? 2 : 13;
    EXPECT_GE(inkedInColumn(image, outer), 4) << c.file;
    EXPECT_GT(inkedAtTheFoot(image, c.rightEar), inkedAtTheFoot(image, !c.rightEar)) << c.file;
    EXPECT_EQ(image.pixelColor(outer, 13), c.rightEar ? QColor(255, 0, 0) : QColor(0, 0, 255)) << c.file;
  }
}

}  // namespace
