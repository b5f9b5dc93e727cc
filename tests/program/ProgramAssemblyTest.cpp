// The assembled program as main() builds it: every hook a command can reach
// is installed, every window a command opens by name has its factory, every
// registered window opens, and each colour window's Apply finds the boxes of
// the window it colours. A hook added to a struct joins that struct's list,
// so a hook nobody installs fails here by its name.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <functional>
#include <QPushButton>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "db/OfficeDatabaseFile.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingWindowModel.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/colours/ColourValue.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/colourwindows/CrvColorWindow.h"
#include "shell/colourwindows/FittingColourWindow.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "testmenu/TestMenuState.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;
using orvalis::testing::ModalCloser;

namespace {

using ProgramAssemblyTest = orvalis::testing::ProgramTest;

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

std::vector<std::string> unsetHooks(HookSetBy setBy) {
  std::vector<std::string> unset;
  for (const HookEntry& hook : programHooks())
    if (hook.setBy == setBy && !hook.set) unset.push_back(hook.name);
  return unset;
}

TEST_F(ProgramAssemblyTest, EveryHookTheAssemblyInstallsIsSet) {
  const std::vector<HookEntry> hooks = programHooks();
  ASSERT_GT(hooks.size(), 50u);
  const std::vector<std::string> unset = unsetHooks(HookSetBy::Assembly);
  EXPECT_TRUE(unset.empty()) << "hooks no group installs in the program:" << joined(unset);
}

TEST_F(ProgramAssemblyTest, EveryWindowACommandOpensByNameHasItsFactory) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  // The names commands load, show or ask for through the registry (windows
  // loaded by their class are opened by their group's own openers).
  const char* names[] = {
      kMainMenuWindow, "frmStartUp", "AboutFrm", kTestMenuWindow, kAudiogramWindow, kResponseCurvesWindow,
      kAddCurvesWindow, kOfficeManagerWindow, "OfficeMenuFrm", "ujofrmdb", "Ecomset", "insSetupFrm",
      "NOAHModInstall", "NoahXMLImport", "ImportDBFrm", "ImpDBFrm2", "audSetupFrm", "NewCliTestFrm",
      "ClientQuickFrm", "AidQuickFrm", "frmList", "ECriter", "ESortfrm", "ESonSrch", "HeaderFrm", "CrvColor",
      "DSLAudioColorsFrm", "DSLColorsFrm", "NALColorsFrm", "ResponseCrvNamesFRM", "multicrvQ9KFrm",
  };
  std::vector<std::string> missing;
  for (const char* name : names)
    if (!windows().hasFactory(name)) missing.push_back(name);
  EXPECT_TRUE(missing.empty()) << "windows without a factory:" << joined(missing);
}

TEST_F(ProgramAssemblyTest, EveryRegisteredWindowOpens) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  ModalCloser modals;
  boxes_.clear();
  // A window loaded by its name alone holds no test of anyone's: asked on
  // closing whether to save one, it is told No, and closes. One left open
  // would be found by the next test that opens it.
  boxes_.alwaysAnswer("Do you want to save", BoxAnswer::No);
  std::vector<std::string> failed, stayed;
  const QStringList names = windows().factoryNames();
  ASSERT_GT(names.size(), 25);
  for (const QString& name : names) {
    if (name == "frmStartUp") continue;  // the start-up itself, run by startAtTheMainMenu
    QWidget* window = windows().load(name);
    if (!window) failed.push_back(name.toStdString());
    windows().unloadAll();
    flushDeletes();
    if (windows().isLoaded(name)) stayed.push_back(name.toStdString());
  }
  EXPECT_TRUE(failed.empty()) << "windows that did not open:" << joined(failed);
  EXPECT_TRUE(stayed.empty()) << "windows that did not close:" << joined(stayed);
}

