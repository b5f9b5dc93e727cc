#include "print/QtPagePrinter.h"

#include "print/FontFamilies.h"
#include "print/NamedPicture.h"

#include <QFontMetricsF>

#include <QPen>
#include <algorithm>

namespace orvalis::print {

namespace {

QColor qtColour(Colour colour) {
  Rgb rgb = toRgb(colour);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Control characters have no glyph on paper; they print as blanks.
QString printable(std::string_view text) {
  QString result = QString::fromUtf8(text.data(), qsizetype(text.size()));
  for (QChar& c : result) {
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  }
  return result;
}

}  // namespace

std::optional<QPageSize> qtPageSize(int paperCode) {
  switch (paperCode) {
    case 1: return QPageSize(QPageSize::Letter);
    case 3: return QPageSize(QPageSize::Tabloid);
    case 5: return QPageSize(QPageSize::Legal);
    case 7: return QPageSize(QPageSize::ExecutiveStandard);
    case 8: return QPageSize(QPageSize::A3);
    case 9: return QPageSize(QPageSize::A4);
    case 11: return QPageSize(QPageSize::A5);
    case 13: return QPageSize(QPageSize::JisB5);
    default: return std::nullopt;
  }
}

QFont QtPagePrinter::qtFont(const Font& font) const {
  QFont qfont;
  qfont.setFamilies(installedFamilies(QString::fromStdString(font.name)));
  qfont.setPointSizeF(font.size);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  // No ligatures: each character keeps its own glyph, as on the desktop's
  // printers, and a PDF's text reads back letter for letter ("fi" stays two
  // letters).
  qfont.setStyleStrategy(QFont::PreferNoShaping);
  return qfont;
}

// Every family declares the room a line of its type takes above and below
// the base line, and they differ: URW's families, made for PostScript,
// declare the box of every mark they hold, a fifth of a line more than their
// letters take, so that a page set in Nimbus Sans (the "Arial" of a machine
// with ghostscript's fonts) printed each line lower and ran each block of
// lines longer than the page was laid out for, onto its frames and off its
// paper; DejaVu Sans declares less than its accented capitals take, so that
// they met the descenders of the line above. A line is set as high as the
// letters of its family reach (the tallest and deepest of Latin-1, in its
// regular and its bold face: a line of the reports mixes both), with the
// family's own gap between lines, and never less than Arial's (a thirtieth
// of the size): the same as Arial's line for Liberation Sans, made to its
// measures. The letters are measured large, where no rounding to the
// device's pixels adds to them.
QtPagePrinter::LineBox QtPagePrinter::lineBox(const QFont& font, const QPaintDevice& device) const {
  const QString key = font.key() + QLatin1Char('@') + QString::number(device.logicalDpiY());
  auto found = lineBoxes_.find(key);
  if (found != lineBoxes_.end()) return found->second;
  constexpr int kLarge = 1000;
  double tallest = 0, deepest = 0;  // in ems
  for (const bool bold : {false, true}) {
    QFont large = font;
    large.setPixelSize(kLarge);
    large.setBold(bold);
    large.setUnderline(false);
    const QFontMetricsF letters(large);
    for (char16_t c = 0x21; c <= 0xFF; ++c) {
      if (c >= 0x7F && c <= 0xA0) continue;
      const QRectF ink = letters.boundingRect(QChar(c));
      tallest = std::max(tallest, -ink.top() / kLarge);
      deepest = std::max(deepest, ink.bottom() / kLarge);
    }
  }
  const QFontMetricsF metrics(font, &device);
  const double em = font.pointSizeF() > 0 ? font.pointSizeF() * device.logicalDpiY() / 72.0 : font.pixelSize();
  constexpr double kLeastGap = 1.0 / 30;
  LineBox box;
  box.ascent = tallest > 0 ? tallest * em : metrics.ascent();
  box.descent = deepest > 0 ? deepest * em : metrics.descent();
  box.leading = std::max(kLeastGap * em, metrics.lineSpacing() - metrics.ascent() - metrics.descent());
  return lineBoxes_.emplace(key, box).first->second;
}

const QtPagePrinter::Measures& QtPagePrinter::measuresOf(const Font& font) const {
  const auto key = std::make_tuple(font.name, font.size, font.bold, font.italic, font.underline);
  auto found = measures_.find(key);
  if (found == measures_.end()) {
    const QFont measured(qtFont(font), &measuringDevice());
    found = measures_.emplace(key, Measures{QFontMetricsF(measured), lineBox(measured, measuringDevice())}).first;
  }
  return found->second;
}

TextExtent QtPagePrinter::measureText(const Font& font, std::string_view text) const {
  const Measures& m = measuresOf(font);
  return TextExtent{m.metrics.horizontalAdvance(printable(text)), m.line.ascent + m.line.descent + m.line.leading};
}

std::optional<PictureSize> QtPagePrinter::loadPicture(const std::string& path) {
  auto found = images_.find(path);
  if (found == images_.end()) {
    QImage image = readNamedPicture(QString::fromStdString(path));
    if (!image.isNull() && !image.hasAlphaChannel()) {
      // Symbol bitmaps are drawn on white: their white is left out, so that
      // a marker never rubs out the curve lines or texts it stands over.
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int row = 0; row < image.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < image.width(); ++column)
          if ((pixels[column] & 0x00FFFFFFu) == 0x00FFFFFFu) pixels[column] = 0;
      }
    }
    found = images_.emplace(path, image).first;
  }
  if (found->second.isNull()) return std::nullopt;
  return PictureSize{found->second.width(), found->second.height()};
}

