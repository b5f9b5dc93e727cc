// Every kind of test save with a colleague's change before it, and the test
// menu after each kind of save. With a colleague's change: the window
// holds an unsaved test of the office's client and aid, another program on
// the same office deletes the client or the aid, or gives the aid to
// another client, and the person presses Save. Nothing is written, the box
// says what the other workstation did, and the window still holds the test
// as it showed it; Exit, with Yes to its save question, meets the same
// refusal and leaves the window open. The instrument kinds run against
// yarvix-instrument as its own program.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <map>
#include <stdexcept>

#include "OfficeRows.h"
#include "RoadFixture.h"
#include "ansisession/AnsiSession.h"
#include "db/OfficeDatabaseFile.h"
#include "db/SameStoredTest.h"
#include "db/TestFiling.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "support/BoxPicture.h"
#include "support/OfficeWriterProcess.h"
#include "support/ShownWindow.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// What another workstation does, as the office's own commands do it.
const std::vector<std::string> kClientDeleted = {"UPDATE Client SET CliDel = 1 WHERE CliCode = {client}",
                                                 "UPDATE CliAid SET CliCode = NULL WHERE CliCode = {client}",
                                                 "DELETE FROM Test WHERE CliCode = {client}"};
const std::vector<std::string> kAidDeleted = {"DELETE FROM Test WHERE CliAidCode = {aid}",
                                              "DELETE FROM AidRepair WHERE CliAidCode = {aid}",
                                              "DELETE FROM CliAid WHERE CliAidCode = {aid}"};
