// Every date field of every window, in offices of each of the six general
// date formats chosen from the main menu, typed into with real keys: the
// example the menu shows and the office's own form are taken (stored as an
// ISO date, or found by a search), a date that is none is refused with the
// field's own sentence naming the format as the menu does and nothing
// stored, and a birth date after today is refused. Each field is entered
// by Tab, by a click, and by a click when it has the keyboard already: a
// click takes no date, and what is typed or pasted after it replaces what
// the field shows. A walk over every window the program
// opens finds the fields, so that a date field nobody remembered fails
// here instead of reading another format.
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "KeyboardFixture.h"
#include "support/BoxPicture.h"
#include "fitting/ui/DSLTestFrm.h"
#include "layout/ProgramWindowList.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/FrmList.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/TextConversion.h"
#include "shell/ui/DatePicker.h"
#include "support/MenuDateExample.h"

using namespace orvalis;
using orvalis::testing::menuExample;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

using Found = std::set<std::pair<std::string, std::string>>;  // window, field

// The date fields of a window as a person meets them: every date picker,
// and every text box open to typing whose caption names a date.
void addDateFieldsOf(QWidget* window, Found& found) {
  static const QRegularExpression dateCaption("date|birth|d\\.o\\.b", QRegularExpression::CaseInsensitiveOption);
  const std::string name = window->objectName().toStdString();
  // A picker that only shows a date the program stamps takes no typing.
  for (DatePicker* picker : window->findChildren<DatePicker*>())
    if (!picker->isReadOnly()) found.insert({name, picker->objectName().toStdString()});
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    if (box->isReadOnly() || !box->isEnabled() || qobject_cast<DatePicker*>(box->parentWidget()) ||
        qobject_cast<QComboBox*>(box->parentWidget()))
      continue;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
    if (reader && reader->text(QAccessible::Name).contains(dateCaption))
      found.insert({name, box->objectName().toStdString()});
  }
}

// The office's six date formats, as the main menu offers them.
struct Office {
  int menuItem;  // mnuyear(i)
  const GeneralDateFormat& chosen() const { return kGeneralDateFormats[static_cast<std::size_t>(menuItem)]; }
  std::string format() const { return std::string(chosen().format); }
  // The example the menu entry shows ("14/Feb/2003").
  std::string example() const { return std::string(menuExample(chosen())); }
  // A date as a person types it there, in the form the menu entry names
  // ("dd/mmm/yyyy"), apart by `separator`: a month of digits is written
  // by its name where the form names months ("04" as "Apr").
  std::string date(const std::string& year, const std::string& month, const std::string& day,
                   const std::string& separator = "/") const {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string form(menuForm(chosen()));
    const bool named = form.find("mmm") != std::string::npos;
    const int number = std::atoi(month.c_str());
    const std::string m = named && number >= 1 && number <= 12 ? kMonths[number - 1] : month;
    std::vector<std::pair<std::size_t, std::string>> fields = {
        {form.find('y'), year}, {form.find('m'), m}, {form.find('d'), day}};
    std::sort(fields.begin(), fields.end());
    return fields[0].second + separator + fields[1].second + separator + fields[2].second;
  }
  bool namesMonths() const { return std::string(menuForm(chosen())).find("mmm") != std::string::npos; }
  bool yearFirst() const { return menuForm(chosen()).front() == 'y'; }
  // What a picker shows of a date taken, in the picker pattern of the format.
  std::string shown(const std::string& iso) const {
    QString pattern = QString::fromUtf8(chosen().displayPattern.data(), static_cast<qsizetype>(chosen().displayPattern.size()));
    pattern.replace(QRegularExpression("(?<!y)yyy(?!y)"), "yyyy");
    return QLocale::c().toString(QDate::fromString(QString::fromStdString(iso), Qt::ISODate), pattern).toStdString();
  }
};
const Office kOffices[] = {{5}, {4}, {3}, {0}, {1}, {2}};

