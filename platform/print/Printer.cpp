/*
 * Keeps what the printers have in common (scale, font, pen, current point and the state of the
 * job) and leaves the marks themselves to drawText, drawLine and the like. The first mark or new
 * page opens the job through ensureJobOpen; paper and orientation can change only before that.
 * endDoc finishes the job, killDoc or a fatal error aborts it, and a mark after either throws.
 * Callers give positions in the current scale, which deviceX and deviceY turn into device pixels
 * and textWidth and textHeight apply in reverse.
 */
#include "print/Printer.h"

#include <cmath>

#include "print/PaperSizes.h"

namespace orvalis::print {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// Pictures carry no size of their own on paper: their pixels count at the
// screen's customary 96 to the inch.
constexpr double kPicturePixelsPerInch = 96.0;

}  // namespace

Rgb toRgb(Colour colour) {
  if (colour < 0) {
    // A system colour: its low byte names it. Backgrounds and faces print
    // white, everything else (texts, frames) black.
    switch (colour & 0xFF) {
      case 5:   // window background
      case 15:  // button face
      case 14:  // highlighted text
      case 20:  // 3-D highlight
        return Rgb{255, 255, 255};
      default:
        return Rgb{0, 0, 0};
    }
  }
  // Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
  return Rgb{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

std::string asPrintedNumber(std::string_view digits) {
  std::string text;
  // The leading blank stands where a minus sign would: "5" becomes " 5 " and "-5" becomes "-5 ".
  if (digits.empty() || digits.front() != '-') text += ' ';
  text += digits;
  text += ' ';
  return text;
}

Printer::Printer() = default;

Printer::~Printer() = default;

void Printer::initialisePage() {
  // A device that refuses letter paper keeps a paper of its own; the page is
  // then what it says it has.
  applyPageSetup(paperCode_, orientation_);
  geometry_ = pageGeometry();
  resetDefaultScale();
}

void Printer::abandonOpenJob() {
  if (state_ == JobState::Open) failJob();
}

void Printer::resetDefaultScale() {
  // A scale the caller has set survives a change of paper or orientation; only the default one
  // follows the page.
  if (userScale_) return;
  scaleLeft_ = 0;
  scaleTop_ = 0;
  // The default unit is the twip: 2400 printable pixels at 300 to the inch make a width of 11520.
  scaleWidth_ = geometry_.printableWidth * kTwipsPerInch / geometry_.resolution;
  scaleHeight_ = geometry_.printableHeight * kTwipsPerInch / geometry_.resolution;
}

bool Printer::setPaperSize(int code) {
  if (state_ != JobState::NotStarted) return false;
  if (!paperSizeForCode(code)) return false;
  if (!applyPageSetup(code, orientation_)) {
    // The refused call may have left the device partly changed, so the old setup is applied again.
    // paperCode_ still holds the old code, as it is written only after success.
    applyPageSetup(paperCode_, orientation_);
    return false;
  }
  paperCode_ = code;
  geometry_ = pageGeometry();
  resetDefaultScale();
  return true;
}

bool Printer::setOrientation(Orientation orientation) {
  if (state_ != JobState::NotStarted) return false;
  if (!applyPageSetup(paperCode_, orientation)) {
    applyPageSetup(paperCode_, orientation_);
    return false;
  }
  orientation_ = orientation;
  geometry_ = pageGeometry();
  resetDefaultScale();
  return true;
}

void Printer::setScale(double left, double top, double width, double height) {
  // deviceX and deviceY divide by these, so zero is refused. Negative values pass and turn the
  // axis round: with top 100 and height -100, y = 100 is the top edge and y = 0 the bottom.
  if (width == 0 || height == 0 || !std::isfinite(width) || !std::isfinite(height)) {
    throw PrintError("Invalid property value", PrintError::kInvalidValueNumber);
  }
  userScale_ = true;
  scaleLeft_ = left;
  scaleTop_ = top;
  scaleWidth_ = width;
  scaleHeight_ = height;
}

void Printer::setScaleWidth(double width) { setScale(scaleLeft_, scaleTop_, width, scaleHeight_); }
void Printer::setScaleHeight(double height) { setScale(scaleLeft_, scaleTop_, scaleWidth_, height); }

void Printer::setFont(const Font& font) {
  // Goes first because it may throw; the old font then stays whole.
  setFontSize(font.size);
  font_ = font;
}

void Printer::setFontSize(double points) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(points > 0) || points > 2048) throw PrintError("Invalid property value", PrintError::kInvalidValueNumber);
  font_.size = points;
}

void Printer::setDrawWidth(int pixels) {
  if (pixels < 1 || pixels > 32767) throw PrintError("Invalid property value", PrintError::kInvalidValueNumber);
  drawWidth_ = pixels;
}

double Printer::deviceX(double x) const {
  // With left 0, width 11520 and 2400 printable pixels, x = 1440 comes out at pixel 300.
  return (x - scaleLeft_) * geometry_.printableWidth / scaleWidth_;
}

double Printer::deviceY(double y) const {
  return (y - scaleTop_) * geometry_.printableHeight / scaleHeight_;
}

double Printer::textWidth(std::string_view text) const {
  return measureText(font_, text).width * scaleWidth_ / geometry_.printableWidth;
}

double Printer::textHeight(std::string_view text) const {
  // A length, so the scale's origin plays no part. Under a negative scale height the result is
  // negative too, which keeps print moving down the page.
  return measureText(font_, text).height * scaleHeight_ / geometry_.printableHeight;
}