const std::vector<std::string> kAidGivenToBob = {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {aid}"};
const std::vector<std::string> kAidTakenBack = {"UPDATE CliAid SET CliCode = NULL WHERE CliAidCode = {aid}"};

class TestSaveRoad;

struct TestSave {
  const char* name;
  const char* model;  // the analyzer the road needs, or none
  std::vector<std::string> analyzerOptions;
  // From the main menu to the window holding the unsaved test: the window.
  std::function<QWidget*(TestSaveRoad&)> open;
  const char* save;  // the window's Save (menu item or button)
  const char* exit;  // its Exit, which asks about an unsaved test; none where nothing asks
  std::vector<std::string> colleague;
  const char* title;
  const char* saying;
};
void PrintTo(const TestSave& s, std::ostream* os) { *os << s.name; }

// A road to the window of each kind of test save, with another program on
// the office beside it.
class TestSaveRoad : public FreshLinkRoad {
 public:
  using FreshLinkRoad::office_;

  // A second client of the office, whom a colleague may give the aid.
  std::int64_t addBob() {
    EXPECT_TRUE(testing::commitFromAnotherProcess(
        db::currentDatabase()->path(), {"INSERT INTO Client (CliName, CliLastName, CliDel) VALUES ('Bob', 'Moss', 0)"}));
    return db::currentDatabase()->scalar("SELECT CliCode FROM Client WHERE CliName = 'Bob'").asInteger();
  }

  // The colleague's statements, committed by another program.
  void colleagueWrites(const std::vector<std::string>& statements) {
    std::vector<std::string> sql;
    for (std::string s : statements) {
      for (const auto& [name, key] : std::map<std::string, std::int64_t>{
               {"{client}", office_.client}, {"{aid}", office_.aid}, {"{bob}", bob_}, {"{test}", storedTest_}})
        for (std::size_t at; (at = s.find(name)) != std::string::npos;) s.replace(at, name.size(), std::to_string(key));
      sql.push_back(s);
    }
    ASSERT_TRUE(testing::commitFromAnotherProcess(db::currentDatabase()->path(), sql));
  }

  QWidget* windowOfNewAidTest(int launcherItem, const char* window) {
    if (!openTestMenuOnAid(office_) || !newAidTest(launcherItem)) return nullptr;
    return windows().find(window);
  }
  // Window I or the ANSI S3.42-1992 window with its test run on the analyzer.
  QWidget* runInWindowOfNewAidTest(int launcherItem, const char* window, const char* run) {
    QWidget* w = windowOfNewAidTest(launcherItem, window);
    return w && trigger(w, run) ? w : nullptr;
  }

  // Window I on a standard it has no launcher item of its own for: it comes
  // up for ACIC, the launcher's item then gives it its kind, and Get Current
  // Test reads the analyzer's result.
  QWidget* windowIGotKind(int launcherItem) {
    QWidget* w = windowOfNewAidTest(5, "ujoansi2");
    return w && newAidTest(launcherItem) && trigger(w, "mnuGet") ? w : nullptr;
  }

  // The program started with the analyzer the kind needs (kept in
  // `analyzer`), the kind's window opened and its test stored by its Save,
  // the window going on showing it: the window, with storedTest_ the test;
  // null when a step failed.
  QWidget* storedTestOnScreen(const TestSave& kind, std::unique_ptr<testing::RoadInstrument>& analyzer) {
    if (kind.model) analyzer = instrument(kFreshFolderCom, kind.model, kind.analyzerOptions);
    start();
    QWidget* window = kind.open(*this);
    if (!window) return nullptr;
    // An opener that saved already has named the test.
    if (!storedTest_) {
      if (!trigger(window, kind.save) && !click(window, kind.save)) return nullptr;
      letEventsRun();
      storedTest_ = db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test").asInteger();
    }
    return storedTest_ > 0 ? window : nullptr;
  }

  std::int64_t bob_ = 0;
  std::int64_t storedTest_ = 0;
};

class ColleagueBeforeTheSave : public TestSaveRoad, public ::testing::WithParamInterface<TestSave> {};

const TestSave kSaves[] = {
    {"AnAudiogramOfAClientAColleagueDeleted", nullptr, {},
     [](TestSaveRoad& t) -> QWidget* {
       QWidget* w = openTestMenuOnClient(t.office_) && newClientTest("mnuAudio") ? windows().find(ui::kAudiogramWindow)
                                                                                 : nullptr;
       return w && typeThresholdsOfBothEars(w) ? w : nullptr;
     },
     "mnuaudsave", "Mnuaudexit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AStoredAudiogramAColleagueDeleted", nullptr, {},
     [](TestSaveRoad& t) -> QWidget* {
       QWidget* w = openTestMenuOnClient(t.office_) && newClientTest("mnuAudio") ? windows().find(ui::kAudiogramWindow)
                                                                                 : nullptr;
       if (!w || !typeThresholdsOfBothEars(w) || !trigger(w, "mnuaudsave")) return nullptr;
       t.storedTest_ = db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test WHERE TstTypeNo = 1").asInteger();
       // A threshold changed after the save: the window holds an unsaved change.
       auto* right = findControl<QTableWidget>(w, "CrvGrid2");
       if (t.storedTest_ <= 0 || !right) return nullptr;
       right->setCurrentCell(2, 1);
       typeKeys(right, "25\r");
       return w;
     },
     // (Its Exit asks nothing: the change check finds no stored test to
     // compare with, and the refused Save has told the person already.)
     "mnuaudsave", nullptr, {"DELETE FROM Test WHERE TstCode = {test}"}, "Deleted by Another User",
     "deleted this test"},
    {"AFittingTestOfAClientAColleagueDeleted", nullptr, {},
     [](TestSaveRoad& t) -> QWidget* {
       return openTestMenuOnClient(t.office_) && newClientTest("mnuDSL") ? windows().find(ui::kFittingWindow) : nullptr;
     },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AnAcicTestOfAnAidAColleagueGaveToBob", "KL82", {},
     [](TestSaveRoad& t) { return t.runInWindowOfNewAidTest(5, "ujoansi2", "mnuRun"); }, "mnuSave",
     "mnuExit", kAidGivenToBob, "Changed by Another User", "This Aid is already belong to 'Bob Moss'"},
    {"AnAnsi87TestOfAClientAColleagueDeleted", "KL86", {"--state", "2"},
     [](TestSaveRoad& t) { return t.windowIGotKind(2); }, "mnuSave", "mnuExit", kClientDeleted,
     "Deleted by Another User", "deleted this client"},
    {"AnAnsi96TestOfAnAidAColleagueGaveToBob", "KL82", {},
     [](TestSaveRoad& t) { return t.windowIGotKind(4); }, "mnuSave", "mnuExit", kAidGivenToBob,
     "Changed by Another User", "This Aid is already belong to 'Bob Moss'"},
    {"AnIecTestOfAnAidAColleagueDeleted", "KL86", {},
     [](TestSaveRoad& t) { return t.runInWindowOfNewAidTest(6, "ujoansi2", "mnuRun"); }, "mnuSave",
     "mnuExit", kAidDeleted, "Deleted by Another User", "deleted this hearing aid"},
    {"AnAnsi92TestOfAClientAColleagueDeleted", "KL86", {},
     [](TestSaveRoad& t) { return t.runInWindowOfNewAidTest(3, "FrmAnsi92", "mnuRun"); }, "mnuSave",
     "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AResponseTestOfAClientAColleagueDeleted", "KL82", {},
     [](TestSaveRoad& t) { return t.runInWindowOfNewAidTest(1, ui::kResponseCurvesWindow, "mnuGetCurves"); },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AnAnsiSessionOfAnAidAColleagueTookBack", "KL82", {"--state", "18"},
     [](TestSaveRoad& t) -> QWidget* {
       QWidget* w = t.windowOfNewAidTest(4, "NewANSIForm");
       return w && click(w, "ansiGetButton") && ansi::ansiSession().osplMax > 0 ? w : nullptr;
     },
     "mnuSave", "mnuExit", kAidTakenBack, "Changed by Another User", "This Aid belongs to no client now."},
    {"ADirectionalTestOfAClientAColleagueDeleted", "Q5K", {},
     [](TestSaveRoad& t) { return t.runInWindowOfNewAidTest(10, "CouplerDirectionalForm", "mnuGetTest"); },
     "mnuSave", "mnuExit", kClientDeleted, "Deleted by Another User", "deleted this client"},
    {"AControlPanelTestOfAnAidAColleagueDeleted", "KL82", {},
     [](TestSaveRoad& t) -> QWidget* {
       if (!openTestMenuOnAid(t.office_)) return nullptr;
       auto* panel = dynamic_cast<ui::CPanelMDI*>(openControlPanelOnNewAidTest());
       auto* start = panel ? findControl<QPushButton>(panel, "CmdStart") : nullptr;
       if (!start) return nullptr;
       start->click();
       // A few live readings, then STOP: the panel lists the measured curve.
       if (!waitUntil([&] { return panel->panel().tables.curveBuffer[0][40].level.has_value(); })) return nullptr;
       start->click();
       if (!waitUntil([&] { return start->text() == "START"; })) return nullptr;
       return findControl<QWidget>(panel, "CPanelfrm");
     },
     "Button(9)", nullptr, kAidDeleted, "Deleted by Another User", "deleted this hearing aid"},
};

TEST_P(ColleagueBeforeTheSave, NothingIsWrittenAndTheWindowKeepsItsTest) {
  const TestSave& save = GetParam();
  std::unique_ptr<testing::RoadInstrument> analyzer;
  if (save.model) analyzer = instrument(kFreshFolderCom, save.model, save.analyzerOptions);
  start();
  bob_ = addBob();
  QPointer<QWidget> window = save.open(*this);
  ASSERT_NE(window, nullptr) << said();
  letEventsRun();
  const testing::ShownWindow before = testing::shownIn(window);
  colleagueWrites(save.colleague);
  const OfficeRows afterColleague = officeRows();

  boxes_.clear();
  ASSERT_TRUE(trigger(window, save.save) || click(window, save.save)) << save.save;
  letEventsRun();
  ASSERT_FALSE(boxes_.asked().empty()) << "Save said nothing";
  EXPECT_EQ(boxes_.last().title, save.title) << said();
  EXPECT_NE(boxes_.last().text.find(save.saying), std::string::npos) << boxes_.last().text;
  EXPECT_NE(boxes_.last().text.find("so the test was not saved"), std::string::npos) << boxes_.last().text;
  const OfficeRows afterSave = officeRows();
  EXPECT_TRUE(afterSave == afterColleague) << "the save wrote:" << differences(afterColleague, afterSave);
  ASSERT_TRUE(window && window->isVisible()) << said();
  EXPECT_EQ(testing::shownDifferences(before, testing::shownIn(window)), "");

  if (!save.exit) return;
  // Exit asks about the unsaved test; Yes saves first and goes on only if
  // the save wrote.
  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(trigger(window, save.exit));
  letEventsRun();
  ASSERT_GE(boxes_.asked().size(), 2u) << said();
  EXPECT_EQ(boxes_.last().title, save.title) << said();
  EXPECT_TRUE(officeRows() == afterColleague);
  ASSERT_TRUE(window && window->isVisible()) << "Exit closed the window";
  // No lets the test go.
  boxes_.thenAnswer(BoxAnswer::No);
  ASSERT_TRUE(trigger(window, save.exit));
  letEventsRun();
  EXPECT_TRUE(!window || !window->isVisible());
  EXPECT_TRUE(officeRows() == afterColleague);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfSave, ColleagueBeforeTheSave, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<TestSave>& info) { return std::string(info.param.name); });

