// The fitting window's print dialogs under Qt offscreen, found by their
// control names: opened by the print command with the client line, the ear
// they show is the ear they print, the choice is required, both NAL choices
// make two jobs, and a dialog left open over another ear prints nothing.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "FittingReportFixture.h"
#include "fitting/FittingCommands.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "shell/ui/ControlNames.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using ui::findControl;

// Drives the print dialogs without a running event loop: each test sets the shared window model
// and session state, issues the print command and looks the dialog up among the application's
// top-level widgets. Controls are then reached by object name and index, and results are read from
// the fixture's recorded jobs and message boxes. A dialog that closes itself is destroyed only
// when settle() runs, so tests that expect this hold it in a QPointer and check for null
// afterwards. Session ears are 1 for right and 2 for left, and must be set before the dialog
// opens.
class PrintDialogTest : public FittingReportFixture {
 protected:
  void SetUp() override {
    qtApp();
    FittingReportFixture::SetUp();
    reports::nalReportLinks() = reports::programNalReportLinks();
    // Must follow the assignment above, which replaces the whole set of links and would overwrite
    // this empty handler.
    reports::nalReportLinks().targetOptionChosen = [](int) {};
    ui::installFittingPrintHook();
    FittingWindowModel& w = fittingWindowModel();
    w.StatusBar1[2] = "Client: Ann Lee. Age(M): Adult";
    w.StatusBar1[3] = "";
    w.NALTargetOpt[3].Value = true;
    w.NALTargetOpt[1].Value = true;
  }
  void TearDown() override {
    fittingWindowHooks().openPrint = nullptr;
    // Collected first and deleted afterwards through QPointer: if deleting one widget also
    // destroys another in the list, that entry turns null and deleting it does nothing.
    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName().endsWith("PrintFrm")) open.emplace_back(w);
    for (const QPointer<QWidget>& w : open) delete w.data();
    FittingReportFixture::TearDown();
  }

  // The dialog the fitting window's print command opens on a page.
  ui::FittingPrintFrm* printCommand(int page) {
    fittingWindowModel().SSTab1 = page;
    DSL_ShowPrintWindow();
    ui::FittingPrintFrm* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<ui::FittingPrintFrm*>(w); d && d->isVisible()) found = d;
    return found;
  }
  // Sets rather than toggles, so ticking a box that is already ticked leaves it ticked.
  static void tick(QWidget* dialog, int box) { findControl<QCheckBox>(dialog, "CrLbl1", box)->setChecked(true); }
  static void clickPrint(QWidget* dialog) { findControl<QPushButton>(dialog, "SSCommand3")->click(); }
  // Deferred deletions normally wait for an event loop; naming the event type delivers them here
  // at once.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(PrintDialogTest, PrintCommandChoosesTheDialogByPageAndCopiesTheClientLine) {
  struct Case {
    int page;
    const char* name;
    const char* caption;
  };
  for (const Case& c : {Case{2, "NALPrintFrm", "Print NAL Test"}, Case{5, "NALPrintFrm", "Print NAL Test"},
                        Case{7, "NALPrintFrm", "Print NAL Test"}, Case{3, "DSLPrintFrm", "Print DSL Test"},
                        Case{4, "DSLPrintFrm", "Print DSL Test"}}) {
    SCOPED_TRACE(c.page);
    ui::FittingPrintFrm* dialog = printCommand(c.page);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName().toStdString(), c.name);
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(findControl<QLabel>(dialog, "Panels", 1)->text().toStdString(), "Client: Ann Lee. Age(M): Adult");
    EXPECT_EQ(findControl<QLabel>(dialog, "Panels", 1)->toolTip().toStdString(), "Client: Ann Lee. Age(M): Adult");
    EXPECT_TRUE(findControl<QLabel>(dialog, "Panels", 2)->text().isEmpty());
    EXPECT_EQ(findControl<QLabel>(dialog, "Label10", 1)->text().toStdString(), "RIGHT EAR");
    // The report is ticked, so that PRINT prints it at once; the numeric
    // data stays the operator's choice.
    EXPECT_TRUE(findControl<QCheckBox>(dialog, "CrLbl1", 0)->isChecked());
    EXPECT_FALSE(findControl<QCheckBox>(dialog, "CrLbl1", 1)->isChecked());
    findControl<QPushButton>(dialog, "cmdexit2")->click();
    // Read before settle(), because a deferred deletion carried out there would leave this raw
    // pointer dangling.
    EXPECT_FALSE(dialog->isVisible());
    settle();
  }
  EXPECT_TRUE(jobs.empty());
}

