// Roads between groups in the assembled program, each from the command a
// person uses to the window or row it must reach: the fitting window's client
// commands and its communication set-up, Open on a repair row of the records
// list, the stored-curve chooser's Search, and the audiogram's print options.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <string>

#include "ProgramFixture.h"
#include "coupler/response/AddCurves.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingState.h"
#include "jet/ConnectionRegistry.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/ESortfrm.h"
#include "office/lists/ui/FrmList.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/ShellTables.h"
#include "shell/helpers/RecordingPointerSink.h"
#include "support/OfficeWriterProcess.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/WindowNames.h"
#include "testmenu/TestMenuState.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;
using orvalis::testing::whenModalShows;

namespace {

// Drives the assembled program across the borders between its groups. Each test stores its records
// straight in the office database, opens windows through the program's own actions and buttons,
// and then checks both the window reached and the record it stands on. SetUp leaves a running main
// menu and the connection that the tests write through. Replies to message boxes are queued in
// boxes_ before the command that asks. flushDeletes() carries out pending deletions, so it comes
// before a test asks whether a window is still loaded.
class ProgramRoadsTest : public orvalis::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests need not
    // check the start or db again.
    ASSERT_NE(startAtTheMainMenu(), nullptr);
    db = db::currentDatabase();
  }

  // Returns the new row's key, which the tests then compare with the client code a window ends on.
  // Only the two name fields are given.
  std::int64_t addClient(const std::string& first, const std::string& last) {
    return db->insert("Client", {{"CliName", first}, {"CliLastName", last}});
  }
  // Reads the shared fitting session afresh at each call, so the same expression serves before and
  // after a command.
  std::int64_t fittingClient() const { return fittingState().session.DSLCliCode; }

  // The record search shown by the last command: types the first name into
  // its first box, as a person does, and opens the one row found.
  static void openFoundRow(QWidget* search, const QString& firstName) {
    auto* box = findControl<QLineEdit>(search, controlArrayName("CSearch", 0));
    // ASSERT_* returns from this helper only, not from the test that called it. The caller runs
    // on, and its own check of the client then fails too.
    ASSERT_NE(box, nullptr);
    // Real key events go through the box's own change handling, which is what fills the result
    // list.
    QTest::keyClicks(box, firstName);
    // Exactly one match is what makes row 0 the right row below. With Cora, Bob and Ann stored,
    // "Bob" must leave one.
    ASSERT_EQ(dynamic_cast<ESonSrch&>(*search).model().rowCount(), 1);
    findControl<QTableView>(search, "ListView1")->selectRow(0);
    findControl<QAbstractButton>(search, "SSCommand1")->click();
  }

  // The fitting window's Create New Client, its question answered No (keep
  // no unsaved test): the Office Manager it leads to.
  FrmDataEnter* createNewClientFrom(QWidget* fitting) {
    boxes_.clear();
    // Set before the trigger, because the question is asked and answered inside that call.
    boxes_.thenAnswer(BoxAnswer::No);
    findControl<QAction>(fitting, "mnuCreateNewClient")->trigger();
    flushDeletes();
    // The cast gives null both when no such window is registered as open and when it has another
    // class, so callers assert on the result first.
    return dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
  }

  std::shared_ptr<jet::Connection> db;
};