// A stored test a colleague changed while the window showed it: each kind
// of test saved over a stored one, with the window's own change typed after
// its first save. The save says so and asks; No keeps the colleague's test
// as stored, Yes saves the window's over it; it is never overwritten in
// silence. (The ANSI session, the directional test and the control panel
// store every save as a new test, so a stored one is never written over.)
struct SaveOverAChangedTest {
  const char* kind;  // the entry of kSaves that opens the window
  std::function<bool(QWidget*)> change;
  std::vector<std::string> colleague;
  const char* written;  // 1 for the stored test once the window's test is saved over it
};
void PrintTo(const SaveOverAChangedTest& s, std::ostream* os) { *os << s.kind; }

// Types into the field as a person does, then leaves it with Tab.
bool typeIntoField(QLineEdit* edit, const char* text) {
  if (!edit) return false;
  edit->setFocus();
  edit->selectAll();
  typeKeys(edit, text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
  letEventsRun();
  return true;
}
bool typeInto(QWidget* window, const char* box, const char* text) {
  return typeIntoField(findControl<QLineEdit>(window, box), text);
}

const char* const kCommentChanged = "UPDATE Test SET TstComment = 'At the other desk' WHERE TstCode = {test}";
const char* const kMineStored = "SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstComment = 'Mine'";

const SaveOverAChangedTest kChangedTests[] = {
    {"AStoredAudiogramAColleagueDeleted",
     [](QWidget* w) {
       auto* right = findControl<QTableWidget>(w, "CrvGrid2");
       if (!right) return false;
       right->setCurrentCell(2, 1);
       typeKeys(right, "30\r");
       return true;
     },
     // A level of the test retyped at the other desk.
     {"UPDATE CurveData SET CurDatYVal = 95 WHERE rowid = (SELECT MIN(d.rowid) FROM CurveData d JOIN CurveParam p "
      "ON p.CurCode = d.CurCode WHERE p.TstCode = {test} AND d.CurDatYVal IS NOT NULL)"},
     // Written over whole: the colleague's level is gone.
     "SELECT (SELECT COUNT(*) FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = ? AND "
     "d.CurDatYVal = 95) = 0"},
    // The fitting test keeps its comment with each ear.
    {"AFittingTestOfAClientAColleagueDeleted", [](QWidget* w) { return typeInto(w, "TestComment", "Mine"); },
     {"UPDATE DSLTest SET DSLComment = 'At the other desk' WHERE TstCode = {test}"},
     "SELECT COUNT(*) FROM DSLTest WHERE TstCode = ? AND DSLComment = 'Mine'"},
    {"AnAcicTestOfAnAidAColleagueGaveToBob", [](QWidget* w) { return typeInto(w, "HComment", "Mine"); },
     {kCommentChanged}, kMineStored},
    {"AnAnsi96TestOfAnAidAColleagueGaveToBob", [](QWidget* w) { return typeInto(w, "HComment", "Mine"); },
     {kCommentChanged}, kMineStored},
    {"AnIecTestOfAnAidAColleagueDeleted", [](QWidget* w) { return typeInto(w, "HComment", "Mine"); },
     {kCommentChanged}, kMineStored},
    {"AnAnsi92TestOfAClientAColleagueDeleted", [](QWidget* w) { return typeInto(w, "HComment", "Mine"); },
     {kCommentChanged}, kMineStored},
    {"AResponseTestOfAClientAColleagueDeleted", [](QWidget* w) { return typeInto(w, "HComment", "Mine"); },
     {"INSERT INTO CurveParam (TstCode, CurType, CurComment) VALUES ({test}, 3, 'At the other desk')"},
     kMineStored},
};

class ColleagueChangedTheStoredTest : public TestSaveRoad {
 public:
  static const TestSave& kindNamed(const char* name) {
    for (const TestSave& s : kSaves)
      if (std::string(s.name) == name) return s;
    throw std::out_of_range(name);
  }
  // The stored test's rows as text, its Test row first.
  std::string storedTest() {
    auto db = db::currentDatabase();
    std::string rows;
    for (const jet::Row& r : db->query("SELECT * FROM Test WHERE TstCode = ?", {storedTest_}))
      for (std::size_t i = 0; i < r.size(); ++i) rows += r.at(i).asText() + "|";
    return rows + db::storedTestContent(*db, storedTest_);
  }
};
class EachKindOverAChangedTest : public ColleagueChangedTheStoredTest,
                                 public ::testing::WithParamInterface<SaveOverAChangedTest> {};

TEST_P(EachKindOverAChangedTest, IsSaidAndTheAnswerDecides) {
  const SaveOverAChangedTest& over = GetParam();
  const TestSave& kind = kindNamed(over.kind);
  std::unique_ptr<testing::RoadInstrument> analyzer;
  QPointer<QWidget> window = storedTestOnScreen(kind, analyzer);
  ASSERT_NE(window, nullptr) << said();
  colleagueWrites(over.colleague);
  const std::string colleagues = storedTest();
  ASSERT_TRUE(over.change(window));

  // No keeps the colleague's test.
  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::No);
  ASSERT_TRUE(trigger(window, kind.save) || click(window, kind.save)) << kind.save;
  letEventsRun();
  ASSERT_EQ(boxes_.count(), 1u) << said();
  EXPECT_EQ(boxes_.last().title, "Changed by Another User");
  EXPECT_EQ(boxes_.last().text, db::kTestChangedText);
  EXPECT_EQ(storedTest(), colleagues) << "the colleague's test was written over";
  ASSERT_TRUE(window && window->isVisible());

  // Yes saves the window's test over it, and once saved it is what the
  // window shows: another save asks nothing.
  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::Yes);
  ASSERT_TRUE(trigger(window, kind.save) || click(window, kind.save)) << kind.save;
  letEventsRun();
  ASSERT_EQ(boxes_.count(), 1u) << said();
  EXPECT_EQ(boxes_.last().text, db::kTestChangedText);
  EXPECT_NE(storedTest(), colleagues);
  EXPECT_EQ(countRows(over.written, storedTest_), 1) << storedTest();
  boxes_.clear();
  ASSERT_TRUE(trigger(window, kind.save) || click(window, kind.save)) << kind.save;
  letEventsRun();
  EXPECT_EQ(boxes_.count(), 0u) << said();
}

