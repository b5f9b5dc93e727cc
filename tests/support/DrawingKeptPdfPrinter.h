// A PDF printer that also keeps what it drew: every text, line, box and
// picture with its coordinates in the report's scale and its page, as the
// recording printer logs them. A test reads one real page both ways: the
// PDF (its paper, the fonts of the machine's font set) and the drawing
// behind it (where each symbol and line was put, to a fraction of a point).
#pragma once

#include <string>
#include <vector>

#include "print/PdfFilePrinter.h"
#include "print/RecordingPrinter.h"

namespace orvalis::testing {

class DrawingKeptPdfPrinter : public print::PdfFilePrinter {
 public:
  // `kept` must outlive the printer; what it draws is added to it.
  DrawingKeptPdfPrinter(std::string path, std::string title, std::vector<print::RecordedOperation>& kept)
      : PdfFilePrinter(std::move(path), std::move(title)), kept_(kept) {}

 protected:
  void drawText(double x, double y, std::string_view text, const print::Font& font, print::Colour colour) override {
    print::RecordedOperation op = mark(print::RecordedOperation::Kind::Text, x, y, x, y);
    op.text = std::string(text);
    op.font = font;
    op.colour = colour;
    kept_.push_back(op);
    PdfFilePrinter::drawText(x, y, text, font, colour);
  }
  void drawLine(double x1, double y1, double x2, double y2, const print::Pen& pen) override {
    print::RecordedOperation op = mark(print::RecordedOperation::Kind::Line, x1, y1, x2, y2);
    op.pen = pen;
    op.colour = pen.colour;
    kept_.push_back(op);
    PdfFilePrinter::drawLine(x1, y1, x2, y2, pen);
  }
  void drawBox(double x1, double y1, double x2, double y2, const print::Pen& pen,
               std::optional<print::Colour> fill) override {
    print::RecordedOperation op = mark(print::RecordedOperation::Kind::Box, x1, y1, x2, y2);
    op.pen = pen;
    op.colour = pen.colour;
    op.fill = fill;
    kept_.push_back(op);
    PdfFilePrinter::drawBox(x1, y1, x2, y2, pen, fill);
  }
  void drawPicture(const std::string& path, double x, double y, double width, double height) override {
    print::RecordedOperation op = mark(print::RecordedOperation::Kind::Picture, x, y, x + width, y + height);
    op.text = path;
    kept_.push_back(op);
    PdfFilePrinter::drawPicture(path, x, y, width, height);
  }

 private:
  print::RecordedOperation mark(print::RecordedOperation::Kind kind, double x1, double y1, double x2, double y2) const {
    print::RecordedOperation op;
    op.kind = kind;
    op.page = pageCount();
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
  }

  std::vector<print::RecordedOperation>& kept_;
};

}  // namespace orvalis::testing
