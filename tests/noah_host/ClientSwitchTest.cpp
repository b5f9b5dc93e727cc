// The stand-in host and the module it loads, from nothing: the host set up
// from its command line, the module showing the host's client, and the
// host's current client changed under the open module, which must file an
// exported audiogram under the client its session belongs to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "../noah_module/ModuleFixture.h"
#include "HostSetup.h"
#include "HostWindow.h"
#include "InstalledModule.h"
#include "noah/host/HostStore.h"
#include "noah/host/ModuleHost.h"
#include "noah/host/ModuleInstallationServer.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// The tests take the host from an empty home folder to an open module and on to audiograms filed
// in the office database. They reach it in two ways: as the separate noah-host program through
// host(), and in this process through HostWindow, both on the folder that NOAH_HOST_HOME names.
// The order matters: the host is set up first, then the module is installed, and only then can
// openModule succeed. Results are read from the module's widgets, the settings file, the scripted
// boxes and the database.
class HostRoadTest : public ModuleFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget is made, so this comes ahead of the rest.
    qtApp();
    ModuleFixture::SetUp();
    pointSettingsAtOffice();
    // Only the path is formed here. The folder stays without an installation until a test sets it
    // up, which the first test relies on.
    home = folder / "noah-home";
    ::setenv("NOAH_HOST_HOME", home.c_str(), 1);
  }
  // The environment belongs to the whole test process, so the variable is removed before another
  // test can inherit this home.
  void TearDown() override {
    ::unsetenv("NOAH_HOST_HOME");
    ModuleFixture::TearDown();
  }
  void installModule() { installModuleLibrary(folder.path(), home); }
  // Runs noah-host to its end and returns its exit code. The output is all of standard output
  // followed by all of standard error, so it does not show how the two were interleaved.
  int host(const QStringList& arguments, std::string* output = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOAH_HOST_HOME", QString::fromStdString(home.string()));
    // The offscreen platform lets the windowed program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString((buildDir() / "bin" / "noah-host").string()), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    if (output) *output = process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
    return process.exitCode();
  }
  // Finds a widget at any depth by its object name. The check is an EXPECT because the ASSERT
  // macros return without a value and cannot be used in a function that returns one.
  template <class W>
  W* in(QWidget* window, const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Sets the selection explicitly after the move, so the row ends up selected whatever
  // setCurrentRow did to it in the list's selection mode.
  static void choose(QListWidget* list, int row) {
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
  }

  fs::path home;
};

TEST_F(HostRoadTest, FromNothingToTheModuleShowingTheClient) {
  std::string output;
  EXPECT_EQ(host({"--open", "95", "34"}, &output), 2);
  EXPECT_NE(output.find("NOAH is not installed in " + home.string()), std::string::npos) << output;
  EXPECT_NE(output.find("noah-host --setup"), std::string::npos) << output;

  // One run sets up, adds the client and gives that client a session. Clients are counted from one
  // on the command line, so "1" is clients[0] in the store, and with one client "2" is refused
  // below.
  ASSERT_EQ(host({"--setup", "--add-client", "Ann", "Lee", "A-1", "--add-session", "1"}, &output), 0) << output;
  EXPECT_TRUE(noah::noahInstalled(home));
  auto stored = noah::loadStore(noah::storeFile(home));
  ASSERT_EQ(stored->clients.size(), 1u);
  EXPECT_EQ(stored->clients[0]->data.number, "A-1");
  ASSERT_EQ(stored->clients[0]->memorySessions()->list().size(), 1u);
  const auto& actions = stored->clients[0]->memorySessions()->list()[0]->actionList;
  ASSERT_EQ(actions.size(), 1u);
  // Host and module must agree on the length of the audiogram record, so the host's sample is
  // measured by the module's constant.
  EXPECT_EQ(actions[0]->data().size(), noahmodule::kActionDataBytes);
  EXPECT_EQ(host({"--add-session", "2"}, &output), 2);  // there is no client 2

  {
    // Opened before it is installed: the host says where a module comes from.
    noah::HostWindow early(noah::loadStore(noah::storeFile(home)));
    std::string said;
    // openModule blocks in a modal box, so the answer is queued beforehand: the zero timer fires
    // inside the box's own event loop, notes the text and accepts. If some other window is active
    // or none is, the text stays empty and the checks below fail.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said = box->text().toStdString();
        box->grab().save(QString::fromStdString((artefactFolder("noah_host") / "module-not-installed.png").string()));
        box->accept();
      }
    });
    EXPECT_FALSE(early.openModule(95, 34));
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(said.rfind("No module 95/34 is installed. (", 0), 0u) << said;
    EXPECT_NE(said.find("Tools > NOAH 3 Tools > Install NOAH 3 Module,\nwith the same NOAH_HOST_HOME."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("NOAH_HOST_HOME now:\n" + home.string()), std::string::npos)
        << said;
  }

  installModule();
  // A new window is made from the store file, which still holds the client written by the separate
  // host process.
  noah::HostWindow window(noah::loadStore(noah::storeFile(home)));
  ASSERT_TRUE(window.openModule(95, 34));
  QWidget* module = window.moduleWindow();
  EXPECT_EQ(in<QLabel>(module, "Panel(1)")->text(), "Client: Ann Lee");
  ASSERT_EQ(in<QListWidget>(module, "List2")->count(), 1);
  choose(in<QListWidget>(module, "List2"), 0);
  EXPECT_EQ(in<QListWidget>(module, "List1")->count(), 1);
  window.closeModule();
}

