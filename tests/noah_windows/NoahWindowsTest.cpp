// The NOAH tools and XML import windows reached from the main menu: the
// import of an export through the windows, and the installation of the NOAH
// module into the stand-in host, from buttons and menu items alike.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include <cstdlib>

#include "ProgramWindows.h"
#include "support/BoxPicture.h"
#include "noah/NoahXmlState.h"
#include "noah/host/ClassRegistry.h"
#include "noah/host/HostHome.h"
#include "noah/host/ModuleInstallationServer.h"
#include "noah/ui/FileChooser.h"
#include "noah/ui/NoahWindows.h"
#include "shell/ProgramFolder.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell/windows/ShellWindowSupport.h"
#include "shell_windows/ShellWindowsFixture.h"

namespace orvalis::testing {
namespace {

using namespace ui;
namespace fs = std::filesystem;

// SetUp and TearDown both count to this bound, so each port variable that is set is also unset.
// Port numbers start at 1, not 0.
constexpr int kComPorts = 9;
// Qt destroys an object passed to deleteLater() only when its DeferredDelete event is delivered,
// which an event loop normally does. The tests click and check without returning to a loop, so
// this delivers those events at once; the null receiver means those of every object.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Six clients, each with a part in the checks below. Jane Doe has the one audiogram, with a single
// tone point; Ann Roe has no sessions and is the one left out; the two John Smiths differ in
// number and birth date. The five hearing aid actions share one model name and give no serial
// number, and Gro Berg has two of them.
const char* kExport = R"(<NOAH><CLIENTS>
  <CLIENT ClientNo="101" FirstName="Jane" LastName="Doe"><S><SESSION>
    <ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate="20040315 14:30:00"><Audiogram2xx>
      <ToneTHRAudiogram><MeasCond SignalOuput1="ACR"/><TonePoint Freq1="1000" Intensity1="250"/></ToneTHRAudiogram>
    </Audiogram2xx></ACTION></SESSION></S></CLIENT>
  <CLIENT ClientNo="102" FirstName="Ann" LastName="Roe"/>
  <CLIENT ClientNo="7" FirstName="John" LastName="Smith" BirthDate="19500101"><S><SESSION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName="Vita 3"/></ACTION></SESSION></S></CLIENT>
  <CLIENT ClientNo="8" FirstName="John" LastName="Smith" BirthDate="19880202"><S><SESSION>
    <ACTION DataTypeCode="130" DataFmtCodeStd="100"><HADev1xx TypeName="Vita 3"/></ACTION></SESSION></S></CLIENT>
  <CLIENT ClientNo="9" FirstName="Gro" LastName="Berg"><S><SESSION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName="Vita 3" SerialNo=""/></ACTION>
    <ACTION DataTypeCode="130" DataFmtCodeStd="100"><HADev1xx TypeName="Vita 3"/></ACTION></SESSION></S></CLIENT>
  <CLIENT ClientNo="10" FirstName="Per" LastName="Holm"><S><SESSION>
    <ACTION DataTypeCode="129" DataFmtCodeStd="100"><HADev1xx TypeName="Vita 3"/></ACTION></SESSION></S></CLIENT>
</CLIENTS></NOAH>)";

// Adds to the shell fixture what the NOAH windows need: the windows registered, a host home of its
// own and a fresh import state. Environment variables, the process end handler and the import
// state belong to the whole process, so whatever a test leaves in them would reach the next one.
class NoahWindowsTest : public ShellWindowsTest {
 protected:
  // The base fixture goes first, because the paths below are built from its folder_.
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // All nine variables name one path under the test's folder, in place of any port of the
    // machine the test runs on.
    for (int n = 1; n <= kComPorts; ++n)
      ::setenv(("TOVREX_COM" + std::to_string(n)).c_str(), (folder_ / "missing/ttyCOM").string().c_str(), 1);
    // A do-nothing handler stands in for the end of the process, so a window that asks for it does
    // not take the test run down. TearDown puts an empty function back.
    ui::setProcessEnd([](int) {});
    registerProgramWindows();
    registerExitResets();
    // The same path is kept in the field and in the environment: the tests pass the field to the
    // noah:: calls, while a host started as a process of its own inherits the variable. The two
    // must agree, or the module would be installed in one home and looked for in another.
    home = folder_ / "noah-home";
    ::setenv("NOAH_HOST_HOME", home.c_str(), 1);
    noahxml::noahXmlState() = {};
  }
  // The fixture's own settings are undone before the base fixture takes down what it set up.
  void TearDown() override {
    ::unsetenv("NOAH_HOST_HOME");
    ui::setProcessEnd({});
    for (int n = 1; n <= kComPorts; ++n) ::unsetenv(("TOVREX_COM" + std::to_string(n)).c_str());
    ShellWindowsTest::TearDown();
  }

