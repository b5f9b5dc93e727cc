// The NOAH windows of the main program: the tools window "Orvalis - NOAH 3
// Tools" (install and remove the NOAH module, open the XML import) and the
// XML import window "NOAH XML Import". Each goes back to the window it came
// from when it closes.
#pragma once

#include <QMainWindow>

#include "noah/XmlClientList.h"

class QListWidget;
class QLabel;

namespace orvalis::ui {

class NOAHModInstall : public QMainWindow {
 public:
  static constexpr const char* kWindowName = "NOAHModInstall";
  explicit NOAHModInstall(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class NoahXMLImport : public QMainWindow {
 public:
  static constexpr const char* kWindowName = "NoahXMLImport";
  explicit NoahXMLImport(QWidget* parent = nullptr);

  noahxml::ClientCheckList& clients() { return clients_; }
  // Shows the client list and the selected file again.
  void showState();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void selectFile();
  void runImport();
  void takeChecks();

  noahxml::ClientCheckList clients_;
  QListWidget* list_ = nullptr;
  QLabel* panel_ = nullptr;
  bool showing_ = false;
};

// Makes both windows known to the window registry.
void registerNoahWindows();

}  // namespace orvalis::ui
