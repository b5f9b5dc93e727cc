// `frmujotest`, the test menu: the client and hearing-aid outlines on two
// tabs, the fields of the current client and hearing aid, and the commands.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/windows/NavigatorEntries.h"

class QTabWidget;
class QTreeWidget;
class QLineEdit;
class QStatusBar;
class QListWidget;

namespace orvalis::ui {

class TestMenuWindow : public QMainWindow, public TestMenuEntry {
  Q_OBJECT
 public:
  explicit TestMenuWindow(QWidget* parent = nullptr);

  // How the start-up (NOAH client) and the main menu ("test") open it.
  void openOnHandedOverClient(std::int32_t clientCode) override;
  void openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) override;
  void showTab(int tab) override;

  // Whether this window's client and hearing-aid record sets have been read.
  // The main menu creates the window before it opens it, so being loaded
  // does not mean the records are there.
  bool recordsLoaded() const { return recordsLoaded_; }
  void setRecordsLoaded() { recordsLoaded_ = true; }

  // Shows the navigator's state: tab, outlines, fields, status texts.
  void showState();
  void UpdateStatusBar();
  void exitTestMenu();
  // The dispatcher with the tab in front.
  void runCommand(const QString& word);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void fillTree(QTreeWidget* tree, int which);
  // The tree's current line selected in its outline, when it still shows
  // the outline's line; false (the window shown again) when not.
  bool selectLineShown(int which, QTreeWidget* tree);
  void lineClicked(int which, QTreeWidget* tree);
  void lineChosen(int which, QTreeWidget* tree);
  void lineGlyphClicked(int which, int index);

  // The lines each tree shows, as the outline gave them.
  struct ShownLine {
    std::string text;
    int level = 0;
    std::int64_t key = 0;
    bool operator==(const ShownLine&) const = default;
  };
  std::vector<ShownLine> shownLines_[2];

  QTabWidget* tabs_;
  QTreeWidget* clientTree_;
  QTreeWidget* aidTree_;
  QListWidget* navigation_;
  bool showing_ = false;
  bool exiting_ = false;
  bool recordsLoaded_ = false;
};

}  // namespace orvalis::ui