// A second command on the same page returns the same dialog with the client line refreshed, while
// its ear and ticks stay as they were: the session moves to ear 2, yet the label still reads RIGHT
// EAR.
TEST_F(PrintDialogTest, PrintCommandAgainBringsTheOpenDialogForward) {
  ui::FittingPrintFrm* first = printCommand(4);
  ASSERT_TRUE(first);
  tick(first, 1);
  fittingWindowModel().StatusBar1[2] = "Client: Ann Lee. Age(M): 14";
  fittingState().session.DSLCurrentEar = 2;
  ui::FittingPrintFrm* again = printCommand(4);
  EXPECT_EQ(again, first);
  EXPECT_EQ(findControl<QLabel>(again, "Panels", 1)->text().toStdString(), "Client: Ann Lee. Age(M): 14");
  EXPECT_EQ(findControl<QLabel>(again, "Label10", 1)->text().toStdString(), "RIGHT EAR");
  EXPECT_TRUE(findControl<QCheckBox>(again, "CrLbl1", 1)->isChecked());
}

TEST_F(PrintDialogTest, LeftEarDialogPrintsTheLeftEar) {
  fittingState().session.DSLCurrentEar = 2;
  QPointer<ui::FittingPrintFrm> dialog = printCommand(3);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(findControl<QLabel>(dialog, "Label10", 1)->text().toStdString(), "LEFT EAR");
  EXPECT_TRUE(findControl<QCheckBox>(dialog, "SSOption1", 0)->isChecked());
  EXPECT_FALSE(findControl<QCheckBox>(dialog, "SSOption1", 1)->isChecked());
  tick(dialog, 0);
  clickPrint(dialog);
  settle();
  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(jobs.size(), 1u);
  const Op* ear = findText(jobs[0], "LEFT");
  ASSERT_TRUE(ear);
  EXPECT_EQ(ear->colour, print::kBlue);
  EXPECT_TRUE(findText(jobs[0], " DSL TEST "));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PrintDialogTest, NothingTickedAsksForAChoiceAndStaysOpen) {
  ui::FittingPrintFrm* dialog = printCommand(5);
  ASSERT_TRUE(dialog);
  // click() toggles, and the box starts ticked, so one click leaves nothing chosen.
  findControl<QCheckBox>(dialog, "CrLbl1", 0)->click();  // the operator unticks the report
  clickPrint(dialog);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Please select one of the Printing Options. ");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(jobs.empty());
}

TEST_F(PrintDialogTest, BothNalChoicesMakeTwoJobsThenTheDialogCloses) {
  QPointer<ui::FittingPrintFrm> dialog = printCommand(5);
  ASSERT_TRUE(dialog);
  tick(dialog, 0);
  tick(dialog, 1);
  // Prints through the menu action instead of the button; the job order follows the boxes, report
  // first and numeric data second.
  findControl<QAction>(dialog, "mnuPrint")->trigger();
  settle();
  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(findText(jobs[0], " NAL TEST "));
  EXPECT_TRUE(findText(jobs[1], "NAL Tar. & Meas. For REAG Curves"));
}

TEST_F(PrintDialogTest, DialogLeftOpenOverAnotherEarPrintsNothing) {
  for (int page : {4, 5}) {
    SCOPED_TRACE(page);
    // Reset on each pass, since the previous one left both ears at 2. Both are set so that the
    // same body serves the DSL dialog (page 4) and the NAL dialog (page 5).
    fittingState().session.DSLCurrentEar = 1;
    fittingState().session.NALCurrentEar = 1;
    QPointer<ui::FittingPrintFrm> dialog = printCommand(page);
    ASSERT_TRUE(dialog);
    // The operator switches the fitting window to the left ear meanwhile.
    fittingState().session.DSLCurrentEar = 2;
    fittingState().session.NALCurrentEar = 2;
    tick(dialog, 0);
    clickPrint(dialog);
    settle();
    // Unlike a missing choice, a changed ear closes the dialog as well as showing a message.
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text,
              "The fitting window shows the other ear now. Please print again from the fitting window.");
    // Without this the second pass would count two boxes and fail the check for exactly one.
    boxes.clear();
  }
  EXPECT_TRUE(jobs.empty());
}

TEST_F(PrintDialogTest, ConfigureHeaderOpensTheHeaderSettingsAndTheDialogStays) {
  ui::FittingPrintFrm* dialog = printCommand(3);
  ASSERT_TRUE(dialog);
  QString opened;
  // Queued before the click because the click blocks while the modal window is open. The timer
  // fires inside that window's own event loop, notes its name and closes it, which lets the click
  // return. If no modal window is found, the name stays empty and the comparison fails.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->objectName();
      modal->close();
    }
  });
  findControl<QPushButton>(dialog, "SSCommand1")->click();
  EXPECT_EQ(opened.toStdString(), "HeaderFrm");
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PrintDialogTest, Screenshots) {
  const std::filesystem::path folder = artefactFolder("reports_fitting");
  for (int page : {3, 5}) {
    ui::FittingPrintFrm* dialog = printCommand(page);
    ASSERT_TRUE(dialog);
    tick(dialog, 0);
    // Pages 3 and 5 open differently named dialogs, giving DSLPrintFrm.png and NALPrintFrm.png, so
    // neither picture overwrites the other.
    const std::string file = dialog->objectName().toStdString() + ".png";
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString((folder / file).string())));
    dialog->close();
    settle();
  }
}

}  // namespace
}  // namespace orvalis::testing
