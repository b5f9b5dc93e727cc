// The picture picker window `UjoFrmFile2`: drives (the root and the mount
// points), folders and picture files over a PicturePicker.
#pragma once

#include <QDialog>

#include "office/aids/PicturePicker.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace orvalis::ui {

class UjoFrmFile2 : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "UjoFrmFile2";
  explicit UjoFrmFile2(int openedBy, QWidget* parent = nullptr);
  office::PicturePicker& picker() { return picker_; }
  // The folder list goes to the folder and the file list shows its pictures.
  void goToFolder(const QString& folder);
  void cmdOk();
  void CmdSearch();
  // The window's tab order.
  void TAB_UjoFrmFile2();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  office::PicturePicker picker_;
  QComboBox* drives_;
  QListWidget* folders_;
  QListWidget* files_;
  QLineEdit* fileText_;
};

}  // namespace orvalis::ui
