// The communication set-up window: port and rate lists of the analyzer and
// the audiometer, the automatic search box, the check buttons and the
// advanced poll settings. What they do is `CommunicationSetup`'s.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "link/windows/CommunicationSetup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace orvalis::ui {

class Ecomset : public QDialog {
 public:
  static constexpr const char* kWindowName = "Ecomset";

  explicit Ecomset(QWidget* parent = nullptr);

  CommunicationSetup& setup() { return setup_; }
  // Shows the logic's lists, selections, texts and panel state.
  void showState();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void fillCombo(QComboBox* combo, const ChoiceList& list);
  void comboChosen(ChoiceList& list, int index);
  // Writes the port a search tries into the device's Status box.
  std::function<void(int)> showingTrying(int device);

  CommunicationSetup setup_;
  std::array<QComboBox*, 2> portCombos_{};
  std::array<QComboBox*, 2> baudCombos_{};
  std::array<QPlainTextEdit*, 2> statusBoxes_{};
  QComboBox* pollDelay_ = nullptr;
  QComboBox* pollHoldoff_ = nullptr;
  QCheckBox* autoSearch_ = nullptr;
  QPushButton* advancedButton_ = nullptr;
  QGroupBox* advancedFrame_ = nullptr;
  bool showing_ = false;
  bool unloaded_ = false;
};

void registerCommunicationSetupWindow();

}  // namespace orvalis::ui