TEST_F(HostRoadTest, TheSetUpWindowSaysWhatIsMissingAndMakesIt) {
  noah::NoahSetupWindow window(home);
  EXPECT_NE(in<QLabel>(&window, "notInstalled")->text().toStdString().find("NOAH is not installed"), std::string::npos);
  bool done = false;
  QObject::connect(&window, &noah::NoahSetupWindow::setUpDone, [&] { done = true; });
  in<QPushButton>(&window, "setUp")->click();
  // click() runs the connected slots before it returns, so the flag can be read at once.
  EXPECT_TRUE(done);
  EXPECT_TRUE(noah::noahInstalled(home));
  EXPECT_TRUE(fs::exists(noah::storeFile(home)));
}

TEST_F(HostRoadTest, AnAudiogramIsFiledUnderTheClientItsSessionBelongsTo) {
  noah::setUpHost(home);
  installModule();
  // The platform is shared with the window, which lets the test change the current client later
  // without the window taking part.
  auto hostPlatform = std::make_shared<noah::MemoryPlatform>();
  auto ann = noah::addHostClient(*hostPlatform, "Ann", "Lee", "A-1");
  noah::addAudiogramSession(*hostPlatform, ann);
  auto bob = noah::addHostClient(*hostPlatform, "Bob", "Ray", "B-2");
  noah::addAudiogramSession(*hostPlatform, bob);
  noah::HostWindow window(hostPlatform);
  ASSERT_TRUE(window.openModule(95, 34));
  QWidget* module = window.moduleWindow();
  // Choosing the session in List2 fills List1 with its audiograms, so the order of the two choices
  // is fixed. The Yes must be queued before the click, since the box is answered while the click
  // is still running.
  auto exportChosen = [&] {
    choose(in<QListWidget>(module, "List2"), 0);
    choose(in<QListWidget>(module, "List1"), 0);
    boxes.thenAnswer(BoxAnswer::Yes);
    in<QPushButton>(module, "BtTest")->click();
  };
  exportChosen();  // Ann's audiogram: Ann is copied and linked
  const auto annCode = db()->scalar("SELECT CliCode FROM Client WHERE CliName = 'Ann'").asInteger();

  // The host makes Bob current; the open module hears of it.
  window.findChild<QComboBox*>("clients")->setCurrentIndex(1);
  EXPECT_EQ(in<QLabel>(module, "Panel(1)")->text(), "Client: Bob Ray");
  EXPECT_EQ(ini("Current NOAH Client", "Name"), "Bob");
  exportChosen();
  const auto bobCode = db()->scalar("SELECT CliCode FROM Client WHERE CliName = 'Bob'").asInteger();
  ASSERT_GT(bobCode, 0);
  // Two tests in all and one under each code: the total alone would also hold if both had gone to
  // Ann.
  EXPECT_EQ(count("Test"), 2);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {annCode}).asInteger(), 1);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {bobCode}).asInteger(), 1);

  // A client changed without a notice: the module reads the client before
  // it files anything, follows Ann and stores nothing for the old choice.
  hostPlatform->currentClient = ann;
  // No session of Bob's may stay current beside Ann.
  hostPlatform->currentSession = nullptr;
  const std::size_t before = boxes.count();
  // The rows chosen for Bob are still in place and no answer is queued; the click must store
  // nothing, so the count stays at 2, and must show at least one more box.
  in<QPushButton>(module, "BtTest")->click();
  EXPECT_EQ(count("Test"), 2);
  ASSERT_GT(boxes.count(), before);
  EXPECT_NE(boxes.last().text.find("The current NOAH client is now Ann Lee"), std::string::npos) << boxes.last().text;
  EXPECT_EQ(in<QLabel>(module, "Panel(1)")->text(), "Client: Ann Lee");
  // Her audiogram dated anew in NOAH, which the office does not hold yet.
  ann->memorySessions()->list()[0]->actionList[0]->setCreateDate(noah::NoahDate{2001, 2, 3, 4, 5, 6});
  exportChosen();
  // Ann's first audiogram and the one with the new date make 1 + 1 = 2; taken for the one already
  // filed, it would have left her at 1.
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test WHERE CliCode = ?", {annCode}).asInteger(), 2);
  window.closeModule();
}

}  // namespace
}  // namespace orvalis::testing