INSTANTIATE_TEST_SUITE_P(EachKind, EachKindOverAChangedTest, ::testing::ValuesIn(kChangedTests),
                         [](const ::testing::TestParamInfo<SaveOverAChangedTest>& info) {
                           return std::string(info.param.kind);
                         });

// The test menu after each kind of save, new and over a stored test: its
// outlines, as the window shows them, list the test with its stored date;
// the line the window highlights is the one the menu holds selected; and
// a click on the test's line acts on that test.
struct MenuLine {
  QString text;
  bool highlighted = false;
};

class TestMenuAfterTheSave : public TestSaveRoad {
 public:
  // The lines of the test menu's outlines, as the window shows them, that
  // carry the test's key.
  static std::vector<MenuLine> linesOf(std::int64_t test) {
    std::vector<MenuLine> lines;
    QWidget* menu = windows().find("frmujotest");
    for (const char* name : {"OutOrvalis", "Outorvalis2"}) {
      auto* tree = menu ? findControl<QTreeWidget>(menu, name) : nullptr;
      if (!tree) continue;
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const bool testLine = !(*it)->text(0).startsWith("AID") && (*it)->parent() && (*it)->parent()->parent();
        if (testLine && (*it)->data(0, Qt::UserRole + 1).toLongLong() == test)
          lines.push_back({(*it)->text(0), *it == tree->currentItem()});
      }
    }
    return lines;
  }
  // Each tree highlights what its outline holds selected, a line it lists.
  static std::string highlightsDiffer() {
    std::string differ;
    QWidget* menu = windows().find("frmujotest");
    const auto& s = navigator::testMenuState();
    for (auto [name, outline] : {std::pair{"OutOrvalis", &s.clientOutline}, std::pair{"Outorvalis2", &s.aidOutline}}) {
      auto* tree = menu ? findControl<QTreeWidget>(menu, name) : nullptr;
      if (!tree) return std::string("no ") + name;
      QTreeWidgetItem* current = tree->currentItem();
      const int selected = outline->selected();
      if (selected < 0 ? current != nullptr
                       : !current || current->data(0, Qt::UserRole).toInt() != selected ||
                             current->text(0).toStdString() != outline->line(selected).text)
        differ += std::string(name) + " highlights another line than the menu holds selected; ";
    }
    return differ;
  }
  static std::string storedDate(std::int64_t test) {
    return navigator::outlineDateText(db::currentDatabase()->scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {test}));
  }
};

