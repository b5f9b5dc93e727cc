// `HitTest2`, the hearing-aid test launcher: ten test kinds for a new test of
// the test menu's current hearing aid.
#pragma once

#include <QMainWindow>

class QListWidget;

namespace orvalis::ui {

class LauncherWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit LauncherWindow(QWidget* parent = nullptr);
  // Starts the test kind of list index 1 to 10.
  void TestOptions(int index);
  void exitLauncher();
  void openControlPanel();

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QListWidget* list_;
  int savedTab_ = 0;
};

// Sets the state of a new coupler test of `kind` and opens window I with its
// test-data window for the current hearing aid.
void openNewCouplerTest(std::int32_t kind);

}  // namespace orvalis::ui
