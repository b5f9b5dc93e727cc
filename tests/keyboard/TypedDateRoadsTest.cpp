// A date or time the person typed is the one stored, by whatever road the
// window's test or record is saved: Save, Save As New, Exit answered Yes and
// New answered Yes, in every window that holds a date box. The date is
// typed after a click in the box, the keyboard there already or not. The
// time boxes are found by a walk over every window as the date fields are,
// and every time a window or list shows goes out in the office's format.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStatusBar>
#include <functional>
#include <set>
#include <vector>

#include "KeyboardFixture.h"
#include "audiometry/AudiogramTestList.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "shell/ShellTables.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "layout/ProgramWindowList.h"
#include "shell/GeneralFormats.h"
#include "shell/ui/DatePicker.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

class TypedDateRoads : public orvalis::testing::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    // Every save question a road meets is answered as the person who typed
    // the date does: yes, save it.
    boxes_.alwaysAnswer("want to save", BoxAnswer::Yes);
    boxes_.alwaysAnswer("create a new DSL Test", BoxAnswer::Yes);
  }

  // The date or time field a control name stands for: a picker's field, or
  // the box itself.
  static QLineEdit* fieldOf(QWidget* window, const char* name) {
    QWidget* control = findControl<QWidget>(window, name);
    if (auto* picker = qobject_cast<DatePicker*>(control)) return picker->field();
    return qobject_cast<QLineEdit*>(control);
  }
  // A click in the field, then the text typed.
  static void clickAndType(QLineEdit* field, const std::string& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    flushDeletes();
    type(text);
  }
  std::string column(const std::string& sql, const jet::Params& params = {}) {
    const auto rows = db->query(sql, params);
    if (rows.empty() || rows.front().at(0).isNull()) return {};
    return rows.front().at(0).asText();
  }
  // The quick-entry window a command of the office menu opens.
  QWidget* quickWindow(const char* command, const char* window) {
    if (!activated(mainMenu())) return nullptr;
    press(Qt::Key_D, Qt::ControlModifier);
    QWidget* menu = windows().find("OfficeMenuFrm");
    if (!activated(menu)) return nullptr;
    findControl<QAction>(menu, command)->trigger();
    QWidget* opened = windows().find(window);
    return activated(opened) ? opened : nullptr;
  }
  // A window the Office Manager opens on the client's aid.
  QWidget* fromOfficeAid(const char* command, const char* window) {
    QWidget* manager = officeManager();
    if (!manager) return nullptr;
    findControl<QAction>(manager, "mnuAid")->trigger();
    auto* aids = findControl<QListWidget>(manager, "aidListBox");
    if (!aids || aids->count() == 0) return nullptr;
    QTest::mouseClick(aids->viewport(), Qt::LeftButton, {}, aids->visualItemRect(aids->item(0)).center());
    findControl<QAction>(manager, command)->trigger();
    flushDeletes();
    QWidget* opened = windows().find(window);
    return activated(opened) ? opened : nullptr;
  }
  // A new audiogram on its Info page, a note typed so that it holds a test.
  QWidget* audiogramOnItsInfo() {
    QWidget* audiogram = newAudiogram();
    if (!audiogram) return nullptr;
    findControl<QAction>(audiogram, "mnuInfo")->trigger();
    typeIntoBox(audiogram, "AudNoteTxt", "dated as typed");
    return audiogram;
  }
  QWidget* fittingOnItsInfo() {
    QWidget* fitting = newFittingTest();
    if (!fitting) return nullptr;
    findControl<QAction>(fitting, controlArrayName("mnuDSLScreens", 4))->trigger();
    return fitting;
  }
  std::string newestTestDate(int kind) {
    const char* sql = kind == 15
                          ? "SELECT TstDate FROM Test WHERE CliCode = ? AND TstTypeNo = 15 ORDER BY TstCode DESC"
                          : "SELECT TstDate FROM Test WHERE CliCode = ? AND TstTypeNo = 1 ORDER BY TstCode DESC";
    return column(sql, {client});
  }
};

