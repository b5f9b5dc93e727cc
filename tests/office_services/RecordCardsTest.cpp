// The record cards on the recording printer, from controls a test fills in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "office/services/RecordCards.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"

namespace orvalis::office {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

// Fills form controls with values, prints a card from them and checks the recorded texts, boxes
// and lines by content, font and position. A card body such as PrnClient is called directly on a
// printer whose scale the test has already set to 1000 by 1000, while PrnDataHeader picks the card
// by its kind number, prints the page header and ends the document. The scripted message boxes
// catch what a card would say to the user, so an empty list means it printed without complaint.
// The later groups share helpers that fill the controls and look up texts by their label.
class RecordCardsTest : public ::testing::Test {
 protected:
  // The page as the card frame sets it up before a card body.
  void SetUp() override {
    shellState().generalDateFormat = "yyyy/mm/dd";
    printer.setScale(0, 0, 1000, 1000);
  }
  std::vector<RecordedOperation> texts() { return printer.operationsOf(Kind::Text); }
  // Gives the first text equal to the one asked for, or null when it was not printed. The result
  // lives in one static object that the next successful call overwrites, so copy it before looking
  // up another text.
  const RecordedOperation* find(const std::string& text) {
    for (const auto& op : printer.operations())
      if (op.kind == Kind::Text && op.text == text) {
        static RecordedOperation found;
        found = op;
        return &found;
      }
    return nullptr;
  }
  FormControls controls;
  print::RecordingPrinter printer;
  ScriptedMessageBoxes boxes;
};

// A long comment goes below its label, wrapped at its blanks into lines as
// wide as the page allows (a word longer than a line breaks where the line
// ends): every word whole and in order, no line wider than the page, none
// shorter than it had to be.
TEST_F(RecordCardsTest, HealthCommentsWrapAtTheirBlanksAcrossThePage) {
  std::string sentences;
  while (sentences.size() < 300) sentences += "Hears well in quiet rooms; asks for the phone setting. ";
  // Drops the blank after the last sentence. A blank at the very end would not be printed, and the
  // rebuilt comment could then never equal the original.
  sentences.pop_back();
  std::string letters;
  // The running alphabet makes a lost, doubled or swapped piece show up in the final comparison,
  // which a row of equal letters would hide as long as the length was right.
  for (std::size_t i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  // The limit lies between 70 and 71 characters: 70 stay beside the label, 71 go below it. The
  // sentences test breaks at blanks; the 300 letters have no blank and must be broken inside the
  // word.
  const struct {
    std::string comment;
    bool wraps;
  } cases[] = {{std::string(70, 'x'), false}, {std::string(71, 'x'), true}, {sentences, true}, {letters, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment.substr(0, 20) + "... of " + std::to_string(c.comment.size()));
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    FormControls w;
    w.setText("Text6", c.comment);
    PrnClient(p, w);
    std::vector<print::RecordedOperation> after;
    bool seen = false;
    // Collects the texts between this comment's label and the next one, so after[0] is what was
    // printed first behind the label.
    for (const auto& op : p.operationsOf(Kind::Text)) {
      if (op.text == "Comments on Client's Health: ") {
        seen = true;
        continue;
      }
      if (seen && op.text == "General Comments: ") break;
      if (seen) after.push_back(op);
    }
    ASSERT_FALSE(after.empty());
    if (!c.wraps) {
      EXPECT_EQ(after[0].text, c.comment);
      continue;
    }
    // The label's line ended with an empty text, then the lines.
    EXPECT_EQ(after[0].text, "");
    // The part of the comment accounted for so far. Its length is also the position in the comment
    // where the current line starts, which the checks below rely on.
    std::string joined;
    for (std::size_t i = 1; i < after.size(); ++i) {
      const std::string& line = after[i].text;
      // The width depends on the current font, so the font the line was printed in has to be set
      // before measuring it.
      p.setFont(after[i].font);
      EXPECT_LE(after[i].x1 + p.textWidth(line), 1000 - 5) << "line " << i << " runs off the page";
      if (i > 1) {
        EXPECT_GT(after[i].y1, after[i - 1].y1);
      }
      // A blank at a line break is not printed. It is put back from the comment here, so the
      // position stays right and the texts can be compared in full; a word broken at the line end
      // gets none.
      const bool atBlank = joined.size() < c.comment.size() && c.comment[joined.size()] == ' ';
      if (atBlank) joined += ' ';
      // Not shorter than it had to be: the next word would not fit.
      if (i + 1 < after.size()) {
        // The next line's first word, or the whole line when it has no blank, since find then
        // gives npos and substr takes everything.
        const std::string next = after[i + 1].text.substr(0, after[i + 1].text.find(' '));
        // This line plus the next word must pass the right limit of 995. The blank between them
        // counts only if the comment has one there, not where a long word was broken. The tiny
        // allowance takes up rounding in the sum of widths.
        EXPECT_GT(after[i].x1 + p.textWidth(line + (c.comment[joined.size() + line.size()] == ' ' ? " " : "") + next),
                  1000 - 5 - 1e-9)
            << "'" << next << "' would have fitted on line " << i;
      }
      joined += line;
    }
    EXPECT_EQ(joined, c.comment);
  }
}

// The texts printed after a card's label up to the next label given.
std::vector<std::string> textsAfter(const print::RecordingPrinter& p, const std::string& label,
                                    const std::string& next) {
  std::vector<std::string> after;
  bool seen = false;
  for (const auto& op : p.operationsOf(Kind::Text)) {
    if (op.text == label) {
      seen = true;
      continue;
    }
    if (seen && op.text == next) break;
    if (seen) after.push_back(op.text);
  }
  return after;
}

// The box's empty mask is no number and prints as nothing; a number prints
// as typed. A comment whose cut falls on a blank goes on at the left edge on
// the next line, not one blank in.
TEST_F(RecordCardsTest, NoSocSecMaskAndNoBlankStartingAWrappedLine) {
  for (auto [box, printed] : {std::pair<std::string, std::string>{"___-__-____", ""}, {"123-45-6789", "123-45-6789"}}) {
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    FormControls w;
    w.setText("SSec(0)", box);
    PrnClient(p, w);
    const auto after = textsAfter(p, "Social Sec. #: ", "Physician: ");
    // The empty mask still prints an empty text behind the label. Nothing at all there would be a
    // failure, and front() needs an entry.
    ASSERT_FALSE(after.empty()) << box;
    EXPECT_EQ(after.front(), printed) << box;
  }
  // Where the first line of a comment is cut, then a comment with a blank
  // just there.
  auto pieces = [](const std::string& comment) {
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    FormControls w;
    w.setText("Text7", comment);
    PrnClient(p, w);
    auto after = textsAfter(p, "General Comments: ", "E-Mail: ");
    after.erase(after.begin());  // the label's line end
    return after;
  };
  // Measures how many letters fit on the first line instead of fixing a number, so the blank put
  // in at that place falls exactly on the cut whatever the font's widths are.
  const std::size_t firstLine = pieces(std::string(300, 'a')).front().size();
  const std::string comment = std::string(firstLine, 'a') + " " + std::string(150, 'b');
  const auto printed = pieces(comment);
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed[0], std::string(firstLine, 'a'));
  std::string joined;
  for (const std::string& piece : printed) {
    EXPECT_TRUE(piece.empty() || piece.front() != ' ') << "a line starts with a blank: '" << piece << "'";
    joined += piece;
  }
  EXPECT_EQ(joined, std::string(firstLine, 'a') + std::string(150, 'b')) << "only the blank at the cut goes";
}

TEST_F(RecordCardsTest, RowOneStartsBelowThePictureWhenThereIsOne) {
  controls.setText("CName", "Ann");
  PrnClient(printer, controls);
  EXPECT_DOUBLE_EQ(find("First Name: ")->y1, 150);
  EXPECT_TRUE(printer.operationsOf(Kind::Box).empty());

  print::RecordingPrinter withPicture;
  withPicture.setScale(0, 0, 1000, 1000);
  // The file does not exist, but a name alone is enough to draw the frame and move the rows. The
  // frame ends at 250 and the first row stands 35 below it, at 285, instead of at 150.
  controls.setText("PicText", "/nowhere/ann.bmp");
  PrnClient(withPicture, controls);
  const auto boxesDrawn = withPicture.operationsOf(Kind::Box);
  ASSERT_EQ(boxesDrawn.size(), 1u);
  EXPECT_DOUBLE_EQ(boxesDrawn[0].x2, 140);
  EXPECT_DOUBLE_EQ(boxesDrawn[0].y2, 250);
  for (const auto& op : withPicture.operationsOf(Kind::Text))
    if (op.text == "First Name: ") { EXPECT_DOUBLE_EQ(op.y1, 285); }
}

TEST_F(RecordCardsTest, AidsTwoToALine) {
  controls.list("List1").add("Alpha - 1. Ear: R", 1);
  controls.list("List1").add("Beta - 2. Ear: L", 2);
  controls.list("List1").add("Gamma - 3. Ear: R", 3);
  controls.setText("BDate", "1950-03-03");
  controls.setPressed("fchk1", true);
  PrnClient(printer, controls);
  // Copies, not pointers: all three lookups return the same static object, so kept pointers would
  // all show the third aid.
  const auto a1 = *find("Aid 1: ");
  const auto a2 = *find("Aid 2: ");
  const auto a3 = *find("Aid 3: ");
  EXPECT_DOUBLE_EQ(a1.y1, a2.y1);
  // The second aid starts at half of the 1000 wide page, on the first one's line; the third goes
  // back to the left edge on a lower line.
  EXPECT_DOUBLE_EQ(a2.x1, 500);
  EXPECT_GT(a3.y1, a1.y1);
  EXPECT_DOUBLE_EQ(a3.x1, 0);
  EXPECT_NE(find("1950/03/03"), nullptr);
  EXPECT_NE(find("Female"), nullptr);
  EXPECT_TRUE(boxes.asked().empty());
}

TEST_F(RecordCardsTest, DispatcherPrintsTheHeaderAndEndsTheDocument) {
  PrnDataHeader(printer, 0, controls);
  EXPECT_EQ(printer.jobState(), print::JobState::Ended);
  EXPECT_NE(find("Client Information"), nullptr);
  // No client box on a card.
  for (const auto& b : printer.operationsOf(Kind::Box)) EXPECT_FALSE(b.x1 == 810 && b.y1 == 5);

  // A kind without a card still gives a finished document, so the printer is not left with an open
  // job; it just has no client rows.
  print::RecordingPrinter unknown;
  PrnDataHeader(unknown, 7, controls);
  EXPECT_EQ(unknown.jobState(), print::JobState::Ended);
  for (const auto& op : unknown.operationsOf(Kind::Text)) EXPECT_NE(op.text, "First Name: ");
}

}  // namespace
}  // namespace orvalis::office

