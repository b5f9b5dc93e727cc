#include "office/services/RecordCards.h"

#include "shell/GeneralFormats.h"
#include "shell/TextCut.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/report/ReportHeader.h"
#include "shell/report/ReportTextFit.h"
#include "office/OfficeKinds.h"

namespace orvalis::office {

namespace {

constexpr std::size_t kLongComment = 70;
// The cards' type, and the smallest a value is set in before it takes more
// lines.
constexpr double kPoints = 9, kSmallest = 7;
// A value keeps 5 units off the page's right edge and off the page middle,
// where a row's second column starts.
constexpr double kRightMargin = 5, kColumnGap = 5;
// A row that would reach below the foot starts a new page under the
// card's page header, its rows from y = 85 as on the first page (a loose
// sheet without a header did not say whose it was), or as far under the
// header's boxes as on the first where the record's box grew for a long
// model.
constexpr double kFoot = 990, kContinuedTop = 85, kUnderHeader = 10;

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string blanked(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

// The box's empty mask stands for no number: a card prints nothing there,
// as for any other field left empty.
std::string socSecText(const std::string& box) { return box == kEmptySocSec ? std::string() : box; }

// The failure's description followed by `separator` and its number, for
// failures that have one (the printer's).
std::string describedWithNumber(const std::exception& e, const char* separator) {
  if (const auto* printer = dynamic_cast<const print::PrintError*>(&e))
    return std::string(e.what()) + separator + std::to_string(printer->number());
  return e.what();
}

}  // namespace

void CardFrame::nextRow() {
  double y = p_.currentY() + 10;
  if (layout_.wholeRows) y = std::nearbyint(y);
  p_.moveTo(layout_.left, y);
}

void CardFrame::label(const std::string& text) {
  p_.setCurrentX(layout_.left);
  p_.setFontSize(kPoints);
  p_.setFontItalic(false);
  p_.setFontBold(true);
  keepOnPage(2 * p_.textHeight(std::string_view()));
  p_.printOnLine(text);
  p_.setFontBold(false);
}

void CardFrame::keepOnPage(double depth) {
  if (p_.currentY() + depth <= kFoot) return;
  const double x = p_.currentX();
  const print::Font font = p_.font();
  const print::Colour colour = p_.foreColor();
  p_.newPage();
  const std::string title = cardTitle(owner_.kind);
  double top = kContinuedTop;
  if (owner_.client) SetGenericOFFICEGraphHeader1(p_, title, " ", owner_.client);
  else top = std::max<double>(top, SetGenericOFFICEGraphHeader1(p_, title, " ", owner_.record) + kUnderHeader);
  p_.setFont(font);
  p_.setForeColor(colour);
  p_.moveTo(x, top);
}

double CardFrame::lineRoom() const { return p_.scaleWidth() - layout_.left - kRightMargin; }

bool CardFrame::fitsAfter(const std::string& label, const std::string& value) const {
  print::Font bold = p_.font();
  bold.size = kPoints;
  bold.bold = true;
  print::Printer& p = p_;
  const print::Font kept = p.font();
  p.setFont(bold);
  const double labelWidth = p.textWidth(label);
  p.setFontBold(false);
  const double valueWidth = p.textWidth(value);
  p.setFont(kept);
  return characterCount(value) <= kLongComment && labelWidth + valueWidth <= lineRoom();
}

void CardFrame::field(double x, const std::string& label, const std::string& value, double points) {
  p_.setFontItalic(false);
  const FittedField fitted = fitField(p_, label, value, p_.scaleWidth() - kRightMargin - x, points, kSmallest);
  keepOnPage(fitted.depth);
  printField(p_, x, p_.currentY(), label, fitted);
}

double CardFrame::fieldPair(const std::string& leftLabel, const std::string& leftValue, double leftEnd,
                            const std::string& rightLabel, const std::string& rightValue, bool right) {
  p_.setFontSize(kPoints);
  p_.setFontItalic(false);
  const double middle = p_.scaleWidth() / 2;
  const double rightEnd = p_.scaleWidth() - kRightMargin;
  // Both fields in one size, the one the longer needs, so that they read
  // as one line (a smaller one beside a larger stood raised above its
  // line), and on the page their deeper one fits on.
  // (each set again only where the other's size is smaller than its own)
  FittedField leftField = fitField(p_, leftLabel, leftValue, leftEnd - layout_.left, kPoints, kSmallest);
  FittedField rightField;
  double depth = leftField.depth;
  if (right) {
    rightField = fitField(p_, rightLabel, rightValue, rightEnd - middle, kPoints, kSmallest);
    const double size = std::min(leftField.size, rightField.size);
    if (leftField.size != size) leftField = fitField(p_, leftLabel, leftValue, leftEnd - layout_.left, size, kSmallest);
    if (rightField.size != size) rightField = fitField(p_, rightLabel, rightValue, rightEnd - middle, size, kSmallest);
    depth = std::max(leftField.depth, rightField.depth);
  }
  keepOnPage(depth);
  const double y = p_.currentY();
  double under = printField(p_, layout_.left, y, leftLabel, leftField);
  if (right) under = std::max(under, printField(p_, middle, y, rightLabel, rightField));
  return under;
}

void CardFrame::row(const std::string& leftLabel, const std::string& value, const std::string& rightLabel,
                    const std::string& rightValue) {
  const bool oneColumn = isBlank(rightLabel) && isBlank(rightValue);
  const double leftEnd = oneColumn ? p_.scaleWidth() - kRightMargin : p_.scaleWidth() / 2 - kColumnGap;
  p_.moveTo(layout_.left, fieldPair(leftLabel, value, leftEnd, rightLabel, rightValue, !oneColumn));
  nextRow();
}

void CardFrame::pairRow(const std::string& leftLabel, const std::string& leftValue, const std::string& rightLabel,
                        const std::string& rightValue, double gap) {
  const double under = fieldPair(leftLabel, leftValue, p_.scaleWidth() / 2 - kColumnGap, rightLabel, rightValue,
                                 !rightLabel.empty());
  p_.moveTo(layout_.left, under + gap);
}

void CardFrame::longValue(const std::string& value) {
  // The label's line ends at once: the value starts on the next line, at
  // the page's left edge as a line end leaves it, the lines after it at
  // the card's margin.
  p_.print("");
  p_.setFontSize(kPoints);
  p_.setFontBold(false);
  const std::vector<std::string> lines = fitToLines(p_, blanked(value), lineRoom(), kPoints, kPoints);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) p_.moveTo(layout_.left, p_.currentY() + 3);
    keepOnPage(p_.textHeight(std::string_view()));
    p_.print(lines[i]);
  }
}

