// Every window that has a tab table, opened in the assembled program with an
// office behind it, and Tab pressed round it with real key events: the
// controls of the table that show come first, one after another in the
// table's order; every further Tab leaves the control it is on; and the
// round comes back to where it began after visiting every control that
// shows, each once.
#include <QComboBox>
#include <QTimer>
#include <QListWidget>
#include <algorithm>
#include <functional>
#include <map>

#include "KeyboardFixture.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

using Table = std::vector<std::string>;

// An unnamed inner part, or one whose name begins with "qt_", goes by the nearest named widget
// around it, so the edit field inside a control counts as that control. The climb stops below the
// window: a widget with no named parent there gives its class instead, as "(unnamed QLineEdit)".
std::string nameOf(QWidget* stop) {
  for (QWidget* w = stop; w && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) return w->objectName().toStdString();
  return std::string("(unnamed ") + stop->metaObject()->className() + ")";
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
  return text;
}

// Both ends are included: elements("CSearch", 0, 5) gives six names, "CSearch(0)" to "CSearch(5)".
// The form has to match the object names exactly, since the tables are compared as text.
Table elements(const std::string& name, int first, int last) {
  Table t;
  for (int i = first; i <= last; ++i) t.push_back(name + "(" + std::to_string(i) + ")");
  return t;
}