namespace orvalis::office {
namespace {

TEST(PersonnelCard, RowsStartBelowThePictureWhenItHasAName) {
  ScriptedMessageBoxes boxes;
  // As on the client card, the name alone decides: without one the rows start at 145, with one at
  // 310 below a single box, though no such file exists.
  for (const auto& [picture, firstRow] : {std::pair<std::string, double>{"", 145}, {"/nowhere/p.bmp", 310}}) {
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 1000, 1000);
    FormControls w;
    w.setText("PicText2", picture);
    w.setText("PName", "Pat");
    PrnPersonnal(printer, w);
    // Without this flag the test would pass when the label was never printed, as the position
    // check would not run.
    bool found = false;
    for (const auto& op : printer.operationsOf(print::RecordedOperation::Kind::Text))
      if (op.text == "First Name: ") {
        EXPECT_DOUBLE_EQ(op.y1, firstRow) << picture;
        found = true;
      }
    EXPECT_TRUE(found);
    EXPECT_EQ(printer.operationsOf(print::RecordedOperation::Kind::Box).size(), picture.empty() ? 0u : 1u);
  }
  EXPECT_TRUE(boxes.asked().empty());
}

}  // namespace
}  // namespace orvalis::office

namespace orvalis::office {
namespace {

TEST(OfficeTabCards, EachKindPrintsItsRowsFromY105UnderItsTitle) {
  ScriptedMessageBoxes boxes;
  shellState().generalDateFormat = "yyyy/mm/dd";
  const struct {
    std::uint8_t kind;
    const char* control;
    const char* firstLabel;
    const char* title;
  } cases[] = {{1, "Manfcr", "Manufacturer: ", "Hearing Aid Model Information"},
               {2, "ComName", "Company Name: ", "Manufacturer Information"},
               {3, "DBCombo2", "Manufacturer: ", "Test Instrument Information"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    print::RecordingPrinter printer;
    FormControls w;
    w.setText(c.control, "Acme");
    // Set for all three kinds, though only the instrument card (3) prints it; the other two must
    // leave it out.
    w.setText("TDate1(2)", "2004-05-06");
    PrnDataHeader(printer, c.kind, w);
    EXPECT_EQ(printer.jobState(), print::JobState::Ended);
    bool label = false, value = false, title = false, date = false;
    for (const auto& op : printer.operationsOf(print::RecordedOperation::Kind::Text)) {
      // Looks at the first text with this label only, so a later row with the same caption is not
      // held to 105.
      if (op.text == c.firstLabel && !label) {
        label = true;
        EXPECT_DOUBLE_EQ(op.y1, 105);
      }
      value = value || op.text == "Acme";
      title = title || op.text == c.title;
      date = date || op.text == "2004/05/06";
    }
    EXPECT_TRUE(label && value && title);
    EXPECT_EQ(date, c.kind == 3);
  }
  EXPECT_TRUE(boxes.asked().empty());
}

}  // namespace
}  // namespace orvalis::office

namespace orvalis::office {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

// The texts of a card in order, and the first place each stands.
struct CardTexts {
  std::vector<RecordedOperation> ops;
  // Returns a reference into ops, so the CardTexts must outlive it. A missing text fails the test
  // but gives an empty operation, so the checks that follow can still run.
  const RecordedOperation& at(const std::string& text) const {
    for (const auto& op : ops)
      if (op.text == text) return op;
    ADD_FAILURE() << "not printed: \"" << text << "\"";
    static const RecordedOperation none;
    return none;
  }
  // The text printed right after the first `label`.
  std::string after(const std::string& label) const {
    // Stops one short of the end, so there is a following text to return. A label that is the very
    // last text therefore counts as not printed.
    for (std::size_t i = 0; i + 1 < ops.size(); ++i)
      if (ops[i].text == label) return ops[i + 1].text;
    ADD_FAILURE() << "not printed: \"" << label << "\"";
    return {};
  }
};

// The caller passes the printer in so that it can also look at the boxes, lines and pages after
// the texts have been taken.
CardTexts card(std::uint8_t kind, const FormControls& w, print::RecordingPrinter& printer) {
  PrnDataHeader(printer, kind, w);
  EXPECT_EQ(printer.jobState(), print::JobState::Ended);
  return {printer.operationsOf(Kind::Text)};
}

FormControls repairControls() {
  FormControls w;
  w.setText("AMan", "Acme");
  // The tab must come out as a blank: the repair card prints "Tiny One".
  w.setText("AModel", "Tiny\tOne");
  w.setText("AName", "S-77");
  w.setText("TDate1(0)", "2010-02-25");
  w.setText("Manfcr", "Fixit Labs");
  w.setText("AComment", "Receiver replaced");
  return w;
}

TEST(RepairCard, OneColumnOfTheRepairWindowsControlsUnderItsTitle) {
  shellState().generalDateFormat = "yyyy/mm/dd";
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  const CardTexts t = card(5, repairControls(), printer);
  // The result is not needed; the call itself fails the test when the title is missing.
  t.at("Hearing Aid Repair Information");
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"Manufacturer: ", "Acme"},        {"Model: ", "Tiny One"},
              {"S/N: ", "S-77"},                 {"Date Sent: ", "2010/02/25"},
              {"Date Received: ", ""},           {"Repair Company: ", "Fixit Labs"},
              {"Comments: ", "Receiver replaced"}};
  double y = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const auto& label = t.at(r.label);
    EXPECT_DOUBLE_EQ(label.x1, 0);
    EXPECT_FALSE(label.font.italic);
    EXPECT_TRUE(label.font.bold);
    EXPECT_DOUBLE_EQ(label.font.size, 9);
    // y is still 0 for the first row, which must stand at 105. Each later row has to be more than
    // 10 units below the one before.
    if (y == 0) EXPECT_DOUBLE_EQ(label.y1, 105);
    else EXPECT_GT(label.y1, y + 10);
    y = label.y1;
    EXPECT_EQ(t.after(r.label), r.value);
  }
  EXPECT_TRUE(boxes.asked().empty());
}

