// The page-addressed printer every report writes on. A report sets a user
// scale (1000 x 1000, or units that are square on the paper), moves a current
// position around, prints texts with or without ending the line, and draws
// lines, boxes and pictures in that scale. Fonts stay in points and line widths
// in device pixels whatever the scale, so a text is never stretched.
//
// The class keeps all of that state itself and hands each mark to a backend in
// scale units; backends (the system printer, a PDF file, the recording printer
// of the tests) only turn marks into ink. One object is one print job: it starts
// with the first mark or page, and ends with endDoc() or killDoc(). A job that
// is neither ended nor killed is aborted when the object goes away, so a failed
// report never leaves a job open.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace orvalis::print {

// red + 256 x green + 65536 x blue; values with the top bit set are the
// desktop's system colours.
using Colour = std::int32_t;
constexpr Colour rgb(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr Colour kBlack = 0;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kBlue = rgb(0, 0, 255);

// The printable red, green and blue of a colour; system colours become the
// colour they usually are on a page (text black, backgrounds white).
struct Rgb {
  int red = 0, green = 0, blue = 0;
};
Rgb toRgb(Colour colour);

enum class Orientation { Portrait = 1, Landscape = 2 };

// Line styles keep their customary numbers. Any style but solid and invisible
// draws solid when the line is wider than one pixel, as printers always did.
enum class LineStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Invisible = 5 };

// NoOp moves the pen without marking the page: lines and boxes drawn in it
// leave no ink but still move the current position to their end point.
enum class DrawMode { CopyPen, NoOp };

enum class JobState { NotStarted, Open, Ended, Aborted };

// A failure of a printer operation. `number` is the customary error number the
// reports show; `jobLost` says the device gave up (the job is then aborted and
// every later operation fails too).
class PrintError : public std::runtime_error {
 public:
  explicit PrintError(const std::string& description, int number = kPrinterErrorNumber, bool jobLost = false)
      : std::runtime_error(description), number_(number), jobLost_(jobLost) {}
  int number() const { return number_; }
  bool jobLost() const { return jobLost_; }

  static constexpr int kPrinterErrorNumber = 482;
  static constexpr int kOverflowNumber = 6;
  static constexpr int kInvalidValueNumber = 380;

 private:
  int number_;
  bool jobLost_;
};

struct Font {
  std::string name = "Arial";
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The pen a line or outline is drawn with, as the backend receives it.
struct Pen {
  Colour colour = kBlack;
  int width = 1;  // device pixels
  LineStyle style = LineStyle::Solid;  // already the effective style
  DrawMode mode = DrawMode::CopyPen;
};

// A text's extent in device pixels.
struct TextExtent {
  double width = 0;
  double height = 0;
};

// A picture's size in its own pixels.
struct PictureSize {
  int width = 0;
  int height = 0;
};

// What a backend's page offers for the paper and orientation in force.
struct PageGeometry {
  int resolution = 300;        // device pixels per inch
  double printableWidth = 0;   // device pixels
  double printableHeight = 0;  // device pixels
  double pageWidthTwips = 0;   // the whole sheet, 1440 twips to the inch
  double pageHeightTwips = 0;
};

class Printer {
 public:
  virtual ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // ---- Paper and orientation: effective before the job starts; once the
  // first page has begun they are refused (false) and the page stays as it is.
  // Paper codes are the customary ones (1 letter, 9 A4; see PaperSizes.h).
  bool setPaperSize(int code);
  int paperSize() const { return paperCode_; }
  bool setOrientation(Orientation orientation);
  Orientation orientation() const { return orientation_; }
  // The sheet's size in twips for the paper and orientation in force.
  double pageWidth() const { return geometry_.pageWidthTwips; }
  double pageHeight() const { return geometry_.pageHeightTwips; }
  // Device pixels per inch: what a line width of 1 is measured in.
  int resolution() const { return geometry_.resolution; }

  // ---- The user scale over the printable area. Until a report sets one, the
  // area is measured in twips from its top-left corner.
  void setScale(double left, double top, double width, double height);
  void setScaleWidth(double width);
  void setScaleHeight(double height);
  double scaleLeft() const { return scaleLeft_; }
  double scaleTop() const { return scaleTop_; }
  double scaleWidth() const { return scaleWidth_; }
  double scaleHeight() const { return scaleHeight_; }

  // ---- The current position, in scale units: where the next text's top-left
  // corner goes and where the last line ended.
  double currentX() const { return currentX_; }
  double currentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }
  void moveTo(double x, double y) {
    currentX_ = x;
    currentY_ = y;
  }

  // ---- Font (sizes in points, whatever the scale).
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  void setFontSize(double points);
  void setFontBold(bool on) { font_.bold = on; }
  void setFontItalic(bool on) { font_.italic = on; }