class EachKindOfSaveInTheTestMenu : public TestMenuAfterTheSave, public ::testing::WithParamInterface<TestSave> {};

TEST_P(EachKindOfSaveInTheTestMenu, ListsTheTestAsStored) {
  const TestSave& save = GetParam();
  std::unique_ptr<testing::RoadInstrument> analyzer;
  ASSERT_NE(storedTestOnScreen(save, analyzer), nullptr) << said();
  const std::vector<MenuLine> lines = linesOf(storedTest_);
  ASSERT_FALSE(lines.empty()) << "the test menu does not list the saved test";
  for (const MenuLine& line : lines)
    EXPECT_TRUE(line.text.contains(QString::fromStdString(" Date: " + storedDate(storedTest_) + ".")))
        << line.text.toStdString();
  EXPECT_EQ(highlightsDiffer(), "");
}

INSTANTIATE_TEST_SUITE_P(EachKindOfSave, EachKindOfSaveInTheTestMenu, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<TestSave>& info) { return std::string(info.param.name); });

// A client's own tests saved over with a new date: the test menu shows the
// date stored, and a click on the test's line opens that test.
struct DateRetyped {
  const char* kind;
  std::function<bool(QWidget*)> retype;  // to 2024/03/05
};
void PrintTo(const DateRetyped& d, std::ostream* os) { *os << d.kind; }