TEST(RepairCard, ALongCommentGoesBelowItsLabelInBlankedLines) {
  ScriptedMessageBoxes boxes;
  FormControls w = repairControls();
  // Starts at 39 characters and grows by 40 at a time, to 159, so it passes the 140 mark with a
  // line break and a tab near its start.
  std::string comment = "Receiver replaced\nand the tube\tchanged;";
  while (comment.size() < 140) comment += " the battery door was cracked and is new";
  w.setText("AComment", comment);
  print::RecordingPrinter printer;
  const CardTexts t = card(5, w, printer);
  EXPECT_EQ(t.after("Comments: "), "");
  std::string blanked = comment;
  for (char& c : blanked)
    if (c == '\n' || c == '\t') c = ' ';
  // The lines (each as wide as the page allows) make up the blanked
  // comment, broken at its blanks, the first at the left edge, each below
  // the one before.
  std::vector<RecordedOperation> lines;
  bool seen = false;
  // Takes every non-empty text after the label, which works because the comment is the card's last
  // row.
  for (const auto& op : t.ops) {
    if (op.text == "Comments: ") seen = true;
    else if (seen && !op.text.empty()) lines.push_back(op);
  }
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line.text;
  EXPECT_EQ(joined, blanked);
  EXPECT_DOUBLE_EQ(lines[0].x1, 0);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].y1, lines[i - 1].y1);
}

