// Draws every picture and cursor file the program loads from its pictures
// folder: audiogram symbols, curve numbers, curve labels, the audiogram
// cross-hair and the tool bar pictures for desktops without an icon theme.
// Glyphs are drawn from strokes, so the result is the same on every machine.
// Usage: orvalis_picturegen <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GifWriter.h"
#include "ToolBarIcons.h"

namespace {

using Stroke = std::vector<QPointF>;

// A glyph in a 10 x 14 unit box: polylines, and ellipses given as boxes.
struct Glyph {
  std::vector<Stroke> strokes;
  std::vector<QRectF> ellipses;
  std::vector<QPointF> dots;
};

const std::map<char, Glyph>& glyphs() {
  static const std::map<char, Glyph> table = {
      {'0', {{{{0, 0}, {10, 0}, {10, 14}, {0, 14}, {0, 0}}}}},
      {'1', {{{{5, 0}, {5, 14}}, {{2, 3}, {5, 0}}}}},
      {'2', {{{{0, 0}, {10, 0}, {10, 7}, {0, 7}, {0, 14}, {10, 14}}}}},
      {'3', {{{{0, 0}, {10, 0}, {10, 14}, {0, 14}}, {{2, 7}, {10, 7}}}}},
      {'4', {{{{0, 0}, {0, 7}, {10, 7}}, {{10, 0}, {10, 14}}}}},
      {'5', {{{{10, 0}, {0, 0}, {0, 7}, {10, 7}, {10, 14}, {0, 14}}}}},
      {'6', {{{{10, 0}, {0, 0}, {0, 14}, {10, 14}, {10, 7}, {0, 7}}}}},
      {'7', {{{{0, 0}, {10, 0}, {4, 14}}}}},
      {'8', {{{{0, 0}, {10, 0}, {10, 14}, {0, 14}, {0, 0}}, {{0, 7}, {10, 7}}}}},
      {'9', {{{{10, 7}, {0, 7}, {0, 0}, {10, 0}, {10, 14}, {0, 14}}}}},
      {'A', {{{{0, 14}, {5, 0}, {10, 14}}, {{2, 9}, {8, 9}}}}},
      {'S', {{{{10, 0}, {0, 0}, {0, 7}, {10, 7}, {10, 14}, {0, 14}}}}},
      {'T', {{{{0, 0}, {10, 0}}, {{5, 0}, {5, 14}}}}},
      {'N', {{{{0, 14}, {0, 0}, {10, 14}, {10, 0}}}}},
      {'U', {{{{0, 0}, {0, 14}, {10, 14}, {10, 0}}}}},
      {'R', {{{{0, 14}, {0, 0}, {10, 0}, {10, 7}, {0, 7}, {10, 14}}}}},
      {'L', {{{{0, 0}, {0, 14}, {10, 14}}}}},
      {'X', {{{{0, 1}, {10, 13}}, {{10, 1}, {0, 13}}}}},
      {'O', {{}, {QRectF(0, 1, 10, 12)}}},
      {'o', {{}, {QRectF(0, 1, 10, 12)}, {QPointF(5, 7)}}},  // circle with a centre dot
      {'<', {{{{10, 0}, {0, 7}, {10, 14}}}}},
      {'>', {{{{0, 0}, {10, 7}, {0, 14}}}}},
      {'[', {{{{8, 0}, {2, 0}, {2, 14}, {8, 14}}}}},
      {']', {{{{2, 0}, {8, 0}, {8, 14}, {2, 14}}}}},
      {'^', {{{{5, 1}, {10, 13}, {0, 13}, {5, 1}}}}},          // triangle
      {'#', {{{{1, 2}, {9, 2}, {9, 12}, {1, 12}, {1, 2}}}}},  // square
      {'d', {{{{5, 0}, {10, 7}, {5, 14}, {0, 7}, {5, 0}}}}},  // diamond
      {'*', {{{{5, 0}, {5, 14}}, {{0, 7}, {10, 7}}, {{1, 2}, {9, 12}}, {{9, 2}, {1, 12}}}}},
      {'-', {{{{0, 7}, {10, 7}}}}},
      {'_', {{{{0, 14}, {10, 14}}}}},
      {'+', {{{{5, 2}, {5, 12}}, {{0, 7}, {10, 7}}}}},
      // No response: an arrow pointing down and outward, drawn over a symbol:
      // down-left for the right ear, down-right for the left ear.
      {'v', {{{{5, 9}, {0, 14}}, {{0, 10}, {0, 14}, {4, 14}}}}},
      {'w', {{{{5, 9}, {10, 14}}, {{10, 10}, {10, 14}, {6, 14}}}}},
      // The listening animation: a loudspeaker, and its sound going out in
      // one and two waves.
      {'k', {{{{0, 5}, {3, 5}, {6, 2}, {6, 12}, {3, 9}, {0, 9}, {0, 5}}}}},
      {'q', {{{{8, 4}, {9.5, 7}, {8, 10}}}}},
      {'p', {{{{10, 2}, {12, 7}, {10, 12}}}}},
  };
  return table;
}

// One picture file: cells drawn side by side; a cell holds one or more glyphs
// drawn over each other.
struct Picture {
  std::string file;
  std::vector<std::string> cells;
  QColor colour;
  bool bold = false;
  // A curve's mark: the letter a little smaller, between two short strokes
  // of the curve's line, in one square cell. Square, it paints as a marker
  // no wider than it is high, centred on its point even at the graph's
  // right edge, and fills the printed legend's square unsquashed.
  bool curveMark = false;
};

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kBlack(0, 0, 0), kGreen(0, 128, 0);

std::vector<Picture> pictures() {
  std::vector<Picture> list = {
      // Audiogram symbols, right ear red, left ear blue.
      {"OSymbol.bmp", {"O"}, kRed},
      {"XSymbol.bmp", {"X"}, kBlue},
      {"OSymbolRED.gif", {"O"}, kRed},
      {"XSymbolBLUE.gif", {"X"}, kBlue},
      {"ucgen.bmp", {"^"}, kRed},
      {"kare.bmp", {"#"}, kBlue},
      {"U.bmp", {"U"}, kBlack},
      {"U.gif", {"U"}, kBlack},
      {"URED.gif", {"U"}, kRed},
      {"UBLUE.gif", {"U"}, kBlue},
      {"kucuktur.bmp", {"<"}, kRed},
      {"Kucuktur.bmp", {"<"}, kRed},
      {"buyuktur.bmp", {">"}, kBlue},
      {"AidedR.bmp", {"A"}, kRed},
      {"AidedL.bmp", {"A"}, kBlue},
      {"UnAidedR.bmp", {"S"}, kRed},
      {"UnAidedL.bmp", {"S"}, kBlue},
      {"otherR.bmp", {"d"}, kRed},
      {"otherL.bmp", {"d"}, kBlue},
      {"AyirR.bmp", {"["}, kRed},
      {"AyirL.bmp", {"]"}, kBlue},
      {"TargetR.bmp", {"T"}, kRed},
      {"TargetL.bmp", {"T"}, kBlue},
      {"NoResp.bmp", {"v"}, kBlack},
      {"NOhtlAR.bmp", {"Ov"}, kRed},
      {"NOhtlBR.bmp", {"<v"}, kRed},
      {"NOhtlAL.bmp", {"Xw"}, kBlue},
      {"NOhtlBL.bmp", {">w"}, kBlue},
      {"NOMskAR.bmp", {"^v"}, kRed},
      {"NOMskBR.bmp", {"[v"}, kRed},
      {"NOMskAL.bmp", {"#w"}, kBlue},
      {"NOMskBL.bmp", {"]w"}, kBlue},
      // The speech spectrum's mark in the blue its curve and key have by
      // default, so that key, line and marks agree.
      {"LTASS.bmp", {"*"}, kBlue},
      {"NSymbol.bmp", {"N"}, kGreen},
      // The UK symbol set.
      {"British_AC_R.bmp", {"o"}, kRed},
      {"British_AC_L.bmp", {"X"}, kBlue},
      {"British_AC_R_RED.gif", {"o"}, kRed},
      {"British_AC_L_BLUE.gif", {"X"}, kBlue},
      {"British_UL_R.bmp", {"U_"}, kRed},
      {"British_UL_L.bmp", {"U_"}, kBlue},
      {"British_UL_R_RED.gif", {"U_"}, kRed},
      {"British_UL_L_BLUE.gif", {"U_"}, kBlue},
      {"British_BC_R.bmp", {"^"}, kRed},
      {"British_BC_L.bmp", {"^"}, kBlue},
      // Labels of the ANSI session's three curves.
      {"ANSI_OSPL90Crv.bmp", {"O"}, kBlack, false, true},
      {"ANSI_RESPCrv.bmp", {"R"}, kBlack, false, true},
      {"ANSI_SPLITSCrv.bmp", {"S"}, kBlack, false, true},
      // Frames of the listening animation.
      {"listen1.bmp", {"k"}, kBlack},
      {"listen2.bmp", {"kq"}, kBlack},
      {"listen3.bmp", {"kqp"}, kBlack},
      // Curve slot 1's number has always been a GIF.
      {"Num1.gif", {"1"}, kBlack},
  };
  for (int n = 1; n <= 12; ++n) {
    std::string digits = std::to_string(n);
    std::vector<std::string> cells;
    for (char c : digits) cells.emplace_back(1, c);
    list.push_back({"Num" + digits + ".bmp", cells, kBlack});
  }
  for (int n = 1; n <= 5; ++n)
    list.push_back({"Num" + std::to_string(n) + "Bold.bmp", {std::to_string(n)}, kBlack, true});
  return list;
}

QImage draw(const Picture& picture) {
  const int cellWidth = 16, height = 16;
  int width = cellWidth * static_cast<int>(picture.cells.size());
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(picture.colour);
  pen.setWidthF(picture.bold ? 2.6 : 1.2);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (picture.curveMark) {
    painter.drawLine(QPointF(0, 8), QPointF(2, 8));
    painter.drawLine(QPointF(14, 8), QPointF(16, 8));
  }
  for (std::size_t c = 0; c < picture.cells.size(); ++c) {
    // The 10 x 14 box sits in the middle of its 16 x 16 cell; a curve mark's
    // letter is 8 x 11 in the middle, room left for its strokes.
    QTransform place;
    if (picture.curveMark) {
      place.translate(4, 2.4);
      place.scale(0.8, 0.8);
    } else {
      place.translate(cellWidth * static_cast<double>(c) + 3, 1);
    }
    painter.setTransform(place);
    for (char g : picture.cells[c]) {
      const Glyph& glyph = glyphs().at(g);
      for (const Stroke& stroke : glyph.strokes) painter.drawPolyline(stroke.data(), static_cast<int>(stroke.size()));
      for (const QRectF& box : glyph.ellipses) painter.drawEllipse(box);
      for (const QPointF& dot : glyph.dots) painter.drawRect(QRectF(dot.x() - 0.5, dot.y() - 0.5, 1, 1));
    }
  }
  painter.end();
  return image;
}

// Bitmaps have no transparency: their background is white.
bool writeBmp(const QImage& image, const QString& path) {
  QImage opaque(image.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter painter(&opaque);
  painter.drawImage(0, 0, image);
  painter.end();
  return opaque.save(path, "BMP");
}

void put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The audiogram cross-hair: a 32 x 32 Windows cursor file with its hot spot at
// the centre, a black cross with a white outline, the rest transparent.
bool writeCrossCursor(const QString& path) {
  const int size = 32, hot = 16;
  auto black = [&](int x, int y) { return (x == hot && y != hot) || (y == hot && x != hot); };
  auto white = [&](int x, int y) {
    return !black(x, y) && ((std::abs(x - hot) == 1 && y != hot) || (std::abs(y - hot) == 1 && x != hot));
  };
  QByteArray colour, mask;
  for (int row = size - 1; row >= 0; --row) {  // bottom-up rows
    quint32 maskBits = 0;
    for (int x = 0; x < size; ++x) {
      bool opaque = black(x, row) || white(x, row);
      quint8 v = white(x, row) ? 255 : 0;
      colour.append(static_cast<char>(v));
      colour.append(static_cast<char>(v));
      colour.append(static_cast<char>(v));
      colour.append(static_cast<char>(opaque ? 255 : 0));
      if (!opaque) maskBits |= 1u << (31 - x);
    }
    for (int i = 3; i >= 0; --i) mask.append(static_cast<char>((maskBits >> (8 * i)) & 0xFF));
  }
  QByteArray image;
  put32(image, 40);          // header size
  put32(image, size);        // width
  put32(image, size * 2);    // height of colour and mask together
  put16(image, 1);           // planes
  put16(image, 32);          // bits per pixel
  put32(image, 0);           // no compression
  put32(image, static_cast<quint32>(colour.size() + mask.size()));
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  image.append(colour);
  image.append(mask);

  QByteArray out;
  put16(out, 0);  // reserved
  put16(out, 2);  // cursor
  put16(out, 1);  // one image
  out.append(static_cast<char>(size));
  out.append(static_cast<char>(size));
  out.append('\0');  // colour count
  out.append('\0');  // reserved
  put16(out, hot);   // hot spot x
  put16(out, hot);   // hot spot y
  put32(out, static_cast<quint32>(image.size()));
  put32(out, 6 + 16);  // offset of the image
  out.append(image);

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(out) == out.size();
}

bool readsBack(const QString& path, QSize expected) {
  QImageReader reader(path);
  QImage image = reader.read();
  return !image.isNull() && image.size() == expected;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  int failures = 0;
  for (const Picture& picture : pictures()) {
    QString path = folder.filePath(QString::fromStdString(picture.file));
    QImage image = draw(picture);
    bool ok = path.endsWith(".gif") ? orvalis::picturegen::writeGif(image, path) : writeBmp(image, path);
    if (!ok || !readsBack(path, image.size())) {
      std::fprintf(stderr, "picture %s could not be written\n", picture.file.c_str());
      ++failures;
    }
  }
  QString cursor = folder.filePath("H_CROSS.cur");
  if (!writeCrossCursor(cursor) || !readsBack(cursor, QSize(32, 32))) {
    std::fprintf(stderr, "cursor H_CROSS.cur could not be written\n");
    ++failures;
  }
  if (const int missing = orvalis::picturegen::writeToolBarIcons(QDir(folder.filePath("toolbar")))) {
    std::fprintf(stderr, "%d tool bar pictures could not be written\n", missing);
    failures += missing;
  }
  return failures == 0 ? 0 : 1;
}
