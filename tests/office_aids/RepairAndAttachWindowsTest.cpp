// The repair window's List, company list and tool bar, the records list's
// Open on a repair row, Repair Info refused while an aid is being added,
// the attach-client search as a person uses it, and the quick entry lists
// and keys: offscreen, found by control names.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <functional>

#include "AidsFixture.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/aids/ui/AidWindows.h"
#include "office/aids/ui/QuickEntryWindows.h"
#include "office/lists/RecordsList.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/FrmList.h"
#include "office/lists/ui/ListWindows.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeWindows.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellTables.h"
#include "shell/GeneralFormats.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

// Every test starts with the Office Manager window open on a model that has one aid, that aid
// selected in aidListBox and no repairs stored. Commands such as OpenRepair and editHearingAid
// then work on that selection, so a test that needs repairs inserts them for theAid before opening
// the repair window.
class RepairAndAttachWindowsTest : public AidsFixture {
 protected:
  void SetUp() override {
    AidsFixture::SetUp();
    // Qt needs its application object before any widget is constructed, so this comes ahead of the
    // window calls below.
    qtApp();
    // The sort orders and the two link tables are shared by the whole process. Emptying them here
    // keeps a setting or hook left by an earlier test from changing this one.
    shellTables().sortOrderTexts = {};
    office::officeLinks() = {};
    office::lists::listsLinks() = {};
    registerAidWindows();
    registerOfficeListWindows();
    theModel = model("M1");
    theAid = aid(theModel, "S1");
    client("Anna", "Adams");  // a client to show, so the load begins no new one
    registerOfficeWindows();
    auto* officeWindow = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
    ASSERT_NE(officeWindow, nullptr);
    // The model belongs to the window; this pointer is borrowed and holds only until the window is
    // unloaded.
    manager = &officeWindow->model();
    manager->setTab(office::kAidModel);
    ASSERT_TRUE(manager->showRecord(office::kAidModel, theModel));
    // The row is looked up by the aid's code rather than by position, so the selection does not
    // depend on how the list is ordered.
    auto& aids = manager->controls().list("aidListBox");
    aids.select(aids.indexOfData(theAid));
  }
  void TearDown() override {
    // A test may end with typing still unsaved in a window. The standing No is set before the
    // unloading so that a question raised by it has an answer.
    boxes.alwaysAnswer("", BoxAnswer::No);
    windows().unloadAll();
    // Objects handed to deleteLater are destroyed only when their DeferredDelete event is handled,
    // and no event loop is running here. Sending the events by hand destroys the windows now,
    // while the fixture they may refer to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager = nullptr;
    // A hook installed by a test can capture the fixture, as openRepairRecord does below, so it
    // must not outlive this object.
    office::officeLinks() = {};
    office::lists::listsLinks() = {};
  }
  // Searches the window's whole widget tree by object name and type. A missing control, or a null
  // window, records a failure but still returns null: the function returns a value, so it cannot
  // use ASSERT, and the calling test goes on running.
  template <class W>
  W* control(QWidget* window, const QString& name) {
    W* found = window ? window->findChild<W*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Returns null when the repair window is not open, which the tests use to check that it was
  // closed or never opened. The window is looked up afresh on each call.
  AidRepairFrm* repairWindow() { return dynamic_cast<AidRepairFrm*>(windows().find(AidRepairFrm::kWindowName)); }

  std::int64_t theModel = 0;
  std::int64_t theAid = 0;
  // Set by SetUp once the window exists and reset by TearDown once it is gone; not owned.
  office::OfficeManager* manager = nullptr;
};

TEST_F(RepairAndAttachWindowsTest, ListShowsTheAidsRepairsAndOpenPutsTheChosenRepairInFront) {
  // The second aid gets a repair of its own, so that a list which ignored the aid would show three
  // rows instead of two.
  const auto other = aid(theModel, "S2");
  const auto first = db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-01-01"}, {"RepComment", "first"}});
  const auto second = db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2026-02-01"}, {"RepComment", "second"}});
  db->insert("AidRepair", {{"CliAidCode", other}, {"RepComment", "not this aid"}});
  // The assembled program installs this hook; here the group runs alone.
  office::lists::listsLinks().openRepairRecord = [this](std::int64_t repCode) {
    // Open in the records list reaches the repair window through this hook: the list hands over
    // the code of the chosen row, and openOnRepair moves the window to it.
    AidRepairFrm::openOnRepair(*manager, repCode);
  };
  manager->OpenRepair();
  AidRepairFrm* repairs = repairWindow();
  ASSERT_NE(repairs, nullptr);
  EXPECT_EQ(repairs->windowTitle(), "Orvalis - Aid Repair Records");
  // With no sort order set, the repairs stand by sent date, so the January repair is the one shown
  // first.
  EXPECT_EQ(repairs->book().current()->repCode, first);

  control<QPushButton>(repairs, "SSCommand3")->click();
  auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  auto* grid = control<QTableView>(list, "LGrd");
  ASSERT_EQ(grid->model()->rowCount(), 2) << "only the repairs of the window's aid";
  EXPECT_FALSE(list->model().sortOffered()) << "a repair list is not sorted";
  // The wanted row is found by its comment in the first column. If it is absent, row stays -1 and
  // the assertion below stops the test before anything is selected.
  int row = -1;
  for (int r = 0; r < 2; ++r)
    if (grid->model()->index(r, 0).data().toString() == "second") row = r;
  ASSERT_GE(row, 0);
  grid->selectRow(row);
  control<QPushButton>(list, "SSCommand1")->click();
  EXPECT_TRUE(boxes.asked().empty());
  // The same pointer shows that Open reused the window already there instead of building a second
  // one. Nothing had been typed in it, so leaving the first repair raised no question.
  EXPECT_EQ(repairWindow(), repairs);
  EXPECT_EQ(repairs->book().current()->repCode, second);
  EXPECT_EQ(control<QPlainTextEdit>(repairs, "AComment")->toPlainText(), "second");
}

TEST_F(RepairAndAttachWindowsTest, ListWhileAddingIsRefusedAndTheToolBarRunsTheCommands) {
  manager->OpenRepair();
  AidRepairFrm* repairs = repairWindow();
  ASSERT_NE(repairs, nullptr);
  // The aid has no repairs, so the window opens already adding a new one. That is the state in
  // which List has to be refused.
  ASSERT_TRUE(repairs->book().adding());
  auto* toolbar = control<QToolBar>(repairs, "Toolbar1");
  ASSERT_NE(toolbar, nullptr);
  // actions() counts separators as well, and a separator carries no icon by default, so this count
  // and the loop below together expect thirteen buttons with pictures.
  EXPECT_EQ(toolbar->actions().size(), 13);
  for (QAction* a : toolbar->actions()) EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
  control<QPushButton>(repairs, "SSCommand3")->click();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{office::kRepairAddingMessage});
  // The refusal must come before the list is opened, not merely alongside it.
  EXPECT_EQ(windows().find(FrmList::kWindowName), nullptr);
  // Nothing was typed, yet Save is accepted: it inserts one row for the aid and ends the adding
  // state.
  control<QAction>(repairs, "Toolbar1.Save")->trigger();
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE CliAidCode = ?", {theAid}), 1);
  EXPECT_FALSE(repairs->book().adding());
  EXPECT_EQ(control<QAction>(repairs, "Toolbar1.new")->toolTip(), "Create New Record");
}