// A window holding date boxes, opened on a record to store: the boxes a
// date is typed in, each with the date the office holds for it afterwards.
struct DateBox {
  const char* name;
  std::function<std::string()> held;
};
struct WindowWithDates {
  const char* window;
  const char* page;  // what the window shows them on (for the trace)
  std::function<QWidget*()> open;
  std::vector<DateBox> boxes;
  // Its save roads by name; a road may do something first (a save before a
  // save as new), then its command.
  std::vector<std::pair<const char*, std::vector<std::function<void()>>>> roads;
};

// The dates typed, one per box of a window.
const char* const kTyped[] = {"1950/04/03", "1951/05/04", "1952/06/05"};
const char* const kStored[] = {"1950-04-03", "1951-05-04", "1952-06-05"};

TEST_F(TypedDateRoads, ADateTypedIsStoredOnEverySaveRoadOfEveryWindowHoldingADateBox) {
  const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return std::function<void()>([=] { press(key, modifiers); });
  };
  const auto save = keys(Qt::Key_S, Qt::ControlModifier);
  const auto exitKeys = keys(Qt::Key_E, Qt::ControlModifier);
  const auto newKeys = keys(Qt::Key_N, Qt::ControlModifier);
  const auto saveAsNew = keys(Qt::Key_F7);
  // The roads every record window offers.
  const std::vector<std::pair<const char*, std::vector<std::function<void()>>>> recordRoads = {
      {"Save", {save}}, {"New with save", {newKeys}}, {"Exit with save", {exitKeys}}};
  // And a test window: a save as new, of a test saved with its date typed
  // too (the copy's date stands).
  auto testRoads = recordRoads;
  testRoads.push_back({"Save As New", {saveAsNew}});
  testRoads.push_back({"Save, then Save As New", {save, saveAsNew}});

  int run = 0;  // each road's own names, so that its record is its own
  const auto own = [&run](const char* text) { return text + std::to_string(run); };
  const auto query = [this](std::string sql, std::function<jet::Params()> params = {}) {
    return [this, sql, params] { return column(sql, params ? params() : jet::Params{}); };
  };
  const auto office = [this](const char* page) {
    return [this, page]() -> QWidget* {
      QWidget* manager = officeManager();
      if (manager) findControl<QAction>(manager, page)->trigger();
      return manager;
    };
  };
  const auto ofClient = [this] { return jet::Params{client}; };
  const auto ofAid = [this] { return jet::Params{aid}; };
  const auto quickClient = [this, own] {
    QWidget* w = quickWindow("mnuQuickClient", "ClientQuickFrm");
    if (w) {
      typeIntoBox(w, "CName", "Quin");
      typeIntoBox(w, "cLastName", own("Quick"));
    }
    return w;
  };
  const auto quickAid = [this, own] {
    QWidget* w = quickWindow("mnuQuickAid", "AidQuickFrm");
    if (w) {
      typeIntoBox(w, "aManufacturer", "Acme");
      typeIntoBox(w, "aModel", "Q");
      typeIntoBox(w, "aSerialNo", own("W-"));
    }
    return w;
  };
  const auto ownName = [own] { return jet::Params{own("Quick")}; };
  const auto ownSerial = [own] { return jet::Params{own("W-")}; };
  const auto testDate = [this](int kind) {
    return [this, kind] { return newestTestDate(kind); };
  };

  const std::vector<WindowWithDates> table = {
      {kOfficeManagerWindow, "client", office("mnuClient"),
       {{"BDate", query("SELECT CliBirthDate FROM Client WHERE CliCode = ?", ofClient)},
        {"RDate", query("SELECT CliRegDate FROM Client WHERE CliCode = ?", ofClient)},
        {"LDate", query("SELECT CliLastEntryDate FROM Client WHERE CliCode = ?", ofClient)}},
       recordRoads},
      {kOfficeManagerWindow, "instrument", office("mnuInstruments"),
       {{"TDate1(2)", query("SELECT InsManDate FROM Instrument ORDER BY InsCode LIMIT 1")},
        {"TDate1(3)", query("SELECT InsCalibDate FROM Instrument ORDER BY InsCode LIMIT 1")}},
       recordRoads},
      {kOfficeManagerWindow, "personnel", office("mnuPersonnel"),
       {{"TDate1(4)", query("SELECT PerBirthDate FROM Personel ORDER BY PerCode LIMIT 1")},
        {"TDate1(5)", query("SELECT PerStartDate FROM Personel ORDER BY PerCode LIMIT 1")},
        {"TDate1(6)", query("SELECT PerFinishDate FROM Personel ORDER BY PerCode LIMIT 1")}},
       recordRoads},
      {"ClientQuickFrm", "new client", quickClient,
       {{"cbDate", query("SELECT CliBirthDate FROM Client WHERE CliLastName = ?", ownName)}}, recordRoads},
      {"AidQuickFrm", "new aid", quickAid,
       {{"WDate", query("SELECT HAWarrantyDate FROM CliAid WHERE AidSerialNo = ?", ownSerial)},
        {"PDate", query("SELECT HAPurchaseDate FROM CliAid WHERE AidSerialNo = ?", ownSerial)}},
       recordRoads},
      {"aidDetailsForm", "the client's aid", [this] { return fromOfficeAid("mnuaidsEdit", "aidDetailsForm"); },
       {{"WDate", query("SELECT HAWarrantyDate FROM CliAid WHERE CliAidCode = ?", ofAid)},
        {"PDate", query("SELECT HAPurchaseDate FROM CliAid WHERE CliAidCode = ?", ofAid)}},
       // (New here starts another aid of the client without asking: the
       // aid on screen is kept by its own question at exit)
       {{"Save", {save}}, {"Exit with save", {exitKeys}}}},
      {"AidRepairFrm", "a repair of the aid", [this] { return fromOfficeAid("mnuAidsRepair", "AidRepairFrm"); },
       {{"TDate1(0)", query("SELECT RepSentDate FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode DESC", ofAid)},
        {"TDate1(1)", query("SELECT RepBackDate FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode DESC", ofAid)}},
       recordRoads},
      {kAudiogramWindow, "a new test's Info", [this] { return audiogramOnItsInfo(); },
       {{"Dtext1", testDate(1)}}, testRoads},
      {kFittingWindow, "a new test's Info", [this] { return fittingOnItsInfo(); },
       {{"tstDate", testDate(15)}},
       // (Save As New is offered once the test is stored)
       {{"Save", {save}}, {"New with save", {newKeys}}, {"Exit with save", {exitKeys}},
        {"Save, then Save As New", {save, saveAsNew}}}},
  };
  std::set<std::pair<std::string, std::string>> typedInto;
  for (const WindowWithDates& w : table) {
    for (const auto& [road, steps] : w.roads) {
      ++run;
      SCOPED_TRACE(std::string(w.window) + " (" + w.page + "): " + road);
      QWidget* window = w.open();
      ASSERT_NE(window, nullptr);
      for (std::size_t i = 0; i < w.boxes.size(); ++i) {
        QLineEdit* field = fieldOf(window, w.boxes[i].name);
        ASSERT_NE(field, nullptr) << w.boxes[i].name;
        ASSERT_TRUE(field->isVisible()) << w.boxes[i].name << " is not on the screen";
        // The box given the keyboard first, as a window that gives its date
        // box the keyboard as it shows it: the click finds it there.
        field->setFocus(Qt::OtherFocusReason);
        clickAndType(field, kTyped[i]);
        typedInto.insert({w.window, w.boxes[i].name});
      }
      boxes_.clear();
      for (const auto& step : steps) step();
      flushDeletes();
      for (const std::string& said : boxes_.texts())
        EXPECT_EQ(said.find("format"), std::string::npos) << said;
      for (std::size_t i = 0; i < w.boxes.size(); ++i) EXPECT_EQ(w.boxes[i].held(), kStored[i]) << w.boxes[i].name;
      windows().unloadAll();
      flushDeletes();
    }
  }
  // The entries of a client's charge and of a payment, a modal window of
  // the client's services: saved by its keys, and by Back answered Yes.
  for (const bool payment : {false, true}) {
    for (const bool back : {false, true}) {
      const char* box = payment ? "PDate" : "SDate";
      SCOPED_TRACE(std::string("serviceDetailsForm ") + box + (back ? ": Back with save" : ": Save"));
      typedInto.insert({"serviceDetailsForm", box});
      inNewServiceEntry(payment, [&](QWidget* entry) {
        QLineEdit* field = fieldOf(entry, box);
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::OtherFocusReason);
        clickAndType(field, kTyped[0]);
        boxes_.clear();
        if (!back) press(Qt::Key_S, Qt::ControlModifier);
      });
      for (const std::string& said : boxes_.texts())
        EXPECT_EQ(said.find("format"), std::string::npos) << said;
      EXPECT_EQ(column(payment ? "SELECT payDate FROM Payments WHERE CliCode = ? ORDER BY payCode DESC"
                               : "SELECT SerDate FROM Services WHERE CliCode = ? ORDER BY SerCode DESC",
                       {client}),
                kStored[0]);
      windows().unloadAll();
      flushDeletes();
    }
  }
  // Every date box a person can type in, in every window the program opens,
  // is typed into on its window's roads here.
  std::set<std::pair<std::string, std::string>> found = {{kAudiogramWindow, "Dtext1"}};
  for (const auto& [name, open] : orvalis::testing::everyProgramWindow()) {
    QWidget* window = open();
    if (!window) continue;
    for (DatePicker* picker : window->findChildren<DatePicker*>())
      if (!picker->isReadOnly()) found.insert({window->objectName().toStdString(), picker->objectName().toStdString()});
    windows().unloadAll();
    flushDeletes();
  }
  for (const auto& [window, box] : found)
    EXPECT_TRUE(typedInto.count({window, box})) << window << " " << box << " is a date box no save road here types into";
}

