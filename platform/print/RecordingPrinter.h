// A printer that puts no ink anywhere: it logs every mark and every job step
// with its coordinates in the report's scale, so a test can say what a report
// drew where. Its page is the nominal one of PaperSizes.h (300 pixels to the
// inch, a quarter-inch margin) and its type is a fixed, even-width model: each
// character is 0.6 of the font size wide and a line is 1.2 times the font
// size high, so expected positions can be worked out by hand.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/Printer.h"

namespace orvalis::print {

struct RecordedOperation {
  enum class Kind { Paper, Orientation, StartJob, Text, Line, Box, Picture, NewPage, EndDoc, KillDoc };
  Kind kind = Kind::Text;
  int page = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text's or picture's top-left in x1, y1
  std::string text;                      // the text, or the picture's path
  Font font;                             // texts
  Colour colour = kBlack;                // texts, lines and outlines
  Pen pen;                               // lines and boxes
  std::optional<Colour> fill;            // boxes
  int value = 0;                         // paper code or orientation

  // One readable line, e.g. `text (815,32) "No: " Arial 8pt bold`.
  std::string describe() const;
};

class RecordingPrinter : public Printer {
 public:
  static constexpr double kCharacterWidthEm = 0.6;
  static constexpr double kLineHeightEm = 1.2;

  RecordingPrinter();
  ~RecordingPrinter() override;

  const std::vector<RecordedOperation>& operations() const { return operations_; }
  // Only the operations of one kind, in order.
  std::vector<RecordedOperation> operationsOf(RecordedOperation::Kind kind) const;
  // The whole log, one describe() line each.
  std::string transcript() const;
  void clearLog() { operations_.clear(); }

  // Makes the chosen marks fail: the predicate sees each mark before it is
  // logged; when it answers true the mark throws a PrintError with this
  // description instead (the job stays open unless `jobLost`).
  void failWhen(std::function<bool(const RecordedOperation&)> predicate, std::string description = "Printer error",
                bool jobLost = false);
  // How many times each picture file was loaded from disk.
  int pictureLoads(const std::string& path) const;

  std::string destination() const override { return "recording printer"; }

 protected:
  bool applyPageSetup(int paperCode, Orientation orientation) override;
  PageGeometry pageGeometry() const override { return geometry_; }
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
  void record(RecordedOperation operation);

  PageGeometry geometry_;
  std::vector<RecordedOperation> operations_;
  std::map<std::string, std::optional<PictureSize>> pictures_;
  std::map<std::string, int> pictureLoads_;
  std::function<bool(const RecordedOperation&)> failWhen_;
  std::string failDescription_;
  bool failLosesJob_ = false;
  bool initialised_ = false;
  int loggedPaper_ = 0;
  Orientation loggedOrientation_ = Orientation::Portrait;
};

}  // namespace orvalis::print