void QtPagePrinter::startJob() {
  if (!painter_.begin(&device())) {
    throw PrintError("The printer could not start the job (" + destination() + ")", PrintError::kPrinterErrorNumber,
                     true);
  }
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // Pictures on paper are symbols, logos and number pictures of a few
  // colours: kept exact, not recompressed as photographs (JPEG would blur
  // their edges and shift their colours).
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
}

void QtPagePrinter::drawText(double x, double y, std::string_view text, const Font& font, Colour colour) {
  if (text.empty()) return;
  QFont qfont = qtFont(font);
  painter_.setFont(qfont);
  painter_.setPen(QPen(qtColour(colour)));
  const LineBox box = lineBox(painter_.font(), *painter_.device());
  painter_.drawText(QPointF(deviceX(x), deviceY(y) + box.ascent), printable(text));
}

QPen QtPagePrinter::qtPen(const Pen& pen) const {
  QPen qpen(qtColour(pen.colour));
  qpen.setWidthF(std::max(1, pen.width));
  qpen.setJoinStyle(Qt::RoundJoin);
  qpen.setCapStyle(Qt::RoundCap);
  // The dash pattern counts in pen widths; at one pixel the dots would vanish
  // on a fine device, so they are sized to stay visible at any resolution.
  double unit = std::max(2.0, resolution() / 75.0) / qpen.widthF();
  switch (pen.style) {
    case LineStyle::Solid:
    case LineStyle::Invisible: break;
    case LineStyle::Dash: qpen.setDashPattern({3 * unit, 2 * unit}); qpen.setCapStyle(Qt::FlatCap); break;
    case LineStyle::Dot: qpen.setDashPattern({unit, unit}); qpen.setCapStyle(Qt::FlatCap); break;
    case LineStyle::DashDot:
      qpen.setDashPattern({3 * unit, unit, unit, unit});
      qpen.setCapStyle(Qt::FlatCap);
      break;
    case LineStyle::DashDotDot:
      qpen.setDashPattern({3 * unit, unit, unit, unit, unit, unit});
      qpen.setCapStyle(Qt::FlatCap);
      break;
  }
  return qpen;
}

void QtPagePrinter::drawLine(double x1, double y1, double x2, double y2, const Pen& pen) {
  if (pen.mode == DrawMode::NoOp || pen.style == LineStyle::Invisible) return;
  painter_.setPen(qtPen(pen));
  QPointF from(deviceX(x1), deviceY(y1));
  QPointF to(deviceX(x2), deviceY(y2));
  // A line that starts and ends at one point is a dot of the pen's width.
  if (from == to) {
    painter_.drawPoint(from);
  } else {
    painter_.drawLine(from, to);
  }
}

void QtPagePrinter::drawBox(double x1, double y1, double x2, double y2, const Pen& pen, std::optional<Colour> fill) {
  if (pen.mode == DrawMode::NoOp) return;
  QRectF rect = QRectF(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2))).normalized();
  if (fill) painter_.fillRect(rect, qtColour(*fill));
  if (pen.style == LineStyle::Invisible) return;
  painter_.setPen(qtPen(pen));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(rect);
}

void QtPagePrinter::drawPicture(const std::string& path, double x, double y, double width, double height) {
  auto found = images_.find(path);
  if (found == images_.end() || found->second.isNull()) return;
  QRectF target(QPointF(deviceX(x), deviceY(y)), QPointF(deviceX(x + width), deviceY(y + height)));
  painter_.drawImage(target.normalized(), found->second);
}

void QtPagePrinter::beginNextPage() {
  if (!device().newPage()) {
    throw PrintError("The printer could not begin a new page (" + destination() + ")",
                     PrintError::kPrinterErrorNumber, true);
  }
}

void QtPagePrinter::finishJob() {
  if (!painter_.end()) {
    throw PrintError("The printer could not finish the job (" + destination() + ")", PrintError::kPrinterErrorNumber,
                     true);
  }
  afterFinish();
}

void QtPagePrinter::abortJob() {
  beforeAbort();
  if (painter_.isActive()) painter_.end();
  afterAbort();
}

}  // namespace orvalis::print
