// Record cards: the record on screen printed on one card under the office
// page header. The card reads every value from the calling window's controls
// by name (FormControls), as they stand on screen, never from the database.
#pragma once

#include <cstdint>
#include <string>

#include "office/FormControls.h"
#include "print/Printer.h"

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

// The layout pieces every card is built from.
class CardFrame {
 public:
  struct Layout {
    double left = 0;         // where each row's label starts
    bool wholeRows = false;  // each next row's y taken to the nearest whole unit
  };
  explicit CardFrame(print::Printer& printer) : p_(printer) {}
  CardFrame(print::Printer& printer, Layout layout) : p_(printer), layout_(layout) {}
  // A row of one column (right label empty) or two columns, at the current y.
  void row(const std::string& label, const std::string& value, const std::string& rightLabel,
           const std::string& rightValue);
  // A comment row: a value over 70 characters goes below its label in
  // pieces of 130 characters.
  void commentRow(const std::string& label, const std::string& value);
  // A row of a one-column card: the value, as it reads, ends the line; a
  // comments value over 70 characters is wrapped as in commentRow, blanks in
  // place of its line breaks and tabs.
  void singleRow(const std::string& label, const std::string& value, bool comments = false);
  void sectionTitle(const std::string& title);
  void rule();
  // The picture box (0, 85)-(140, 250); a picture that cannot be drawn is left out.
  void pictureBox(const std::string& path);

 private:
  void rightColumn(const std::string& label, const std::string& value);
  // The label in bold at the row's start, type 9 points.
  void label(const std::string& text);
  // The label's line ended, then the value in lines of 130 characters.
  void longValue(const std::string& value);
  // The width a line of the card has from its left margin.
  double lineRoom() const;
  std::string nextPiece(const std::string& rest) const;
  // Whether a value fits on its label's line: few enough characters, and
  // narrow enough at the printer's font.
  bool fitsAfter(const std::string& label, const std::string& value) const;
  // Back to the left edge, 10 units below where the line end left.
  void nextRow();
  print::Printer& p_;
  Layout layout_;
};

}  // namespace orvalis::office