// The left table is taken by value, so neither operand changes, and the order is kept: the right
// table's names follow the left's. A bare braced list cannot stand beside +, which is why the
// callers write Table{...}.
Table operator+(Table a, const Table& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The openers bring a window up as a person would and hand back null when a step on the way fails.
// checkTabTable then walks the window and compares what it met with the table, cut down by
// showingOfTable to the names that can be reached at that moment.
class TabTablesTest : public orvalis::testing::KeyboardTest {
 protected:
  // The table's controls that show in the window now, in the table's order;
  // at least `least` of them.
  std::vector<std::string> showingOfTable(QWidget* window, const Table& table) {
    // Kept by name, not by widget: two stops that nameOf gives the same name count as one here.
    std::set<std::string> reachable;
    for (QWidget* stop : reachableStops(window)) reachable.insert(nameOf(stop));
    std::vector<std::string> showing;
    // Running over the table rather than the set keeps the table's order. A name that matches no
    // stop drops out silently, whether its control is hidden or the name is misspelt; only the
    // caller's `least` catches that.
    for (const std::string& name : table)
      if (reachable.count(name)) showing.push_back(name);
    return showing;
  }

  // Tab round the window from where its focus stands.
  void checkTabTable(QWidget* window, const Table& table, std::size_t least) {
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(activated(window)) << window->objectName().toStdString() << " never took the keyboard";
    // Counted once, before the first key. The number of presses and the length of the round both
    // rest on it, so the window must not show or hide controls during the walk.
    const std::set<QWidget*> stops = reachableStops(window);
    const std::vector<std::string> expected = showingOfTable(window, table);
    // Every caller asks for three or more, so expected.front() below has an element to give.
    ASSERT_GE(expected.size(), least) << "of the table only " << joined(expected) << " show";

    std::vector<QWidget*> visited;
    std::vector<std::string> names;
    // Two rounds and two more presses, because the walk may begin anywhere. With 5 stops there are
    // 12 presses: the table's first control turns up by the fifth at the latest, which leaves at
    // least 8 names from there on, enough for a whole round.
    const std::size_t presses = 2 * stops.size() + 2;
    for (std::size_t i = 0; i < presses; ++i) {
      press(Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      // The null check has to come before now->window() is asked for, and it ends the walk at the
      // press that lost the focus.
      ASSERT_NE(now, nullptr) << "the focus left the window after " << joined(names);
      ASSERT_EQ(now->window(), window) << "the focus went to another window after " << joined(names);
      visited.push_back(now);
      names.push_back(nameOf(now));
    }
    // No control keeps Tab, and the round visits every control once.
    for (std::size_t i = 1; i < visited.size(); ++i)
      ASSERT_NE(visited[i], visited[i - 1]) << names[i] << " kept the focus: " << joined(names);
    const std::set<QWidget*> seen(visited.begin(), visited.end());
    // A soft check, so one run lists every control that was missed.
    for (QWidget* stop : stops) EXPECT_TRUE(seen.count(stop)) << nameOf(stop) << " is never reached by Tab";
    // With 5 stops and 12 visits, visits 0 to 6 are each compared with the one five later. A walk
    // that repeats every five presses and has met all five stops meets each exactly once a round.
    for (std::size_t i = 0; i + stops.size() < visited.size(); ++i)
      ASSERT_EQ(visited[i], visited[i + stops.size()]) << "the round is not one round: " << joined(names);

    // The table's controls first, in its order.
    const auto start = std::find(names.begin(), names.end(), expected.front());
    ASSERT_NE(start, names.end()) << expected.front() << " is never reached: " << joined(names);
    const std::size_t left = static_cast<std::size_t>(names.end() - start);
    // Cut to what is left of the record, so the copy never runs past its end. A walk that came up
    // short then fails the comparison below with a shorter list.
    const std::vector<std::string> round(start, start + static_cast<std::ptrdiff_t>(std::min(expected.size(), left)));
    EXPECT_EQ(round, expected) << "the whole round: " << joined(names);
  }

  // A window with its table: how a person opens it, and how many of the
  // table's controls show at the least.
  struct Case {
    const char* name;
    // Run only when the case's turn comes, after the windows of the case before are unloaded. Null
    // means that the window could not be opened.
    std::function<QWidget*()> open;
    Table table;
    std::size_t least;
  };
  // Each window opened in turn, Tab pressed round it, and closed again.
  template <std::size_t N>
  void checkEachWindow(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      QWidget* window = c.open();
      // A window that did not open ends the whole test here, and the cases after it are not run.
      ASSERT_NE(window, nullptr) << c.name << " did not open";
      checkTabTable(window, c.table, c.least);
      // Reached even when the check above failed, since a fatal assertion returns only from
      // checkTabTable. The next case still starts without this one's windows.
      windows().unloadAll();
      flushDeletes();
    }
  }

  // The office menu from the main menu's Data Entry (Ctrl+D), then one of
  // its keys.
  QWidget* fromOfficeMenu(Qt::Key key, const char* window) {
    activated(mainMenu());
    press(Qt::Key_D, Qt::ControlModifier);
    // The second key goes to whatever window has the keyboard, so it is pressed only once the
    // office menu has it.
    if (!activated(windows().find("OfficeMenuFrm"))) return nullptr;
    press(key, Qt::ControlModifier);
    return windows().find(window);
  }
  QWidget* officeManager() { return fromOfficeMenu(Qt::Key_F, kOfficeManagerWindow); }
  QWidget* officeManagerOnTab(const char* viewEntry) {
    QWidget* office = officeManager();
    if (office) findControl<QAction>(office, viewEntry)->trigger();
    return office;
  }
  // The Office Manager's hearing-aid tab with the model's aid chosen in its
  // list by the arrow keys, then one of the tab's buttons.
  QWidget* fromAidOfModel(const char* button, const char* window) {
    QWidget* office = officeManagerOnTab("mnuAid");
    if (!office) return nullptr;
    auto* aids = findControl<QListWidget>(office, "aidListBox");
    // Home is a key event for the widget that has the focus, so the list must have it first. Home
    // then makes the first row current, whichever row was current before.
    aids->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Home);
    findControl<QAbstractButton>(office, button)->click();
    flushDeletes();
    return windows().find(window);
  }
};

// These five tables give the order Tab must follow, which is not always the order of the numbers:
// PText1(6) comes after PText1(2). All five begin with the same three controls. A control added
// here usually needs the test's `least` raised too, or its absence could go unnoticed.
const Table kOfficeClient = {"SSCommand1", "SSCommand2", "SSTab1", "CName", "LastName", "CliNo", "SSec(0)", "BDate",
                             "RDate", "LDate", "CliPhysician", "Text10", "Text8", "Text9", "Zip", "Text12", "PText1(0)",
                             "PText1(1)", "PText1(2)", "PText1(6)", "CliInsAgency", "CliInsPolicyNo", "CliInsGroupNo",
                             "PText1(7)", "Text6", "cliLossList", "Text16", "Text7", "fchk1", "mchk1", "List1",
                             "SSCommand6", "SSCommand3", "List2"};
