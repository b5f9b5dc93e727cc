// The database manager window, offscreen: its controls found by name, driven
// as the operator drives them, against real database files in a temporary
// program folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "ManagerFixture.h"
#include "db/DatabaseState.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;
namespace fs = std::filesystem;

// Drives the manager's window through its menu items, buttons and file list, looked up by control
// name, and checks both what it displays and what it changes in the shell state and settings.
// SetUp lays out the folder, then registers and shows the window; TearDown unloads all windows
// while the folder and the recorded boxes still exist. No event loop runs between steps, so the
// helpers act directly, and anything Qt postpones has to be queued beforehand or flushed by hand.
class UjofrmdbWindowTest : public ManagerFixture {
 protected:
  // The order is binding: the folder and shell paths come first because the window reads them, the
  // Qt application must exist before any widget, and the window must be registered before it can
  // be shown by name.
  void SetUp() override {
    ManagerFixture::SetUp();
    qtApp();
    registerDatabaseManagerWindow();
    window = dynamic_cast<Ujofrmdb*>(windows().show("ujofrmdb"));
    ASSERT_NE(window, nullptr);
    window->showFolder(folderText());
  }
  void TearDown() override {
    windows().unloadAll();
    // deleteLater() waits for an event loop, and none is running here, so the pending deletions
    // are sent by hand. Otherwise old windows could live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QStringList listedFiles() const {
    QStringList names;
    auto* list = findControl<QListWidget>(window, "File1");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  // Demands exactly one match, so a missing or doubled entry fails here. ASSERT leaves only this
  // helper, though; the calling test carries on.
  void selectFile(const QString& name) {
    auto* list = findControl<QListWidget>(window, "File1");
    auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items.front());
  }
  void trigger(const char* item) {
    auto* action = findControl<QAction>(window, item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  void clickRun() { findControl<QPushButton>(window, "cmdOk")->click(); }
  // Answers the next name question as the operator would type it.
  void answerNameWith(const QString& name) {
    // Must be called before clickRun(), because the name dialog blocks inside that click. The zero
    // timer waits until the dialog's own event loop runs, and by then the dialog is the active
    // modal widget. The name is captured by value since this helper has returned by that time.
    QTimer::singleShot(0, [name] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "DatabaseName");
      EXPECT_EQ(dialog->labelText(), "Enter a name for the New Database file");
      EXPECT_EQ(dialog->textValue(), "Orvalis0.mdb");
      dialog->setTextValue(name);
      dialog->accept();
    });
  }
  QString status() const { return findControl<QStatusBar>(window, "StatusBar1")->currentMessage(); }

  // Belongs to the window registry, not to the fixture, so it must not be used once the window has
  // been unloaded.
  Ujofrmdb* window = nullptr;
};

