// The module library loaded by the stand-in host, in-process and as the
// host program: its window on a NOAH client, the copies both ways, the
// hand-over and the main program's starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QLabel>
#include <QTabWidget>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "../noah_module/ModuleFixture.h"
#include "InstalledModule.h"
#include "noah/host/ClassRegistry.h"
#include "noah/host/HostStore.h"
#include "noah/host/ModuleHost.h"
#include "noah/host/ModuleInstallationServer.h"
#include "support/QtTestApp.h"
#include "HostWindow.h"
#include "layout/LayoutOffences.h"
#include "layout/WindowPictures.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;
namespace fs = std::filesystem;

// Each test gets an office folder, a host home with the module installed, and a script named
// orvalis32 that logs each start of the main program. Clients are made in the fixture's platform
// and, where a host needs them, handed over through the store file. The module is then opened
// directly, through HostWindow, or by the noah-host program, and the tests read what it left in
// its widgets, the settings file, the database, the store and the start log. The widget helpers
// work on `window`, which a test must set before calling them.
class ModuleInHostTest : public ModuleFixture {
 protected:
  void SetUp() override {
    qtApp();
    ModuleFixture::SetUp();
    pointSettingsAtOffice();
    home = folder / "noah-home";
    ::setenv("NOAH_HOST_HOME", home.c_str(), 1);
    // The installation server cannot be made in a home without NOAH, so this comes before the
    // module is installed.
    noah::installNoah(home);
    // The registration inside is given no home, so NOAH_HOST_HOME has to be set by now.
    library = installModuleLibrary(folder.path(), home);
    log = folder / "starts.log";
    // The script takes the main program's place in the folder. It needs the execute permission set
    // below before it can be started.
    writeFile(folder / "orvalis32", programScript(log));
    ::chmod((folder / "orvalis32").c_str(), 0755);
  }
  // Removes the variable so that a later test in this process does not find this test's home.
  void TearDown() override {
    ::unsetenv("NOAH_HOST_HOME");
    ModuleFixture::TearDown();
  }

