// The first key in a box a person reaches replaces its text, fed real clicks
// and keys: in a text box only after the click that brings the keyboard, in
// a date or time box after every click, the keyboard already there or not.
// A key that moves or deletes first mends the text where the cursor stands,
// and a part the person selected is replaced alone. A paste (Ctrl+V) is
// typing: after each road it does what the keys do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "shell/ui/FirstKeyReplaces.h"
#include "support/QtTestApp.h"

namespace orvalis::ui {
namespace {

struct Road {
  const char* name;
  // What the person does in the box, which shows "17/12/2026".
  std::function<void(QLineEdit*)> reach;
  const char* textBox;  // what a text box then shows after "01/02/2025"
  const char* dateBox;  // and a date or time box
};

void click(QLineEdit* box, int x) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
}

TEST(FirstKeyReplaces, EveryClickInADateOrTimeBoxPutsTheNextKeyOverItsText) {
  testing::qtApp();
  const auto tabIn = [](QLineEdit* box) {
    QTest::keyClick(box->previousInFocusChain(), Qt::Key_Tab);
  };
  const auto end = [](QLineEdit* box) { return box->width() - 4; };
  const Road roads[] = {
      {"a click brings the keyboard", [&](QLineEdit* box) { click(box, end(box)); }, "01/02/2025", "01/02/2025"},
      {"Tab brings it", tabIn, "01/02/2025", "01/02/2025"},
      {"a click in the box that has it",
       [&](QLineEdit* box) {
         tabIn(box);
         click(box, end(box));
       },
       "17/12/202601/02/2025", "01/02/2025"},
      {"a second click in the box",
       [&](QLineEdit* box) {
         click(box, end(box));
         click(box, end(box));
       },
       "17/12/202601/02/2025", "01/02/2025"},
      {"a click, then Backspace mends",
       [&](QLineEdit* box) {
         tabIn(box);
         click(box, end(box));
         QTest::keyClick(box, Qt::Key_Backspace);
       },
       "17/12/20201/02/2025", "17/12/20201/02/2025"},
      {"a double click selects the year",
       [&](QLineEdit* box) {
         tabIn(box);
         QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(end(box), box->height() / 2));
       },
       "17/12/01/02/2025", "17/12/01/02/2025"},
  };
  QApplication::clipboard()->setText("01/02/2025");
  for (const bool paste : {false, true})
  for (const bool dateBox : {false, true}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(road.name) + (dateBox ? " (date box)" : " (text box)") + (paste ? ", pasted" : ""));
      QWidget window;
      auto* before = new QLineEdit(&window);
      auto* box = new QLineEdit(&window);
      before->setGeometry(0, 0, 200, 24);
      box->setGeometry(0, 30, 200, 24);
      dateBox ? everyClickReplaces(box) : firstKeyReplaces(box);
      box->setText("17/12/2026");
      window.show();
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      before->setFocus();
      road.reach(box);
      ASSERT_TRUE(box->hasFocus());
      if (paste) QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      else QTest::keyClicks(box, "01/02/2025");
      EXPECT_EQ(box->text().toStdString(), dateBox ? road.dateBox : road.textBox);
    }
  }
}

// A box whose kind follows what it is for at the moment (a criteria row that
// holds dates for one list and names for another) takes the rule it is set to.
TEST(FirstKeyReplaces, ABoxSetToTakeDatesReplacesAfterEveryClickAndBackAgain) {
  testing::qtApp();
  QWidget window;
  auto* box = new QLineEdit(&window);
  box->setGeometry(0, 0, 200, 24);
  firstKeyReplaces(box);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto typedAfterSecondClick = [&] {
    box->setText("17/12/2026");
    click(box, box->width() - 4);
    click(box, box->width() - 4);
    QTest::keyClicks(box, "1");
    return box->text().toStdString();
  };
  EXPECT_EQ(typedAfterSecondClick(), "17/12/20261");
  setEveryClickReplaces(box, true);
  EXPECT_EQ(typedAfterSecondClick(), "1");
  setEveryClickReplaces(box, false);
  EXPECT_EQ(typedAfterSecondClick(), "17/12/20261");
}

}  // namespace
}  // namespace orvalis::ui