// Both roads run on one fitting window, one after the other, and the expected client moves from
// Cora to Bob to Ann. A command that left the client as it was would therefore fail on either
// pass. The second pass uses the same `fitting` pointer, so the window has to live through a
// change of client.
TEST_F(ProgramRoadsTest, ChangeClientAndTheSearchButtonStartANewTestForTheClientFound) {
  const auto cora = addClient("Cora", "Dunn");
  const auto bob = addClient("Bob", "Baker");
  const auto ann = addClient("Ann", "Able");
  QWidget* fitting = openNewFittingTestOf(cora);
  ASSERT_NE(fitting, nullptr);
  ASSERT_EQ(fittingClient(), cora);

  struct Road {
    const char* command;
    std::int64_t client;
    const char* firstName;
  };
  for (const Road& road : {Road{"mnuChangeClient", bob, "Bob"}, Road{"search", ann, "Ann"}}) {
    SCOPED_TRACE(road.command);
    boxes_.clear();
    boxes_.thenAnswer(BoxAnswer::No);  // the new test is not saved
    // The two commands are different kinds of control. findChild gives null when no tool button
    // has the name, and the command is then triggered as a menu action.
    if (auto* button = fitting->findChild<QToolButton*>(road.command)) button->click();
    else findControl<QAction>(fitting, road.command)->trigger();
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Do you want to save the new test."});
    QWidget* search = windows().find(ESonSrch::kWindowName);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(search->isModal()) << "the fitting window's search is modeless";
    // The search kind tells the openers of this window class apart: 7 from the fitting window, 6
    // from the stored-curve chooser further down.
    EXPECT_EQ(dynamic_cast<ESonSrch*>(search)->model().searchKind(), 7);
    openFoundRow(search, road.firstName);
    flushDeletes();
    // The search has to be gone, or the next pass would find this one by name and take it for its
    // own.
    EXPECT_FALSE(windows().isLoaded(ESonSrch::kWindowName));
    EXPECT_EQ(fittingClient(), road.client);
    EXPECT_TRUE(windows().find(kFittingWindow)->isVisible());
    // Still the one box about saving: neither the search nor the change of client asked anything
    // more.
    EXPECT_EQ(boxes_.count(), 1u) << boxes_.texts().back();
  }
}

// Follows the hand-over flag newClientForFitting through the round trip: up while the Office
// Manager holds the client just begun, down again once Exit has led back to the fitting window.
TEST_F(ProgramRoadsTest, CreateNewClientGoesToTheOfficeManagerAndComesBackWithTheNewClient) {
  const auto cora = addClient("Cora", "Dunn");
  QWidget* fitting = openNewFittingTestOf(cora);
  ASSERT_NE(fitting, nullptr);
  auto* office = createNewClientFrom(fitting);
  // The old window is gone, so `fitting` must not be used from here on. The later checks look the
  // window up again by name.
  EXPECT_FALSE(windows().isLoaded(kFittingWindow));
  ASSERT_NE(office, nullptr);
  EXPECT_TRUE(office->isVisible());
  EXPECT_EQ(office->model().tab(), 0);
  EXPECT_EQ(office->model().newRecordKind, 1) << "a new client is begun";
  EXPECT_TRUE(shellTables().newClientForFitting);

  QTest::keyClicks(findControl<QLineEdit>(office, "CName"), "Dora");
  QTest::keyClicks(findControl<QLineEdit>(office, "LastName"), "Eve");
  // Emptied so that, if the save fails, the first text printed below belongs to the save and not
  // to an earlier question.
  boxes_.clear();
  findControl<QAction>(office, "mnuSave")->trigger();
  // The key is given out at the save, so it is read back from the table by first name. Cora is the
  // only other client, which makes the name enough. A null result means that no row was stored.
  const auto dora = db->scalar("SELECT CliCode FROM Client WHERE CliName = 'Dora'");
  ASSERT_FALSE(dora.isNull()) << (boxes_.asked().empty() ? std::string() : boxes_.texts().front());

  findControl<QAction>(office, "mnuexit")->trigger();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kOfficeManagerWindow));
  ASSERT_NE(windows().find(kFittingWindow), nullptr);
  EXPECT_TRUE(windows().find(kFittingWindow)->isVisible());
  EXPECT_EQ(fittingClient(), dora.asInteger());
  EXPECT_FALSE(shellTables().newClientForFitting);
}

// The other way out of the same road: the test adds no second client, so the fitting session has
// to end on Cora's code again.
TEST_F(ProgramRoadsTest, CreateNewClientLeftWithoutAClientGoesBackToTheFittingWindowsOwnClient) {
  const auto cora = addClient("Cora", "Dunn");
  QWidget* fitting = openNewFittingTestOf(cora);
  ASSERT_NE(fitting, nullptr);
  auto* office = createNewClientFrom(fitting);
  ASSERT_NE(office, nullptr);
  // New again cancels the pending client; Exit hands back the fitting window's own.
  findControl<QAction>(office, "mnuNew")->trigger();
  findControl<QAction>(office, "mnuexit")->trigger();
  flushDeletes();
  // Create New Client unloaded the fitting window, so finding one here means that Exit opened it
  // anew.
  ASSERT_NE(windows().find(kFittingWindow), nullptr);
  EXPECT_EQ(fittingClient(), cora);
}