FormControls aidControls() {
  FormControls w;
  w.setText("modellabel(0)", "Manufacturer: Acme");
  w.setText("modellabel(1)", "Model: Tiny");
  w.setText("ClientLabel", "Client: None");
  w.setText("AEar", "R");
  w.setText("ASerialNo", "S7");
  w.setText("ASubType", "BTE");
  w.setText("BSize1", "13");
  w.setText("WDate", "2012-01-31");
  w.setText("AShape", "round\tsmall");
  return w;
}

TEST(AidCard, HeadBlockThenRowsAtTenOnWholeUnitsThenThePictureFrame) {
  shellState().generalDateFormat = "yyyy/mm/dd";
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  const CardTexts t = card(6, aidControls(), printer);
  t.at("Hearing Aid Information");
  // The captions lose their own labels: the name follows after one blank.
  const struct {
    // "Manufacturer: Acme" is split into the label with two blanks and " Acme", which keeps the
    // blank that stood after the colon.
    const char* label;
    const char* value;
  } head[] = {{"Manufacturer:  ", " Acme"}, {"Model:  ", " Tiny"}, {"Client:  ", " None"}};
  EXPECT_DOUBLE_EQ(t.at("Manufacturer:  ").y1, 105);
  for (const auto& h : head) {
    SCOPED_TRACE(h.label);
    EXPECT_DOUBLE_EQ(t.at(h.label).x1, 10);
    EXPECT_DOUBLE_EQ(t.at(h.label).font.size, 10);
    EXPECT_EQ(t.after(h.label), h.value);
  }
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"Ear: ", "R"},        {"S/N: ", "S7"},   {"Type: ", "BTE"},
              {"Battery: ", "13"},   {"Warranty Exp. Date: ", "2012/01/31"},
              {"Purchase Date: ", ""}, {"Shape: ", "round\tsmall"}, {"Comments: ", ""}};
  double previous = t.at("Client:  ").y1;
  bool first = true;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const auto& label = t.at(r.label);
    EXPECT_DOUBLE_EQ(label.x1, 10);
    EXPECT_GT(label.y1, previous);
    // The first row follows the head block directly and is left out of this check; from the second
    // on the position must be a whole number.
    if (!first) { EXPECT_DOUBLE_EQ(label.y1, std::round(label.y1)); }
    first = false;
    previous = label.y1;
    EXPECT_EQ(t.after(r.label), r.value);
  }
  // "Picture: " 6 below the last row's step, then the 270 by 200 frame.
  const auto& picture = t.at("Picture: ");
  EXPECT_DOUBLE_EQ(picture.x1, 20);
  EXPECT_GT(picture.y1, previous);
  // Boxes that start at 85 or higher up belong to the page header. What is left must be the one
  // frame, drawn even though no picture is set.
  std::vector<RecordedOperation> frames;  // the header draws boxes of its own
  for (const auto& b : printer.operationsOf(Kind::Box))
    if (b.y1 > 85) frames.push_back(b);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_DOUBLE_EQ(frames[0].x1, 20);
  EXPECT_DOUBLE_EQ(frames[0].x2, 290);
  EXPECT_DOUBLE_EQ(frames[0].y2 - frames[0].y1, 200);
  EXPECT_GT(frames[0].y1, picture.y1);
  EXPECT_TRUE(printer.operationsOf(Kind::Picture).empty());
  EXPECT_TRUE(boxes.asked().empty());
}