TEST_F(RepairAndAttachWindowsTest, TheCompanyIsChosenFromTheManufacturersAndNoneIsAdded) {
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  db->insert("Manufacturer", {{"ManName", "Gone"}, {"ManDel", 1}});
  // The rows above went straight into the database after the Office Manager had loaded, so it is
  // told to read the manufacturers again before the repair window opens.
  manager->refreshManufacturers();
  manager->OpenRepair();
  AidRepairFrm* repairs = repairWindow();
  ASSERT_NE(repairs, nullptr);
  auto* company = control<QComboBox>(repairs, "Manfcr");
  EXPECT_FALSE(company->isEditable()) << "a company that is not in the list cannot be typed";
  QStringList offered;
  for (int i = 0; i < company->count(); ++i) offered << company->itemText(i);
  // The empty entry stands for no company. Gone is left out because its ManDel is set, although
  // its row is still in the table.
  EXPECT_EQ(offered, (QStringList{"", "Acme"}));
  // In a combo box that cannot be edited, typed letters only search for an entry beginning with
  // them. Nothing offered begins with N, so the empty entry stays chosen and the save below stores
  // a NULL ManCode.
  QTest::keyClicks(company, "Newco");
  control<QAction>(repairs, "mnuSave")->trigger();
  // The two rows are Acme and the deleted Gone; a third would mean that the typed name had been
  // added.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair WHERE ManCode IS NULL"), 1);
  company->setCurrentIndex(company->findText("Acme"));
  control<QAction>(repairs, "mnuSave")->trigger();
  EXPECT_EQ(value("SELECT ManCode FROM AidRepair").asInteger(), acme);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Manufacturer"), 2);
}

