// The record search `ESonSrch` ("Orvalis -  * Search Records"): six boxes,
// the paged list of the records found, Search, Open, Clear Criteria and
// Clear List.
#pragma once

#include <QDialog>
#include <array>

#include "office/lists/RecordSearch.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace orvalis::ui {

class SearchListModel;

class ESonSrch : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ESonSrch";
  explicit ESonSrch(QWidget* parent = nullptr);

  office::lists::RecordSearch& model() { return search_; }
  // Shows the model again after it was set up for a kind.
  void refresh();
  void openSelected();
  // The window's tab order.
  void TAB_ESonSrch();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  office::lists::RecordSearch search_;
  SearchListModel* rows_ = nullptr;
  QTableView* list_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* openCaption_ = nullptr;
  std::array<QLabel*, 6> labels_{};
  std::array<QLineEdit*, 6> boxes_{};
};

}  // namespace orvalis::ui