// Here the set-up is modeless, so trigger() returns with the window still open and nothing has to
// close it from inside a modal loop. The same window opened from the main menu is modal.
TEST_F(ProgramRoadsTest, YarvixCommunicationSetupOpensBesideTheFittingWindow) {
  QWidget* fitting = openNewFittingTestOf(addClient("Cora", "Dunn"));
  ASSERT_NE(fitting, nullptr);
  boxes_.clear();
  findControl<QAction>(fitting, "mnuComSetup")->trigger();
  QWidget* setup = windows().find(Ecomset::kWindowName);
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isVisible());
  EXPECT_FALSE(setup->isModal());
  EXPECT_TRUE(fitting->isVisible());
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
}

// The aid gets two repairs and the later one is opened, so a repair window that simply stood on
// the aid's first record would fail.
TEST_F(ProgramRoadsTest, OpenOnARepairRowShowsThatRepairInTheRepairWindow) {
  const auto client = addClient("Ann", "Able");
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}});
  const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S9"}, {"CliCode", client}});
  db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2024-01-05"}, {"RepComment", "first"}});
  const auto second =
      db->insert("AidRepair", {{"CliAidCode", aid}, {"RepSentDate", "2024-03-07"}, {"RepComment", "second"}});

  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  findControl<QPushButton>(windows().find("OfficeMenuFrm"), "BtTest")->click();
  flushDeletes();
  auto* office = dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  findControl<QAction>(office, "mnuAid")->trigger();
  boxes_.clear();
  findControl<QAbstractButton>(office, "SSCommand5")->click();
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->model().rowCount(), 2);

  auto* grid = findControl<QTableView>(list, "LGrd");
  // The row is found by its key because the test does not assume the list's order. If the second
  // repair is listed last, row becomes 1. If it is not listed, row stays -1 and the assertion
  // stops the test before a row is selected.
  int row = -1;
  for (int r = 0; r < list->model().rowCount(); ++r)
    if ((*list->model().source().row(r))["RepCode"].asInteger() == second) row = r;
  ASSERT_GE(row, 0);
  grid->selectRow(row);
  findControl<QAbstractButton>(list, "SSCommand1")->click();
  flushDeletes();

  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  auto* repairs = dynamic_cast<AidRepairFrm*>(windows().find(AidRepairFrm::kWindowName));
  ASSERT_NE(repairs, nullptr);
  EXPECT_TRUE(repairs->isVisible());
  EXPECT_EQ(repairs->book().cliAidCode(), aid);
  ASSERT_NE(repairs->book().current(), nullptr);
  EXPECT_EQ(repairs->book().current()->repCode, second);
  // The list gives way by hiding. Reading it here, after flushDeletes(), relies on its not being
  // deleted.
  EXPECT_FALSE(list->isVisible());
}

