// The GIF writer of the picture generator: what it writes reads back pixel for
// pixel, also when the code table grows to 12 bits and starts over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <random>

#include "GifWriter.h"

namespace {

QImage readBack(const QString& path) { return QImageReader(path).read().convertToFormat(QImage::Format_ARGB32); }

TEST(GifWriter, PicturesReadBackExactly) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  std::mt19937 random(7);
  struct Case {
    int width, height, colours;
  } cases[] = {{1, 1, 1}, {16, 16, 2}, {16, 16, 3}, {37, 5, 17}, {300, 200, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 1000 + c.colours);
    QImage image(c.width, c.height, QImage::Format_ARGB32);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        int k = static_cast<int>(random() % static_cast<unsigned>(c.colours + 1));
        // Colour 0 of the case is the transparent background.
        image.setPixel(x, y, k == 0 ? qRgba(0, 0, 0, 0) : qRgb(k, 255 - k, (k * 37) % 256));
      }
    QString path = dir.filePath(QString("p%1.gif").arg(c.width * 1000 + c.colours));
    ASSERT_TRUE(orvalis::picturegen::writeGif(image, path));
    QImage back = readBack(path);
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        QRgb want = image.pixel(x, y), got = back.pixel(x, y);
        if (qAlpha(want) == 0)
          ASSERT_EQ(qAlpha(got), 0) << x << "," << y;
        else
          ASSERT_EQ(got, want) << x << "," << y;
      }
  }
  // More colours than a GIF holds are refused, not written wrongly.
  QImage many(20, 20, QImage::Format_ARGB32);
  for (int i = 0; i < 400; ++i) many.setPixel(i % 20, i / 20, qRgb(i % 256, i / 256, 9));
  EXPECT_FALSE(orvalis::picturegen::writeGif(many, dir.filePath("many.gif")));
}

}  // namespace