// A save refused over another user's change: "No" shows the repair as it is
// stored now, so that a second save writes nothing over it unasked;
// "Cancel" goes back to the typing, which a second save asks about again.
TEST_F(RepairAndAttachWindowsTest, ARepairAnotherUserChangedShowsWhatTheAnswerSays) {
  // Each pass inserts its own repair and deletes it at the end, so the window opens on that repair
  // both times and neither answer sees what the other left behind.
  for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Cancel}) {
    SCOPED_TRACE(answer == BoxAnswer::No ? "No" : "Cancel");
    const auto repair = db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepComment", "old"}});
    manager->OpenRepair();
    AidRepairFrm* repairs = repairWindow();
    ASSERT_NE(repairs, nullptr);
    auto* comment = control<QPlainTextEdit>(repairs, "AComment");
    ASSERT_EQ(comment->toPlainText(), "old");
    comment->setFocus();
    comment->selectAll();
    QTest::keyClicks(comment, "mine");
    // Written directly to the table after the window has read the row, this plays the part of the
    // other user: the stored comment is no longer the one the window started from.
    db->execute("UPDATE AidRepair SET RepComment = 'theirs' WHERE RepCode = ?", {repair});
    boxes.clear();
    boxes.thenAnswer(answer);
    control<QAction>(repairs, "mnuSave")->trigger();
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{office::otherUserChangedText("repair record")});
    // No drops the typing and loads the stored row, so the box changes from "mine" to "theirs".
    // Cancel leaves "mine" in the box and writes nothing.
    EXPECT_EQ(comment->toPlainText(), answer == BoxAnswer::No ? "theirs" : "mine");
    // The second save: after "No" the window shows the row as stored and
    // writes it back unchanged; after "Cancel" the change is asked again.
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    control<QAction>(repairs, "mnuSave")->trigger();
    EXPECT_EQ(boxes.count(), answer == BoxAnswer::No ? 0u : 1u);
    // Neither answer may let "mine" reach the table: after No the window writes back "theirs", and
    // after Cancel the second question is cancelled as well.
    EXPECT_EQ(value("SELECT RepComment FROM AidRepair WHERE RepCode = ?", {repair}).asText(), "theirs");
    windows().unload(AidRepairFrm::kWindowName);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db->execute("DELETE FROM AidRepair");
  }
}

