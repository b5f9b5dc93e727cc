// The database manager window: the options panel, a folder tree and the list
// of database files in the chosen folder. Everything it does is done by
// `DatabaseManager`; the window shows the options and hands over the folder
// and file the operator picked.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "db/manager/DatabaseManager.h"

class QAction;
class QFileSystemModel;
class QFrame;
class QLabel;
class QListWidget;
class QToolButton;
class QTreeView;

namespace orvalis::ui {

class Ujofrmdb : public QMainWindow {
 public:
  static constexpr const char* kWindowName = "ujofrmdb";

  explicit Ujofrmdb(QWidget* parent = nullptr);
  ~Ujofrmdb() override;

  // The folder shown in the folder tree, and the file list's files.
  void showFolder(const std::string& folder);
  void refreshFileList();

  // The commands of the buttons and menus.
  void runSelectedOperation();
  void undoOpenDatabase();
  void chooseOption(db::ManagerOption option);
  void toggleBackupOnExit();
  void backUpDatabase();

  db::DatabaseManager& manager() { return *manager_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void showOptionState();
  void showStatus();
  std::string selectedFile() const;

  std::unique_ptr<db::DatabaseManager> manager_;
  std::string folder_;
  QFileSystemModel* folders_ = nullptr;
  QTreeView* folderTree_ = nullptr;
  QListWidget* fileList_ = nullptr;
  QFrame* topBar_ = nullptr;
  std::array<QToolButton*, db::kManagerOptionCount> ribbons_{};
  std::array<QFrame*, db::kManagerOptionCount> shapes_{};
  std::array<QLabel*, db::kManagerOptionCount> optionLabels_{};
  std::array<QAction*, db::kManagerOptionCount> optionItems_{};
  QAction* alwaysBackup_ = nullptr;
  bool showingOptions_ = false;
  std::string lastPattern_ = "*.mdb";
};

// Registers the window's factory under "ujofrmdb" with the window registry.
void registerDatabaseManagerWindow();

}  // namespace orvalis::ui