// One client has two aids, XT and ZZ. The chooser is opened from XT and the search picks ZZ, so
// the outline has to change over to the aid found instead of keeping the one it came from.
TEST_F(ProgramRoadsTest, TheStoredCurveChoosersSearchShowsTheFoundAidAndItsTests) {
  const auto client = addClient("Ann", "Able");
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}});
  const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S9"}, {"CliCode", client}});
  const auto other = db->insert("HearingAid", {{"AidModel", "ZZ"}});
  const auto found = db->insert("CliAid", {{"AidCode", other}, {"AidSerialNo", "Q1"}, {"CliCode", client}});
  // Carries the found aid's key, so the test belongs under ZZ and not under XT.
  const auto test = db->insert("Test", {{"CliCode", client}, {"CliAidCode", found}, {"TstTypeNo", 2}, {"TstDel", 0},
                                        {"TstDate", "2024-02-02"}});

  QWidget* testMenu = openTestMenuOn(client, aid);
  ASSERT_NE(testMenu, nullptr);
  findControl<QAction>(testMenu, "mnuAids")->trigger();
  findControl<QAction>(testMenu, "mhnew")->trigger();
  QWidget* launcher = windows().find("HitTest2");
  ASSERT_NE(launcher, nullptr);
  findControl<QAction>(launcher, controlArrayName("mnuTest", 0))->trigger();
  flushDeletes();
  QWidget* response = windows().find(kResponseCurvesWindow);
  ASSERT_NE(response, nullptr);
  findControl<QAction>(response, "mnuAddCurves")->trigger();
  QWidget* chooser = windows().find(kAddCurvesWindow);
  ASSERT_NE(chooser, nullptr);

  boxes_.clear();
  // Stays 0 if no modal window ever shows, which the check against 6 then reports.
  int searchKind = 0;
  // Has to be armed before mnuSearch is triggered: the search is modal, so that call does not
  // return until the window closes. The captured locals are still alive when the step runs,
  // because this test is waiting inside the trigger.
  whenModalShows([&](QWidget* search) {
    searchKind = dynamic_cast<ESonSrch&>(*search).model().searchKind();
    auto* box = findControl<QLineEdit>(search, controlArrayName("CSearch", 1));
    QTest::keyClicks(box, "ZZ");
    // A failure here leaves only the lambda. whenModalShows then closes the search itself, so the
    // waiting trigger still returns.
    ASSERT_EQ(dynamic_cast<ESonSrch&>(*search).model().rowCount(), 1);
    findControl<QTableView>(search, "ListView1")->selectRow(0);
    findControl<QAbstractButton>(search, "SSCommand1")->click();
  });
  findControl<QAction>(chooser, "mnuSearch")->trigger();
  flushDeletes();

  EXPECT_EQ(searchKind, 6);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_FALSE(windows().isLoaded(ESonSrch::kWindowName));
  const navigator::Outline& outline = response::addCurvesChooser().outCurve;
  ASSERT_GE(outline.count(), 3);
  EXPECT_EQ(outline.line(0).text, "Hearing Aids");
  EXPECT_EQ(outline.line(1).key, found);
  EXPECT_EQ(outline.line(2).key, test);
  EXPECT_EQ(response::addCurvesView(), response::kAidView);
  EXPECT_TRUE(chooser->isVisible());
}

TEST_F(ProgramRoadsTest, TheAudiogramsPrintOptionsShowTheTestsClientAndTheTestMenusAid) {
  const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}, {"AidType", "BTE"}});
  const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S9"}, {"CliCode", client}});
  QWidget* testMenu = openTestMenuOn(client, aid);
  ASSERT_NE(testMenu, nullptr);
  // mnuAids is not triggered first, so New opens the Client Tests window and not the hearing-aid
  // launcher.
  findControl<QAction>(testMenu, "mhnew")->trigger();
  findControl<QAction>(windows().find("NewCliTestFrm"), "mnuAudio")->trigger();
  flushDeletes();
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_NE(audiogram, nullptr);

  std::string clientLine, aidLine;
  // The step only reads the two labels. whenModalShows then closes the options, which lets the
  // print command return.
  whenModalShows([&](QWidget* options) {
    clientLine = findControl<QLabel>(options, controlArrayName("Panels", 1))->text().toStdString();
    aidLine = findControl<QLabel>(options, controlArrayName("Panels", 2))->text().toStdString();
  });
  findControl<QAction>(audiogram, "mnuPrint")->trigger();
  EXPECT_EQ(clientLine, "Client:  Ann Able");
  // Put together from two tables: model and type come from the HearingAid row, the serial number
  // from the client's own CliAid row.
  EXPECT_EQ(aidLine, "Hearing Aid:  Model: XT Type: BTE Serial#: S9");
}

