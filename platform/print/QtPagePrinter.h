// What the system printer and the PDF file share: turning the printer's
// marks into QPainter calls on a paged Qt device, text metrics from the
// device's own fonts, and pictures decoded once per job.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "print/Printer.h"

namespace orvalis::print {

// The Qt page size of a paper code; nullopt for a code we do not know.
std::optional<QPageSize> qtPageSize(int paperCode);

class QtPagePrinter : public Printer {
 protected:
  QtPagePrinter() = default;

  // The device painted on; it must exist for the whole life of the object.
  virtual QPagedPaintDevice& device() = 0;
  virtual const QPaintDevice& measuringDevice() const = 0;
  // Steps of the device's own around the end of a job: before the painter
  // lets go of an abandoned job, after it has, and after a finished job.
  virtual void beforeAbort() {}
  virtual void afterAbort() {}
  virtual void afterFinish() {}

  TextExtent measureText(const Font& font, std::string_view text) const override;
  std::optional<PictureSize> loadPicture(const std::string& path) override;
  void startJob() override;
  void drawText(double x, double y, std::string_view text, const Font& font, Colour colour) override;
  void drawLine(double x1, double y1, double x2, double y2, const Pen& pen) override;
  void drawBox(double x1, double y1, double x2, double y2, const Pen& pen, std::optional<Colour> fill) override;
  void drawPicture(const std::string& path, double x, double y, double width, double height) override;
  void beginNextPage() override;
  void finishJob() override;
  void abortJob() override;

 private:
  // The room a line of a font takes on a device, in device pixels.
  struct LineBox {
    double ascent = 0, descent = 0, leading = 0;
  };
  LineBox lineBox(const QFont& font, const QPaintDevice& device) const;
  QFont qtFont(const Font& font) const;
  QPen qtPen(const Pen& pen) const;

  // A font's metrics on the measuring device and the room its line takes,
  // made once a job for each face, size and style the report measures in:
  // a report measures thousands of texts in a handful of fonts, and making
  // the font and its metrics anew took longer than measuring.
  struct Measures {
    QFontMetricsF metrics;
    LineBox line;
  };
  const Measures& measuresOf(const Font& font) const;

  QPainter painter_;
  std::map<std::string, QImage> images_;
  mutable std::map<QString, LineBox> lineBoxes_;
  mutable std::map<std::tuple<std::string, double, bool, bool, bool>, Measures> measures_;
};

}  // namespace orvalis::print