void CardFrame::commentRow(const std::string& leftLabel, const std::string& value) {
  if (fitsAfter(leftLabel, value)) {
    row(leftLabel, value, "", "");
    return;
  }
  label(leftLabel);
  longValue(value);
  nextRow();
}

void CardFrame::singleRow(const std::string& leftLabel, const std::string& value, bool comments) {
  if (comments && !fitsAfter(leftLabel, value)) {
    label(leftLabel);
    longValue(value);
  } else {
    field(layout_.left, leftLabel, value, kPoints);
  }
  nextRow();
}

void CardFrame::sectionTitle(const std::string& title) {
  keepOnPage(25 + 2 * p_.textHeight(std::string_view()));
  const double y = p_.currentY();
  p_.setFontSize(10);
  p_.setFontBold(true);
  p_.setFontItalic(true);
  const double w = std::nearbyint(p_.textWidth(title));  // halves to even
  const double half = p_.scaleWidth() / 2;
  p_.line(0, y + 5, half - 5 - w / 2, y + 5);
  p_.moveTo(half - w / 2, y);
  p_.printOnLine(title);
  p_.line(half + 5 + w / 2, y + 5, p_.scaleWidth() - 5, y + 5);
  p_.moveTo(0, y + 25);
  p_.setFontSize(9);
  p_.setFontItalic(false);
}

void CardFrame::rule() {
  keepOnPage(15);
  const double y = p_.currentY();
  p_.line(0, y + 5, p_.scaleWidth() - 5, y + 5);
  p_.moveTo(0, y + 15);
}

void CardFrame::pictureBox(const std::string& path) {
  try {
    p_.box(0, 85, 140, 250);
    p_.paintPicture(path, 0, 85, 140, 165);
  } catch (const std::exception&) {
    // A picture that cannot be drawn leaves the card without it.
  }
}

namespace {

// A caption such as "Client: Ann Lee" without its own label.
std::string afterLabel(const std::string& caption, std::size_t labelLength) {
  // The label is plain ASCII, so its length in bytes is where the value starts.
  return caption.size() > labelLength ? caption.substr(labelLength) : std::string();
}

}  // namespace

