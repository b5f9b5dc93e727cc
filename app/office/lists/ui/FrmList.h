// The records list `frmList` ("Orvalis - Records List"): a read-only grid
// over the list's paged rows, asking only for the rows in view, with Open,
// Criteria, Sort, Print and Exit, and the grid layout kept per list kind.
#pragma once

#include <QMainWindow>

#include "office/lists/RecordsList.h"

class QTableView;
class QLineEdit;
class QLabel;
class QPushButton;
class QAction;

namespace orvalis::ui {

class ListGridModel;

class FrmList : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "frmList";
  explicit FrmList(QWidget* parent = nullptr);

  office::lists::RecordsList& model() { return list_; }
  // Shows the model again: caption, columns, rows, layout, Sort offered.
  void refresh();
  // The layout of the model applied to the grid, and read back from it.
  void applyLayout();
  void takeLayout();

  void openSelection();
  void openCriteria();
  void openSort();
  void printList();
  void saveGridLayout();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The record the row the person stands on is (chosen by the keys, a
  // click or the list's first showing), kept across a reading of the list
  // again: the row is found again wherever it moved.
  void keepRecordOf(int row);
  void standOnKeptRecord();

  office::lists::RecordsList list_;
  office::lists::RecordsList::RowRecord kept_;
  int keptRow_ = -1;
  bool restoring_ = false;
  ListGridModel* grid_ = nullptr;
  QTableView* view_ = nullptr;
  QLineEdit* tableText_ = nullptr;
  QLabel* caption_ = nullptr;
  QPushButton* sort_ = nullptr;
  QLabel* sortLabel_ = nullptr;
  QAction* sortMenu_ = nullptr;
};

}  // namespace orvalis::ui