TEST(AidCard, LongCommentStartsAtTheLeftEdgeAndGoesOnAtTen) {
  ScriptedMessageBoxes boxes;
  FormControls w = aidControls();
  const std::string comment(300, 'k');
  w.setText("AComment", comment);
  print::RecordingPrinter printer;
  const CardTexts t = card(6, w, printer);
  std::vector<RecordedOperation> pieces;
  // The empty test is needed because an empty text has no character other than k either and would
  // be counted as a piece.
  for (const auto& op : t.ops)
    if (!op.text.empty() && op.text.find_first_not_of('k') == std::string::npos) pieces.push_back(op);
  // With at most 130 characters to a piece, 300 need at least three: 130 + 130 + 40.
  ASSERT_GE(pieces.size(), 3u);
  std::size_t total = 0;
  for (const auto& piece : pieces) {
    EXPECT_LE(piece.text.size(), 130u);
    printer.setFont(piece.font);
    EXPECT_LE(piece.x1 + printer.textWidth(piece.text), printer.scaleWidth()) << "a piece runs off the page";
    total += piece.text.size();
  }
  // The lengths adding up to 300 show that no character was lost or printed twice at a cut.
  EXPECT_EQ(total, comment.size());
  EXPECT_DOUBLE_EQ(pieces[0].x1, 0);
  for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_DOUBLE_EQ(pieces[i].x1, 10);
}

