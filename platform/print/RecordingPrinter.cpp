/*
 * Turns each drawing call and job step into a RecordedOperation appended to one shared log, which
 * describe() and transcript() render as text. Marks (text, lines, boxes, pictures) go through
 * record(), which stamps the page and may throw instead of logging; job and page-setup steps are
 * appended directly, so an injected failure cannot stop them. Page setup must have run before text
 * is measured, because measureText() takes its resolution from the geometry set there, and the
 * constructor sees to that through initialisePage(). Pictures are only measured, through a cache
 * that lasts as long as the printer.
 */
#include "print/RecordingPrinter.h"

#include <sstream>

#include "decimal/DecimalText.h"
#include "print/PaperSizes.h"
#include "print/PictureFile.h"

namespace orvalis::print {

namespace {

// Characters, not bytes: a UTF-8 text counts one per code point.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so only the first byte of
    // each character counts. The two bytes C3 A9 (é) give 1.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Shortest form of a coordinate at four decimals, so that logs compare as text: 12.5000 becomes
// 12.5, and 300.0000 loses its zeros and then its point. Stripping zeros relies on the decimals
// being there; a bare 300 would shrink to 3.
std::string number(double value) {
  std::string text = decimal::format(value, 'f', 4);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.00001 rounds to -0.0000 and is stripped to -0; it must read the
  // same as a true zero.
  if (text == "-0") text = "0";
  return text;
}

std::string point(double x, double y) { return "(" + number(x) + "," + number(y) + ")"; }

const char* styleName(LineStyle style) {
  switch (style) {
    case LineStyle::Solid: return "solid";
    case LineStyle::Dash: return "dash";
    case LineStyle::Dot: return "dot";
    case LineStyle::DashDot: return "dashdot";
    case LineStyle::DashDotDot: return "dashdotdot";
    case LineStyle::Invisible: return "invisible";
  }
  // Reached only by a value outside the listed styles. With no default label, compilers can warn
  // when a new style is left out of the switch.
  return "?";
}

std::string penText(const Pen& pen) {
  std::string text = "width " + std::to_string(pen.width) + " " + styleName(pen.style);
  // Black is left out here and in describe(), so a colour appears in the log only when it differs
  // from the default.
  if (pen.colour != kBlack) text += " colour " + std::to_string(pen.colour);
  if (pen.mode == DrawMode::NoOp) text += " no-mark";
  return text;
}

}  // namespace

// The text depends on the kind, and only the fields that kind uses are printed. The page number is
// shown for NewPage alone; to check the page of a mark, read its page field.
std::string RecordedOperation::describe() const {
  std::ostringstream out;
  switch (kind) {
    case Kind::Paper: out << "paper " << value; break;
    case Kind::Orientation: out << "orientation " << (value == int(Orientation::Landscape) ? "landscape" : "portrait"); break;
    case Kind::StartJob: out << "start job"; break;
    case Kind::Text:
      out << "text " << point(x1, y1) << " \"" << text << "\" " << font.name << " " << number(font.size) << "pt";
      if (font.bold) out << " bold";
      if (font.italic) out << " italic";
      if (font.underline) out << " underline";
      if (colour != kBlack) out << " colour " << colour;
      break;
    case Kind::Line: out << "line " << point(x1, y1) << "-" << point(x2, y2) << " " << penText(pen); break;
    case Kind::Box:
      out << "box " << point(x1, y1) << "-" << point(x2, y2)
          << " " << penText(pen);
      // Tests whether a fill was given, not its value, so a fill of colour 0 is still written.
      if (fill) out << " filled " << *fill;
      break;
    case Kind::Picture:
      // The log stores the far corner, so the size is worked back from it. Any small
      // floating-point residue of that subtraction disappears at four decimals.
      out << "picture \"" << text << "\" " << point(x1, y1) << " " << number(x2 - x1) << "x" << number(y2 - y1);
      break;
    case Kind::NewPage: out << "new page " << page; break;
    case Kind::EndDoc: out << "end job"; break;
    case Kind::KillDoc: out << "abort job"; break;
  }
  return out.str();
}

// Called from this constructor and not the base one, because virtual calls reach this class's
// overrides only once its own members exist.
RecordingPrinter::RecordingPrinter() { initialisePage(); }

// Must happen here: by the time the base destructor runs, the log and the overrides that write to
// it are gone.
RecordingPrinter::~RecordingPrinter() { abandonOpenJob(); }

// Returns copies, so the result stays valid after clearLog() or further drawing.
std::vector<RecordedOperation> RecordingPrinter::operationsOf(RecordedOperation::Kind kind) const {
  std::vector<RecordedOperation> found;
  for (const RecordedOperation& operation : operations_) {
    if (operation.kind == kind) found.push_back(operation);
  }
  return found;
}

std::string RecordingPrinter::transcript() const {
  std::string text;
  for (const RecordedOperation& operation : operations_) text += operation.describe() + "\n";
  return text;
}

// Replaces any earlier predicate and stays in force through clearLog(). Passing an empty function
// turns failures off, since record() tests for one first.
void RecordingPrinter::failWhen(std::function<bool(const RecordedOperation&)> predicate, std::string description,
                                bool jobLost) {
  failWhen_ = std::move(predicate);
  failDescription_ = std::move(description);
  failLosesJob_ = jobLost;
}

int RecordingPrinter::pictureLoads(const std::string& path) const {
  // Looks up without inserting, so asking about a path that was never loaded gives 0 and leaves
  // the map as it was.
  auto found = pictureLoads_.find(path);
  return found == pictureLoads_.end() ? 0 : found->second;
}

void RecordingPrinter::record(RecordedOperation operation) {
  operation.page = pageCount();
  // The page is set before the predicate runs, so a test can fail marks on a chosen page. The
  // throw comes before the append, so a failed mark never shows in the log.
  if (failWhen_ && failWhen_(operation)) throw PrintError(failDescription_, PrintError::kPrinterErrorNumber, failLosesJob_);
  operations_.push_back(std::move(operation));
}

bool RecordingPrinter::applyPageSetup(int paperCode, Orientation orientation) {
  std::optional<PaperSize> paper = paperSizeForCode(paperCode);
  // An unknown paper code is refused before anything changes: geometry, log and remembered
  // settings stay as they were.
  if (!paper) return false;
  geometry_ = nominalPageGeometry(*paper, orientation);
  // The page every printer starts with is not logged; the report's own
  // set-up steps are.
  if (initialised_ && paperCode != loggedPaper_) {
    RecordedOperation step;
    step.kind = RecordedOperation::Kind::Paper;
    step.value = paperCode;
    operations_.push_back(step);
  }
  // Compared separately from the paper, so changing both logs two steps, paper first, and
  // repeating the current setting logs none.
  if (initialised_ && orientation != loggedOrientation_) {
    RecordedOperation step;
    step.kind = RecordedOperation::Kind::Orientation;
    step.value = int(orientation);
    operations_.push_back(step);
  }
  // Remembered even on the unlogged first call, as the baseline for later comparisons. clearLog()
  // does not reset it, so repeating the same set-up after a clear still logs nothing.
  loggedPaper_ = paperCode;
  loggedOrientation_ = orientation;
  initialised_ = true;
  return true;
}

TextExtent RecordingPrinter::measureText(const Font& font, std::string_view text) const {
  // Points are 1/72 inch. At 300 pixels to the inch, the 4 characters of "No: " at 8pt measure 4 x
  // 0.6 x 8 x 300/72 = 80 pixels wide and 1.2 x 8 x 300/72 = 40 high. Font name and bold make no
  // difference.
  double pixelsPerPoint = geometry_.resolution / 72.0;
  return TextExtent{characterCount(text) * kCharacterWidthEm * font.size * pixelsPerPoint,
                    kLineHeightEm * font.size * pixelsPerPoint};
}

std::optional<PictureSize> RecordingPrinter::loadPicture(const std::string& path) {
  auto found = pictures_.find(path);
  if (found != pictures_.end()) return found->second;
  // Counted before the read, so a failed attempt counts as well.
  ++pictureLoads_[path];
  std::optional<PictureSize> size = readPictureSize(path);
  // A failed read is stored too, as an empty size, so a missing file is tried once and a file that
  // changes later is not read again.
  pictures_.emplace(path, size);
  return size;
}

void RecordingPrinter::startJob() {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::StartJob;
  operations_.push_back(operation);
}

void RecordingPrinter::drawText(double x, double y, std::string_view text, const Font& font, Colour colour) {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::Text;
  operation.x1 = x;
  operation.y1 = y;
  // The entry needs its own copy, because the view may point into a buffer that ends with the
  // call.
  operation.text = std::string(text);
  operation.font = font;
  operation.colour = colour;
  record(std::move(operation));
}

namespace {

// A line or a box outline from (x1, y1) to (x2, y2), logged in its pen's colour.
RecordedOperation strokedShape(RecordedOperation::Kind kind, double x1, double y1, double x2, double y2,
                               const Pen& pen) {
  RecordedOperation operation;
  operation.kind = kind;
  operation.x1 = x1;
  operation.y1 = y1;
  operation.x2 = x2;
  operation.y2 = y2;
  operation.pen = pen;
  // The pen's colour is repeated here so that a predicate or test can check colour the same way
  // for text and shapes; describe() takes it from the pen.
  operation.colour = pen.colour;
  return operation;
}

}  // namespace

void RecordingPrinter::drawLine(double x1, double y1, double x2, double y2, const Pen& pen) {
  record(strokedShape(RecordedOperation::Kind::Line, x1, y1, x2, y2, pen));
}

void RecordingPrinter::drawBox(double x1, double y1, double x2, double y2, const Pen& pen, std::optional<Colour> fill) {
  RecordedOperation operation = strokedShape(RecordedOperation::Kind::Box, x1, y1, x2, y2, pen);
  operation.fill = fill;
  record(std::move(operation));
}

void RecordingPrinter::drawPicture(const std::string& path, double x, double y, double width, double height) {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::Picture;
  operation.text = path;
  operation.x1 = x;
  operation.y1 = y;
  // Stored as a corner, like lines and boxes: x 100 with width 50 gives x2 150.
  operation.x2 = x + width;
  operation.y2 = y + height;
  record(std::move(operation));
}

void RecordingPrinter::beginNextPage() {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::NewPage;
  // Numbered as the page about to open: while pageCount() is 1 the entry reads "new page 2".
  operation.page = pageCount() + 1;
  operations_.push_back(operation);
}

void RecordingPrinter::finishJob() {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::EndDoc;
  operation.page = pageCount();
  operations_.push_back(operation);
}

// Marks logged before the abort stay in the log, followed by this entry.
void RecordingPrinter::abortJob() {
  RecordedOperation operation;
  operation.kind = RecordedOperation::Kind::KillDoc;
  operation.page = pageCount();
  operations_.push_back(operation);
}

}  // namespace orvalis::print
