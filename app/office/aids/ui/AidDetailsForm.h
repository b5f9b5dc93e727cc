// The individual hearing-aid window `aidDetailsForm`: shows the
// AidDetailsModel, writes the operator's typing into it and hands it the
// commands. Closing runs the model's save questions and stays open when a
// save the operator asked for did not write.
#pragma once

#include <QWidget>
#include <memory>

#include "office/aids/AidDetailsModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;

namespace orvalis::ui {

class DatePicker;
class PictureBox;

class AidDetailsForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "aidDetailsForm";
  explicit AidDetailsForm(office::OfficeManager& office, QWidget* parent = nullptr);
  ~AidDetailsForm() override;

  office::AidDetailsModel& model() { return *model_; }
  void showModel();
  // The picture file chosen for the aid; false (and the error box) for a
  // file that is no picture.
  bool setPictureFile(const QString& path);
  // The window's tab order.
  void TAB_AidDetails();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void readControls();
  void chooseColour();
  // Repair Info: the repair window on the shown aid, refused while adding.
  void openRepair();

  office::OfficeManager& office_;
  std::unique_ptr<office::AidDetailsModel> model_;
  QLabel* manufacturer_;
  QLabel* modelName_;
  QLabel* client_;
  QLineEdit* serial_;
  QComboBox* ear_;
  QComboBox* type_;
  QComboBox* battery_;
  DatePicker* warranty_;
  DatePicker* purchase_;
  QPlainTextEdit* comment_;
  QPlainTextEdit* shape_;
  QLabel* colour_;
  PictureBox* picture_;
  QPushButton* attach_;
  QAction* newAction_;
  QAction* removeClient_;
  bool showing_ = false;
};

}  // namespace orvalis::ui
