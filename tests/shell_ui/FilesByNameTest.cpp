// A folder holding an office this process has open, shown as the program
// shows folders: the database manager's list of folders and the program's
// file dialog. Every file in it (the office's -wal and -shm among them) is
// told by its name, so nothing of the office is opened and closed beside
// the connection, and the process keeps its locks on the office.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>

#include "jet/Connection.h"
#include "shell/ui/FilesByName.h"
#include "support/HeldOffice.h"
#include "support/ProcessLocks.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::ui {
namespace {

namespace fs = std::filesystem;

class FolderOfAHeldOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    orvalis::testing::qtApp();
    office = (folder / "Orvalis0.mdb").string();
    held = orvalis::testing::holdNewOffice(office);
    ASSERT_TRUE(orvalis::testing::holdsTheOfficeLocks(office));
  }
  orvalis::testing::TempProgramFolder folder;
  std::string office;
  std::shared_ptr<jet::Connection> held;
};

// Every file of the folder given its icon and kind, as a view of it asks.
void showEveryFileOf(QFileSystemModel& model, const QString& path) {
  const QModelIndex parent = model.index(path);
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex file = model.index(row, 0, parent);
    model.data(file, Qt::DecorationRole);
    model.type(file);
  }
}

TEST_F(FolderOfAHeldOffice, ShownInAListOfFilesTheOfficeKeepsItsLocks) {
  QFileSystemModel model;
  model.setIconProvider(&filesByName());
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  const QString path = QString::fromStdString(folder.path().string());
  model.setRootPath(path);
  ASSERT_TRUE(loaded.wait(30000)) << "the folder was never listed";
  QCoreApplication::processEvents();
  ASSERT_GE(model.rowCount(model.index(path)), 3) << "the office, its -wal and -shm";
  showEveryFileOf(model, path);
  EXPECT_TRUE(orvalis::testing::holdsTheOfficeLocks(office));
  EXPECT_EQ(model.type(model.index(path + "/Orvalis0.mdb-shm")), "MDB-SHM File");
  EXPECT_EQ(model.type(model.index(path + "/Orvalis0.mdb")), "MDB File");
}

TEST_F(FolderOfAHeldOffice, TheFileDialogOnItKeepsTheOfficesLocks) {
  const QString path = QString::fromStdString(folder.path().string());
  bool looked = false;
  // Inside the dialog's own loop: once it has listed the folder, every file
  // is shown, the locks are looked at, and the dialog is cancelled.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->iconProvider(), &filesByName());
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const auto look = [&, dialog, model] {
      showEveryFileOf(*model, path);
      EXPECT_TRUE(orvalis::testing::holdsTheOfficeLocks(office));
      // As a person sees it, for a person to look at.
      dialog->grab().save(QString::fromStdString(
          (orvalis::testing::artefactFolder("shell_ui") / "file-dialog-on-the-office-folder.png").string()));
      looked = true;
      dialog->reject();
    };
    if (model->rowCount(model->index(path)) >= 3) {
      look();
      return;
    }
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [look, path](const QString& loaded) {
      if (loaded == path) QTimer::singleShot(0, look);
    });
  });
  EXPECT_TRUE(chooseFileToOpen(nullptr, "Select Client Picture", path, "All Files (*)").isEmpty());
  EXPECT_TRUE(looked);
  EXPECT_TRUE(orvalis::testing::holdsTheOfficeLocks(office));
}

}  // namespace
}  // namespace orvalis::ui