class DateFieldsTest : public orvalis::testing::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    // The clients a search or a list's criteria finds by a date typed.
    db->insert("Client", {{"CliName", "Zoe"}, {"CliLastName", "Zorn"}, {"CliBirthDate", "1950-04-03"},
                          {"CliLastEntryDate", "1950-04-03"}, {"CliDel", 0}});
    db->insert("Client", {{"CliName", "Yul"}, {"CliLastName", "Yates"}, {"CliBirthDate", "2008-02-29"},
                          {"CliLastEntryDate", "2008-02-29"}, {"CliDel", 0}});
    // And by the date of the main menu's examples.
    db->insert("Client", {{"CliName", "Xia"}, {"CliLastName", "Xu"}, {"CliBirthDate", "2003-02-14"},
                          {"CliLastEntryDate", "2003-02-14"}, {"CliDel", 0}});
    // What a save asks once the date is taken (a payment credited, a
    // charge made) is answered as a clerk does.
    boxes_.alwaysAnswer("will be", BoxAnswer::Yes);
  }

  void chooseOfficeFormat(const Office& office) {
    QWidget* menu = mainMenu();
    ASSERT_TRUE(activated(menu));
    findControl<QAction>(menu, controlArrayName("mnuyear", office.menuItem))->trigger();
    ASSERT_EQ(setting("Orvalis System", "General Date Format"), office.format());
  }

  // The keyboard brought into a field by the Tab key, as a person brings it:
  // back from the stop after it (Shift+Tab), else round the window.
  static bool tabInto(const std::string& name) {
    if (focused() == name) press(Qt::Key_Tab);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    return focused() == name || tabTo(name);
  }
  // A click into a field, the keyboard coming with it.
  static void clickInto(QLineEdit* box) {
    if (box->hasFocus()) press(Qt::Key_Tab);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    flushDeletes();
  }
  // A click on the next box of the window a person types in, leaving the
  // field as a clerk does who clicks on to another.
  static void clickAway(QLineEdit* box) {
    for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
      auto* other = qobject_cast<QLineEdit*>(w);
      if (other && other->window() == box->window() && other->isVisible() && other->isEnabled() &&
          !other->isReadOnly()) {
        QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
        flushDeletes();
        return;
      }
    }
    press(Qt::Key_Tab);
  }

  // The Office Manager on one of its pages (View menu), by its keys.
  FrmDataEnter* officeOn(const char* page) {
    auto* manager = dynamic_cast<FrmDataEnter*>(officeManager());
    if (!manager) return nullptr;
    findControl<QAction>(manager, page)->trigger();
    flushDeletes();
    return manager;
  }
  // The key of the record the Office Manager shows on a page.
  std::int64_t shownKey(int kind) {
    auto* manager = dynamic_cast<FrmDataEnter*>(windows().find(kOfficeManagerWindow));
    return manager ? manager->model().source(kind).currentKey().value_or(0) : 0;
  }
  std::string column(const std::string& sql, const jet::Params& params = {}) {
    const auto rows = db->query(sql, params);
    if (rows.empty() || rows.front().at(0).isNull()) return {};
    return rows.front().at(0).asText();
  }
  // The date every listed row shares in a column; "" when none is listed
  // or they differ.
  static std::string sharedDate(const std::vector<std::string>& dates) {
    if (dates.empty()) return {};
    for (const std::string& d : dates)
      if (d != dates.front()) return {};
    return dates.front();
  }

  Found walked;  // the date fields met in the windows the table's roads opened
};

// The walk in one office at a time: the six offices in one test took minutes
// on a busy machine, near the guard the harness puts on each test.
class DateFieldsInEachOffice : public DateFieldsTest, public ::testing::WithParamInterface<std::size_t> {};

// One date field: the road to it, how a person has it taken, and what the
// office holds of it afterwards.
struct Field {
  const char* window;
  const char* name;
  const char* before;  // the refusal's sentence, before and after the format
  const char* after;
  const char* birth = nullptr;  // the caption a birth date after today is refused under
  // A search or a list's criteria: after a refusal nothing is found by the
  // date (the list is as it was filled).
  bool finds = false;
};

struct Road {
  Field field;
  // Opens the window and calls `there` with the window holding the field,
  // then leaves it.
  std::function<void(const std::function<void(QWidget*)>& there)> visit;
  // What the person does to have the date taken (a save, a search).
  std::function<void(QWidget*)> take;
  // The ISO date the office holds (or the search found) for the field.
  std::function<std::string()> held;
  std::function<void(QWidget*)> prepare = [](QWidget*) {};
};