  // Goes the way a person does: starts the program, takes the main menu window and triggers its
  // NOAH item. The result is null when the main menu or the tools window is not there, so callers
  // assert on it. A failed start is only an EXPECT, as gtest's ASSERT macros need a function
  // returning void.
  QWidget* openTools() {
    EXPECT_TRUE(startProgram());
    auto* menu = dynamic_cast<FormMain1*>(windows().find("formmain1"));
    if (!menu) return nullptr;
    // The timer's handler is called directly instead of waiting for the timer to fire, and what it
    // left for deferred deletion is cleared before the menu item is looked up.
    menu->Timer1_Timer();
    flushDeletes();
    findControl<QAction>(menu, "mnuNoahModule")->trigger();
    return windows().find(NOAHModInstall::kWindowName);
  }

  // Buttons and menu items share one way in: the name is tried as a push button first and as an
  // action if there is none, so it has to be one or the other. A negative index looks the button
  // up by name alone, otherwise it picks one of several with that name; an action ignores it.
  void press(QWidget* window, const char* name, int index = -1) {
    if (auto* button = index < 0 ? findControl<QPushButton>(window, name) : findControl<QPushButton>(window, name, index))
      button->click();
    else
      findControl<QAction>(window, name)->trigger();
    // click() and trigger() return after their handlers have run, so anything those handed to
    // deleteLater() is gone before the next check.
    flushDeletes();
  }

  fs::path home;
};