const Table kOfficeModel = {"SSCommand1", "SSCommand2", "SSTab1", "Manfcr", "model", "BType1", "AType", "Comment",
                            "SSCommand5", "aidListBox", "SSCommand11", "SSCommand12", "SSCommand13", "SSCommand4"};
const Table kOfficeManufacturer = {"SSCommand1", "SSCommand2", "SSTab1", "ComName", "ComType", "Text33", "Text41",
                                   "Text43", "Text42", "ComZip", "Text40", "PText1(3)", "Text35"};
const Table kOfficeInstrument = {"SSCommand1", "SSCommand2", "SSTab1", "TModel", "IType1", "TSerialNo", "Text29",
                                 "DBCombo2", "text1"};
const Table kOfficePersonnel = {"SSCommand1", "SSCommand2", "SSTab1", "PName", "PLastName", "SSec(1)", "Text52",
                                "Text50", "Text63", "Text65", "Text64", "PZipCode", "Text62", "PText1(4)", "PText1(5)",
                                "fchk2", "mchk2"};

// One window serves all five tabs. The `least` of each is one below its table's length (33 of 34
// for the clients), except for the aids, where 11 of 14 will do.
TEST_F(TabTablesTest, TheOfficeManagerFollowsItsTableOnEveryTab) {
  struct Tab {
    const char* viewEntry;
    const Table* table;
    std::size_t least;
  };
  for (const Tab& tab : {Tab{"mnuClient", &kOfficeClient, 33}, Tab{"mnuAid", &kOfficeModel, 11},
                         Tab{"mnuManufacturer", &kOfficeManufacturer, 12}, Tab{"mnuInstruments", &kOfficeInstrument, 8},
                         Tab{"mnuPersonnel", &kOfficePersonnel, 16}}) {
    SCOPED_TRACE(tab.viewEntry);
    // Opened on the first turn only. Later turns begin with the focus wherever the last walk left
    // it, which checkTabTable allows for by looking for the table's first control.
    QWidget* office = windows().isLoaded(kOfficeManagerWindow) ? windows().find(kOfficeManagerWindow) : officeManager();
    ASSERT_NE(office, nullptr);
    findControl<QAction>(office, tab.viewEntry)->trigger();
    flushDeletes();
    checkTabTable(office, *tab.table, tab.least);
  }
}