CardOwner cardOwner(std::uint8_t kind, const FormControls& w) {
  CardOwner owner{kind, std::nullopt, {}};
  ReportSheetOwner::Rows& rows = owner.record.rows;
  switch (kind) {
    case 0:
      owner.client = ReportClientBlock{w.text("CliNo"), w.text("CName") + " " + w.text("LastName"), w.text("BDate")};
      break;
    case 1: rows = {{"Manufacturer: ", w.text("Manfcr")}, {"Model: ", w.text("model")}}; break;
    case 2: rows = {{"Company Name: ", w.text("ComName")}}; break;
    case 3: rows = {{"Model: ", w.text("TModel")}, {"Serial #: ", w.text("TSerialNo")}}; break;
    case 4: rows = {{"Name: ", w.text("PName") + " " + w.text("PLastName")}}; break;
    case 5: rows = {{"Model: ", w.text("AModel")}, {"S/N: ", w.text("AName")}}; break;
    case 6:
      rows = {{"Model: ", afterLabel(w.text("modellabel(1)"), 7)},
              {"S/N: ", w.text("ASerialNo")},
              {"Client: ", afterLabel(w.text("ClientLabel"), 8)}};
      break;
    default: break;
  }
  for (auto& [label, value] : rows) value = blanked(value);
  return owner;
}

void PrnClient(print::Printer& p, const FormControls& w) {
  try {
    CardFrame card(p, cardOwner(0, w));
    p.setCurrentX(0);
    const std::string& picturePath = w.text("PicText");
    if (!picturePath.empty()) {
      const std::string& shown = w.tag("Pic1");
      card.pictureBox(shown.empty() ? picturePath : shown);
      p.setCurrentY(285);
    } else {
      p.setCurrentY(150);
    }
    card.row("First Name: ", w.text("CName"), "Birth Date: ", storedDateShown(w.text("BDate")));
    card.row("Last Name: ", w.text("LastName"), "Registration Date: ", storedDateShown(w.text("RDate")));
    card.row("Client #: ", w.text("CliNo"), "Last Visit Date: ", storedDateShown(w.text("LDate")));
    card.row("Social Sec. #: ", socSecText(w.text("SSec(0)")), "Physician: ", w.text("CliPhysician"));
    const std::string gender = w.pressed("fchk1") ? "Female" : w.pressed("mchk1") ? "Male" : "";
    card.row("Gender: ", gender, " ", " ");
    card.sectionTitle(" Client's Address Information ");
    card.row("Address: ", w.text("Text10"), "", "");
    card.row("City: ", w.text("Text8"), "State: ", w.text("Text9"));
    card.row("Zip Code: ", w.text("Zip"), "Country: ", w.text("Text12"));
    card.row("Phone#-1: ", w.text("PText1(0)"), "Phone#-2: ", w.text("PText1(1)"));
    card.row("Cellular Phone#: ", w.text("PText1(2)"), "Office Phone#: ", w.text("PText1(6)"));
    card.sectionTitle(" Client's Insurance Agent Information ");
    card.row("Agent Name: ", w.text("CliInsAgency"), "Agent Phone#: ", w.text("PText1(7)"));
    card.row("Ins. Policy #: ", w.text("CliInsPolicyNo"), "Ins. Group #: ", w.text("CliInsGroupNo"));
    card.rule();
    card.commentRow("Comments on Client's Health: ", w.text("Text6"));
    card.commentRow("General Comments: ", w.text("Text7"));
    card.row("E-Mail: ", w.text("Text16"), "", "");
    p.setCurrentY(p.currentY() + 10);
    card.sectionTitle("Hearing Aids Assigned To The Client");
    const ItemList& aids = w.list("List1");
    // Two aids to a line, each in its half of the page: a long model, serial
    // and ear set smaller, then on more lines, never over its neighbour.
    for (int i = 0; i < aids.count(); i += 2) {
      const bool second = i + 1 < aids.count();
      card.pairRow("Aid " + std::to_string(i + 1) + ": ", aids.item(i).text,
                   second ? "Aid " + std::to_string(i + 2) + ": " : std::string(),
                   second ? aids.item(i + 1).text : std::string(), 6);
    }
  } catch (const std::exception& e) {
    messageBox("PrnClient_ERROR: " + describedWithNumber(e, " "));
  }
}