// A return date and a comment typed on a stored repair are asked about on
// every way out of it, as the hearing-aid window asks about its aid: Exit
// (its menu entry, Ctrl+E and its button), Escape, the title bar's close
// box, the moves and New. No leaves the repair as stored; Yes stores what
// was typed. A new repair typed and left by Escape is asked about too, and
// No adds no row.
TEST_F(RepairAndAttachWindowsTest, EveryWayOutOfARepairAsksAboutWhatWasTyped) {
  installKeyboardAccess();
  // This repair has the earlier sent date, so the window opens on it. The later one gives Next and
  // Last a record to move to; with a single row those ways would not leave the repair at all.
  const auto first = db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2021-03-01"}, {"RepComment", "sent"}});
  db->insert("AidRepair", {{"CliAidCode", theAid}, {"RepSentDate", "2021-05-01"}, {"RepComment", "later"}});
  // Gives the back date and comment as one text, read from the table and not from the window. A
  // NULL back date reads as empty, so the untouched repair is "|sent".
  const auto stored = [&] {
    const auto rows = db->query("SELECT RepBackDate, RepComment FROM AidRepair WHERE RepCode = ?", {first});
    return rows.front().at(0).asText() + "|" + rows.front().at(1).asText();
  };
  // Types the way a person would, field by field. The date is entered in the form the window
  // displays, and moving the focus to the comment takes it off the date field before any way out
  // is tried. The cursor goes to the end first, so "sent" becomes "sent plus more".
  const auto typeIntoRepair = [&](AidRepairFrm* repairs) {
    QLineEdit* back = control<DatePicker>(repairs, "TDate1(1)")->field();
    back->setFocus(Qt::TabFocusReason);
    back->selectAll();
    QTest::keyClicks(back, QString::fromStdString(storedDateShown("2021-04-15")));
    auto* comment = control<QPlainTextEdit>(repairs, "AComment");
    comment->setFocus(Qt::TabFocusReason);
    comment->moveCursor(QTextCursor::End);
    QTest::keyClicks(comment, " plus more");
  };
  // One way of leaving a repair. closes says whether the window should be gone afterwards: the
  // moves and New leave the record but keep the window open.
  struct WayOut {
    const char* name;
    std::function<void(AidRepairFrm*)> take;
    bool closes;
  };
  // The key presses go to the native window handle rather than to a chosen widget, so Qt routes
  // them through its shortcut handling and to the focused control as it does for real keys.
  const WayOut ways[] = {
      {"File > Exit", [](AidRepairFrm* w) { findControl<QAction>(w, "mnuExit")->trigger(); }, true},
      {"Ctrl+E", [](AidRepairFrm* w) { QTest::keyClick(w->windowHandle(), Qt::Key_E, Qt::ControlModifier); }, true},
      {"the exit button", [](AidRepairFrm* w) { findControl<QPushButton>(w, "cmdexit2")->click(); }, true},
      {"Escape", [](AidRepairFrm* w) { QTest::keyClick(w->windowHandle(), Qt::Key_Escape); }, true},
      {"the close box", [](AidRepairFrm* w) { w->close(); }, true},
      {"Next record", [](AidRepairFrm* w) { findControl<QAction>(w, "Toolbar1.movenext")->trigger(); }, false},
      {"Move to the last record", [](AidRepairFrm* w) { findControl<QAction>(w, "mnuLast")->trigger(); }, false},
      {"New", [](AidRepairFrm* w) { findControl<QAction>(w, "mnuNew")->trigger(); }, false},
  };
  // Eight ways with two answers make sixteen passes, each with a freshly opened window.
  for (const WayOut& way : ways)
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
      SCOPED_TRACE(std::string(way.name) + (answer == BoxAnswer::Yes ? ", Yes" : ", No"));
      // A pass answered Yes has changed the stored row, so the row is put back to "|sent" before
      // the next one.
      db->execute("UPDATE AidRepair SET RepBackDate = NULL, RepComment = 'sent' WHERE RepCode = ?", {first});
      manager->OpenRepair();
      AidRepairFrm* repairs = repairWindow();
      ASSERT_NE(repairs, nullptr);
      repairs->show();
      repairs->activateWindow();
      // Shortcuts act only in the active window, and activation is not immediate, so the test
      // waits for it before typing.
      ASSERT_TRUE(QTest::qWaitForWindowActive(repairs));
      ASSERT_EQ(repairs->book().current()->repCode, first);
      typeIntoRepair(repairs);
      boxes.clear();
      boxes.thenAnswer(answer);
      way.take(repairs);
      // The closed window may still be waiting for its deferred deletion; carrying it out here
      // makes the lookup below reflect whether it was really closed.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The whole list is compared, so asking twice on one way out fails just as not asking does.
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save the changes to the repair record? "});
      EXPECT_EQ(stored(), answer == BoxAnswer::Yes ? "2021-04-15|sent plus more" : "|sent");
      EXPECT_EQ(repairWindow() == nullptr, way.closes) << "the way out did not go on";
      boxes.clear();
      // After Next, Last or New the window is still open. Unloading it now must raise no question,
      // since the earlier answer already settled the typing.
      windows().unload(AidRepairFrm::kWindowName);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The text streamed after the check is evaluated only when the check fails, so front() is
      // not called on an empty list.
      EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
    }

  // A new repair typed, then Escape: asked; No adds no row, Yes adds it.
  for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "a new repair, Yes" : "a new repair, No");
    // Counted anew in each pass because the row added by the Yes pass stays: No must leave the
    // count alone and Yes must raise it by exactly one.
    const long long before = count("SELECT COUNT(*) FROM AidRepair");
    manager->OpenRepair();
    AidRepairFrm* repairs = repairWindow();
    ASSERT_NE(repairs, nullptr);
    repairs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(repairs));
    // The aid has stored repairs, so the window opens on one of them and New is needed to begin
    // adding.
    findControl<QAction>(repairs, "mnuNew")->trigger();
    ASSERT_TRUE(repairs->book().adding());
    typeIntoRepair(repairs);
    boxes.clear();
    boxes.thenAnswer(answer);
    QTest::keyClick(repairs->windowHandle(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save the new repair record? "});
    EXPECT_EQ(count("SELECT COUNT(*) FROM AidRepair"), before + (answer == BoxAnswer::Yes ? 1 : 0));
    EXPECT_EQ(repairWindow(), nullptr);
  }
  // Nothing typed: every way out goes without a question.
  manager->OpenRepair();
  boxes.clear();
  findControl<QAction>(repairWindow(), "Toolbar1.movenext")->trigger();
  // The move left the window open, so it can be looked up again here; closing it is the second way
  // out tried without typing.
  repairWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

TEST_F(RepairAndAttachWindowsTest, RepairInfoIsRefusedWhileTheAidWindowAddsAnAid) {
  manager->addHearingAid();
  auto* w = dynamic_cast<AidDetailsForm*>(windows().find(AidDetailsForm::kWindowName));
  ASSERT_NE(w, nullptr);
  // The refusal hangs on this state, so it is checked first; otherwise the test could pass or fail
  // for another reason.
  ASSERT_TRUE(w->model().adding());
  control<QPushButton>(w, "SSCommand4")->click();
  control<QAction>(w, "mnuRepair")->trigger();
  const std::string refusal =
      "'Save' or 'Cancel' the operation of, 'Adding New Record' on Individual Hearing Aids. Before another process.";
  // The button and the menu entry each raise the refusal once, which gives the same text twice.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{refusal, refusal}));
  EXPECT_EQ(repairWindow(), nullptr);
}

// The attach search of the aid window as a person uses it: captions,
// headers and button pictures shown; a prefix of the last name, the full
// name and empty boxes each find the client.
TEST_F(RepairAndAttachWindowsTest, AttachClientFindsTheClientByPrefixFullNameOrEmptyBoxes) {
  // Together with Anna Adams from SetUp this makes two clients, so a search that finds one row has
  // really filtered.
  const auto walter = client("Walter", "Whitfield");
  ASSERT_EQ(manager->controls().list("aidListBox").selectedData(), theAid);
  manager->editHearingAid();
  auto* w = dynamic_cast<AidDetailsForm*>(windows().find(AidDetailsForm::kWindowName));
  ASSERT_NE(w, nullptr);
  control<QPushButton>(w, "AttachCMD")->click();
  auto* search = dynamic_cast<ESonSrch*>(windows().find(ESonSrch::kWindowName));
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isVisible());
  EXPECT_EQ(control<QLabel>(search, "Label7")->text(), " Attach Client to Hearing Aid ");
  const QStringList labels{"First Name", "Last Name", "Client #", "Zip Code", "D.O.B.", "Last Visit Date"};
  // The labels are in the order of the search boxes, numbered from 0. The first four also head the
  // result columns, so index 1 is the last name in both the boxes and the table.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(findControl<QLabel>(search, "Lsearch", i)->text(), labels[i]);
  auto* found = control<QTableView>(search, "ListView1");
  for (int c = 0; c < 4; ++c) EXPECT_EQ(found->model()->headerData(c, Qt::Horizontal).toString(), labels[c]);
  for (const char* b : {"CmdSearch", "cmdOk", "SSCommand2", "SSCommand1"})
    EXPECT_FALSE(control<QPushButton>(search, b)->icon().isNull()) << b;
  EXPECT_EQ(control<QLabel>(search, "Label11")->text(), "OPEN");

  auto* last = findControl<QLineEdit>(search, "CSearch", 1);
  // No button is pressed here: typing alone runs the search. "Whi" begins Whitfield but not Adams,
  // so one row is left.
  QTest::keyClicks(last, "Whi");
  ASSERT_EQ(found->model()->rowCount(), 1) << "a prefix of the last name";
  EXPECT_EQ(found->model()->index(0, 1).data().toString(), "Whitfield");

  // Both boxes are filled this time, and the search is run by cmdOk. The two names have to match
  // the same client.
  QTest::keyClicks(findControl<QLineEdit>(search, "CSearch", 0), "Walter");
  last->clear();
  QTest::keyClicks(last, "Whitfield");
  control<QPushButton>(search, "cmdOk")->click();
  ASSERT_EQ(found->model()->rowCount(), 1) << "the full name";

  // CmdSearch starts over with empty boxes. Searching with them empty then lists both Anna and
  // Walter.
  control<QPushButton>(search, "CmdSearch")->click();
  control<QPushButton>(search, "cmdOk")->click();
  ASSERT_EQ(found->model()->rowCount(), 2) << "empty boxes find every client";
  // The row is found by last name, so the order in which the clients are listed does not matter.
  int row = -1;
  for (int r = 0; r < 2; ++r)
    if (found->model()->index(r, 1).data().toString() == "Whitfield") row = r;
  found->selectRow(row);
  control<QPushButton>(search, "SSCommand1")->click();
  // Choosing the client shows it in the aid window. The stored link is checked only after that
  // window's own Save.
  EXPECT_EQ(control<QLabel>(w, "ClientLabel")->text(), "Client: Walter Whitfield");
  control<QAction>(w, "mnuSave")->trigger();
  EXPECT_EQ(value("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {theAid}).asInteger(), walter);
}

TEST_F(RepairAndAttachWindowsTest, QuickEntryListsHoldTheSharedItemsAndCtrlSSaves) {
  auto* quickAid = windows().show(AidQuickFrm::kWindowName);
  ASSERT_NE(quickAid, nullptr);
  EXPECT_EQ(quickAid->windowTitle(), " Quick Entry Hearing Aid");
  // The expected items come from the same function that supplies the shared lists, so the test
  // compares text and order without repeating the items here.
  const QuickEntryLists shared = FillQuickEntryLists();
  // The pointers refer into shared, which has to stay in scope while the loop runs.
  const std::pair<const char*, const std::vector<ListItem>*> lists[] = {
      {"aClass", &shared.aClass}, {"aType", &shared.aType}, {"aBattType", &shared.aBattType},
      {"aBattSize", &shared.aBattSize}};
  for (const auto& [name, items] : lists) {
    auto* box = control<QComboBox>(quickAid, name);
    ASSERT_EQ(box->count(), static_cast<int>(items->size())) << name;
    // Two empty lists would agree without proving anything, so an empty one is a failure.
    ASSERT_FALSE(items->empty()) << name;
    for (std::size_t i = 0; i < items->size(); ++i)
      EXPECT_EQ(box->itemText(static_cast<int>(i)).toStdString(), (*items)[i].text) << name;
  }
  const std::pair<const char*, const char*> keys[] = {
      {"mnuNew", "Ctrl+N"}, {"mnuSave", "Ctrl+S"}, {"mnuExit", "Ctrl+E"}, {"mnuTest", "Ctrl+T"}, {"mnuHelp", "F1"}};
  for (const auto& [name, key] : keys)
    EXPECT_EQ(control<QAction>(quickAid, name)->shortcut(), QKeySequence(key)) << name;
  ASSERT_NE(control<QAction>(quickAid, "mnuCliAttach"), nullptr);

  // Neither the maker nor the model exists yet, so they are typed as edit text rather than chosen.
  // One save has to store them together with the aid.
  control<QComboBox>(quickAid, "aManufacturer")->setEditText("Newmaker");
  control<QComboBox>(quickAid, "aModel")->setEditText("Q1");
  control<QLineEdit>(quickAid, "aSerialNo")->setText("Q-1");
  quickAid->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(quickAid));
  // The key goes through the shortcut instead of the action's trigger, which is why the window had
  // to be active first.
  QTest::keyClick(quickAid, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE AidSerialNo = 'Q-1'"), 1);
  // The lists offer what the save added.
  EXPECT_GE(control<QComboBox>(quickAid, "aManufacturer")->findText("Newmaker"), 0);
  EXPECT_GE(control<QComboBox>(quickAid, "aModel")->findText("Q1"), 0);

  auto* quickClient = windows().show(ClientQuickFrm::kWindowName);
  ASSERT_NE(quickClient, nullptr);
  EXPECT_EQ(quickClient->windowTitle(), "Quick Entry Client");
  for (const auto& [name, key] : {std::pair{"mnuSave", "Ctrl+S"}, std::pair{"mnuAddAid", "Ctrl+A"},
                                  std::pair{"mnuTest", "Ctrl+T"}, std::pair{"mnuHelp", "F1"}})
    EXPECT_EQ(control<QAction>(quickClient, name)->shortcut(), QKeySequence(key)) << name;
}

// The quick client asks the Office Manager's duplicate questions.
TEST_F(RepairAndAttachWindowsTest, QuickClientAsksTheOfficeManagersDuplicateQuestion) {
  client("Walter", "Whitfield");
  auto* quickClient = windows().show(ClientQuickFrm::kWindowName);
  ASSERT_NE(quickClient, nullptr);
  // Taken after the first Walter Whitfield is stored, so the comparison at the end counts only
  // what the quick entry adds.
  const auto before = count("SELECT COUNT(*) FROM Client");
  control<QLineEdit>(quickClient, "CName")->setText("Walter");
  control<QLineEdit>(quickClient, "cLastName")->setText("Whitfield");
  // The answer is queued before the save because the question is raised and answered inside it. No
  // gives up the save, so the client count stays as it was.
  boxes.thenAnswer(BoxAnswer::No);
  control<QAction>(quickClient, "mnuSave")->trigger();
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{" Another Client already have the same full name, Do you want to Continue?"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), before);
}

}  // namespace
}  // namespace orvalis::testing
