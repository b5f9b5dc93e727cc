// The sort editor `ESortfrm` ("Orvalis - Sort Records"): the opener's record
// kinds, the kind's fields, up to seven chosen fields, the two direction
// toggles, Sort and Save Settings.
#pragma once

#include <QWidget>

#include "office/lists/SortEditor.h"

class QListWidget;
class QPushButton;

namespace orvalis::ui {

class ESortfrm : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ESortfrm";
  explicit ESortfrm(QWidget* parent = nullptr);

  office::lists::SortEditor& model() { return editor_; }
  // Shows the model again after an opener set it up.
  void refresh();
  void add();
  void remove();
  void sort();
  void save();
  // The window's tab order.
  void TAB_ESortFrm();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void takeToggles();

  office::lists::SortEditor editor_;
  QListWidget* kinds_ = nullptr;
  QListWidget* fields_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QPushButton* ascending_ = nullptr;
  QPushButton* descending_ = nullptr;
  bool showing_ = false;
};

}  // namespace orvalis::ui