TEST_P(DateFieldsInEachOffice, EveryDateFieldReadsTheOfficesFormatAndNamesItWhenItRefuses) {
  using There = std::function<void(QWidget*)>;
  const Office* office = nullptr;  // the office of the run
  // A name of the run's own, so that each office's quick entries are new.
  const auto ofRun = [&office](const char* text) { return text + std::to_string(office->menuItem); };
  const auto saveKeys = [this](QWidget*) { press(Qt::Key_S, Qt::ControlModifier); };
  const auto officeRoad = [this](const char* page) {
    return [this, page](const There& there) {
      FrmDataEnter* manager = officeOn(page);
      ASSERT_NE(manager, nullptr);
      there(manager);
    };
  };
  const auto officeColumn = [this](const char* table, const char* column, const char* key, int kind) {
    return [=, this] {
      return this->column(std::string("SELECT ") + column + " FROM " + table + " WHERE " + key + " = ?", {shownKey(kind)});
    };
  };
  // A window a command of the Office Manager opens, on the client's aid.
  const auto fromOffice = [this](const char* page, const char* command, const char* window) {
    return [=, this](const There& there) {
      FrmDataEnter* manager = officeOn(page);
      ASSERT_NE(manager, nullptr);
      // The model's aid, clicked in its list.
      auto* aids = findControl<QListWidget>(manager, "aidListBox");
      ASSERT_TRUE(aids && aids->count() > 0);
      QTest::mouseClick(aids->viewport(), Qt::LeftButton, {}, aids->visualItemRect(aids->item(0)).center());
      findControl<QAction>(manager, command)->trigger();
      flushDeletes();
      QWidget* opened = windows().find(window);
      ASSERT_TRUE(activated(opened)) << window;
      there(opened);
    };
  };
  // The entry of a new charge or payment of the client.
  const auto serviceEntry = [this](bool payment) {
    return [=, this](const There& there) { inNewServiceEntry(payment, there); };
  };
  // A column of the newest row of the fixture's client, or of the row of
  // the run's own entry.
  const auto newest = [this](const char* sql) {
    return [=, this] { return this->column(sql, {client}); };
  };
  const auto ofRunsEntry = [this, ofRun](const char* sql, const char* name) {
    return [=, this] { return this->column(sql, {ofRun(name)}); };
  };
  const auto quickWindow = [this, ofRun](const char* command, const char* window,
                                         std::vector<std::pair<const char*, const char*>> typed) {
    return [=, this](const There& there) {
      ASSERT_TRUE(activated(mainMenu()));
      press(Qt::Key_D, Qt::ControlModifier);
      QWidget* menu = windows().find("OfficeMenuFrm");
      ASSERT_TRUE(activated(menu));
      findControl<QAction>(menu, command)->trigger();
      QWidget* opened = windows().find(window);
      ASSERT_TRUE(activated(opened)) << window;
      for (const auto& [box, text] : typed) typeIntoBox(opened, box, ofRun(text));
      there(opened);
    };
  };
  const auto clientSearch = [this](const There& there) {
    FrmDataEnter* manager = officeOn("mnuClient");
    ASSERT_NE(manager, nullptr);
    press(Qt::Key_F5);
    QWidget* search = windows().find(ESonSrch::kWindowName);
    ASSERT_TRUE(activated(search));
    there(search);
  };
  const auto foundDates = [this](const char* column) {
    return [=, this] {
      auto* search = dynamic_cast<ESonSrch*>(windows().find(ESonSrch::kWindowName));
      std::vector<std::string> dates;
      for (int i = 0; search && i < search->model().rowCount(); ++i)
        if (auto key = search->model().row(i).key)
          dates.push_back(this->column(std::string("SELECT ") + column + " FROM Client WHERE CliCode = ?", {*key}));
      return sharedDate(dates);
    };
  };
  const auto clientCriteria = [this](const There& there) {
    FrmDataEnter* manager = officeOn("mnuClient");
    ASSERT_NE(manager, nullptr);
    press(Qt::Key_L, Qt::ControlModifier);
    QWidget* list = windows().find(FrmList::kWindowName);
    ASSERT_TRUE(activated(list));
    press(Qt::Key_F5);
    QWidget* criteria = windows().find("ECriter");
    ASSERT_TRUE(activated(criteria));
    there(criteria);
  };
  const auto listedLastVisits = [this] {
    auto* list = dynamic_cast<FrmList*>(windows().find(FrmList::kWindowName));
    std::vector<std::string> dates;
    for (int i = 0; list && i < list->model().rowCount(); ++i) {
      const jet::Row* row = list->model().source().row(i);
      const jet::Value visit = row ? (*row)["CliLastEntryDate"] : jet::Value();
      dates.push_back(visit.isNull() ? std::string() : visit.asText());
    }
    return sharedDate(dates);
  };
  const auto click = [](const char* button) {
    return [button](QWidget* window) { findControl<QAbstractButton>(window, button)->click(); };
  };
  const auto newFitting = [this](const There& there) {
    QWidget* fitting = openNewFittingTestOf(client);
    ASSERT_TRUE(activated(fitting));
    // A new test takes today's date at its first save; the dates typed
    // after are the test's own.
    press(Qt::Key_S, Qt::ControlModifier);
    findControl<QAction>(fitting, controlArrayName("mnuDSLScreens", 4))->trigger();
    there(fitting);
  };
  const auto newAudiogramRoad = [this](const There& there) {
    QWidget* audiogram = newAudiogram();
    ASSERT_NE(audiogram, nullptr);
    // The page of the test's date, and a note there, so that the audiogram
    // holds a value to store.
    findControl<QAction>(audiogram, "mnuInfo")->trigger();
    typeIntoBox(audiogram, "AudNoteTxt", "dated as typed");
    there(audiogram);
  };

  const char* kRecordNotSaved = " . The record is not saved!";
  const Road roads[] = {
      {{kOfficeManagerWindow, "BDate", "You should enter 'Client Birthdate' in this format: ", kRecordNotSaved,
        "Client Birthdate"},
       officeRoad("mnuClient"), saveKeys, officeColumn("Client", "CliBirthDate", "CliCode", 0)},
      {{kOfficeManagerWindow, "RDate", "You should enter 'Client Entry' date in this format: ", kRecordNotSaved},
       officeRoad("mnuClient"), saveKeys, officeColumn("Client", "CliRegDate", "CliCode", 0)},
      {{kOfficeManagerWindow, "LDate", "You should enter 'Client last visit' date in this format: ", kRecordNotSaved},
       officeRoad("mnuClient"), saveKeys, officeColumn("Client", "CliLastEntryDate", "CliCode", 0)},
      {{kOfficeManagerWindow, "TDate1(2)", "You should enter 'Instrument manufactured date' in this format: '",
        "'. The record is not saved!\""},
       officeRoad("mnuInstruments"), saveKeys, officeColumn("Instrument", "InsManDate", "InsCode", 3)},
      {{kOfficeManagerWindow, "TDate1(3)", "You should enter 'Instrument calibration date' in this format: '",
        "'. The record is not saved!\""},
       officeRoad("mnuInstruments"), saveKeys, officeColumn("Instrument", "InsCalibDate", "InsCode", 3)},
      {{kOfficeManagerWindow, "TDate1(4)", "You should enter 'Personnel Birthdate' in this format: '",
        "'. The record is not saved!", "Personnel Birthdate"},
       officeRoad("mnuPersonnel"), saveKeys, officeColumn("Personel", "PerBirthDate", "PerCode", 4)},
      {{kOfficeManagerWindow, "TDate1(5)", "You should enter 'Personnel start date' in this format: '",
        "'. The record is not saved!"},
       officeRoad("mnuPersonnel"), saveKeys, officeColumn("Personel", "PerStartDate", "PerCode", 4)},
      {{kOfficeManagerWindow, "TDate1(6)", "You should enter 'Personnel finish date' in this format: '",
        "'. The record is not saved!"},
       officeRoad("mnuPersonnel"), saveKeys, officeColumn("Personel", "PerFinishDate", "PerCode", 4)},
      {{"ClientQuickFrm", "cbDate", "You should enter 'Client Birthdate' in this format: ", kRecordNotSaved,
        "Client Birthdate"},
       quickWindow("mnuQuickClient", "ClientQuickFrm", {{"CName", "Quin"}, {"cLastName", "Quick"}}), saveKeys,
       ofRunsEntry("SELECT CliBirthDate FROM Client WHERE CliLastName = ?", "Quick")},
      {{"AidQuickFrm", "WDate", "You should enter the date in this format: ", kRecordNotSaved},
       quickWindow("mnuQuickAid", "AidQuickFrm", {{"aManufacturer", "Acme"}, {"aModel", "Q"}, {"aSerialNo", "W-"}}),
       saveKeys, ofRunsEntry("SELECT HAWarrantyDate FROM CliAid WHERE AidSerialNo = ?", "W-")},
      {{"AidQuickFrm", "PDate", "You should enter the date in this format: ", kRecordNotSaved},
       quickWindow("mnuQuickAid", "AidQuickFrm", {{"aManufacturer", "Acme"}, {"aModel", "Q"}, {"aSerialNo", "P-"}}),
       saveKeys, ofRunsEntry("SELECT HAPurchaseDate FROM CliAid WHERE AidSerialNo = ?", "P-")},
      {{"aidDetailsForm", "WDate", "You should enter the date in this format: ", kRecordNotSaved},
       fromOffice("mnuAid", "mnuaidsEdit", "aidDetailsForm"), saveKeys,
       [this] { return column("SELECT HAWarrantyDate FROM CliAid WHERE CliAidCode = ?", {aid}); }},
      {{"aidDetailsForm", "PDate", "You should enter the date in this format: ", kRecordNotSaved},
       fromOffice("mnuAid", "mnuaidsEdit", "aidDetailsForm"), saveKeys,
       [this] { return column("SELECT HAPurchaseDate FROM CliAid WHERE CliAidCode = ?", {aid}); }},
      {{"AidRepairFrm", "TDate1(0)", "You should enter 'Aid sent date' in this format: '",
        "'. The record has not saved!"},
       fromOffice("mnuAid", "mnuAidsRepair", "AidRepairFrm"), saveKeys,
       [this] { return column("SELECT RepSentDate FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode DESC", {aid}); }},
      {{"AidRepairFrm", "TDate1(1)", "You should enter 'Aid back date' in this format: '",
        "'. The record has not saved!"},
       fromOffice("mnuAid", "mnuAidsRepair", "AidRepairFrm"), saveKeys,
       [this] { return column("SELECT RepBackDate FROM AidRepair WHERE CliAidCode = ? ORDER BY RepCode DESC", {aid}); }},
      {{"serviceDetailsForm", "SDate", "You should enter 'Service date' in this format: ", kRecordNotSaved},
       serviceEntry(false), saveKeys,
       newest("SELECT SerDate FROM Services WHERE CliCode = ? ORDER BY SerCode DESC")},
      {{"serviceDetailsForm", "PDate", "You should enter 'Payment date' in this format: ", kRecordNotSaved},
       serviceEntry(true), saveKeys,
       newest("SELECT payDate FROM Payments WHERE CliCode = ? ORDER BY payCode DESC")},
      {{"DSLTestFrm", "tstDate", "You should enter 'Test Creation Date' in this format: ",
        " . The test is not saved!"},
       newFitting, saveKeys, newest("SELECT TstDate FROM Test WHERE CliCode = ? AND TstTypeNo = 15 ORDER BY TstCode DESC")},
      {{kAudiogramWindow, "Dtext1", "You should enter 'Test Date' in this format: ", " . The test is not saved!"},
       newAudiogramRoad, saveKeys,
       newest("SELECT TstDate FROM Test WHERE CliCode = ? AND TstTypeNo <> 15 ORDER BY TstCode DESC")},
      {{ESonSrch::kWindowName, "CSearch(4)", "You should enter 'D.O.B.' in this format: ",
        " . No record is searched!", nullptr, true},
       clientSearch, [this](QWidget*) { press(Qt::Key_F3); }, foundDates("CliBirthDate")},
      {{ESonSrch::kWindowName, "CSearch(5)", "You should enter 'Last Visit Date' in this format: ",
        " . No record is searched!", nullptr, true},
       clientSearch, [this](QWidget*) { press(Qt::Key_F3); }, foundDates("CliLastEntryDate")},
  };
  std::vector<Road> all(std::begin(roads), std::end(roads));
  // The three boxes of the client list's Last Visit row, each applied
  // after the criteria were reset. The row is read from its first box on:
  // the second and third are alternatives to a date in the first that no
  // client has.
  for (const char* box : {"CSearch(15)", "CSearch(16)", "CSearch(17)"}) {
    const bool alternative = std::string(box) != "CSearch(15)";
    all.push_back({{"ECriter", box, "You should enter 'Last Visit' in this format: ", " . The list is not changed!",
                    nullptr, true},
                   clientCriteria, click("SSCommand1"), listedLastVisits, [&, alternative](QWidget* criteria) {
                     click("SSCommand2")(criteria);
                     if (alternative) typeIntoBox(criteria, "CSearch(15)", office->date("1901", "01", "01"));
                   }});
  }

  // What is typed, in each office's form: the date is taken or refused.
  struct Case {
    std::string typed;
    const char* taken;  // nullptr: refused with the field's sentence
    bool afterToday = false;
  };
  {
    const Office& chosen = kOffices[GetParam()];
    office = &chosen;
    SCOPED_TRACE(chosen.format());
    chooseOfficeFormat(chosen);
    const bool isoOffice = chosen.format() == "yyyy/mm/dd";
    // The same fields in another order: year first where the office puts
    // the year last, and the other way round.
    const std::string month = chosen.namesMonths() ? "Apr" : "04";
    const std::string otherOrder = chosen.yearFirst() ? "03/" + month + "/1950" : "1950/" + month + "/03";
    std::vector<Case> cases = {
        {office->example(), "2003-02-14"},                 // the example the main menu shows
        {office->date("1950", "04", "03"), "1950-04-03"},
        {otherOrder, nullptr},
        {office->date("1950", "4", "3"), "1950-04-03"},    // one-digit day (and month)
        {office->date("2010", "02", "26"), nullptr, true},  // the day after today, for a birth date
        {office->date("2008", "02", "29"), "2008-02-29"},
    };
    // The reader's other refusals, in each field, in the offices of
    // numeric dates (the reader itself refuses them in every format: see
    // the text conversion tests).
    if (!chosen.namesMonths())
      cases.insert(cases.begin() + 2,
                   {{office->date("1950", "04", "31"), nullptr},       // 31 April
                    {office->date("2025", "02", "29"), nullptr},       // 29 February of a common year
                    {office->date("50", "04", "03"), nullptr},         // a two-digit year
                    {office->date("1950", "04", "03", "."), nullptr},  // another separator
                    // The dash is another separator too, but the office's
                    // stored form ("1950-04-03") is that date in every office.
                    {office->date("1950", "04", "03", "-"), isoOffice ? "1950-04-03" : nullptr},
                    {office->date("1950", "13", "03"), nullptr}});    // month 13
    const std::string refusalForm(menuForm(chosen.chosen()));
    for (const Road& road : all) {
      const Field& f = road.field;
      SCOPED_TRACE(std::string(f.window) + " " + f.name);
      road.visit([&](QWidget* window) {
        addDateFieldsOf(window, walked);
        QWidget* control = findControl<QWidget>(window, f.name);
        ASSERT_NE(control, nullptr);
        auto* picker = qobject_cast<DatePicker*>(control);
        QLineEdit* box = picker ? picker->field() : qobject_cast<QLineEdit*>(control);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible()) << "the field is not on the screen";
        // The windows of a day-first office, for a person to look at: the
        // refusal's box and the window holding the last date taken.
        const bool lookedAt = office->format() == "dd/mm/yyyy" || office->format() == "dd mmm yyyy";
        std::string pictureName = std::string(f.window) + "-" + f.name + "-" + std::to_string(office->menuItem);
        const std::filesystem::path pictures = orvalis::testing::artefactFolder("date_fields");
        std::optional<MessageBoxRequest> refusal;
        // Each date entered by Tab, as a clerk goes from field to field.
        for (const Case& c : cases) {
          // A date after today is refused as a birth date only.
          if (c.afterToday && !f.birth) continue;
          SCOPED_TRACE(c.typed);
          road.prepare(window);
          const std::string before = road.held();
          ASSERT_TRUE(tabInto(f.name)) << "Tab does not reach the field; the keyboard is on " << focused();
          type(c.typed);
          press(Qt::Key_Tab);  // on to the next field, as a clerk goes
          boxes_.clear();
          road.take(window);
          if (c.taken) {
            // Taken: no refusal said, the ISO date held, the picker showing
            // it in the office's form.
            const std::string iso = c.taken;
            for (const std::string& said : boxes_.texts())
              EXPECT_EQ(said.find("format"), std::string::npos) << said;
            EXPECT_EQ(road.held(), iso);
            if (picker) EXPECT_EQ(picker->displayText().toStdString(), office->shown(iso));
          } else {
            const std::string said =
                c.afterToday ? "'" + std::string(f.birth) + "' " + storedDateText("2010-02-26", office->format()) +
                                   " is after today. The record is not saved!"
                             : std::string(f.before) + refusalForm + f.after;
            EXPECT_EQ(boxes_.texts(), std::vector<std::string>{said});
            if (!refusal && !c.afterToday && !boxes_.asked().empty()) refusal = boxes_.last();
            EXPECT_EQ(road.held(), f.finds ? std::string() : before) << "a refused date changed what is held";
            // (a date after today is a date: a picker shows it in its pattern)
            EXPECT_EQ(box->text().toStdString(), c.afterToday && picker ? office->shown("2010-02-26") : c.typed)
                << "the refused text is not left to be mended";
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(QApplication::focusWidget(), box) << "the refused field has not the keyboard";
          }
        }
        // Then by a click: a click into the field emptied, and on to
        // another field, takes no date; a date typed after a click is taken
        // as typed, and typed after a click into the date the field shows,
        // replaces it. (A window that starts each new record on today's
        // date, or keeps a date it must have, shows it again after the save.)
        {
          SCOPED_TRACE("entered by a click");
          road.prepare(window);
          ASSERT_TRUE(tabInto(f.name));
          press(Qt::Key_Delete);
          press(Qt::Key_Tab);
          road.take(window);
          const std::string emptied = road.held();
          road.prepare(window);
          const std::string shownBefore = box->text().toStdString();
          clickInto(box);
          EXPECT_EQ(QApplication::focusWidget(), box) << "the click did not bring the keyboard";
          EXPECT_EQ(box->text().toStdString(), shownBefore) << "a click put a date in the field";
          clickAway(box);
          boxes_.clear();
          road.take(window);
          EXPECT_EQ(road.held(), emptied) << "a click alone took a date";
          for (const auto& [typed, iso] : {std::pair{office->example(), "2003-02-14"},
                                           std::pair{office->date("1950", "04", "03"), "1950-04-03"}}) {
            SCOPED_TRACE(typed);
            road.prepare(window);
            clickInto(box);
            type(typed);
            press(Qt::Key_Tab);
            boxes_.clear();
            road.take(window);
            for (const std::string& said : boxes_.texts())
              EXPECT_EQ(said.find("format"), std::string::npos) << said;
            EXPECT_EQ(road.held(), iso);
          }
          // And a click in the field that has the keyboard already, as
          // where a window gives its date field the keyboard as it shows
          // it: the date typed then replaces what the field shows, never
          // joins it.
          road.prepare(window);
          ASSERT_TRUE(tabInto(f.name));
          type(office->example());
          QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
          flushDeletes();
          type(office->date("1950", "04", "03"));
          EXPECT_EQ(box->text().toStdString(), office->date("1950", "04", "03"));
          press(Qt::Key_Tab);
          boxes_.clear();
          road.take(window);
          for (const std::string& said : boxes_.texts())
            EXPECT_EQ(said.find("format"), std::string::npos) << said;
          EXPECT_EQ(road.held(), "1950-04-03");
          // A paste after two clicks is typing: the date pasted replaces
          // the one the field shows, never joins it.
          road.prepare(window);
          ASSERT_TRUE(tabInto(f.name));
          type(office->example());
          press(Qt::Key_Tab);
          clickInto(box);
          QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
          QGuiApplication::clipboard()->setText(QString::fromStdString(office->date("1950", "04", "03")));
          press(Qt::Key_V, Qt::ControlModifier);
          EXPECT_EQ(box->text().toStdString(), office->date("1950", "04", "03")) << "the paste joined the date shown";
          press(Qt::Key_Tab);
          boxes_.clear();
          road.take(window);
          EXPECT_EQ(road.held(), "1950-04-03");
        }
        if (lookedAt) {
          window->grab().save(QString::fromStdString((pictures / (pictureName + ".png")).string()));
          if (refusal) orvalis::testing::saveBoxPicture(*refusal, pictures / (pictureName + "-refused.png"));
        }
      });
      windows().unloadAll();
      flushDeletes();
    }
  }
  // Every date field the roads met is in the table.
  Found table;
  for (const Road& road : all) table.insert({road.field.window, road.field.name});
  for (const auto& [window, name] : walked)
    EXPECT_TRUE(table.count({window, name})) << window << " " << name << " is a date field the table does not type into";
}