// Each `least` here equals the length of its table, so a single listed control that does not show
// fails the case.
TEST_F(TabTablesTest, TheOfficeWindowsFollowTheirTables) {
  const Case cases[] = {
      {"ESonSrch",
       [&] {
         QWidget* office = officeManager();
         // The cast is needed because the lambda names no return type: every return must then give
         // the same type, and a bare nullptr would not be a QWidget*.
         if (!office) return static_cast<QWidget*>(nullptr);
         press(Qt::Key_R, Qt::ControlModifier);
         return windows().find("ESonSrch");
       },
       elements("CSearch", 0, 5) + Table{"CmdSearch", "cmdOk", "SSCommand2", "SSCommand1", "cmdexit2"}, 11},
      {"ESortfrm",
       [&] {
         if (!officeManager()) return static_cast<QWidget*>(nullptr);
         press(Qt::Key_F6);
         return windows().find("ESortfrm");
       },
       {"List1V", "List2V", "SSCommand1", "SSCommand2", "SSCommand3", "fchk1", "mchk1", "List3", "cmdexit2"}, 9},
      {"ECriter",
       [&] {
         if (!officeManager()) return static_cast<QWidget*>(nullptr);
         press(Qt::Key_L, Qt::ControlModifier);
         // The criteria window is two steps away: Ctrl+L opens the list, and F5 is pressed only
         // when the list has the keyboard.
         if (!activated(windows().find("frmList"))) return static_cast<QWidget*>(nullptr);
         press(Qt::Key_F5);
         return windows().find("ECriter");
       },
       [] {
         Table t;
         // The two arrays alternate, List1 then CSearch for each of 18 rows. That makes 36 names,
         // and the three buttons bring them to the 39 asked for below.
         for (int b = 0; b < 18; ++b) t = t + Table{controlArrayName("List1", b).toStdString(),
                                                    controlArrayName("CSearch", b).toStdString()};
         return t + Table{"SSCommand2", "SSCommand1", "cmdexit2"};
       }(),
       39},
      {"aidDetailsForm", [&] { return fromAidOfModel("SSCommand12", "aidDetailsForm"); },
       {"ASerialNo", "AEar", "ASubType", "BSize1", "WDate", "PDate", "AComment", "AShape", "AttachCMD", "SSCommand4",
        "cmdexit2"},
       11},
      {"AidRepairFrm", [&] { return fromAidOfModel("SSCommand4", "AidRepairFrm"); },
       {"Manfcr", "TDate1(0)", "TDate1(1)", "AComment", "cmdexit2"}, 5},
      {"AidQuickFrm", [&] { return fromOfficeMenu(Qt::Key_H, "AidQuickFrm"); },
       {"aManufacturer", "aModel", "aSerialNo", "aType", "aEar", "aBattType", "aClass", "WDate", "aBattSize", "PDate",
        "aComment", "cmdSearchAID", "SSCommand1", "SSCommand2", "AttachCMD", "SSCommand8"},
       16},
      {"ClientQuickFrm", [&] { return fromOfficeMenu(Qt::Key_I, "ClientQuickFrm"); },
       {"CName", "cLastName", "cNo", "cbDate", "cAddress", "cCity", "cState", "cZip", "cCountry", "PText1",
        "cmdSearchAID", "SSCommand1", "SSCommand2", "SSCommand3", "SSCommand8"},
       15},
  };
  checkEachWindow(cases);
}

TEST_F(TabTablesTest, ThePicturePickerFollowsItsTable) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  // Shows that the picker came up and the callback ran. It turns true even if the table check
  // failed, which reports its own failure.
  bool checked = false;
  // Set up before the action is triggered, because a modal window holds up the trigger call until
  // it closes.
  orvalis::testing::whenModalShows([&](QWidget* picker) {
    checkTabTable(picker, {"File1", "Dir1", "Drive1", "cmdOk", "CmdCansel", "CmdSearch", "Cexit"}, 7);
    checked = true;
  });
  findControl<QAction>(office, "mnuLoadPictureFile")->trigger();
  flushDeletes();
  EXPECT_TRUE(checked);
}

TEST_F(TabTablesTest, TheTestWindowsFollowTheirTables) {
  // Shared by the first two windows. Their `least` of 7 is one more than these six, so at least
  // one control from the rest of each table has to show.
  const Table ansi87 = {"hOpr", "DBcombo1", "HTType", "HDate", "HTime", "HComment"};
  const Table response = Table{"CCont", "IControl", "SSCommand13", "SSCommand14", "SSCommand8", "cmdexit2", "CrvNum",
                               "vsbGraph"} +
                         elements("CrLbl1", 0, 11) +
                         Table{"List2", "SSCommand6", "hOpr", "HIns", "DTstType", "HDate", "HTime", "HComment"};
  const Case cases[] = {
      {"ujoansi2", [&] { return newAidTestWindow(5, kCouplerTestWindow); },
       ansi87 + elements("chkCurve", 0, 2) + Table{"SSCommand1", "CrvNum"}, 7},
      {"FrmAnsi92", [&] { return newAidTestWindow(2, kAnsi92Window); }, ansi87 + elements("chkCurve", 0, 4) + Table{"CrvNum"},
       7},
      {"ujohit2", [&] { return newAidTestWindow(0, kResponseCurvesWindow); }, response, 7},
  };
  checkEachWindow(cases);
}

