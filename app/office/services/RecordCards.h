// Record cards: the record on screen printed on one card under the office
// page header. The card reads every value from the calling window's controls
// by name (FormControls), as they stand on screen, never from the database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "office/FormControls.h"
#include "print/Printer.h"
#include "shell/report/ReportHeader.h"

namespace orvalis::office {

// The card of kind 0 (client) of the Office Manager's controls.
void PrnClient(print::Printer& printer, const FormControls& window);

// The cards of kinds 1 to 3: aid model, manufacturer, test instrument.
void printAidModelCard(print::Printer& printer, const FormControls& window);
void PrnManufacturer(print::Printer& printer, const FormControls& window);
void PrnInstrument(print::Printer& printer, const FormControls& window);

// The card of kind 4 (personnel) of the Office Manager's controls.
void PrnPersonnal(print::Printer& printer, const FormControls& window);

// The card of kind 5: the repair record shown in the repair window.
void PrnRepair(print::Printer& printer, const FormControls& window);

// The card of kind 6: the individual aid shown in the aid window, with its
// picture (the tag of `APicture` names the file) in a frame at the foot.
void printAidCard(print::Printer& printer, const FormControls& window);

// The one entry for every kind: page set-up, header with the kind's title,
// the card body, and the document ended (also after a failed body).
void PrnDataHeader(print::Printer& printer, std::uint8_t kind, const FormControls& window);

// The title a kind prints in the page header; empty for an unknown kind.
std::string cardTitle(std::uint8_t kind);

// Whose a card is: the client of a client card, the record of any other
// kind, named on every page after the first.
struct CardOwner {
  std::uint8_t kind = 0;
  std::optional<ReportClientBlock> client;
  ReportSheetOwner record;
};

// Whose the card of `kind` for the window's controls is.
CardOwner cardOwner(std::uint8_t kind, const FormControls& window);

// The layout pieces every card is built from. Every value is set in a room
// of its own as the page headers set theirs (ReportTextFit.h): smaller, then
// on more lines, never cut and never run into its neighbour or off the
// paper; a row that would pass the page's foot starts a page of its own,
// under the office page header with the card's title, its owner and the
// page's number.
class CardFrame {
 public:
  struct Layout {
    double left = 0;         // where each row's label starts
    bool wholeRows = false;  // each next row's y taken to the nearest whole unit
  };
  CardFrame(print::Printer& printer, CardOwner owner) : p_(printer), owner_(std::move(owner)) {}
  CardFrame(print::Printer& printer, CardOwner owner, Layout layout)
      : p_(printer), owner_(std::move(owner)), layout_(layout) {}
  // A row at the current y: the left label and value up to the page middle
  // and the right pair from there, or, where the right pair is blank, the
  // left pair across the page. The next row starts 10 units under the
  // deeper of the two.
  void row(const std::string& label, const std::string& value, const std::string& rightLabel,
           const std::string& rightValue);
  // A comment row: a value over 70 characters, or too wide for its label's
  // line, goes below its label, wrapped at its blanks across the page.
  void commentRow(const std::string& label, const std::string& value);
  // A row of a one-column card: the value across the page after its label;
  // a comments value as in commentRow, blanks in place of its line breaks
  // and tabs.
  void singleRow(const std::string& label, const std::string& value, bool comments = false);
  // Two labelled values side by side in the page's halves (the client's
  // aids), the next pair `gap` units under the deeper of them.
  void pairRow(const std::string& leftLabel, const std::string& leftValue, const std::string& rightLabel,
               const std::string& rightValue, double gap);
  // A bold label and its value across the page from `x`, at `points` (or
  // smaller, then on more lines); the position is left under it.
  void field(double x, const std::string& label, const std::string& value, double points);
  void sectionTitle(const std::string& title);
  void rule();
  // A new page under the card's page header, its rows from y = 85 as on
  // the first (or further down, under a record's box grown for its rows),
  // where `depth` more from the current y would run past the page's foot.
  void keepOnPage(double depth);
  // The picture box (0, 85)-(140, 250); a picture that cannot be drawn is left out.
  void pictureBox(const std::string& path);

 private:
  // The label in bold at the row's start, type 9 points, on a page that
  // has room for its line.
  void label(const std::string& text);
  // A bold label and its value up to `leftEnd` and, with `right`, a second
  // pair from the page middle, on the page the deeper of them fits on;
  // returns the y under the deeper.
  double fieldPair(const std::string& leftLabel, const std::string& leftValue, double leftEnd,
                   const std::string& rightLabel, const std::string& rightValue, bool right);
  // The value below its label, wrapped across the page.
  void longValue(const std::string& value);
  // The width a line of the card has from its left margin.
  double lineRoom() const;
  // Whether a value fits on its label's line: few enough characters, and
  // narrow enough at the printer's font.
  bool fitsAfter(const std::string& label, const std::string& value) const;
  // Back to the left edge, 10 units below where the line end left.
  void nextRow();
  print::Printer& p_;
  CardOwner owner_;
  Layout layout_;
};

}  // namespace orvalis::office