const DateRetyped kDatesRetyped[] = {
    {"AStoredAudiogramAColleagueDeleted", [](QWidget* w) { return typeInto(w, "Dtext1", "2024/03/05"); }},
    {"AFittingTestOfAClientAColleagueDeleted",
     [](QWidget* w) {
       auto* picker = findControl<ui::DatePicker>(w, "tstDate");
       return picker && typeIntoField(picker->field(), "2024/03/05");
     }},
};

class EachDateRetypedInTheTestMenu : public TestMenuAfterTheSave, public ::testing::WithParamInterface<DateRetyped> {};

TEST_P(EachDateRetypedInTheTestMenu, ShowsTheNewDateAndOpensTheTest) {
  const TestSave& save = ColleagueChangedTheStoredTest::kindNamed(GetParam().kind);
  std::unique_ptr<testing::RoadInstrument> none;
  QPointer<QWidget> window = storedTestOnScreen(save, none);
  ASSERT_NE(window, nullptr) << said();
  ASSERT_TRUE(GetParam().retype(window));
  boxes_.clear();
  ASSERT_TRUE(trigger(window, save.save)) << save.save;
  letEventsRun();
  ASSERT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstDate = '2024-03-05'", storedTest_), 1)
      << said();
  const std::vector<MenuLine> lines = linesOf(storedTest_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].text.contains(" Date: 2024/03/05.")) << lines[0].text.toStdString();
  EXPECT_EQ(highlightsDiffer(), "");

  // The person goes back to the menu and clicks the test's line: that test
  // is the one the menu opens.
  ASSERT_TRUE(trigger(window, save.exit));
  letEventsRun();
  QWidget* menu = windows().find("frmujotest");
  auto* tree = menu ? findControl<QTreeWidget>(menu, "OutOrvalis") : nullptr;
  ASSERT_NE(tree, nullptr);
  QTreeWidgetItem* line = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole + 1).toLongLong() == storedTest_ && (*it)->text(0).startsWith("TEST")) line = *it;
  ASSERT_NE(line, nullptr);
  tree->setCurrentItem(line);
  emit tree->itemClicked(line, 0);
  letEventsRun();
  EXPECT_EQ(navigator::testMenuState().lastClientTestCode, storedTest_) << said();
}

