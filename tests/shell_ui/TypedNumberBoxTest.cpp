// A box that takes typed numbers, fed real keys: the first key in a box just
// reached replaces its value, a key that can belong to no number is refused
// alone and said at the box, no digits join across a refused separator, a
// value outside the box's field stays as typed and marked (left or not),
// Return leaves the box as Tab does, a paste goes in only whole, and the
// workstation's decimal mark is the box's point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "shell/ui/RefusedKeys.h"
#include "shell/ui/TypedNumberBox.h"
#include "support/CommaLocale.h"
#include "support/QtTestApp.h"
#include "support/OutsideMark.h"

namespace orvalis::ui {
namespace {

NumberField field(double lowest, double highest, int decimals) {
  NumberField f;
  f.lowest = lowest;
  f.highest = highest;
  f.decimals = decimals;
  return f;
}

struct TypedNumberBox : ::testing::Test {
  void SetUp() override { testing::qtApp(); }
  // A box showing `shown`, reached with Tab as a person reaches it, and the
  // keys typed.
  std::unique_ptr<QWidget> typeInto(const NumberField& f, const QString& shown, const QString& keys) {
    auto window = std::make_unique<QWidget>();
    auto* before = new QLineEdit(window.get());
    box = new QLineEdit(window.get());
    box->setGeometry(0, 30, 80, 22);
    takeTypedNumbers(box, [f] { return f; });
    box->setText(shown);
    QObject::connect(box, &QLineEdit::textEdited, box, [this] { ++edits; });
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClicks(box, keys);
    return window;
  }
  QLineEdit* box = nullptr;
  int edits = 0;
};

TEST_F(TypedNumberBox, KeysGoThroughTheReaderAndAValueOutsideTheFieldStaysMarked) {
  struct Case {
    NumberField f;
    const char* shown;
    const char* keys;
    const char* after;
    bool said;
    bool marked;  // left holding a value outside the field
  } cases[] = {
      {field(0, 20, 0), "10", "15", "15", false, false},   // the first key replaces
      {field(0, 20, 0), "10", "25", "25", true, true},     // past the range: kept as typed, said, marked
      {field(0, 100, 0), "40", "150", "150", true, true},
      {field(45, 65, 0), "50", "4", "4", false, true},     // below the range once left
      {field(0, 20, 0), "10", "1,5", "1", true, false},    // never joined across a separator
      {field(0, 20, 0), "10", "1x5", "1", true, false},    // nor across a letter
      {field(0, 20, 0), "10", "-3", "10", true, false},    // no minus below zero: nothing taken
      {field(-10, 20, 1), "", "-2.5", "-2.5", false, false},
      {field(-10, 20, 1), "", "2.55", "2.5", true, false},  // a digit past the decimals refused alone
      {field(-10, 20, 1), "", "2.557", "2.5", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    edits = 0;
    const auto window = typeInto(c.f, c.shown, c.keys);
    EXPECT_EQ(box->text(), c.after);
    // Said at the box, with what the box takes.
    const std::string words = refusedKeyWords(box).toStdString();
    EXPECT_EQ(words.empty(), !c.said) << words;
    if (c.said) EXPECT_NE(words.find(numberFieldRule(c.f)), std::string::npos) << words;
    EXPECT_EQ(edits > 0, std::string(c.after) != c.shown) << "the window hears of every key taken";
    // Return leaves the box as Tab does; the text and its mark stay.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->hasFocus()) << "Return kept the keyboard in the box";
    EXPECT_EQ(box->text(), c.after);
    const std::string mark = testing::outsideMarkWords(box).toStdString();
    EXPECT_EQ(mark.empty(), !c.marked) << mark;
    if (c.marked) {
      EXPECT_EQ(box->accessibleDescription().toStdString(), mark) << "a reader does not hear the mark";
      EXPECT_EQ(box->palette().color(QPalette::Base), outsideValueTint());
    }
  }
}

// The mark goes with the value outside, whoever set the text: the program
// showing a value of the field takes it away, one past the field (a stored
// value) is marked as a typed one is; the person's correction takes it away.
TEST_F(TypedNumberBox, TheMarkGoesWithTheValueOutside) {
  const auto window = typeInto(field(0, 20, 0), "10", "25");
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_FALSE(testing::outsideMarkWords(box).isEmpty());
  box->setText("12");
  EXPECT_TRUE(testing::outsideMarkWords(box).isEmpty());
  EXPECT_NE(box->palette().color(QPalette::Base), outsideValueTint());
  box->setText("30");
  EXPECT_FALSE(testing::outsideMarkWords(box).isEmpty()) << "a value the program shows past the field is not marked";
  box->setText("12");
  box->setFocus();
  QTest::keyClicks(box, "25");
  EXPECT_FALSE(testing::outsideMarkWords(box).isEmpty());
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "2");
  EXPECT_TRUE(testing::outsideMarkWords(box).isEmpty());
}

TEST_F(TypedNumberBox, APasteGoesInOnlyWhereTheReaderTakesIt) {
  const auto window = typeInto(field(0, 20, 0), "10", "");
  for (const char* pasted : {"abc", "1,5"}) {
    QApplication::clipboard()->setText(pasted);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "10") << pasted;
  }
  QApplication::clipboard()->setText("12");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "12");
  // A number pasted whole is the person's, outside the field too.
  QApplication::clipboard()->setText("25");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "25");
  EXPECT_FALSE(testing::outsideMarkWords(box).isEmpty());
}

// A paste is typing: in a box just reached by a click it replaces the value
// as the first key does, never joins it; once the person typed there, it
// goes where the cursor stands, as a key does.
TEST_F(TypedNumberBox, APasteAfterAClickReplacesTheValueAsAKeyDoes) {
  const auto window = typeInto(field(-20, 120, 0), "40", "");
  QApplication::clipboard()->setText("55");
  for (const bool key : {true, false}) {
    box->setText("40");
    box->clearFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    if (key) QTest::keyClicks(box, "55");
    else QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "55") << (key ? "typed" : "pasted");
  }
  QTest::keyClick(box, Qt::Key_End);
  QApplication::clipboard()->setText("0");
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "550") << "a paste after the person's keys goes where the cursor stands";
}

TEST_F(TypedNumberBox, TheWorkstationsDecimalMarkIsThePoint) {
  testing::CommaLocale german;
  if (!german.active()) GTEST_SKIP() << "no German language on this machine";
  const auto window = typeInto(field(-10, 20, 1), "", "4,5");
  EXPECT_EQ(box->text(), "4.5");
}

}  // namespace
}  // namespace orvalis::ui