void PrnPersonnal(print::Printer& p, const FormControls& w) {
  try {
    CardFrame card(p, cardOwner(4, w));
    p.setCurrentX(0);
    if (!w.text("PicText2").empty()) {
      const std::string& shown = w.tag("Pic2");
      card.pictureBox(shown.empty() ? w.text("PicText2") : shown);
      p.setCurrentY(310);
    } else {
      p.setCurrentY(145);
    }
    auto v = [&](const char* name) { return blanked(w.text(name)); };
    card.row("First Name: ", v("PName"), "Birth Date: ", storedDateShown(w.text("TDate1(4)")));
    card.row("Last Name: ", v("PLastName"), "Social Sec. #: ", socSecText(v("SSec(1)")));
    const std::string gender = w.pressed("fchk2") ? "Female" : w.pressed("mchk2") ? "Male" : "";
    card.row("Gender: ", gender, "Occupation: ", v("Text52"));
    card.row("Job Start Date: ", storedDateShown(w.text("TDate1(5)")), "Job Quit Date: ", storedDateShown(w.text("TDate1(6)")));
    card.sectionTitle(" Address Information ");
    card.row("Address: ", v("Text63"), "", "");
    card.row("City: ", v("Text65"), "State: ", v("Text64"));
    card.row("Zip Code: ", v("PZipCode"), "Country: ", v("Text62"));
    card.row("Phone#-1: ", v("PText1(4)"), "Phone#-2: ", v("PText1(5)"));
    card.rule();
    card.commentRow("General Comments: ", v("Text50"));
    p.setCurrentY(p.currentY() + 10);
  } catch (const std::exception& e) {
    messageBox("PrnPersonnal_Error: " + describedWithNumber(e, ". "));
  }
}

void printAidModelCard(print::Printer& p, const FormControls& w) {
  try {
    CardFrame card(p, cardOwner(1, w));
    p.moveTo(0, 105);
    auto v = [&](const char* name) { return blanked(w.text(name)); };
    card.row("Manufacturer: ", v("Manfcr"), "", "");
    card.row("Model: ", v("model"), "", "");
    card.row("Class: ", v("AType"), "", "");
    card.row("Battery Type: ", v("BType1"), "", "");
    card.commentRow("General Comments: ", v("Comment"));
    p.setCurrentY(p.currentY() + 10);
  } catch (const std::exception& e) {
    messageBox(std::string("printAidModelCard_Error: ") + e.what());
  }
}

void PrnManufacturer(print::Printer& p, const FormControls& w) {
  try {
    // Its rows stand on whole units, so its rules and titles do too.
    CardFrame card(p, cardOwner(2, w), {.left = 0, .wholeRows = true});
    p.moveTo(0, 105);
    auto v = [&](const char* name) { return blanked(w.text(name)); };
    card.row("Company Name: ", v("ComName"), "", "");
    card.row("Company Type: ", v("ComType"), "", "");
    card.sectionTitle(" Corporate Address Information ");
    card.row("Address: ", v("Text41"), "", "");
    card.row("City: ", v("Text43"), "State: ", v("Text42"));
    card.row("Zip Code: ", v("ComZip"), "Country: ", v("Text40"));
    card.row("Phone#: ", v("PText1(3)"), "", "");
    card.rule();
    card.commentRow("General Comments: ", v("Text33"));
    // With a blank after its label, as on the client card: run together,
    // the label read as the address's first letters.
    card.row("E-Mail: ", v("Text35"), "", "");
    p.setCurrentY(p.currentY() + 10);
  } catch (const std::exception& e) {
    messageBox("PrnManufacturer_Error: " + describedWithNumber(e, ". "));
  }
}

void PrnInstrument(print::Printer& p, const FormControls& w) {
  try {
    CardFrame card(p, cardOwner(3, w));
    p.moveTo(0, 105);
    card.singleRow("Manufacturer: ", w.text("DBCombo2"));
    card.singleRow("Model: ", w.text("TModel"));
    card.singleRow("Type: ", w.text("IType1"));
    card.singleRow("Serial #: ", w.text("TSerialNo"));
    card.singleRow("Production Date: ", storedDateShown(w.text("TDate1(2)")));
    card.singleRow("Calibration Date: ", storedDateShown(w.text("TDate1(3)")));
    card.singleRow("Calibration Operator: ", w.text("text1"));
    card.singleRow("General Comments: ", w.text("Text29"), true);
    p.setCurrentY(p.currentY() + 10);
  } catch (const std::exception& e) {
    messageBox("PrnInstrument_ERROR: " + describedWithNumber(e, ". "));
  }
}