INSTANTIATE_TEST_SUITE_P(ClientTests, EachDateRetypedInTheTestMenu, ::testing::ValuesIn(kDatesRetyped),
                         [](const ::testing::TestParamInfo<DateRetyped>& info) { return std::string(info.param.kind); });

// The road a person takes, the boxes the program's own: an audiogram typed
// on the client, the client deleted by another program, Save. The box is
// answered by its OK button; the window still shows the audiogram, and the
// office holds no test. The box and the window after it are kept as
// pictures (build/test-artefacts/colleague-before-the-save).
class ColleagueBeforeTheSaveAtTheBoxes : public RoadAtTheBoxes {};

TEST_F(ColleagueBeforeTheSaveAtTheBoxes, AnAudiogramOfADeletedClientIsRefusedAndStaysOnTheScreen) {
  QPointer<QWidget> audiogram = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(audiogram, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(audiogram));
  letEventsRun();
  const testing::ShownWindow typed = testing::shownIn(audiogram);
  ASSERT_TRUE(testing::commitFromAnotherProcess(
      db::currentDatabase()->path(), {"UPDATE Client SET CliDel = 1 WHERE CliCode = " + std::to_string(office_.client)}));

  const std::filesystem::path pictures = testing::artefactFolder("colleague-before-the-save");
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().startsWith("Another user"))
      box.grab().save(QString::fromStdString((pictures / "refused-save-box.png").string()));
  };
  op_->answer("Another user has deleted this client", "OK");
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave"));
  letEventsRun();
  const OperatorAtTheBoxes::SeenBox* told = op_->first("Another user has deleted this client");
  ASSERT_NE(told, nullptr) << op_->said();
  EXPECT_EQ(told->answer, "OK");
  EXPECT_EQ(told->text,
            "Another user has deleted this client since it was shown here, so the test was not saved. "
            "The test is still on the screen.");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ?", office_.client), 0);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveData WHERE ? > 0", 1), 0);
  ASSERT_TRUE(audiogram->isVisible());
  EXPECT_EQ(testing::shownDifferences(typed, testing::shownIn(audiogram)), "");
  audiogram->grab().save(QString::fromStdString((pictures / "audiogram-after-the-refused-save.png").string()));

  // Exit asks about the test; No lets it go.
  op_->answer("Do you want to save the new audiogram test?", "No");
  ASSERT_TRUE(trigger(audiogram, "Mnuaudexit"));
  ASSERT_TRUE(waitUntil([&] { return !audiogram || !audiogram->isVisible(); })) << op_->said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE ? > 0", 1), 0);
}