// The time boxes of every window, found as a person finds them (a box open
// to typing whose caption names a time): the audiogram's alone, which takes
// the time typed after a click in it, the keyboard there already or not.
TEST_F(TypedDateRoads, TheWalkOverEveryWindowFindsOneTimeBox) {
  static const QRegularExpression timeCaption("\\btime\\b", QRegularExpression::CaseInsensitiveOption);
  std::set<std::pair<std::string, std::string>> found;
  for (const auto& [name, open] : orvalis::testing::everyProgramWindow()) {
    QWidget* window = open();
    if (!window) continue;
    window->show();
    flushDeletes();
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
      if (box->isReadOnly() || !box->isEnabled() || qobject_cast<QComboBox*>(box->parentWidget())) continue;
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
      if (reader && reader->text(QAccessible::Name).contains(timeCaption))
        found.insert({window->objectName().toStdString(), box->objectName().toStdString()});
    }
    windows().unloadAll();
    flushDeletes();
  }
  EXPECT_EQ(found, (std::set<std::pair<std::string, std::string>>{{kAudiogramWindow, "TText1"}}));
}

TEST_F(TypedDateRoads, TheAudiogramsTimeBoxTakesTheTimeTypedAfterAnyClick) {
  struct Case {
    const char* road;
    bool hasKeyboard;
    const char* typed;
    const char* stored;
  } cases[] = {{"a click brings the keyboard", false, "21:05", "21:05:00"},
               {"a click where the keyboard is", true, "9:05 PM", "21:05:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    QWidget* audiogram = audiogramOnItsInfo();
    ASSERT_NE(audiogram, nullptr);
    QLineEdit* time = fieldOf(audiogram, "TText1");
    ASSERT_TRUE(time && time->isVisible());
    ASSERT_FALSE(time->text().isEmpty());
    if (c.hasKeyboard) time->setFocus(Qt::TabFocusReason);
    clickAndType(time, c.typed);
    EXPECT_EQ(time->text().toStdString(), c.typed);
    boxes_.clear();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{});
    EXPECT_EQ(column("SELECT TstTime FROM Test WHERE CliCode = ? AND TstTypeNo = 1 ORDER BY TstCode DESC", {client}),
              c.stored);
    windows().unloadAll();
    flushDeletes();
  }
}

