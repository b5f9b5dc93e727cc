// The Office Manager and office menu windows offscreen, on a real office
// database in a temporary program folder: controls found by their names,
// typed into and clicked as the operator does.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "OfficeFixture.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeMenuFrm.h"
#include "office/ui/OfficeWindows.h"
#include "shell/Clock.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/SocialSecurityBox.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

// Objects handed to deleteLater are destroyed right here. The tests run no event loop of their own
// between steps, so without this call a closed window could outlive the check that follows it.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Adds the window layer to the office fixture. Tests insert their rows first and open the window
// after, because the window shows what the database holds when it loads.
class OfficeWindowsTest : public OfficeFixture {
 protected:
  // The base goes first, so the program folder and its database exist before any window can ask
  // for them. The application object must exist before the first widget is built, which matters
  // even to the tests that make a bare widget on the stack.
  void SetUp() override {
    OfficeFixture::SetUp();
    qtApp();
    registerOfficeWindows();
  }
  // Runs in the reverse order of SetUp: the windows are unloaded and really destroyed while the
  // database, the scripted boxes and the folder are still alive, and the base clears the office
  // links last.
  void TearDown() override {
    windows().unloadAll();
    flushDeletes();
    OfficeFixture::TearDown();
  }
  // Shows the office window through the registry, under the name the program uses. A null result
  // is recorded by EXPECT, which does not stop the test, so callers assert on the pointer before
  // they use it. With no client in the database the load asks a question, and its answer must be
  // queued before this call.
  FrmDataEnter* open() {
    auto* window = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
    EXPECT_NE(window, nullptr);
    return window;
  }
  // Finds a control by type and name together. An index in parentheses, as in "Panels(2)", is part
  // of the name. The name is streamed into the failure, since one test looks up many controls.
  template <class W>
  W* control(QWidget* window, const char* name) {
    W* found = findControl<W>(window, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Replaces the whole text, as typing over a selection does. QLineEdit's insert counts as an edit
  // by the user, where setText would be a change made by the program.
  void typeInto(QWidget* window, const char* name, const QString& text) {
    auto* box = control<QLineEdit>(window, name);
    box->selectAll();
    box->insert(text);
  }
  // Renders the widget into a picture, which works offscreen too. The pictures are for people to
  // look at: no test compares them, so a changed layout fails nothing here.
  void screenshot(QWidget* window, const std::string& name) {
    window->grab().save(QString::fromStdString((artefactFolder("office") / (name + ".png")).string()));
  }
};

TEST_F(OfficeWindowsTest, AnEmptyDatabaseStartsAClientThatTheWindowSaves) {
  // Queued before open(), because the question comes up while the window loads. Yes starts a new
  // client, and from then on the New command reads as its own cancel.
  boxes.thenAnswer(BoxAnswer::Yes);
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to create a new 'client' record?");
  EXPECT_EQ(control<QAction>(window, "mnuNew")->text(), "Cancel New Record");
  EXPECT_EQ(control<SocialSecurityBox>(window, "SSec(0)")->value(), "___-__-____");

  typeInto(window, "CName", "Aaa");
  typeInto(window, "LastName", "Bbb");
  // The save ends the pending state: the row is in the table, the total in the status panel counts
  // it, and the command reads "New" again.
  control<QAction>(window, "mnuSave")->trigger();
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Aaa' AND CliLastName = 'Bbb'"), 1);
  EXPECT_EQ(control<QLabel>(window, "Panels(2)")->text(), "Total number of clients: 1");
  EXPECT_EQ(control<QAction>(window, "mnuNew")->text(), "New");
}

TEST_F(OfficeWindowsTest, ABirthDateShowsInTheGeneralFormatAndLeavingAsksNothing) {
  const auto ann = client("Ann", "Lee", {{"CliBirthDate", "1950-03-03"}});
  client("Bob", "Ray");
  // Set after the fixture's SetUp and before the window opens. The pattern spells the year with
  // three letters, yet 1950 is expected in full, as 1950/03/03.
  shellState().dateDisplayPattern = "yyy/MM/dd";
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  auto* birth = control<DatePicker>(window, "BDate");
  EXPECT_EQ(birth->displayText(), "1950/03/03");
  // Forgets what was recorded so far, so the check below speaks for the move alone. A birth date
  // that was only reformatted for display must not count as a change to save.
  boxes.clear();
  control<QAction>(window, "movenext")->trigger();
  // The streamed text is evaluated only when the expectation fails, and then the list holds at
  // least one box, so front() has something to return.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  control<QAction>(window, "moveprevious")->trigger();
  EXPECT_EQ(control<QLineEdit>(window, "CName")->text(), "Ann");

  birth->findChild<QCheckBox*>()->setChecked(false);  // the operator empties the picker
  control<QAction>(window, "mnuSave")->trigger();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  // An emptied picker is stored as NULL, not as an empty string or the old date.
  EXPECT_TRUE(db->scalar("SELECT CliBirthDate FROM Client WHERE CliCode = ?", {ann}).isNull());
}

// A date typed into a picker is stored as the person typed it, or the save
// refuses it with its message and the typed text stays on screen: never a
// day the person did not type (a partial date, a day fixed up to the month's
// last, today for a text that is no date).
TEST_F(OfficeWindowsTest, ADateTypedIsStoredAsTypedOrTheSaveRefusesIt) {
  const auto ann = client("Ann", "Lee", {{"CliBirthDate", "1950-03-03"}});
  shellState().dateDisplayPattern = "yyy/MM/dd";
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  // Keyboard focus belongs to the active window. Until this one is active, focusWidget() may
  // return null, and the key clicks below would have no receiver.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* birth = control<DatePicker>(window, "BDate");
  const std::string refused =
      "You should enter 'Client Birthdate' in this format: yyyy/mm/dd . The record is not saved!";
  struct Case {
    const char* typed;
    bool leaveFirst;     // Tab out before Ctrl+S, or save from inside the field
    const char* stored;  // nullptr: refused, and the office keeps its date
    const char* shown;   // after the save
  } cases[] = {
      {"1950/04/31", true, nullptr, "1950/04/31"},   // 31 April
      {"1951/02/29", true, nullptr, "1951/02/29"},   // 29 February of a common year
      {"1952/02/30", false, nullptr, "1952/02/30"},  // 30 February
      {"1954/13/01", true, nullptr, "1954/13/01"},   // month 13
      {"12/31/2026", true, nullptr, "12/31/2026"},   // the wrong order for yyyy/mm/dd
      {"04.03.1950", false, nullptr, "04.03.1950"},  // the German way
      {"1952/02/29", true, "1952-02-29", "1952/02/29"},
      {"1950/4/3", false, "1950-04-03", "1950/4/3"},  // shown in the pattern once left
  };
  // The date the database should hold, carried from case to case. It stays 1950-03-03 through the
  // six refusals, becomes 1952-02-29 with the seventh case and 1950-04-03 with the last. A refused
  // save is therefore checked against the last good date, not just against a missing one.
  std::string held = "1950-03-03";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* field = birth->field();
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, c.typed);
    // Leaving the field is where a picker could quietly correct the text, so it is checked before
    // the save. Cases without it save while the field still has the keyboard and its text has not
    // been settled by a loss of focus.
    if (c.leaveFirst) {
      QTest::keyClick(field, Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), field);
      EXPECT_EQ(birth->displayText().toStdString(), c.stored ? c.shown : c.typed) << "leaving changed what was typed";
    }
    boxes.clear();
    // Sent to whichever widget has the focus now: the date field itself, or the control that Tab
    // moved to. The save has to work from both places.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    if (c.stored) {
      EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
      held = c.stored;
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, refused);
      // The refused field has the keyboard again, its text selected to be
      // typed over, wherever the focus had gone.
      EXPECT_EQ(QApplication::focusWidget(), field);
      EXPECT_EQ(field->selectedText().toStdString(), c.typed);
    }
    // Checked after refusals and accepted saves alike. The database holds the year-month-day form
    // whatever was typed: 1950/4/3 is stored as 1950-04-03.
    EXPECT_EQ(db->scalar("SELECT CliBirthDate FROM Client WHERE CliCode = ?", {ann}).asText(), held);
    // A refused text stays on screen letter for letter. In the last case the save comes from
    // inside the field, so 1950/4/3 also stands as typed although it was stored.
    EXPECT_EQ(birth->displayText().toStdString(), c.shown);
    // Compared as a std::string, because == on two char pointers would compare addresses and not
    // the text.
    if (std::string(c.typed) == "1950/04/31") screenshot(window, "frmdataenter-refused-birth-date");
  }
}

