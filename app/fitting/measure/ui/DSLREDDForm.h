// The REDD measurement window `DSLREDDForm`: the measurement and REDD rows
// over the ten fitting frequencies, the dial-level box with its spin arrows,
// the run, cancel, write and exit buttons. A Qt view over the plain REDD
// model; not modal, and the fitting window comes to the front when it closes.
#pragma once

#include <QMainWindow>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

namespace orvalis::ui {

class DSLREDDForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit DSLREDDForm(QWidget* parent = nullptr);
  void showModel();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void run();
  void write();

  std::array<std::array<QLabel*, 10>, 2> values_{};
  QLineEdit* level_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* cancelPanel_ = nullptr;
  std::array<QWidget*, 4> heldDuringRun_{};
};

// The fitting window's REDD command opens the window.
void registerReddWindow();

}  // namespace orvalis::ui
