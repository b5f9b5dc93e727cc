// A box that takes typed numbers, fed real keys: the first key in a box just
// reached replaces its value, a refused key is refused alone and said at the
// box, no digits join across a refused separator, a paste goes in only whole,
// and the workstation's decimal mark is the box's point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "shell/ui/RefusedKeys.h"
#include "shell/ui/TypedNumberBox.h"
#include "support/CommaLocale.h"
#include "support/QtTestApp.h"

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

TEST_F(TypedNumberBox, KeysGoThroughTheReaderAndARefusedKeyIsSaidAtTheBox) {
  struct Case {
    NumberField f;
    const char* shown;
    const char* keys;
    const char* after;
    bool said;
  } cases[] = {
      {field(0, 20, 0), "10", "15", "15", false},   // the first key replaces
      {field(0, 20, 0), "10", "25", "2", true},     // past the range: refused alone
      {field(0, 20, 0), "10", "259", "2", true},    // and the digits after it
      {field(0, 20, 0), "10", "1,5", "1", true},    // never joined across a separator
      {field(0, 20, 0), "10", "1x5", "1", true},    // nor across a letter
      {field(0, 20, 0), "10", "-3", "10", true},    // no minus below zero: nothing taken
      {field(-10, 20, 1), "", "-2.5", "-2.5", false},
      {field(0, 100, 0), "40", "150", "15", true},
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
  }
}

TEST_F(TypedNumberBox, APasteGoesInOnlyWhereTheReaderTakesIt) {
  const auto window = typeInto(field(0, 20, 0), "10", "");
  for (const char* pasted : {"abc", "25", "1,5"}) {
    QApplication::clipboard()->setText(pasted);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "10") << pasted;
  }
  QApplication::clipboard()->setText("12");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "12");
}

TEST_F(TypedNumberBox, TheWorkstationsDecimalMarkIsThePoint) {
  testing::CommaLocale german;
  if (!german.active()) GTEST_SKIP() << "no German language on this machine";
  const auto window = typeInto(field(-10, 20, 1), "", "4,5");
  EXPECT_EQ(box->text(), "4.5");
}

}  // namespace
}  // namespace orvalis::ui