INSTANTIATE_TEST_SUITE_P(EachFormat, DateFieldsInEachOffice, ::testing::Range<std::size_t>(0, std::size(kOffices)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "MenuItem" + std::to_string(kOffices[info.param].menuItem);
                         });

// The office's format chosen in the main menu while the Office Manager is
// open: its date fields show and read the new format from then on, so the
// date typed as the refusal would ask is taken.
TEST_F(DateFieldsTest, AWindowOpenAcrossTheMainMenusChoiceReadsTheFormatChosen) {
  chooseOfficeFormat(kOffices[0]);
  FrmDataEnter* manager = officeOn("mnuClient");
  ASSERT_NE(manager, nullptr);
  auto* birth = findControl<DatePicker>(manager, "BDate");
  ASSERT_EQ(birth->displayText().toStdString(), "1950/03/04");
  chooseOfficeFormat(kOffices[1]);
  manager->activateWindow();
  ASSERT_TRUE(activated(manager));
  EXPECT_EQ(birth->displayText().toStdString(), "04/03/1950");
  birth->field()->setFocus(Qt::TabFocusReason);
  birth->field()->selectAll();
  type("03/04/1950");
  boxes_.clear();
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{});
  EXPECT_EQ(column("SELECT CliBirthDate FROM Client WHERE CliCode = ?", {shownKey(0)}), "1950-04-03");
}