void Printer::ensureJobOpen() {
  if (state_ == JobState::Open) return;
  if (state_ == JobState::Ended || state_ == JobState::Aborted) {
    throw PrintError("The print job has already ended", PrintError::kPrinterErrorNumber);
  }
  // The state becomes Open only once startJob has returned, so a failed start ends as Aborted
  // without abortJob being called for a job that never opened.
  try {
    startJob();
  } catch (const PrintError&) {
    failJob();
    throw;
  }
  state_ = JobState::Open;
  pageCount_ = 1;
}

void Printer::failJob() {
  if (state_ == JobState::Ended || state_ == JobState::Aborted) return;
  bool wasOpen = state_ == JobState::Open;
  // Set before abortJob runs, so a further call to failJob returns at once and the job is not
  // aborted twice.
  state_ = JobState::Aborted;
  if (wasOpen) {
    try {
      abortJob();
    } catch (...) {
      // The job is gone either way.
    }
  }
}

// Runs one drawing call with the job open. The error is passed on in either case, but the job is
// aborted only when the error says it is lost; otherwise the caller may go on printing.
template <typename Mark>
void Printer::mark(Mark&& doMark) {
  ensureJobOpen();
  try {
    doMark();
  } catch (const PrintError& error) {
    if (error.jobLost()) failJob();
    throw;
  }
}

Pen Printer::currentPen(Colour colour) const {
  Pen pen;
  pen.colour = colour;
  pen.width = drawWidth_;
  pen.style = drawStyle_;
  // Dashes and dots apply only to a pen one pixel wide; a wider one draws solid unless it is
  // invisible.
  if (drawWidth_ > 1 && drawStyle_ != LineStyle::Invisible) pen.style = LineStyle::Solid;
  pen.mode = drawMode_;
  return pen;
}

void Printer::print(std::string_view text) {
  mark([&] { drawText(currentX_, currentY_, text, font_, foreColour_); });
  // Measured on an empty text, so the step down does not depend on what was printed, and printing
  // an empty text still advances.
  double lineHeight = textHeight(std::string_view());
  currentX_ = scaleLeft_;
  currentY_ += lineHeight;
}

void Printer::printOnLine(std::string_view text) {
  mark([&] { drawText(currentX_, currentY_, text, font_, foreColour_); });
  currentX_ += textWidth(text);
}

void Printer::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, foreColour_); }

void Printer::line(double x1, double y1, double x2, double y2, Colour colour) {
  mark([&] { drawLine(x1, y1, x2, y2, currentPen(colour)); });
  moveTo(x2, y2);
}

void Printer::box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, foreColour_); }

void Printer::box(double x1, double y1, double x2, double y2, Colour colour) {
  mark([&] { drawBox(x1, y1, x2, y2, currentPen(colour), std::nullopt); });
  moveTo(x2, y2);
}

void Printer::filledBox(double x1, double y1, double x2, double y2) { filledBox(x1, y1, x2, y2, foreColour_); }

void Printer::filledBox(double x1, double y1, double x2, double y2, Colour colour) {
  // One colour serves for both outline and filling; box passes nullopt for no filling.
  mark([&] { drawBox(x1, y1, x2, y2, currentPen(colour), colour); });
  moveTo(x2, y2);
}

std::optional<std::pair<double, double>> Printer::pictureExtent(const std::string& path) {
  std::optional<PictureSize> size = loadPicture(path);
  if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
  // A picture 96 pixels wide becomes 300 device pixels at 300 to the inch, which is 1440 units,
  // one inch, in the default scale.
  double widthPixels = size->width * geometry_.resolution / kPicturePixelsPerInch;
  double heightPixels = size->height * geometry_.resolution / kPicturePixelsPerInch;
  return std::make_pair(widthPixels * scaleWidth_ / geometry_.printableWidth,
                        heightPixels * scaleHeight_ / geometry_.printableHeight);
}

bool Printer::paintPicture(const std::string& path, double x, double y) {
  std::optional<std::pair<double, double>> extent = pictureExtent(path);
  // Checked before mark, so a picture that cannot be loaded does not open a job.
  if (!extent) return false;
  mark([&] { drawPicture(path, x, y, extent->first, extent->second); });
  return true;
}

bool Printer::paintPicture(const std::string& path, double x, double y, double width, double height) {
  std::optional<PictureSize> size = loadPicture(path);
  if (!size || size->width <= 0 || size->height <= 0) return false;
  mark([&] { drawPicture(path, x, y, width, height); });
  return true;
}

void Printer::newPage() {
  ensureJobOpen();
  try {
    beginNextPage();
  } catch (const PrintError&) {
    // Unlike a failed mark, a failed page change ends the job whatever jobLost says.
    failJob();
    throw;
  }
  ++pageCount_;
  moveTo(scaleLeft_, scaleTop_);
}

void Printer::endDoc() {
  if (state_ == JobState::Ended || state_ == JobState::Aborted) return;
  // Nothing was printed, so there is no device job to finish; later marks are still refused.
  if (state_ == JobState::NotStarted) {
    state_ = JobState::Ended;
    return;
  }
  try {
    finishJob();
  } catch (const PrintError&) {
    failJob();
    throw;
  }
  state_ = JobState::Ended;
}

void Printer::killDoc() { failJob(); state_ = JobState::Aborted; }

std::string reportSavedMessage(const Printer& printer) {
  std::string file = printer.outputFile();
  // Also the case for a PDF whose job has not finished, so no message names a file that is not
  // there yet.
  if (file.empty()) return std::string();
  return "The report was saved as " + file;
}

}  // namespace orvalis::print