TEST(AidCard, APictureThatFailsToDrawLeavesTheCardQuiet) {
  ScriptedMessageBoxes boxes;
  FormControls w = aidControls();
  w.setTag("APicture", "/nowhere/aid.bmp");
  print::RecordingPrinter printer;
  // Fails just the picture's frame, known by its sides at 20 and 290. Unlike a failing text row,
  // this must bring up no message, and the document still ends, which card() checks.
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Box && op.x1 == 20 && op.x2 == 290; });
  const CardTexts t = card(6, w, printer);
  t.at("Picture: ");
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(printer.pageCount(), 1);
}

// The manufacturer card keeps its rows, rules and titles on whole units; the
// model card, built alike, keeps the fractions its line ends leave.
TEST(ManufacturerCard, RowsStandOnWholeUnits) {
  ScriptedMessageBoxes boxes;
  FormControls w;
  w.setText("ComName", "Acme");
  w.setText("Text43", "Springfield");
  w.setText("Text33", std::string(90, 'm'));
  w.setText("Text35", "info@acme.test");
  print::RecordingPrinter manufacturer;
  const CardTexts t = card(2, w, manufacturer);
  const char* labels[] = {"Company Name: ", "Company Type: ", "Address: ", "City: ", "Zip Code: ",
                          "Phone#: ", "General Comments: ", "E-Mail: "};
  for (const char* label : labels) {
    SCOPED_TRACE(label);
    EXPECT_DOUBLE_EQ(t.at(label).y1, std::round(t.at(label).y1));
  }
  for (const auto& rule : manufacturer.operationsOf(Kind::Line)) {
    if (rule.y1 < 85) continue;  // the page header's own lines
    EXPECT_DOUBLE_EQ(rule.y1, std::round(rule.y1));
  }
  EXPECT_EQ(t.after("E-Mail: "), "info@acme.test");

  print::RecordingPrinter model;
  FormControls m;
  m.setText("Manfcr", "Acme");
  const CardTexts modelCard = card(1, m, model);
  const double second = modelCard.at("Model: ").y1;
  // Shows that line ends do leave fractions at this scale. If they did not, the whole positions
  // above would prove nothing about the manufacturer card's rounding.
  EXPECT_NE(second, std::round(second)) << "the line height should leave a fraction here";
  EXPECT_TRUE(boxes.asked().empty());
}