// Another program holds the office file's write lock. The Office Manager's
// Sort does not wait for it: the clients show in the chosen order at once.
// A client's save waits for it with the hourglass showing and, given up,
// says that the office is locked by another user or program; the typing
// stays on screen.
TEST_F(ProgramRoadsTest, ALockedOfficeSortsAtOnceAndASaveSaysWhyItWaited) {
  const auto ann = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}, {"CliZipCode", "10001"}});
  db->insert("Client", {{"CliName", "Cora"}, {"CliLastName", "Dunn"}, {"CliZipCode", "90001"}});
  db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Baker"}, {"CliZipCode", "50001"}});
  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  findControl<QPushButton>(windows().find("OfficeMenuFrm"), "BtTest")->click();
  flushDeletes();
  auto* office = dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  ASSERT_EQ(office->model().source(office::kClient).currentKey(), ann);

  int waits = 0;
  // The observer already in place is kept and called from the new one, so whatever the program
  // does on a lock wait still happens. Only calls with true are counted, so one wait adds 1 and
  // not 2.
  const auto observer = jet::ConnectionRegistry::lockWaitObserver();
  jet::ConnectionRegistry::setLockWaitObserver([&](bool waiting) {
    waits += waiting ? 1 : 0;
    observer(waiting);
  });
  // A short limit, so the save gives up after about 300 ms and the test does not sit through a
  // long wait.
  jet::ConnectionRegistry::setBusyTimeoutMs(300);
  RecordingPointerSink pointers;
  {
    // Held to the end of this block, so the sort and the save both meet the lock.
    orvalis::testing::HeldOfficeLock lock(db->path());
    ASSERT_TRUE(lock.held());

    boxes_.clear();
    findControl<QAction>(office, "mnuSort")->trigger();
    auto* sort = windows().find(ESortfrm::kWindowName);
    ASSERT_NE(sort, nullptr);
    auto* fields = findControl<QListWidget>(sort, "List1V");
    const auto zip = fields->findItems("Zip Code", Qt::MatchExactly);
    ASSERT_EQ(zip.size(), 1);
    fields->setCurrentItem(zip.front());
    findControl<QAbstractButton>(sort, "SSCommand1")->click();
    findControl<QAbstractButton>(sort, "mchk1")->click();
    findControl<QAbstractButton>(sort, "SSCommand3")->click();
    // Shows that the sort never began to wait for the lock, not merely that it finished in time.
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
    // Descending zip codes run 90001, 50001, 10001, so Cora leads. Ascending order would have left
    // Ann, who was already on screen.
    EXPECT_EQ(findControl<QLineEdit>(office, "CName")->text(), "Cora");

    // Emptied after the sort, so an hourglass found below was shown by the save.
    pointers.shown.clear();
    auto* phone = findControl<QLineEdit>(office, "PText1(0)");
    phone->selectAll();
    QTest::keyClicks(phone, "5551234567");
    // Read back from the field, so the later comparison holds whatever form the field gives the
    // digits.
    const QString typed = phone->text();
    findControl<QAction>(office, "mnuSave")->trigger();
    EXPECT_EQ(waits, 1);
    EXPECT_NE(std::find(pointers.shown.begin(), pointers.shown.end(), kPointerHourglass), pointers.shown.end());
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_NE(boxes_.texts().front().find("locked by another user or program"), std::string::npos)
        << boxes_.texts().front();
    EXPECT_EQ(phone->text(), typed);
    // The box as the program draws it, and the window behind it with the
    // typing kept, for a person to look at.
    std::unique_ptr<QMessageBox> box(ui::buildQtMessageBox(boxes_.asked().back()));
    // Shown without a modal loop, so the test runs on. The events processed next let the box take
    // its final layout before it is measured.
    box->setWindowModality(Qt::NonModal);
    box->show();
    QCoreApplication::processEvents();
    // It reads whole: the text wraps inside the box, nothing runs past its
    // edge.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(box->rect().contains(label->geometry())) << label->geometry().right() << " " << box->width();
    EXPECT_LE(label->minimumSizeHint().width(), label->width());
    // Catches text cut off at the bottom: a label 300 pixels wide whose wrapped text needs 60 in
    // height fails if it got only 40.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const auto pictures = orvalis::testing::artefactFolder("program");
    box->grab().save(QString::fromStdString((pictures / "locked-office-save-box.png").string()));
    office->grab().save(QString::fromStdString((pictures / "locked-office-after-save.png").string()));
  }
  jet::ConnectionRegistry::setBusyTimeoutMs(5000);
  // The counting observer refers to locals of this test, so it is taken out before they go.
  jet::ConnectionRegistry::setLockWaitObserver(observer);
}

}  // namespace
