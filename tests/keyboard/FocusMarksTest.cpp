// Where the keyboard is, seen on the screen: the control that Tab brings
// the focus to is drawn with a clear mark all round its edge, whatever kind
// of control it is (a multi-line box, push buttons and a message box's
// default button, option and check boxes, a combo box, a date picker, a
// grid, a gender ribbon on its red face). Each control is pictured in its
// window with the focus on it and with the focus just past it, and the two
// pictures must differ along the control's whole edge by more than a
// hairline. Only the band at the edge is read, never the captions, so the
// verdict holds with any font.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "KeyboardFixture.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

// Two colours a person tells apart at a glance.
bool visiblyDifferent(QRgb a, QRgb b) {
  const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
  return most >= 64;
}

// How many places along the edge of `place` (in the pictures' coordinates)
// show the focus: reading across the edge, from a few pixels outside to a
// couple inside, at least two pixels differ from one of the pictures
// without it. (The control next in the order, when it stands close, wears
// its own mark over a side; the one before it stands elsewhere.)
struct EdgeChange {
  int places = 0;
  int marked = 0;
};
EdgeChange edgeChange(const QImage& with, const std::vector<QImage>& without, const QRect& place) {
  constexpr int kOutside = 4, kInside = 2;
  EdgeChange change;
  const auto across = [&](QPoint at, QPoint outward) {
    bool marked = false;
    for (const QImage& other : without) {
      int changed = 0;
      for (int d = -kInside; d <= kOutside; ++d) {
        const QPoint p = at + outward * d;
        if (with.rect().contains(p) && visiblyDifferent(other.pixel(p), with.pixel(p))) ++changed;
      }
      marked = marked || changed >= 2;
    }
    ++change.places;
    if (marked) ++change.marked;
  };
  for (int x = place.left(); x <= place.right(); ++x) {
    across({x, place.top()}, {0, -1});
    across({x, place.bottom()}, {0, 1});
  }
  for (int y = place.top() + 1; y < place.bottom(); ++y) {
    across({place.left(), y}, {-1, 0});
    across({place.right(), y}, {1, 0});
  }
  return change;
}

class FocusMarksTest : public orvalis::testing::KeyboardTest {
 protected:
  // The printer header window from the main menu's Print.
  QWidget* printerHeader() {
    mainMenu()->runMainMenuCommand(mainmenu_keys::kPrint);
    QWidget* header = windows().find("HeaderFrm");
    return activated(header) ? header : nullptr;
  }

  // The control that has the focus now, pictured in its window as it shows
  // now, and again with the focus on the controls after and before it (Tab,
  // then Shift+Tab twice, then Tab back to it). The pictures cut round it
  // are kept under `name`: before, on, after.
  void expectMarked(const std::string& name) {
    QWidget* control = QApplication::focusWidget();
    ASSERT_NE(control, nullptr) << name << ": nothing has the focus";
    QWidget* window = control->window();
    const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
    const auto picture = [&] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage with = picture();
    press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), control) << name << ": Tab stays on the control";
    const QImage after = picture();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), control) << name << ": Shift+Tab did not come back";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), control) << name << ": Shift+Tab stays on the control";
    const QImage before = picture();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control) << name << ": Tab did not come back";

    const QRect around = place.adjusted(-12, -12, 12, 12) & window->rect();
    QImage sheet(around.width() * 3 + 16, around.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage* shot : {&before, &with, &after}) {
      painter.drawImage(x, 0, shot->copy(around));
      x += around.width() + 8;
    }
    painter.end();
    sheet.save(QString::fromStdString((orvalis::testing::artefactFolder("focus-marks") / (name + ".png")).string()));

    const EdgeChange change = edgeChange(with, {before, after}, place);
    ASSERT_GT(change.places, 0);
    // All round: a few places may meet the marks of both neighbours.
    EXPECT_GE(change.marked * 10, change.places * 9)
        << name << ": the focus shows at " << change.marked << " of " << change.places << " places along the edge";
  }
};
TEST_F(FocusMarksTest, EveryKindOfControlShowsTheFocusAllRoundItsEdge) {
  struct Case {
    const char* name;
    std::function<QWidget*()> open;  // the window, shown with the keyboard
    const char* control;             // reached with Tab
    std::function<void()> before;    // keys pressed on the control first
  };
  const Case cases[] = {
      {"multi-line-text", [&] { return officeManager(); }, "Text7", {}},
      {"combo-box", [&] { return officeManager(); }, "cliLossList", {}},
      {"date-picker", [&] { return officeManager(); }, "BDate", {}},
      // Chosen with Space first: the red face the ribbon wears when down.
      {"gender-ribbon-down", [&] { return officeManager(); }, "fchk1", [&] { press(Qt::Key_Space); }},
      {"push-button", [&] { return officeManager(); }, "SSCommand10", {}},
      // A button the window draws with a look of its own (the sort's
      // direction, down in its colour).
      {"styled-push-button",
       [&]() -> QWidget* {
         if (!officeManager()) return nullptr;
         press(Qt::Key_F6);
         QWidget* sort = windows().find("ESortfrm");
         return activated(sort) ? sort : nullptr;
       },
       "fchk1", {}},
      {"option-button", [&] { return printerHeader(); }, "selPic(", {}},
      {"check-box", [&] { return printerHeader(); }, "Check2", {}},
      {"grid",
       [&]() -> QWidget* {
         QWidget* audiogram = newAudiogram();
         // The page of the curve values, chosen in the page list.
         if (!audiogram || !tabTo("ListView1")) return nullptr;
         press(Qt::Key_Home);
         press(Qt::Key_Down);
         return audiogram;
       },
       "CrvGrid2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr) << c.name << ": the window did not open";
    ASSERT_TRUE(tabTo(c.control)) << c.control << " takes no focus from Tab; the focus is on " << focused();
    if (c.before) c.before();
    expectMarked(c.name);
    windows().unloadAll();
    flushDeletes();
  }
}

// A message box opens on its default button: the button Return presses
// shows the focus from the start, before any Tab, and the other buttons
// show it when Tab reaches them.
TEST_F(FocusMarksTest, AMessageBoxShowsWhichButtonHasTheFocus) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  boxes_.thenAnswer(BoxAnswer::No);
  press(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(boxes_.count(), 1u);
  ASSERT_EQ(boxes_.last().text, "Do you really want to discard your client and related tests?");
  // The box as the program shows it, with the question it asked.
  std::unique_ptr<QMessageBox> box(buildQtMessageBox(boxes_.last(), office));
  WindowRegistry::bringToFront(box.get());
  // A window with an active owner counts as active itself: wait for the box
  // to have the keyboard.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box.get(); }, 10000));
  ASSERT_EQ(focused(), "Yes");
  expectMarked("message-box-default-button");
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), "No");
  expectMarked("message-box-other-button");
}

// The about box opens on its OK, which Return presses: the ring is there at
// once, and OK wears the look of the button Return presses.
TEST_F(FocusMarksTest, TheAboutBoxOpensWithItsOkMarked) {
  ASSERT_TRUE(activated(mainMenu()));
  press(Qt::Key_A, Qt::ControlModifier);
  QWidget* about = windows().find("AboutFrm");
  ASSERT_TRUE(activated(about));
  ASSERT_EQ(focused(), "cmdexit2");
  auto* ok = findControl<QPushButton>(about, "cmdexit2");
  EXPECT_TRUE(ok->isDefault());
  picture(about, "about-ok-focused-at-open");
}

}  // namespace
