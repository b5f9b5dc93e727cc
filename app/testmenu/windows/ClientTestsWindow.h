// `NewCliTestFrm`, the Client Tests window: a new audiometric or DSL/NAL test
// for the test menu's current client.
#pragma once

#include <QMainWindow>

class QListWidget;

namespace orvalis::ui {

class ClientTestsWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit ClientTestsWindow(QWidget* parent = nullptr);
  void TestOptions(int index, bool start);

 private:
  QListWidget* list_;
};

}  // namespace orvalis::ui
