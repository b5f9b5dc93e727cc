// "Audiometer Settings" (`audSetupFrm`): per ear the audiometer's output,
// input and aid simulator, and for both channels pulsed, warble and output
// reverse; "Set Audiometer" applies and stores them.
#pragma once

#include <QWidget>

class QComboBox;
class QRadioButton;

namespace orvalis::ui {

class AudSetupFrm : public QWidget {
  Q_OBJECT
 public:
  AudSetupFrm();
  // The stored settings into the controls.
  void getAUDControlPanelRegisters();
  // "Set Audiometer".
  void setAUDControlPanelRegisters();

 private:
  QComboBox* list(const char* name) const;
  QRadioButton* option(int index) const;
};

}  // namespace orvalis::ui