  // ---- Colours, pen and drawing mode; each stays until changed.
  Colour foreColor() const { return foreColour_; }
  void setForeColor(Colour colour) { foreColour_ = colour; }
  int drawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels);
  LineStyle drawStyle() const { return drawStyle_; }
  void setDrawStyle(LineStyle style) { drawStyle_ = style; }
  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode mode) { drawMode_ = mode; }

  // ---- Text. A text's top-left corner goes at the current position in the
  // fore colour. print() ends the line: x returns to the scale's left edge and
  // y moves one line of the current font down. printOnLine() leaves the
  // position at the text's end, so the next text follows on the same line.
  void print(std::string_view text);
  void printOnLine(std::string_view text);
  // Ends the line without printing anything.
  void endLine() { print(std::string_view()); }
  // The printed width of a text, in x units, and its height, in y units.
  double textWidth(std::string_view text) const;
  double textHeight(std::string_view text = "Wp") const;

  // ---- Lines and boxes, with the current pen; each leaves the current
  // position at (x2, y2). Without a colour of their own they take the fore
  // colour.
  void line(double x1, double y1, double x2, double y2);
  void line(double x1, double y1, double x2, double y2, Colour colour);
  // The outline of the rectangle between two corners, filled inside with the
  // fill colour when the fill style is solid.
  void box(double x1, double y1, double x2, double y2);
  void box(double x1, double y1, double x2, double y2, Colour colour);
  // The rectangle filled in one colour (the fore colour unless given).
  void filledBox(double x1, double y1, double x2, double y2);
  void filledBox(double x1, double y1, double x2, double y2, Colour colour);

  // ---- Pictures (BMP, PNG, GIF, JPEG files), loaded once per job and
  // cached. At its own size (its pixels at 96 to the inch) with its top-left
  // corner at (x, y), or stretched into the rectangle (x, y, width, height).
  // False when the file cannot be loaded; nothing is drawn then. The current
  // position does not move.
  bool paintPicture(const std::string& path, double x, double y);
  bool paintPicture(const std::string& path, double x, double y, double width, double height);
  // The picture's size in scale units at its own size; nullopt when unreadable.
  std::optional<std::pair<double, double>> pictureExtent(const std::string& path);

  // ---- The job.
  // Ends the current page and begins the next; the position returns to the
  // scale's top-left corner. Before anything was printed it first begins a
  // blank page.
  void newPage();
  // Ends the job and sends it to its destination. A job without any page is
  // simply closed.
  void endDoc();
  // Abandons the job: nothing of it is printed or kept.
  void killDoc();
  JobState jobState() const { return state_; }
  // Pages begun so far (0 before the job starts).
  int pageCount() const { return pageCount_; }
  // Where the job goes, for the operator: a printer's name or a file path.
  virtual std::string destination() const = 0;
  // The PDF file written by an ended job; empty for a paper printer.
  virtual std::string outputFile() const { return std::string(); }

 protected:
  Printer();
  // Backends call this once from their constructor, after they can answer
  // applyPageSetup() and pageGeometry().
  void initialisePage();
  // Backends call this first thing in their destructor: a job still open is
  // aborted, never left half-sent.
  void abandonOpenJob();

  // ---- What a backend supplies.
  // Takes the paper and orientation for the job; false when the device
  // refuses the paper.
  virtual bool applyPageSetup(int paperCode, Orientation orientation) = 0;
  virtual PageGeometry pageGeometry() const = 0;
  virtual TextExtent measureText(const Font& font, std::string_view text) const = 0;
  virtual std::optional<PictureSize> loadPicture(const std::string& path) = 0;

  // Marks, in scale units (use deviceX/deviceY to turn them into pixels).
  virtual void startJob() = 0;
  virtual void drawText(double x, double y, std::string_view text, const Font& font, Colour colour) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
  virtual void drawBox(double x1, double y1, double x2, double y2, const Pen& pen,
                       std::optional<Colour> fill) = 0;
  virtual void drawPicture(const std::string& path, double x, double y, double width, double height) = 0;
  virtual void beginNextPage() = 0;
  virtual void finishJob() = 0;
  virtual void abortJob() = 0;

  // Scale units to device pixels from the printable area's top-left corner.
  double deviceX(double x) const;
  double deviceY(double y) const;

 private:
  void ensureJobOpen();
  template <typename Mark>
  void mark(Mark&& doMark);
  void failJob();
  Pen currentPen(Colour colour) const;
  void resetDefaultScale();

  PageGeometry geometry_;
  int paperCode_ = 1;
  Orientation orientation_ = Orientation::Portrait;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
  double currentX_ = 0, currentY_ = 0;
  Font font_;
  Colour foreColour_ = kBlack;
  int drawWidth_ = 1;
  LineStyle drawStyle_ = LineStyle::Solid;
  DrawMode drawMode_ = DrawMode::CopyPen;
  JobState state_ = JobState::NotStarted;
  int pageCount_ = 0;
};

// What to tell the operator after a job that went to a PDF file: "The report
// was saved as " and the file; empty when the job went to paper or wrote
// nothing.
std::string reportSavedMessage(const Printer& printer);

// A number as the printer prints a number: a blank where the sign of a
// non-negative value would stand, and a blank after every value. The caller
// formats the digits.
std::string asPrintedNumber(std::string_view digits);

}  // namespace orvalis::print