// Every window the program opens, walked: each date field in it is one the
// table above types into.
TEST_F(DateFieldsTest, TheWalkOverEveryWindowFindsOnlyTheFieldsTheTableTypesInto) {
  Found found;
  for (const auto& [name, open] : orvalis::testing::everyProgramWindow()) {
    QWidget* window = open();
    if (!window) continue;
    window->show();
    flushDeletes();
    addDateFieldsOf(window, found);
    windows().unloadAll();
    flushDeletes();
  }
  const Found expected = {
      {kOfficeManagerWindow, "BDate"},     {kOfficeManagerWindow, "RDate"},     {kOfficeManagerWindow, "LDate"},
      {kOfficeManagerWindow, "TDate1(2)"}, {kOfficeManagerWindow, "TDate1(3)"}, {kOfficeManagerWindow, "TDate1(4)"},
      {kOfficeManagerWindow, "TDate1(5)"}, {kOfficeManagerWindow, "TDate1(6)"}, {"ClientQuickFrm", "cbDate"},
      {"AidQuickFrm", "WDate"},            {"AidQuickFrm", "PDate"},            {"DSLTestFrm", "tstDate"},
      {kAudiogramWindow, "Dtext1"},        {"ESonSrch", "CSearch(4)"},          {"ESonSrch", "CSearch(5)"},
      {"ECriter", "CSearch(15)"},          {"ECriter", "CSearch(16)"},          {"ECriter", "CSearch(17)"}};
  EXPECT_EQ(found, expected);
}

}  // namespace