// The NAL colour window walks NALCrvRA(0) to (7), the DSL one CrvLbl4(0) to
// (12), the audiometric one CrvLbl3(0) to (2): the fitting window, opened
// from the test menu as a person opens it, has every one of them, and each
// window of View > Color Palette saves and applies without a word.
TEST_F(ProgramAssemblyTest, EachFittingColourWindowSavesAndAppliesToTheOpenFittingWindow) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  QWidget* fitting = openNewFittingTestOf(db->insert("Client", {{"CliName", "Cora"}, {"CliLastName", "Dunn"}}));
  ASSERT_NE(fitting, nullptr);
  ASSERT_NE(findCurveBoxOwner(kFittingWindow), nullptr);
  boxes_.clear();

  // The fitting window's own hooks are in place while it is open.
  for (const HookEntry& hook : programHooks())
    if (hook.name.rfind("fittingWindowHooks()", 0) == 0 || hook.name.rfind("dslRefreshSteps()", 0) == 0 ||
        hook.name.rfind("nalDeletes()", 0) == 0)
      { EXPECT_TRUE(hook.set) << hook.name; }

  const struct {
    int entry;
    const char* window;
  } palettes[] = {{0, "DSLAudioColorsFrm"}, {1, "DSLColorsFrm"}, {2, "NALColorsFrm"}};
  for (const auto& palette : palettes) {
    SCOPED_TRACE(palette.window);
    std::string shown;
    orvalis::testing::whenModalShows([&](QWidget* modal) {
      shown = modal->objectName().toStdString();
      findControl<QAbstractButton>(modal, "cmdSave")->click();
      findControl<QAbstractButton>(modal, "cmdApply")->click();
    });
    findControl<QAction>(fitting, controlArrayName("mnuColors", palette.entry))->trigger();
    flushDeletes();
    EXPECT_EQ(shown, palette.window);
    EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
    boxes_.clear();
  }
  // Apply coloured the REUG box with the unaided target's colour.
  EXPECT_EQ(fittingWindowModel().NALCrvRA[7].ForeColor, rgbColour(192, 64, 0));
  EXPECT_EQ(ReadIniValue(ini(), "Orvalis NAL Target Color Settings", "Curve5"),
            std::to_string(rgbColour(192, 64, 0)));
}

// View > Color Palette and the Colour tool button of window I list its first
// three curves in the general colour window.
TEST_F(ProgramAssemblyTest, WindowIsColourCommandsListItsCurvesInTheColourWindow) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  const auto client = db->insert("Client", {{"CliName", "Ed"}, {"CliLastName", "Fay"}});
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}});
  QWidget* windowI = openNewIecTestOf(client, db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "77"}, {"CliCode", client}}));
  ASSERT_NE(windowI, nullptr);
  for (const char* command : {"mnuColor", "Toolbar1.color"}) {
    SCOPED_TRACE(command);
    boxes_.clear();
    findControl<QAction>(windowI, command)->trigger();
    EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
    auto* colours = dynamic_cast<CrvColorWindow*>(windows().find("CrvColor"));
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->session().entries().size(), 3u);
    EXPECT_EQ(colours->session().entries()[0].text, "  Curve - 1");
    windows().unload("CrvColor");
    flushDeletes();
  }
}

// Every menu entry, tool bar button and command button of a window, by name.
QStringList commandsOf(QWidget* window) {
  QStringList names;
  // Qt's own controls (the menu bar's overflow button) carry names from "qt_".
  auto own = [](const QString& name) { return !name.isEmpty() && !name.startsWith("qt_"); };
  for (QAction* action : window->findChildren<QAction*>())
    if (own(action->objectName()) && !action->menu() && !action->isSeparator()) names << action->objectName();
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (own(button->objectName())) names << button->objectName();
  names.removeDuplicates();
  return names;
}

// Runs one command of a freshly opened window; what the boxes said about
// uninstalled parts comes back.
std::vector<std::string> notInstalledAfter(QWidget* window, const QString& command, ScriptedMessageBoxes& boxes) {
  boxes.clear();
  if (auto* action = window->findChild<QAction*>(command)) {
    if (action->isEnabled()) action->trigger();
  } else if (auto* button = window->findChild<QAbstractButton*>(command)) {
    if (button->isEnabled()) button->click();
  }
  std::vector<std::string> said;
  for (const std::string& text : boxes.texts())
    if (text.find("is not part of this installation.") != std::string::npos) said.push_back(text);
  return said;
}

// Windows that only ever open through an opener that sets them up first
// (the records list, its criteria and sort windows, the record search, the
// general colour window); their commands are walked by the roads that open them.
bool opensOnlyThroughItsOpener(const QString& name) {
  static const QStringList names = {"frmList", "ECriter", "ESortfrm", "ESonSrch", "CrvColor"};
  return names.contains(name);
}

