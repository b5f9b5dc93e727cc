// The Qt message box, the busy pointer on the override cursor and grid copies
// on the system clipboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"
#include "clipboard/Clipboard.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/ShellUi.h"

using namespace orvalis;
using namespace orvalis::ui;

namespace {

// Drives the shell's toolkit-neutral calls (messageBox, the pointer stack, the grid copies) and
// then looks at what Qt itself holds: the modal box, the override cursor, the system clipboard.
// The fixture installs the Qt side before each test and empties the pointer stack after it. Tests
// that must not stop at a real box put a ScriptedMessageBoxes in its place and read the box's
// words back from it.
struct ShellUi : ::testing::Test {
  void SetUp() override {
    // Widgets, cursors and the clipboard need an application object, so it comes before the
    // shell's Qt pieces.
    orvalis::testing::qtApp();
    installShellUi();
  }
  // The override cursor belongs to the whole application, so a pointer left pushed, such as the
  // arrow after a grid copy, would still show in the next test.
  void TearDown() override { clearMousePointers(); }
};

QStringList buttonNames(QMessageBox* box) {
  QStringList names;
  for (QAbstractButton* b : box->buttons()) names << b->objectName();
  // Sorted so that the comparison does not hang on the order in which the box lists its buttons;
  // the expected lists must therefore be alphabetical.
  names.sort();
  return names;
}

}  // namespace

TEST_F(ShellUi, QtBoxesCarryTheButtonsIconAndTitle) {
  struct Case {
    BoxStyle style;
    QStringList buttons;
    QMessageBox::Icon icon;
    // The default is counted from 1 in the order the style names its buttons: 2 of YesNo is No, 3
    // of AbortRetryIgnore is Ignore. With no number given it is the first.
    const char* defaultButton;
  } cases[] = {
      {BoxButtons::OK, {"OK"}, QMessageBox::NoIcon, "OK"},
      {BoxButtons::OKCancel | BoxIcon::Information, {"Cancel", "OK"}, QMessageBox::Information, "OK"},
      {BoxButtons::RetryCancel | BoxIcon::Critical, {"Cancel", "Retry"}, QMessageBox::Critical, "Retry"},
      {(BoxButtons::YesNo | BoxIcon::Question).withDefaultButton(2), {"No", "Yes"}, QMessageBox::Question, "No"},
      {BoxButtons::YesNoCancel | BoxIcon::Exclamation, {"Cancel", "No", "Yes"}, QMessageBox::Warning, "Yes"},
      {BoxStyle(BoxButtons::AbortRetryIgnore, BoxIcon::None, 3),
       {"Abort", "Ignore", "Retry"},
       QMessageBox::NoIcon,
       "Ignore"},
  };
  for (const Case& c : cases) {
    // The caller owns the built box; it is examined without being shown.
    std::unique_ptr<QMessageBox> box(buildQtMessageBox({"Text", c.style, "Communication Error"}));
    EXPECT_EQ(buttonNames(box.get()), c.buttons);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->windowTitle(), "Communication Error");
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->objectName(), c.defaultButton);
  }
}

TEST_F(ShellUi, TheQtBoxReturnsTheButtonPressed) {
  // Presses Retry as soon as the box is up.
  QTimer presser;
  QString seenText;
  // messageBox does not return until the box is answered, so the press has to come from a timer
  // running inside the box's own event loop.
  QObject::connect(&presser, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A tick may come before the box is up; the timer keeps running and tries again 5 ms later.
    if (!box) return;
    presser.stop();
    // The text is read before the click, while the box is sure to exist.
    seenText = box->text();
    box->findChild<QAbstractButton*>("Retry")->click();
  });
  presser.start(5);
  BoxAnswer answer = messageBox("Could not communicate with a Yarvix instrument.",
                                BoxButtons::RetryCancel | BoxIcon::Critical, "Communication Error");
  EXPECT_EQ(answer, BoxAnswer::Retry);
  EXPECT_EQ(seenText, "Could not communicate with a Yarvix instrument.");
}

