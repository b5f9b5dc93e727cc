// The RECD measurement window `FrmRECD`: the real-ear, coupler and RECD rows
// over the ten fitting frequencies, the source-level boxes with their spin
// arrows, the run, cancel and write buttons. A Qt view over the plain RECD
// model; not modal, and the fitting window comes to the front when it closes.
#pragma once

#include <QMainWindow>
#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QGroupBox;
class QWidget;
class QAction;

namespace orvalis::ui {

class FrmRECD : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmRECD(QWidget* parent = nullptr);
  void showModel();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void run();
  void write();
  void applyCompactLayout();
  void setRunning(bool running);

  std::array<QGroupBox*, 3> rows_{};
  std::array<QLabel*, 3> titles_{};
  std::array<std::array<QLabel*, 10>, 3> values_{};
  std::array<QLineEdit*, 2> levels_{};
  std::array<QRadioButton*, 2> runTypes_{};
  QLabel* status_ = nullptr;
  QWidget* cancelPanel_ = nullptr;
  QGroupBox* buttons_ = nullptr;
  QPushButton* test_ = nullptr;
  QPushButton* write_ = nullptr;
  QAction* writeMenu_ = nullptr;
  QAction* exitMenu_ = nullptr;
  bool showing_ = false;
};

// "Get RECD Measurement" of the fitting window opens the window.
void registerRecdWindow();

}  // namespace orvalis::ui