TEST_F(OfficeWindowsTest, TheClientTabWithAidsAndTheOfficeMenu) {
  const auto ann = client("Ann", "Lee", {{"CliPhone1", "555 0100"}, {"CliGender", "0"}});
  const auto m = model("ABC");
  aid(m, "S1", "L", ann);
  aid(m, "S2", "R", ann);
  // No owner is given, so this aid is the one on the list of available aids, while S1 and S2 go on
  // Ann's own list.
  aid(m, "S3", "R");
  // The account is payments less charges: 400000 - 1000000 = -600000, shown as -60. Ten thousand
  // stored units therefore make one unit on the screen.
  db->insert("Services", {{"CliCode", ann}, {"SerCharge", 1000000}});
  db->insert("Payments", {{"CliCode", ann}, {"payAmount", 400000}});
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(control<QListWidget>(window, "List1")->count(), 2);
  EXPECT_EQ(control<QListWidget>(window, "List2")->count(), 1);
  EXPECT_EQ(control<QLineEdit>(window, "cliAccount")->text(), "-60");
  EXPECT_TRUE(control<QToolButton>(window, "fchk1")->isChecked());
  window->resize(1200, 760);
  screenshot(window, "frmdataenter-client");

  auto* available = control<QListWidget>(window, "List2");
  available->setCurrentRow(0);
  // Moves the selected aid from the available list to the client. The move is written to the
  // database at once: no save is triggered before the count below finds three aids under Ann's
  // key.
  control<QPushButton>(window, "SSCommand3")->click();
  EXPECT_EQ(control<QListWidget>(window, "List1")->count(), 3);
  EXPECT_EQ(available->count(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CliAid WHERE CliCode = ?", {ann}), 3);

  // A second registered window beside the first. TearDown unloads both, so neither is closed here.
  auto* menu = dynamic_cast<OfficeMenuFrm*>(windows().show("OfficeMenuFrm"));
  ASSERT_NE(menu, nullptr);
  screenshot(menu, "OfficeMenuFrm");
}

TEST_F(OfficeWindowsTest, AReadableImageShowsInThePictureBoxAndAMissingOneShowsThePanel) {
  const QString image = QString::fromStdString((folder / "face.png").string());
  QImage face(40, 40, QImage::Format_RGB32);
  face.fill(Qt::darkGreen);
  // The file has to be on disk before the window opens, because Ann's picture is read when her
  // record shows. The second path, gone.png, is deliberately not created.
  ASSERT_TRUE(face.save(image));
  client("Ann", "Able", {{"CliPicture", image.toStdString()}});
  client("Bob", "Baker", {{"CliPicture", (folder / "gone.png").string()}});
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  // isHidden asks about the label's own state, whereas isVisible would also depend on its parents
  // being shown.
  EXPECT_TRUE(control<QLabel>(window, "showCliPic")->isHidden());
  EXPECT_FALSE(control<QLabel>(window, "Pic1")->pixmap().isNull());
  control<QAction>(window, "movenext")->trigger();
  EXPECT_FALSE(control<QLabel>(window, "showCliPic")->isHidden());
  // Ann's picture must be taken out of the box when Bob's cannot be read, or his record would show
  // her face.
  EXPECT_TRUE(control<QLabel>(window, "Pic1")->pixmap().isNull());
}

TEST_F(OfficeWindowsTest, TheRecordWidgetsKeepTheirEmptyStates) {
  SocialSecurityBox box;
  EXPECT_EQ(box.value(), "___-__-____");
  box.setValue("123-45-6789");
  EXPECT_EQ(box.value(), "123-45-6789");
  // A half-filled number is kept as it is, blanks included, and not reset to the empty mask. The
  // check on the format belongs to the save.
  box.setValue("12_-__-____");
  EXPECT_EQ(box.value(), "12_-__-____");
  // A letter typed inside the number is refused alone, and said: the
  // digits typed before it stay.
  box.setCursorPosition(5);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&box, &letter);
  EXPECT_EQ(box.value(), "12_-__-____");
  EXPECT_FALSE(refusedKeyWords(&box).isEmpty());

  DatePicker picker;
  picker.setDateFormat("dd/mm/yyyy");
  picker.setValue("1950-03-03");
  EXPECT_EQ(picker.displayText(), "03/03/1950");
  // A value the picker cannot send. It tells a signal that carried an empty string, which is
  // expected on unticking, from no signal at all.
  QString edited = "unset";
  QObject::connect(&picker, &DatePicker::valueEdited, [&](const QString& value) { edited = value; });
  picker.findChild<QCheckBox*>()->setChecked(false);
  EXPECT_EQ(edited, "");
  EXPECT_EQ(picker.value(), "");
  EXPECT_EQ(picker.displayText(), "");
  picker.findChild<QCheckBox*>()->setChecked(true);
  EXPECT_FALSE(edited.isEmpty()) << "ticking the box puts today's date in";
  // A text that is no date shows as it stands, for the save to refuse.
  picker.setValue("no date");
  EXPECT_EQ(picker.value(), "no date");
  EXPECT_EQ(picker.displayText(), "no date");
}

// A date picker is empty until a date is typed or chosen: a click into it
// takes none, and its calendar opens on today's month without taking it,
// nor does closing the calendar unchosen.
TEST_F(OfficeWindowsTest, AClickOrTheCalendarOpenedPutsNoDateInAnEmptyPicker) {
  QWidget window;
  auto* picker = new DatePicker(&window);
  // A second field to take the focus away later. It is moved down so that it does not lie over the
  // picker, and the parent window deletes both children.
  auto* other = new QLineEdit(&window);
  other->move(0, 60);
  picker->setDateFormat("dd/mm/yyyy");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Stays as it is to the end of the test: neither the click, the calendar nor the loss of focus
  // may report an edit.
  QString edited = "unedited";
  QObject::connect(picker, &DatePicker::valueEdited, [&](const QString& value) { edited = value; });
  QTest::mouseClick(picker->field(), Qt::LeftButton, {}, picker->field()->rect().center());
  EXPECT_TRUE(picker->field()->hasFocus());
  EXPECT_EQ(picker->displayText(), "");
  EXPECT_EQ(picker->value(), "");
  EXPECT_EQ(edited, "unedited");
  auto* drop = picker->findChild<QToolButton*>();
  ASSERT_NE(drop, nullptr);
  QTest::mouseClick(drop, Qt::LeftButton);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << "the calendar did not open";
  auto* calendar = popup->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  // The program's own clock and not the system's, so the month expected here comes from the source
  // the program uses.
  const LocalDateTime today = programClock().now();
  EXPECT_EQ(calendar->yearShown(), today.year);
  EXPECT_EQ(calendar->monthShown(), today.month);
  EXPECT_EQ(picker->value(), "");
  EXPECT_EQ(picker->displayText(), "");
  QTest::keyClick(calendar, Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // Takes the focus out of the picker. Leaving an empty field is one more moment at which a date
  // could slip in.
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(picker->value(), "");
  EXPECT_EQ(edited, "unedited");
}

// The close box leaves as Exit does: a changed client is asked about;
// Cancel keeps the window with the typing, No closes and stores nothing,
// Yes stores the change.
TEST_F(OfficeWindowsTest, TheCloseBoxAsksAsExitDoes) {
  client("Ann", "Lee");
  // The order matters. Cancel and No store nothing, so the client is still Ann and typing Anne is
  // again a change. After Yes the stored name is Anne, and the same typing would change nothing,
  // so Yes comes last.
  for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(boxAnswerCaption(answer));
    FrmDataEnter* window = open();
    ASSERT_NE(window, nullptr);
    typeInto(window, "CName", "Anne");
    boxes.clear();
    boxes.thenAnswer(answer);
    window->close();
    // The closed window has to be gone before the registry is asked whether it is loaded, and
    // before the next round opens a new one.
    flushDeletes();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to save your changes to client data?"});
    EXPECT_EQ(windows().isLoaded(kOfficeManagerWindow), answer == BoxAnswer::Cancel);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client WHERE CliName = 'Anne'"), answer == BoxAnswer::Yes ? 1 : 0);
    // Cancel leaves the window loaded with the typing in it. It is closed again with No, so that
    // the next round starts from a fresh window on the unchanged client.
    if (answer == BoxAnswer::Cancel) {
      EXPECT_EQ(control<QLineEdit>(window, "CName")->text(), "Anne");
      boxes.thenAnswer(BoxAnswer::No);
      window->close();
      flushDeletes();
    }
  }
}

TEST_F(OfficeWindowsTest, TabsChangeThroughTheKindListAndTheViewMenu) {
  client("Ann", "Lee");
  db->insert("Manufacturer", {{"ManName", "Acme"}});
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  control<QAction>(window, "mnuManufacturer")->trigger();
  EXPECT_EQ(control<QTabWidget>(window, "SSTab1")->currentIndex(), 2);
  EXPECT_EQ(window->windowTitle(), "Orvalis Office Manager: Manufacturer");
  EXPECT_EQ(control<QLineEdit>(window, "ComName")->text(), "Acme");
  EXPECT_EQ(control<QLabel>(window, "Panels(2)")->text(), "Total number of manufacturers: 1");
  auto* kinds = control<QListWidget>(window, "ListView1");
  ASSERT_EQ(kinds->count(), 5);
  // Emits the signal a mouse click on the first kind would emit. This tests the reaction to the
  // click alone, with no need for the row's position on screen.
  emit kinds->itemClicked(kinds->item(0));
  EXPECT_EQ(control<QTabWidget>(window, "SSTab1")->currentIndex(), 0);
  EXPECT_EQ(window->windowTitle(), "Orvalis Office Manager: Client - Patient");
}

// The kind list, not the tab strip's short captions, says which kind is
// shown, from the first look on; the bar's own Test, Sort and List buttons
// read their captions beside the pictures they share with the bar's keys.
TEST_F(OfficeWindowsTest, TheKindListShowsTheKindAtOnceAndTheBarsOwnButtonsReadTheirCaptions) {
  client("Ann", "Lee");
  db->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "Lee"}});
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  auto* kinds = control<QListWidget>(window, "ListView1");
  EXPECT_EQ(kinds->currentRow(), 0);
  ASSERT_NE(kinds->currentItem(), nullptr);
  // Being current and being selected are separate states in a Qt list. A row that is merely
  // current would not be highlighted, so both are checked.
  EXPECT_TRUE(kinds->currentItem()->isSelected());
  EXPECT_FALSE(control<QTabWidget>(window, "SSTab1")->tabBar()->isVisible());
  const std::pair<const char*, const char*> captioned[] = {{"SSCommand9", "Test"}, {"SSCommand2", "Sort"}, {"SSCommand1", "List"}};
  for (const auto& [name, caption] : captioned) {
    auto* button = control<QPushButton>(window, name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(button->isVisible()) << name;
  }
  control<QAction>(window, "mnuPersonnel")->trigger();
  // The list has to follow the View menu too, not just its own clicks: personnel is the fifth
  // kind, row 4.
  EXPECT_EQ(kinds->currentRow(), 4);
  boxes.clear();
  control<QPushButton>(window, "SSCommand8")->click();
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
  flushDeletes();
  EXPECT_FALSE(windows().isLoaded(kOfficeManagerWindow));
}