TEST_F(TabTablesTest, TheWindowsOpenedFromTheTestWindowsFollowTheirTables) {
  // The stored-curve chooser from the response window's Add Curves.
  QWidget* response = newAidTestWindow(0, kResponseCurvesWindow);
  ASSERT_NE(response, nullptr);
  findControl<QAbstractButton>(response, "SSCommand14")->click();
  flushDeletes();
  // A failure in this walk does not stop the test; the colours window below is still opened and
  // checked.
  checkTabTable(windows().find(kAddCurvesWindow), {"OutCurve", "SSCommand1", "List1", "SSCommand2"}, 4);
  windows().unloadAll();
  flushDeletes();

  // The curve colours from window I's Color Palette.
  QWidget* windowI = newAidTestWindow(5, kCouplerTestWindow);
  ASSERT_NE(windowI, nullptr);
  findControl<QAction>(windowI, "mnuColor")->trigger();
  flushDeletes();
  checkTabTable(windows().find("CrvColor"), {"lstCurves", "picColor", "cmdSave", "cmdReset", "cmdExit"}, 5);
}

TEST_F(TabTablesTest, TheAudiogramWindowFollowsItsTableOnEveryPage) {
  QWidget* testMenu = openTestMenuOn(client);
  ASSERT_NE(testMenu, nullptr);
  findControl<QAction>(testMenu, "mhnew")->trigger();
  findControl<QAction>(windows().find("NewCliTestFrm"), "mnuAudio")->trigger();
  flushDeletes();
  QWidget* audiogram = windows().find(kAudiogramWindow);
  ASSERT_NE(audiogram, nullptr);
  // The window settles on its audiograms half a second after it opens; the
  // person then goes through its pages.
  ASSERT_NE(audiogram->findChild<QTimer*>("Timer1"), nullptr);
  // Waited for before the first walk, as settling in the middle of one could upset the stops
  // counted at its start.
  ASSERT_TRUE(orvalis::testing::audiogramSettled(audiogram));
  // One table covers all the pages. On each page showingOfTable leaves out the controls of the
  // others, hence the low `least` of 3 at the end.
  Table table = Table{"SSCommand5", "RefreshCom", "SSCommand4"} + elements("CrvLblL", 0, 8) + elements("CrvLblR", 0, 8) +
                Table{"CrvGrid1", "CrvGrid2", "CRText", "Text4", "Text14", "Text13", "Text8", "Text5", "Text12",
                      "Text11"} +
                elements("spcTxt1", 0, 12) + elements("spcTxt2", 0, 9);
  for (const char* name : {"spcDiscTxt1", "spcDiscTxt2"})
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 8, 9, 10, 11, 12, 13, 16, 17})
      table.push_back(std::string(name) + "(" + std::to_string(i) + ")");
  table = table + Table{"Dsc1Val", "Dsc2Val", "TMedia", "Grid3", "STtext1", "STtext2", "Dtext1", "TText1", "DBCombo3",
                        "DBCombo4", "List2", "SSCommand6", "AudNoteTxt"} +
          elements("ImpGrid", 0, 3);
  // Tab takes these in pairs four apart: 0 and 4, 1 and 5, 2 and 6, 3 and 7.
  for (int i : {0, 4, 1, 5, 2, 6, 3, 7}) table.push_back("impDecay1(" + std::to_string(i) + ")");
  for (const char* name : {"TympoType", "TympoPeak", "TympoVol", "TympoStatic", "TympoHeight", "TympoGradient"})
    table = table + elements(name, 0, 1);
  table.push_back("TympoPTFreq");
  // Each page as the page list shows it, chosen with the arrow keys.
  auto* pages = findControl<QListWidget>(audiogram, "ListView1");
  ASSERT_NE(pages, nullptr);
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(pages->item(page)->text().toStdString());
    ASSERT_TRUE(activated(audiogram));
    pages->setFocus(Qt::TabFocusReason);
    // Home makes the count of Downs start from the first row, wherever the list stood: page 2 is
    // Home and two Downs. Without it the Downs would add to the row chosen on the turn before.
    press(Qt::Key_Home);
    for (int i = 0; i < page; ++i) press(Qt::Key_Down);
    checkTabTable(audiogram, table, 3);
  }
}

}  // namespace