  // Looks the widget up anew on each call, starting from `window`, which is null until the test
  // has opened the module.
  template <class W>
  W* control(const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Returns the texts in list order, so a comparison checks the number of rows and their order as
  // well.
  std::vector<std::string> rows(const char* list) {
    std::vector<std::string> out;
    auto* w = control<QListWidget>(list);
    for (int i = 0; i < w->count(); ++i) out.push_back(w->item(i)->text().toStdString());
    return out;
  }
  void choose(const char* list, int row) {
    auto* w = control<QListWidget>(list);
    w->setCurrentRow(row);
    w->item(row)->setSelected(true);
  }
  // The main program runs as a process of its own, so its line may arrive after the click has
  // returned. Only line ends are counted, so a half-written line does not satisfy the wait. After
  // 3000 waits of 20 ms it returns what is there, and the caller's comparison shows the
  // difference.
  std::string startsLogged(std::size_t lines) {
    for (int i = 0; i < 3000; ++i) {  // up to a minute on a loaded machine
      const std::string text = readFile(log);
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return readFile(log);
  }

  fs::path home, library, log;
  QWidget* window = nullptr;
};

TEST_F(ModuleInHostTest, TheRoadThroughTheModuleWindow) {
  addAnnLee();
  noah::saveStore(*platform, noah::storeFile(home));
  // From here on `stored` is the host's data; what the module adds appears there and not in
  // `platform`.
  auto stored = noah::loadStore(noah::storeFile(home));
  // Declared before the module and so destroyed after it, which keeps the factory alive for as
  // long as the module may use it.
  noah::MemoryFactory hostFactory(stored);
  auto module = noah::openInstalledModule(95, 34, hostFactory, home);
  window = module->document().widget();
  ASSERT_NE(window, nullptr);
  window->resize(760, 480);
  window->show();

  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "True");
  EXPECT_EQ(ini("Current NOAH Client", "Name"), "Ann");
  EXPECT_EQ(ini("Current NOAH Client", "LastName"), "Lee");
  // The module opens on the second tab by itself; the test switches tabs only later, for the
  // pictures.
  EXPECT_EQ(control<QTabWidget>("SSTab1")->currentIndex(), 1);
  EXPECT_EQ(control<QTabWidget>("SSTab1")->tabText(1), "Orvalis Audiograms");
  EXPECT_EQ(control<QLabel>("Panel(1)")->text(), "Client: Ann Lee");
  EXPECT_EQ(control<QLabel>("Panel(2)")->text().toStdString(), "Database: " + shellState().currentDatabasePath);
  EXPECT_EQ(rows("List2"), std::vector<std::string>{"Session  1: Created: 2004-03-15 14:30:00"});
  control<QTabWidget>("SSTab1")->setCurrentIndex(0);
  window->grab().save(QString::fromStdString((artefactFolder("noah_module") / "noah-audiograms.png").string()));

  // Export the session's audiogram.
  choose("List2", 0);
  ASSERT_EQ(rows("List1").size(), 1u);
  choose("List1", 0);
  // The answer is queued before the click because the box is shown and answered within it.
  boxes.thenAnswer(BoxAnswer::Yes);
  control<QPushButton>("BtTest")->click();
  EXPECT_EQ(boxes.texts().back(), "Client: Ann Lee is Saved to Orvalis");
  EXPECT_EQ(db()->scalar("SELECT CliName || ' ' || CliLastName FROM Client").asText(), "Ann Lee");
  // The row carries the session's moment, 2004-03-15 14:30:00, and appears without the list being
  // reloaded by the test.
  ASSERT_EQ(rows("List3"), std::vector<std::string>{"Orvalis TEST - Audiogram - 2004/03/15 - 14:30:00 - from NOAH"});
  // Kept for the view step, which must write this same code to the settings.
  const std::int64_t testCode = db()->scalar("SELECT TstCode FROM Test").asInteger();
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  window->grab().save(QString::fromStdString((artefactFolder("noah_module") / "orvalis-audiograms.png").string()));

  // Import it back into the session.
  choose("List3", 0);
  boxes.thenAnswer(BoxAnswer::Yes);
  control<QPushButton>("impAudCmd")->click();
  auto& actions = stored->currentClient->memorySessions()->list()[0]->actionList;
  // The session's own audiogram stays at index 0 and the imported copy follows it, 1 + 1 = 2.
  ASSERT_EQ(actions.size(), 2u);
  const auto& added = actions[1];
  EXPECT_EQ(added->tag(), 42);
  // The moment has gone from NOAH to the office database and back, and must come out unchanged.
  EXPECT_EQ(added->createDate(), (noah::NoahDate{2004, 3, 15, 14, 30, 0}));
  EXPECT_EQ(added->testDate(), (noah::NoahDate{2004, 3, 15, 14, 30, 0}));
  // Fatal, because the bytes are turned into a whole record next and must have its full length.
  ASSERT_EQ(added->data().size(), kActionDataBytes);
  auto back = std::make_unique<TAudioSession200>();
  actionDataToRecord(added->data(), *back);
  EXPECT_EQ(back->ToneTHRAudiogram[0].measCond.SignalOuput1, so_ACL);
  // The two intensities show that the curve's points survived both copies in their order.
  EXPECT_EQ(back->ToneTHRAudiogram[0].Curve[0].Intensity1, 400);
  EXPECT_EQ(back->ToneTHRAudiogram[0].Curve[1].Intensity1, 550);

  // Start, then view.
  control<QPushButton>("SSCommand1")->click();
  // Starting without a view selects nothing, which is written as False with the code -1.
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestSelected"), "False");
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestCode"), "-1");
  EXPECT_EQ(startsLogged(1), "start 0\n");
  choose("List3", 0);
  // With a row chosen in List3, this button writes that test's code and starts the main program as
  // well.
  control<QPushButton>("SSCommand2")->click();
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestSelected"), "True");
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestCode"), std::to_string(testCode));
  // The log grows over the test, so the second start is awaited as two lines in all.
  EXPECT_EQ(startsLogged(2), "start 0\nstart 0\n");

  // Close.
  module->close();
  // Saved after the close, so that the reload below shows whether the imported audiogram and its
  // tag outlive the session.
  noah::saveStore(*stored, noah::storeFile(home));
  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "False");
  EXPECT_EQ(ini("Current NOAH Client", "Name"), "");
  EXPECT_EQ(ini("Current NOAH Client", "LastName"), "");
  // Closing clears the NOAH condition and the client's names but leaves the chosen audiogram as
  // the view step set it.
  EXPECT_EQ(ini("Selected Orvalis Audiogram", "TestSelected"), "True");
  auto reloaded = noah::loadStore(noah::storeFile(home));
  EXPECT_EQ(reloaded->clients[0]->memorySessions()->list()[0]->actionList.size(), 2u);
  EXPECT_EQ(reloaded->clients[0]->memorySessions()->list()[0]->actionList[1]->tag(), 42);
}