// An audiogram saved, a level of it retyped at the other desk, another
// level typed here and Save: the box asks, its No keeps the colleague's
// level; the window still shows what was typed here. The box is kept as a
// picture (build/test-artefacts/colleague-before-the-save).
TEST_F(ColleagueBeforeTheSaveAtTheBoxes, AnAudiogramAColleagueChangedIsAskedAboutAndKeptOnNo) {
  QPointer<QWidget> audiogram = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(audiogram, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(audiogram));
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave"));
  letEventsRun();
  const std::int64_t test = db::currentDatabase()->scalar("SELECT MAX(TstCode) FROM Test").asInteger();
  ASSERT_GT(test, 0) << op_->said();
  const std::string retyped =
      "UPDATE CurveData SET CurDatYVal = 95 WHERE rowid = (SELECT MIN(d.rowid) FROM CurveData d JOIN CurveParam p "
      "ON p.CurCode = d.CurCode WHERE p.TstCode = " + std::to_string(test) + " AND d.CurDatYVal IS NOT NULL)";
  ASSERT_TRUE(testing::commitFromAnotherProcess(db::currentDatabase()->path(), {retyped}));
  auto* right = findControl<QTableWidget>(audiogram, "CrvGrid2");
  ASSERT_NE(right, nullptr);
  right->setCurrentCell(3, 1);
  typeKeys(right, "30\r");
  const testing::ShownWindow typed = testing::shownIn(audiogram);

  const std::filesystem::path pictures = testing::artefactFolder("colleague-before-the-save");
  op_->beforeAnswer = [&](QMessageBox& box) {
    if (box.text().startsWith("Another user has changed this test"))
      box.grab().save(QString::fromStdString((pictures / "changed-test-box.png").string()));
  };
  op_->answer("Another user has changed this test", "No");
  ASSERT_TRUE(trigger(audiogram, "mnuaudsave"));
  ASSERT_TRUE(waitUntil([&] {
    const OperatorAtTheBoxes::SeenBox* asked = op_->first("Another user has changed this test");
    return asked && !asked->answer.empty();
  })) << op_->said();
  letEventsRun();
  EXPECT_EQ(op_->first("Another user has changed this test")->text, db::kTestChangedText);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = ? "
                      "AND d.CurDatYVal = 95",
                      test),
            1);
  ASSERT_TRUE(audiogram->isVisible());
  EXPECT_EQ(testing::shownDifferences(typed, testing::shownIn(audiogram)), "");

  // Exit asks about the changes; No lets them go, the colleague's test stays.
  op_->answer("Do you want to save the changes?", "No");
  ASSERT_TRUE(trigger(audiogram, "Mnuaudexit"));
  ASSERT_TRUE(waitUntil([&] { return !audiogram || !audiogram->isVisible(); })) << op_->said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = ? "
                      "AND d.CurDatYVal = 95",
                      test),
            1);
}

}  // namespace
}  // namespace orvalis::roads