TEST_F(UjofrmdbWindowTest, CreatesANewDatabaseAndSwitchesToIt) {
  EXPECT_EQ(window->windowTitle(), " Orvalis - Database Manager");
  EXPECT_EQ(status(), QString::fromStdString("Current Database: " + path("Orvalis0.mdb")));
  EXPECT_TRUE(findControl<QToolButton>(window, "SSRibbon1", 0)->isChecked());
  EXPECT_EQ(listedFiles(), QStringList{"Orvalis0.mdb"});

  trigger("mnuCreateDatabase");
  // The menu ticks and the ribbon buttons show one choice: triggering the menu item must also
  // press button 3 and clear the Open tick.
  EXPECT_TRUE(findControl<QAction>(window, "mnuCreateDatabase")->isChecked());
  EXPECT_FALSE(findControl<QAction>(window, "mnuOpenDatabase")->isChecked());
  EXPECT_TRUE(findControl<QToolButton>(window, "SSRibbon1", 3)->isChecked());
  answerNameWith("Clinic");
  clickRun();
  // The list must refresh by itself after the creation, as the test does not call showFolder
  // again.
  ASSERT_EQ(listedFiles(), (QStringList{"Clinic.mdb", "Orvalis0.mdb"}));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("The new Orvalis database file: '" + path("Clinic.mdb") + "' has been created"),
            std::string::npos);

  boxes.clear();
  trigger("mnuOpenDatabase");
  selectFile("Clinic.mdb");
  clickRun();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The current database has been changed to '" + path("Clinic.mdb") + "'.");
  EXPECT_EQ(boxes.last().title, "Database Change");
  EXPECT_EQ(shellState().currentDatabasePath, path("Clinic.mdb"));
  EXPECT_EQ(settingsDefault(), path("Clinic.mdb"));
  EXPECT_EQ(status(), QString::fromStdString("Current Database: " + path("Clinic.mdb")));

  // Undo, then leave through the back button: the settings name the file
  // the window opened with.
  boxes.thenAnswer(BoxAnswer::Yes);
  trigger("mnuUndo");
  EXPECT_EQ(status(), QString::fromStdString("Current Database: " + path("Orvalis0.mdb")));
  EXPECT_EQ(settingsDefault(), path("Clinic.mdb"));
  findControl<QPushButton>(window, "SSCommand1")->click();
  // The click only schedules the window's deletion, so it is flushed before checking that the
  // registry has let it go and that closing wrote the path.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(windows().isLoaded("ujofrmdb"));
  EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
}

TEST_F(UjofrmdbWindowTest, OptionsShowTheirFilesAndColours) {
  // The upper-case name also shows that the list ignores case when it applies *.dbf.
  writeFile(folder / "CLIENTS.DBF", "x");
  auto* orvadosButton = findControl<QToolButton>(window, "SSRibbon1", 1);
  orvadosButton->click();
  EXPECT_EQ(listedFiles(), QStringList{"CLIENTS.DBF"});
  EXPECT_FALSE(findControl<QToolButton>(window, "SSRibbon1", 0)->isChecked());
  // The pressed option's label and frame take the selected colour, while those of the released
  // Open option return to grey.
  EXPECT_EQ(findControl<QLabel>(window, "Label6")->palette().color(QPalette::WindowText), QColor(0x2F, 0x79, 0xD5));
  EXPECT_EQ(findControl<QLabel>(window, "Label5")->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(findControl<QFrame>(window, "Shape1", 1)->palette().color(QPalette::WindowText), QColor(0x2F, 0x79, 0xD5));
  EXPECT_EQ(findControl<QFrame>(window, "Shape1", 0)->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));

  // The older-program import opens its window on the chosen folder.
  clickRun();
  EXPECT_EQ(boxes.count(), 0u);
  // Nothing was selected in the list, yet the run succeeds, since this import takes the folder
  // itself.
  EXPECT_EQ(db::databaseState().importSourcePath, folderText() + "/");
  ASSERT_NE(windows().find("ImportDBFrm"), nullptr);
  EXPECT_TRUE(windows().find("ImportDBFrm")->isVisible());

  trigger("mnuImportOrvalis");
  EXPECT_EQ(listedFiles(), QStringList{"Orvalis0.mdb"});
  // Choosing through the menu must also release the ribbon button clicked earlier, and the list
  // goes back to the .mdb files.
  EXPECT_FALSE(orvadosButton->isChecked());
}

TEST_F(UjofrmdbWindowTest, BackupMenuCopiesTheDatabaseAndTheTickFollowsTheSetting) {
  trigger("mnuBackup");
  std::string why;
  EXPECT_TRUE(db::DatabaseManager::isOfficeDatabaseFile(path("BackUps/Orvalis_BackUp.mdb"), why)) << why;
  // The same action is checked before and after the trigger, so the tick is seen to follow the
  // change without the window being reopened.
  auto* always = findControl<QAction>(window, "mnuAlwaysBackup");
  EXPECT_FALSE(always->isChecked());
  trigger("mnuAlwaysBackup");
  EXPECT_TRUE(always->isChecked());
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DB Files", "SaveBackUpOnExit"), "True");
}

}  // namespace
}  // namespace orvalis::testing
