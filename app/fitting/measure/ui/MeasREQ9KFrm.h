// The Q9K real-ear digital-speech window `measREQ9KFrm` (modal): the three
// curve boxes, Get, and the instructions window `frmSDI`. It keeps its last
// position in the settings file.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;

namespace orvalis::ui {

class measREQ9KFrm : public QDialog {
  Q_OBJECT
 public:
  explicit measREQ9KFrm(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void get();
  std::array<QCheckBox*, 3> boxes_{};
};

class frmSDI : public QDialog {
  Q_OBJECT
 public:
  explicit frmSDI(QWidget* parent = nullptr);
};

// The instruction text of frmSDI.
QString q9kInstructionText();

// Shows the window modally over the fitting window.
void showMeasREQ9KFrm();

}  // namespace orvalis::ui