// The host opens the module's window where a person sees both: not exactly
// over its own, which would hide that a window has opened.
TEST_F(ModuleInHostTest, TheHostOpensTheModuleWindowBesideItsOwn) {
  // Begun before any window is opened, so that shownWindows() can give the order at the end.
  trackWindowOrder();
  addAnnLee();
  noah::saveStore(*platform, noah::storeFile(home));
  noah::HostWindow host(noah::loadStore(noah::storeFile(home)));
  ASSERT_TRUE(host.openModule(95, 34));
  // The host is shown after the module has been opened, and still the module must end up in front.
  host.show();
  QApplication::processEvents();
  ASSERT_NE(host.moduleWindow(), nullptr);
  ASSERT_TRUE(host.moduleWindow()->isVisible());
  const QRect hostFrame = host.frameGeometry(), moduleFrame = host.moduleWindow()->frameGeometry();
  EXPECT_NE(hostFrame.center(), moduleFrame.center());
  EXPECT_NE(hostFrame.topLeft(), moduleFrame.topLeft());
  EXPECT_FALSE(moduleFrame.contains(hostFrame)) << "the host is hidden behind the module";
  const QRect screen(QPoint(0, 0), QSize(1280, 800));
  // The two fit the screen side by side: neither covers the other, both in
  // view, and the module's window, the one just opened, is in front.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_FALSE(hostFrame.intersects(moduleFrame)) << "host " << hostFrame.x() << "," << hostFrame.width()
                                                  << " module " << moduleFrame.x() << "," << moduleFrame.width();
  // Not overlapping is not enough, since a window pushed partly off the screen would pass that
  // check.
  EXPECT_TRUE(screen.contains(hostFrame));
  EXPECT_TRUE(screen.contains(moduleFrame));
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(shownWindows().empty());
  EXPECT_EQ(shownWindows().back(), host.moduleWindow());
  for (const std::string& offence : desktopOffences(screen))
    EXPECT_EQ(offence.find("cover each other"), std::string::npos) << offence;
  saveDesktopPicture("NoahHostWindow-with-module-data", screen);
  host.closeModule();
}

TEST_F(ModuleInHostTest, TheHostProgramOpensAndClosesTheModule) {
  addAnnLee();
  noah::saveStore(*platform, noah::storeFile(home));
  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NOAH_HOST_HOME", QString::fromStdString(home.string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  host.setProcessEnvironment(env);
  // Client and session are counted from one, so these are the first of each. The last option makes
  // the program close the module and end by itself, which the wait below depends on.
  host.start(QString::fromStdString((buildDir() / "bin" / "noah-host").string()),
             {"--client", "1", "--session", "1", "--open", "95", "34", "--close-after-open"});
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  EXPECT_EQ(ini("NOAH Condition", "NOAHActive"), "False");
  EXPECT_NE(readFile(settings).find("TestCode=-1"), std::string::npos);
}

TEST_F(ModuleInHostTest, SelfRegistrationNamesTheLibraryAndCanBeUndone) {
  // The registry holds the resolved path, so the expected one is made canonical too; a temporary
  // folder may be reached through a symbolic link.
  EXPECT_EQ(noah::classLibrary("{F1A53F7B-8E91-447D-A487-33060B5FBE01}", home), fs::canonical(library).string());
  // The second argument turns the call into the removal of the registration.
  noah::registerModuleLibrary(library.string(), true);
  EXPECT_FALSE(noah::classLibrary("{F1A53F7B-8E91-447D-A487-33060B5FBE01}", home));
  noah::MemoryFactory hostFactory(platform);
  // The module is still installed in the host's store, but without a registered library for its
  // class it cannot be opened.
  EXPECT_THROW(noah::openInstalledModule(95, 34, hostFactory, home), noah::NoahError);
}

}  // namespace
}  // namespace orvalis::testing
