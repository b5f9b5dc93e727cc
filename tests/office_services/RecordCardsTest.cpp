// The client card on the recording printer, from controls a test fills in.
#include <gtest/gtest.h>

#include <algorithm>

#include "office/services/RecordCards.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"

namespace orvalis::office {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

class RecordCardsTest : public ::testing::Test {
 protected:
  // The page as the card frame sets it up before a card body.
  void SetUp() override {
    shellState().generalDateFormat = "yyyy/mm/dd";
    printer.setScale(0, 0, 1000, 1000);
  }
  std::vector<RecordedOperation> texts() { return printer.operationsOf(Kind::Text); }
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

TEST_F(RecordCardsTest, HealthCommentsWrapIn130CharacterPieces) {
  const struct {
    std::size_t length;
    std::vector<std::size_t> pieces;  // empty: stays on the label's line
  } cases[] = {{70, {}}, {71, {71, 0}}, {260, {130, 130, 0}}, {300, {130, 130, 40}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    print::RecordingPrinter p;
    p.setScale(0, 0, 1000, 1000);
    FormControls w;
    std::string comment;
    for (std::size_t i = 0; i < c.length; ++i) comment += static_cast<char>('a' + i % 26);
    w.setText("Text6", comment);
    PrnClient(p, w);
    std::vector<std::string> after;
    bool seen = false;
    for (const auto& op : p.operationsOf(Kind::Text)) {
      if (op.text == "Comments on Client's Health: ") {
        seen = true;
        continue;
      }
      if (seen && op.text == "General Comments: ") break;
      if (seen) after.push_back(op.text);
    }
    if (c.pieces.empty()) {
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after[0], comment);
      continue;
    }
    // The label's line ended with an empty text, then the pieces.
    ASSERT_GE(after.size(), c.pieces.size() + 1);
    EXPECT_EQ(after[0], "");
    std::string joined;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(after[i + 1].size(), c.pieces[i]);
      joined += after[i + 1];
    }
    EXPECT_EQ(joined, comment);
  }
}

TEST_F(RecordCardsTest, RowOneStartsBelowThePictureWhenThereIsOne) {
  controls.setText("CName", "Ann");
  PrnClient(printer, controls);
  EXPECT_DOUBLE_EQ(find("First Name: ")->y1, 150);
  EXPECT_TRUE(printer.operationsOf(Kind::Box).empty());

  print::RecordingPrinter withPicture;
  withPicture.setScale(0, 0, 1000, 1000);
  controls.setText("PicText", "/nowhere/ann.bmp");
  PrnClient(withPicture, controls);
  const auto boxesDrawn = withPicture.operationsOf(Kind::Box);
  ASSERT_EQ(boxesDrawn.size(), 1u);
  EXPECT_DOUBLE_EQ(boxesDrawn[0].x2, 140);
  EXPECT_DOUBLE_EQ(boxesDrawn[0].y2, 250);
  for (const auto& op : withPicture.operationsOf(Kind::Text))
    if (op.text == "First Name: ") EXPECT_DOUBLE_EQ(op.y1, 285);
}

TEST_F(RecordCardsTest, AidsTwoToALine) {
  controls.list("List1").add("Alpha - 1. Ear: R", 1);
  controls.list("List1").add("Beta - 2. Ear: L", 2);
  controls.list("List1").add("Gamma - 3. Ear: R", 3);
  controls.setText("BDate", "1950-03-03");
  controls.setPressed("fchk1", true);
  PrnClient(printer, controls);
  const auto a1 = *find("Aid 1: ");
  const auto a2 = *find("Aid 2: ");
  const auto a3 = *find("Aid 3: ");
  EXPECT_DOUBLE_EQ(a1.y1, a2.y1);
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
  for (const auto& [picture, firstRow] : {std::pair<std::string, double>{"", 145}, {"/nowhere/p.bmp", 310}}) {
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 1000, 1000);
    FormControls w;
    w.setText("PicText2", picture);
    w.setText("PName", "Pat");
    PrnPersonnal(printer, w);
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
    w.setText("TDate1(2)", "2004-05-06");
    PrnDataHeader(printer, c.kind, w);
    EXPECT_EQ(printer.jobState(), print::JobState::Ended);
    bool label = false, value = false, title = false, date = false;
    for (const auto& op : printer.operationsOf(print::RecordedOperation::Kind::Text)) {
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