TEST(InstrumentCard, OnlyALongCommentLosesItsLineBreaks) {
  ScriptedMessageBoxes boxes;
  FormControls w;
  w.setText("TModel", "A\tB");
  // A short comment is printed as typed, tab included, and so is the model above it.
  w.setText("Text29", "short\tcomment");
  print::RecordingPrinter printer;
  const CardTexts t = card(3, w, printer);
  EXPECT_EQ(t.after("Model: "), "A\tB");
  EXPECT_EQ(t.after("General Comments: "), "short\tcomment");
}

}  // namespace
}  // namespace orvalis::office

namespace orvalis::office {
namespace {

// A printer failure stops the card with its own box; the dispatcher still
// ends the document, so the rows printed so far come out.
TEST(CardFailures, EachCardNamesItselfAndTheDocumentStillEnds) {
  // Each message is compared in full, as the cards differ in the case of the word error and in
  // what follows the printer's text.
  const struct {
    std::uint8_t kind;
    const char* firstLabel;
    const char* secondLabel;
    const char* message;
  } cases[] = {{2, "Company Name: ", "Company Type: ", "PrnManufacturer_Error: Paper jam. 482"},
               {3, "Manufacturer: ", "Model: ", "PrnInstrument_ERROR: Paper jam. 482"},
               {4, "First Name: ", "Last Name: ", "PrnPersonnal_Error: Paper jam. 482"},
               {5, "Manufacturer: ", "Model: ", "PrnRepair_ERROR: Paper jam"},
               {0, "First Name: ", "Last Name: ", "PrnClient_ERROR: Paper jam 482"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedMessageBoxes boxes;
    print::RecordingPrinter printer;
    const std::string second = c.secondLabel;
    // The failure comes at the second label, so the first row is already out and can be looked for
    // afterwards. The label is captured by value, as the printer keeps the function.
    printer.failWhen([second](const RecordedOperation& op) { return op.kind == Kind::Text && op.text == second; },
                     "Paper jam");
    // Empty controls are enough, because the labels are printed even when their values are empty.
    PrnDataHeader(printer, c.kind, FormControls());
    EXPECT_EQ(printer.jobState(), print::JobState::Ended);
    // Exactly one box: the card reports the failure, and the dispatcher adds no message of its own
    // when it ends the document.
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.last().text, c.message);
    bool first = false;
    for (const auto& op : printer.operationsOf(Kind::Text)) first = first || op.text == c.firstLabel;
    EXPECT_TRUE(first);
  }
}

}  // namespace
}  // namespace orvalis::office