void PrnRepair(print::Printer& p, const FormControls& w) {
  try {
    CardFrame card(p, cardOwner(5, w));
    p.moveTo(0, 105);
    auto v = [&](const char* name) { return blanked(w.text(name)); };
    card.singleRow("Manufacturer: ", v("AMan"));
    card.singleRow("Model: ", v("AModel"));
    card.singleRow("S/N: ", v("AName"));
    card.singleRow("Date Sent: ", storedDateShown(w.text("TDate1(0)")));
    card.singleRow("Date Received: ", storedDateShown(w.text("TDate1(1)")));
    card.singleRow("Repair Company: ", v("Manfcr"));
    card.singleRow("Comments: ", v("AComment"), true);
    p.setCurrentY(p.currentY() + 10);
  } catch (const std::exception& e) {
    messageBox(std::string("PrnRepair_ERROR: ") + e.what());
  }
}

namespace {

// "Manufacturer: Acme" printed as "Manufacturer:  " in bold and " Acme":
// the caption without its own label, across the card at 10 points.
void headLine(CardFrame& card, const char* label, const std::string& caption, std::size_t labelLength) {
  card.field(10, label, afterLabel(caption, labelLength), 10);
}

}  // namespace

// Failures before the picture go to the dispatcher; the picture is a
// courtesy, so nothing from it on stops or troubles the card.
void printAidCard(print::Printer& p, const FormControls& w) {
  // Rows after the first stand on whole units.
  CardFrame card(p, cardOwner(6, w), {.left = 10, .wholeRows = true});
  p.moveTo(10, 105);
  p.setFontSize(10);
  p.setFontItalic(false);
  headLine(card, "Manufacturer:  ", w.text("modellabel(0)"), 13);
  headLine(card, "Model:  ", w.text("modellabel(1)"), 6);
  headLine(card, "Client:  ", w.text("ClientLabel"), 7);
  p.setCurrentY(p.currentY() + 20);
  p.setFontSize(9);
  p.setFontBold(false);
  p.setCurrentX(10);
  card.singleRow("Ear: ", w.text("AEar"));
  card.singleRow("S/N: ", w.text("ASerialNo"));
  card.singleRow("Type: ", w.text("ASubType"));
  card.singleRow("Battery: ", w.text("BSize1"));
  card.singleRow("Warranty Exp. Date: ", storedDateShown(w.text("WDate")));
  card.singleRow("Purchase Date: ", storedDateShown(w.text("PDate")));
  card.singleRow("Shape: ", w.text("AShape"));
  card.singleRow("Comments: ", w.text("AComment"), true);
  // The picture's frame whole on the page its heading stands on.
  card.keepOnPage(6 + 2 * p.textHeight(std::string_view()) + 210);
  p.moveTo(20, p.currentY() + 6);
  p.setFontSize(9);
  p.setFontBold(true);
  p.print("Picture: ");
  p.setFontBold(false);
  const double y = p.currentY();
  try {
    p.box(20, y, 290, y + 200);
    const std::string& picture = w.tag("APicture");
    if (!picture.empty()) p.paintPicture(picture, 20, y, 270, 200);
  } catch (const std::exception&) {
  }
  p.setCurrentY(y + 210);
}

std::string cardTitle(std::uint8_t kind) {
  switch (kind) {
    case 0: return "Client Information";
    case 1: return "Hearing Aid Model Information";
    case 2: return "Manufacturer Information";
    case 3: return "Test Instrument Information";
    case 4: return "Personnel Information";
    case 5: return "Hearing Aid Repair Information";
    case 6: return "Hearing Aid Information";
    default: return "";
  }
}

void PrnDataHeader(print::Printer& p, std::uint8_t kind, const FormControls& window) {
  setScreenPointer(kPointerHourglass);
  try {
    p.setScale(0, 0, 1000, 1000);
    SetGenericOFFICEGraphHeader1(p, cardTitle(kind), " ", std::nullopt);
    p.setForeColor(print::kBlack);
    p.setFontSize(9);
    p.setFontBold(true);
    p.setCurrentY(85);
    if (kind == 0) PrnClient(p, window);
    else if (kind == 1) printAidModelCard(p, window);
    else if (kind == 2) PrnManufacturer(p, window);
    else if (kind == 3) PrnInstrument(p, window);
    else if (kind == 4) PrnPersonnal(p, window);
    else if (kind == 5) PrnRepair(p, window);
    else if (kind == 6) printAidCard(p, window);
    p.endDoc();
  } catch (const std::exception& e) {
    if (p.jobState() == print::JobState::Open) p.killDoc();
    messageBox(std::string("PrnDataHeader_Error: ") + e.what());
  }
  setScreenPointer(kPointerArrow);
}

}  // namespace orvalis::office