// In a twelve-hour office every time a window or list shows is in that
// format, through the one writer of a stored time: the test menu's line, the
// audiogram's time box and status line, the open-test lists of the
// audiogram and of the fitting window, and the fitting window's status bar.
TEST_F(TypedDateRoads, EveryTimeShownIsInTheOfficesTimeFormat) {
  // The workstation's settings name a twelve-hour clock; the program reads
  // them as it starts.
  windows().unloadAll();
  flushDeletes();
  putSetting("Orvalis System", "General Time Format", "h:mm AM/PM");
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  ASSERT_EQ(shellTables().generalTimeFormat, "h:mm AM/PM");
  const std::int64_t audiogramTest = db->insert(
      "Test", {{"CliCode", client}, {"TstTypeNo", 1}, {"TstDate", "2026-12-17"}, {"TstTime", "07:34:00"}, {"TstDel", 0}});
  db->insert("AudioTest", {{"TstCode", audiogramTest}});
  const std::int64_t fittingTest = db->insert(
      "Test", {{"CliCode", client}, {"TstTypeNo", 15}, {"TstDate", "2026-12-17"}, {"TstTime", "07:34:00"}, {"TstDel", 0}});
  db->insert("DSLTest", {{"TstCode", fittingTest},
                         {"DSLDataEar", 1},
                         {"DSLLastSaveDate", "2026-12-18"},
                         {"DSLLastSaveTime", "21:05:00"}});

  std::vector<std::pair<std::string, std::string>> shown;  // where, what
  QWidget* testMenu = openTestMenuOn(client);
  ASSERT_NE(testMenu, nullptr);
  auto& menu = navigator::testMenuState();
  int row = -1;
  for (int i = 0; i < menu.clientOutline.count(); ++i)
    if (menu.clientOutline.line(i).level == 3 && menu.clientOutline.line(i).key == audiogramTest) row = i;
  ASSERT_GE(row, 0);
  shown.push_back({"the test menu's line", menu.clientOutline.line(row).text});
  menu.clientOutline.select(row);
  navigator::runTestMenuCommand("open", 0);
  navigator::runTestMenuCommand("open", 0);
  flushDeletes();
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_TRUE(activated(audiogram));
  shown.push_back({"the audiogram's time box", fieldOf(audiogram, "TText1")->text().toStdString()});
  shown.push_back({"the audiogram's status line",
                   findControl<QStatusBar>(audiogram, "StatusBar1")->currentMessage().toStdString()});
  picture(audiogram, "twelve-hour-audiogram");
  for (const auto& line : audiometry::clientAudiogramTests(static_cast<std::int32_t>(client)))
    shown.push_back({"the audiogram's open list", line.created});
  windows().unloadAll();
  flushDeletes();

  QWidget* fitting = newFittingTest();
  ASSERT_NE(fitting, nullptr);
  picture(fitting, "twelve-hour-fitting");
  shown.push_back({"the fitting window's status bar", fittingWindowModel().StatusBar1[4]});
  for (const auto& item : listClientTests(static_cast<std::int32_t>(client))) {
    shown.push_back({"the fitting open list's creation", item.created});
    shown.push_back({"the fitting open list's last save", item.lastSaved});
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"the test menu's line", "Time: 7:34 AM."},
      {"the audiogram's time box", "7:34 AM"},
      {"the audiogram's status line", "Time: 7:34 AM"},
      {"the audiogram's open list", "2026/12/17. 7:34 AM"},
      {"the fitting window's status bar", "2010/02/25: 9:30 AM"},
      {"the fitting open list's creation", "2026/12/17. 7:34 AM"},
      {"the fitting open list's last save", "2026/12/18. 9:05 PM"},
  };
  for (const auto& [where, text] : expected) {
    bool found = false;
    for (const auto& [at, what] : shown)
      if (at == where) {
        found = true;
        EXPECT_NE(what.find(text), std::string::npos) << where << " shows \"" << what << "\"";
      }
    EXPECT_TRUE(found) << where << " was not reached";
  }
}

}  // namespace