// Follows one import from the menu to the database and back out through both windows. The steps
// build on each other: the unticked row, the client entered by hand and the queued answer must all
// be in place before mnuImport is pressed.
TEST_F(NoahWindowsTest, FromTheMainMenuToTheXmlImportAndBack) {
  QWidget* tools = openTools();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_EQ(tools->windowTitle(), "Orvalis - NOAH 3 Tools");
  EXPECT_EQ(findControl<QLabel>(tools, "Label2", 10)->text(), "Install NOAH 3 Module");
  EXPECT_EQ(findControl<QPushButton>(tools, "BtTest", 2)->toolTip(), "Install Orvalis Module to NOAH System");
  tools->grab().save(QString::fromStdString((artefactFolder("noah_windows") / "NOAHModInstall.png").string()));

  press(tools, "BtImportXML");
  QWidget* import = windows().find(NoahXMLImport::kWindowName);
  ASSERT_NE(import, nullptr);
  EXPECT_TRUE(import->isVisible());
  EXPECT_EQ(import->windowTitle(), "NOAH XML Import");

  const fs::path file = folder_ / "exports" / "export.xml";
  writeFile(file, kExport);
  // The choice is queued before the press, since the button's handler asks for the file before
  // click() returns.
  ScriptedFileChooser chooser;
  chooser.thenChoose(file.string());
  press(import, "SSCommand1");
  ASSERT_EQ(chooser.asked().size(), 1u);
  EXPECT_EQ(chooser.asked()[0].title, "Select XML File");
  EXPECT_EQ(chooser.asked()[0].folder, (programFolder() / "NOAHModule").string());
  // Each client with what tells namesakes apart: its number and birth date.
  auto* list = findControl<QListWidget>(import, "List1");
  std::vector<std::string> shown;
  for (int row = 0; row < list->count(); ++row) shown.push_back(list->item(row)->text().toStdString());
  // The order is that of the names, not of the file, where Jane Doe stands first. Row 0 is
  // therefore Ann Roe, which the unticking below relies on.
  EXPECT_EQ(shown, (std::vector<std::string>{"Ann Roe (ClientNo 102)", "Gro Berg (ClientNo 9)", "Jane Doe (ClientNo 101)",
                                             "John Smith (ClientNo 7, born 1950/01/01)",
                                             "John Smith (ClientNo 8, born 1988/02/02)", "Per Holm (ClientNo 10)"}));
  EXPECT_EQ(findControl<QLabel>(import, "Panel", 1)->text().toStdString(), "Selected NOAH XML File: " + file.string());
  import->grab().save(QString::fromStdString((artefactFolder("noah_windows") / "NoahXMLImport.png").string()));
  list->item(0)->setCheckState(Qt::Unchecked);
  // A Per Holm entered here by hand shares nothing but the name with the
  // file's: the person is asked with both sides shown, and says he is another.
  openDefaultDatabase()->insert("Client", {{"CliName", "Per"}, {"CliLastName", "Holm"}, {"CliAddress", "2 Pine Rd"}});
  boxes_.thenAnswer(BoxAnswer::Yes);
  press(import, "mnuImport");
  // One question and the closing message. The two John Smiths raise no question, though they share
  // a full name.
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_EQ(boxes_.texts().front(), " Another Client already have the same full name (Per Holm) in Orvalis System,\n\n"
                                    "Per Holm\n   in this office:\n      no number, no birth date\n      2 Pine Rd\n   "
                                    "in the file:\n      number 10, no birth date\n      no address\n\nDo you want to "
                                    "enter a new client with the same name?\nYes: a new client is added, with the file's "
                                    "audiograms and hearing aids.\nNo: the file's audiograms and hearing aids are put on "
                                    "the client in this office; it keeps the NOAH client number 10, by which it is found "
                                    "again.");
  saveBoxPicture(boxes_.asked().front(), artefactFolder("noah_windows") / "NoahXMLImport-same-name-question.png");
  EXPECT_EQ(boxes_.last().text, "Data transfer from the NOAH database file: " + file.string() +
                                    " to the current Orvalis database completed successfuly.");
  auto db = openDefaultDatabase();
  // Jane Doe, both John Smiths, Gro Berg and the file's Per Holm make five, and the Per Holm
  // entered by hand is the sixth. Answering No would have given five.
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client").asInteger(), 6);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Client WHERE CliName = 'Ann'").asInteger(), 0);
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveData").asInteger(), 1);
  // Five aids of one model without a serial, each with its owner.
  std::vector<std::string> aids;
  // Ordered by the aid's own code, so the list does not depend on how the join returns its rows.
  for (const jet::Row& row : db->query("SELECT CliNo, AidSerialNo, AidEar FROM CliAid JOIN Client USING (CliCode) "
                                       "ORDER BY CliAidCode"))
    aids.push_back(row.at(0).asText() + " " + row.at(1).asText() + " " + row.at(2).asText());
  // The made-up serial counts within a client: Gro Berg's aids get 1 and 2, while every other
  // client starts again at 1. Action type 129 comes out as the left ear and 130 as the right. The
  // last aid is under number 10, so it went to the new Per Holm and not to the one without a
  // number.
  EXPECT_EQ(aids, (std::vector<std::string>{"7 OV-Auto: 1 L", "8 OV-Auto: 1 R", "9 OV-Auto: 1 L", "9 OV-Auto: 2 R",
                                            "10 OV-Auto: 1 L"}));

  // Each window closes back to the one it was opened from: the tools window is still visible after
  // the import closes, and the main menu after the tools close.
  press(import, "cmdexit2");
  EXPECT_FALSE(windows().isLoaded(NoahXMLImport::kWindowName));
  EXPECT_TRUE(tools->isVisible());
  press(tools, "mnuExit");
  EXPECT_FALSE(windows().isLoaded(NOAHModInstall::kWindowName));
  EXPECT_TRUE(windows().find("formmain1")->isVisible());
}