TEST_F(OfficeWindowsTest, TheOtherFourTabs) {
  client("Ann", "Lee");
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}, {"ManCity", "Springfield"}, {"ManPhone", "555 0100"}});
  const auto m1 = db->insert("HearingAid", {{"AidModel", "ABC"}, {"AidType", "Digital"}, {"AidBattType", "Zinc-Air"}, {"ManCode", acme}});
  // The owner is given as key 1, which is taken to be Ann's, as hers is the first row put into a
  // fresh client table.
  const auto owned = aid(m1, "12345", "R", 1);
  db->insert("AidRepair", {{"CliAidCode", owned}});
  aid(m1, "67890", "L");
  db->insert("Instrument", {{"InsModel", "AU47"}, {"InsSerialNo", "100"}, {"InsType", "Audiometer"}, {"ManCode", acme},
                            {"InsCalibDate", "2024-05-06"}, {"InsCalibOpr", "Pat Lee"}});
  db->insert("Personel", {{"PerName", "Pat"}, {"PerLastName", "Lee"}, {"PerGender", "1"}, {"PerSocSec", "123-45-6789"},
                          {"PerBirthDate", "1970-01-02"}});
  shellState().dateDisplayPattern = "yyy/MM/dd";
  FrmDataEnter* window = open();
  ASSERT_NE(window, nullptr);
  window->resize(1200, 760);
  // This array and the next run in parallel: the picture at an index is named after the tab that
  // the action at the same index shows.
  const char* views[] = {"mnuAid", "mnuManufacturer", "mnuInstruments", "mnuPersonnel"};
  const char* shots[] = {"frmdataenter-aid", "frmdataenter-manufacturer", "frmdataenter-instrument", "frmdataenter-personnel"};
  for (int i = 0; i < 4; ++i) {
    control<QAction>(window, views[i])->trigger();
    screenshot(window, shots[i]);
  }
  // The loop ended on the personnel tab, so the checks go back to each tab they read.
  control<QAction>(window, "mnuAid")->trigger();
  EXPECT_EQ(control<QComboBox>(window, "Manfcr")->currentText(), "Acme");
  EXPECT_EQ(control<QListWidget>(window, "aidListBox")->count(), 2);
  EXPECT_EQ(control<QLineEdit>(window, "MAids")->text(), "2");
  control<QAction>(window, "mnuInstruments")->trigger();
  EXPECT_EQ(control<QComboBox>(window, "DBCombo2")->currentText(), "Acme");
  EXPECT_EQ(control<DatePicker>(window, "TDate1(3)")->displayText(), "2024/05/06");
  control<QAction>(window, "mnuPersonnel")->trigger();
  EXPECT_TRUE(control<QToolButton>(window, "mchk2")->isChecked());
  EXPECT_EQ(control<SocialSecurityBox>(window, "SSec(1)")->value(), "123-45-6789");
  // The boxes were not cleared anywhere in this test, so this covers the opening, the pictures and
  // the tab changes together.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

}  // namespace
}  // namespace orvalis::testing
