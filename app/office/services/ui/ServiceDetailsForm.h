// The service and payment entry window `serviceDetailsForm`, modal over the
// client services window, over the ServiceEntry model: the boxes are read
// into the model before each command and shown again after it.
#pragma once

#include <QDialog>

#include "office/services/ServiceEntry.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace orvalis::ui {

class DatePicker;

class ServiceDetailsForm : public QDialog {
  Q_OBJECT
 public:
  ServiceDetailsForm(office::ClientServices& services, QWidget* parent = nullptr);
  office::ServiceEntry& model() { return model_; }

 public slots:
  // Escape and the title bar's close box leave the window as Back does,
  // with its questions about what was entered.
  void reject() override;

 private:
  void pull();
  void show();
  void runExit();

  office::ServiceEntry model_;
  bool leaving_ = false;
  QLabel* client_ = nullptr;
  QRadioButton* serviceOption_ = nullptr;
  QRadioButton* paymentOption_ = nullptr;
  QGroupBox* serviceFrame_ = nullptr;
  QGroupBox* paymentFrame_ = nullptr;
  QComboBox* type_ = nullptr;
  DatePicker* serDate_ = nullptr;
  QComboBox* aids_ = nullptr;
  QLineEdit* charge_ = nullptr;
  QPlainTextEdit* serComment_ = nullptr;
  DatePicker* payDate_ = nullptr;
  QLineEdit* payment_ = nullptr;
  QPlainTextEdit* payComment_ = nullptr;
  QPushButton* newButton_ = nullptr;
};

}  // namespace orvalis::ui