// The walk of the running program: every command of every registered window
// (the main menu's own are walked by the wiring test), each on a freshly
// opened window, ends anywhere but in "... is not part of this installation.".
// The windows are dealt out in turn to shares, each a test of its own: all
// in one ran for minutes on a busy machine under the sanitizers.
constexpr int kWindowShares = 3;

class ProgramAssemblyShare : public ProgramAssemblyTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramAssemblyShare, NoCommandOfARegisteredWindowSaysItsPartIsNotInstalled) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}});
  const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S9"}, {"CliCode", client}});
  navigator::testMenuState().testMenuClientCode = client;
  navigator::testMenuState().testMenuClientAidCode = aid;
  // No analyzer answers: every instrument command gives up at once.
  boxes_.alwaysAnswer("Could not communicate", BoxAnswer::Cancel).alwaysAnswer("Can not connect", BoxAnswer::Cancel);
  ModalCloser modals;

  std::vector<std::string> failures;
  int walked = 0;
  int dealt = 0;
  for (const QString& name : windows().factoryNames()) {
    if (name == "frmStartUp" || name == kMainMenuWindow || opensOnlyThroughItsOpener(name)) continue;
    if (dealt++ % kWindowShares != GetParam()) continue;
    QWidget* window = windows().show(name);
    if (!window) continue;
    const QStringList commands = commandsOf(window);
    windows().unloadAll();
    flushDeletes();
    for (const QString& command : commands) {
      QWidget* fresh = windows().show(name);
      if (!fresh) continue;
      ++walked;
      for (const std::string& said : notInstalledAfter(fresh, command, boxes_))
        failures.push_back(name.toStdString() + " " + command.toStdString() + ": " + said);
      windows().unloadAll();
      flushDeletes();
    }
  }
  EXPECT_GT(walked, 66);  // a third of the whole walk's more than 200
  EXPECT_TRUE(failures.empty()) << "commands that reach no installed part:" << joined(failures);
}

INSTANTIATE_TEST_SUITE_P(Shares, ProgramAssemblyShare, ::testing::Range(0, kWindowShares),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Share" + std::to_string(info.param + 1) + "Of" + std::to_string(kWindowShares);
                         });

// The same walk through the windows a test opens by their class: the fitting
// window and coupler-test window I, each opened from the test menu again
// whenever a command closed it.
TEST_F(ProgramAssemblyTest, NoCommandOfTheFittingWindowOrWindowISaysItsPartIsNotInstalled) {
  ASSERT_NE(startAtTheMainMenu(), nullptr);
  auto db = db::currentDatabase();
  const auto client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Able"}});
  const auto model = db->insert("HearingAid", {{"AidModel", "XT"}});
  const auto aid = db->insert("CliAid", {{"AidCode", model}, {"AidSerialNo", "S9"}, {"CliCode", client}});
  boxes_.alwaysAnswer("Could not communicate", BoxAnswer::Cancel).alwaysAnswer("Can not connect", BoxAnswer::Cancel);
  ModalCloser modals;

  struct Walked {
    const char* name;
    std::function<QWidget*()> open;
  };
  const Walked walks[] = {
      {kFittingWindow, [&] { return openNewFittingTestOf(client); }},
      {kCouplerTestWindow, [&] { return openNewIecTestOf(client, aid); }},
  };
  std::vector<std::string> failures;
  for (const Walked& walk : walks) {
    QWidget* window = walk.open();
    ASSERT_NE(window, nullptr) << walk.name;
    const QStringList commands = commandsOf(window);
    EXPECT_GT(commands.size(), 20) << walk.name;
    for (const QString& command : commands) {
      // A command that closed the window, or opened another over it, leaves
      // the next one a fresh window.
      window = windows().find(walk.name);
      if (!window || !window->isVisible()) {
        windows().unloadAll();
        flushDeletes();
        window = walk.open();
        ASSERT_NE(window, nullptr) << walk.name;
      }
      for (const std::string& said : notInstalledAfter(window, command, boxes_))
        failures.push_back(std::string(walk.name) + " " + command.toStdString() + ": " + said);
      flushDeletes();
    }
    windows().unloadAll();
    flushDeletes();
  }
  EXPECT_TRUE(failures.empty()) << "commands that reach no installed part:" << joined(failures);
}

}  // namespace