// A later export in the window: John Smith 7 with his birth date
// corrected, and a client without a number. The list shows the clients it
// can import and a box names the other; the question about John Smith
// shows both birth dates, and the closing box says not everything was
// imported.
TEST_F(NoahWindowsTest, ALaterExportNamesAClientWithoutANumberAndAsksAboutTheOtherBirthDate) {
  QWidget* tools = openTools();
  ASSERT_NE(tools, nullptr);
  press(tools, "BtImportXML");
  QWidget* import = windows().find(NoahXMLImport::kWindowName);
  ASSERT_NE(import, nullptr);
  // Same number, name and address as the first client of the file, with a birth date one day
  // earlier, so the date is all that sets the two apart.
  openDefaultDatabase()->insert("Client", {{"CliName", "John"}, {"CliLastName", "Smith"}, {"CliNo", "7"},
                                           {"CliBirthDate", "1950-01-01"}, {"CliAddress", "1 A St"}});
  const fs::path file = folder_ / "exports" / "later.xml";
  writeFile(file, R"(<NOAH><CLIENTS>
    <CLIENT ClientNo="7" FirstName="John" LastName="Smith" BirthDate="19500102" Address1="1 A St"/>
    <CLIENT FirstName="Bo" LastName="Ek"/>
    <CLIENT ClientNo="9" FirstName="Gro" LastName="Berg"/>
  </CLIENTS></NOAH>)");
  ScriptedFileChooser chooser;
  chooser.thenChoose(file.string());
  press(import, "SSCommand1");
  // This box comes from choosing the file, before any import is started. It counts clients by
  // their place in the file, so Bo Ek is client 2.
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_NE(boxes_.texts().front().find("no client number (ClientNo) that is a whole number: it cannot be imported, and "
                                        "is not listed. The other clients are listed.\n- client 2 (Bo Ek)"),
            std::string::npos)
      << boxes_.texts().front();
  saveBoxPicture(boxes_.asked().front(), artefactFolder("noah_windows") / "NoahXMLImport-client-without-number.png");
  auto* list = findControl<QListWidget>(import, "List1");
  std::vector<std::string> shown;
  for (int row = 0; row < list->count(); ++row) shown.push_back(list->item(row)->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Gro Berg (ClientNo 9)", "John Smith (ClientNo 7, born 1950/01/02)"}));
  import->grab().save(QString::fromStdString((artefactFolder("noah_windows") / "NoahXMLImport-later-export.png").string()));

  // Drops the box about the missing number, so that the count of 2 and front() below speak of the
  // import alone: the question, then the closing message.
  boxes_.clear();
  boxes_.thenAnswer(BoxAnswer::No);  // the one here is he
  press(import, "impAudCmd");
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_NE(boxes_.texts().front().find("   in this office:\n      number 7, born 1950/01/01\n      1 A St\n   in the "
                                        "file:\n      number 7, born 1950/01/02\n      1 A St"),
            std::string::npos)
      << boxes_.texts().front();
  saveBoxPicture(boxes_.asked().front(), artefactFolder("noah_windows") / "NoahXMLImport-other-birth-date-question.png");
  EXPECT_NE(boxes_.last().text.find("completed, but not everything in it could be imported."), std::string::npos)
      << boxes_.last().text;
  saveBoxPicture(boxes_.asked().back(), artefactFolder("noah_windows") / "NoahXMLImport-closing-with-a-client-left-out.png");
  // John Smith, who was here already and was not added again, and Gro Berg. Bo Ek was never
  // listed, so he is not among them.
  EXPECT_EQ(openDefaultDatabase()->scalar("SELECT COUNT(*) FROM Client").asInteger(), 2);
  press(import, "cmdexit2");
}

// The steps depend on their order: refused without a NOAH system, installed, opened by the host,
// refused as already installed, removed, refused as not installed. Each one checks the state the
// one before it left.
TEST_F(NoahWindowsTest, InstallAndUninstallThroughTheHostsServer) {
  QWidget* tools = openTools();
  ASSERT_NE(tools, nullptr);
  const std::string notInstalled =
      "To install Orvalis NOAH module Please make sure NOAH System is installed in your computer and NOAH  database "
      "profile exists. ";
  const std::string notInstalledRemove =
      "To uninstall NOAH module Please make sure the NOAH 3 System is installed in your computer and NOAH  database "
      "profile exists. ";
  // The button is one of several named BtTest and needs its index; the menu item has none. Both
  // routes must end in the same message.
  for (const char* install : {"BtTest", "mnuInstall"}) {
    press(tools, install, std::string(install) == "BtTest" ? 2 : -1);
    EXPECT_EQ(boxes_.last().text, notInstalled);
  }
  // In this window impAudCmd is the uninstall button; in the XML import window a button of the
  // same name starts the import.
  for (const char* uninstall : {"impAudCmd", "mnuUnInstall"}) {
    press(tools, uninstall);
    EXPECT_EQ(boxes_.last().text, notInstalledRemove);
  }
  EXPECT_EQ(mousePointerDepth(), -1);  // no hourglass left behind

  // From here on there is a NOAH system in the test's home, and the very press that was refused
  // above succeeds.
  noah::installNoah(home);
  press(tools, "BtTest", 2);
  EXPECT_EQ(boxes_.last().text, "Orvalis NOAH Module installed into the NOAH system successfully.");
  // 95 and 34 together identify the module; the host is given the same pair on its command line
  // below.
  const auto module = noah::installedModule(95, 34, home);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->name, "Yarvix Orvalis NOAH Module");
  EXPECT_EQ(module->clsid, "{F1A53F7B-8E91-447D-A487-33060B5FBE01}");
  EXPECT_TRUE(module->show);
  EXPECT_EQ(module->logoDllPath, (programFolder() / "NOAHModule" / "NOAHOrvalisLiteLOGO.dll").string());
  EXPECT_EQ(module->category.id, 2);  // the server's second category
  EXPECT_EQ(module->canMake, (std::vector<noah::DataTypeSpec>{{1, 100}}));
  EXPECT_EQ(module->canShow, module->canMake);
  const auto library = noah::classLibrary(module->clsid, home);
  ASSERT_TRUE(library);
  // canonical() resolves links and throws for a file that does not exist, so this also requires
  // the library to be present in the program folder.
  EXPECT_EQ(fs::path(*library), fs::canonical(programFolder() / "NOAHModule" / "libNoahOrvalisLite.so"));

  // The install told the module where the main program is, so the module
  // does not ask to search for it when it opens.
  const fs::path programPath = setting("Orvalis System", "Program Path");
  // Asserted before the comparison, since equivalent() reports an error for a path that does not
  // exist. It compares the folders themselves, so a link or another spelling of the path still
  // matches.
  ASSERT_TRUE(fs::is_regular_file(programPath / kMainProgramFile)) << programPath;
  EXPECT_TRUE(fs::equivalent(programPath, buildDir() / "bin")) << programPath;

  // The host now opens the module by its identity and class id.
  QProcess host;
  // setProcessEnvironment replaces the child's whole environment, so it starts from a copy of this
  // process's, which carries the NOAH_HOST_HOME set in SetUp. Qt's offscreen platform lets the
  // host open its windows without a display.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  host.setProcessEnvironment(env);
  host.start(QString::fromStdString((buildDir() / "bin" / "noah-host").string()),
             {"--open", "95", "34", "--close-after-open"});
  // Waits up to two minutes; false means that the host did not start or did not end in time, and
  // the exit code is worth reading only once it has ended.
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  // Read after the host process has ended, so this is the value that remains once the module has
  // been opened and closed.
  EXPECT_EQ(setting("NOAH Condition", "NOAHActive"), "False");

  // The refused second install leaves the first in place, which is why the uninstall after it
  // still finds a module to remove.
  press(tools, "mnuInstall");
  EXPECT_EQ(boxes_.last().text, "InstallNOAHModule: The module is already installed. 80040301");
  press(tools, "impAudCmd");
  EXPECT_EQ(boxes_.last().text, "Orvalis NOAH Module has been uninstalled from the NOAH system.");
  EXPECT_FALSE(noah::installedModule(95, 34, home));
  press(tools, "mnuUnInstall");
  EXPECT_EQ(boxes_.last().text, "UnInstallNOAHModule: The module is not installed. 80040302");
  // Checked again because the presses since the first check went through the host's server, with
  // both successes and refusals among them.
  EXPECT_EQ(mousePointerDepth(), -1);
}

}  // namespace
}  // namespace orvalis::testing