TEST_F(ShellUi, AScriptedResponderAnswersWithoutAnyBoxOnScreen) {
  ScriptedMessageBoxes boxes;
  boxes.thenAnswer(BoxAnswer::No);
  bool sawModal = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] { sawModal |= QApplication::activeModalWidget() != nullptr; });
  // A zero interval fires on each pass of the event loop, so a modal box running its own loop
  // would be noticed.
  guard.start(0);
  EXPECT_EQ(messageBox("Delete this client?", BoxButtons::YesNo | BoxIcon::Question), BoxAnswer::No);
  // Gives the guard a pass even if messageBox ran no event loop at all.
  QCoreApplication::processEvents();
  EXPECT_FALSE(sawModal);
  // No title was passed above, so this is the default one.
  EXPECT_EQ(boxes.last().title, "Orvalis");
}

TEST_F(ShellUi, TheBusyPointerIsTheOverrideCursor) {
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  pushHourglassPointer();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Pointers stack: the arrow covers the hourglass, the first pop uncovers it again, and the
  // second leaves no override at all.
  pushArrowPointer();
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  popMousePointer();
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  popMousePointer();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ShellUi, TheErrorBoxTakesAwayTheHourglass) {
  ScriptedMessageBoxes boxes;
  pushHourglassPointer();
  // Pushed twice to show that the error box clears the whole stack, not just the top pointer.
  pushHourglassPointer();
  showErrorMessage("UpdateDatabase_Error: ", {3265, "Item not found in this collection."}, true);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // An empty stack has depth -1, not 0.
  EXPECT_EQ(mousePointerDepth(), -1);
  EXPECT_EQ(boxes.last().text, "UpdateDatabase_Error: 3265. Item not found in this collection.");
}

TEST_F(ShellUi, CopyingAGridPutsTheExactTextOnTheClipboard) {
  GridModel grid(2, 2, 0, 0);
  grid.setTextMatrix(0, 0, "a");
  grid.setTextMatrix(0, 1, "b");
  grid.setTextMatrix(1, 0, "c");
  grid.setTextMatrix(1, 1, "d");
  copyFromMSHFlexGRID(grid);
  // Each cell is followed by a tab and each row has a carriage return both before and after it, so
  // two returns meet between rows.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "\ra\tb\t\r\rc\td\t\r");
  EXPECT_EQ(clipboard::text(), "\ra\tb\t\r\rc\td\t\r");

  // Selects column 1 over both rows. Unlike the whole-grid copy, the selection's text has no
  // closing tab and a single return between rows.
  grid.setSelection(0, 1, 1, 1);
  copySelectionFromMSHFlexGRID(grid);
  EXPECT_EQ(clipboard::text(), "b\rd");
  // The copy leaves the arrow showing.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

// A box whose text holds a long path (the refused office file, named with
// its folder) shows all of its text: wrapped, nothing cut at the side or
// at the bottom.
TEST_F(ShellUi, ABoxWithALongPathShowsAllItsText) {
  // The path has no spaces, so breaking lines at spaces alone would leave it in one piece.
  const std::string path =
      "/home/audiologist/Documents/Orvalis/clinic-databases/main-street-office/archive-2024/Orvalis0.mdb";
  const std::string texts[] = {
      "UpdateDatabase_Error: The file '" + path +
          "' is not an Orvalis office database (it has no Client and Test tables). It was not changed.",
      "Short text.",
  };
  int shot = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::unique_ptr<QMessageBox> box(buildQtMessageBox({text, BoxButtons::OK | BoxIcon::Exclamation, "Orvalis"}));
    box->show();
    // The label's geometry means something only once the box is shown and its layout has run.
    QApplication::processEvents();
    // Qt gives its message box's text label this object name.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    // The label lies inside the box and is as tall as its text needs at its
    // width; the text it shows is the whole text.
    EXPECT_TRUE(box->rect().contains(label->geometry())) << label->geometry().right() << " " << box->width();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    QTextDocument shown;
    // A rich text label holds markup, so it is turned back into the plain words a person sees
    // before the comparison.
    if (label->textFormat() == Qt::RichText) shown.setHtml(label->text());
    else shown.setPlainText(label->text());
    EXPECT_EQ(shown.toPlainText().toStdString(), text);
    // The counter keeps the pictures apart: long-text-box-0.png for the long text,
    // long-text-box-1.png for the short one.
    box->grab().save(QString::fromStdString(
        (orvalis::testing::artefactFolder("shell_ui") / ("long-text-box-" + std::to_string(shot++) + ".png")).string()));
  }
}
