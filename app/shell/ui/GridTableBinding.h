// Shows a grid model in a QTableWidget and keeps the two in step: the model's
// cells, shape, current cell and selection appear in the table; the
// operator's edits, current cell and selection go back to the model. Fixed
// rows and columns are shown as heading cells (shaded, not editable), and
// the table's own headers are hidden, as the model's fixed cells are the
// headings. The binding belongs to the table; a model destroyed first
// unbinds it.
#pragma once

#include <QObject>
#include <QTableWidget>

#include "shell/helpers/GridModel.h"

namespace orvalis::ui {

class GridTableBinding : public QObject, private GridModelObserver {
  Q_OBJECT

 public:
  GridTableBinding(QTableWidget* table, GridModel* model);
  ~GridTableBinding() override;

  // Whether the operator may type into the non-fixed cells (off by default).
  void setEditable(bool editable);
  bool isEditable() const { return editable_; }

  QTableWidget* table() const { return table_; }
  GridModel* model() const { return model_; }
  void unbind();

  // Shows the whole model again.
  void refresh();

 private:
  void gridShapeChanged(const GridModel&) override;
  void gridCellChanged(const GridModel&, int row, int col) override;
  void gridCurrentCellChanged(const GridModel&) override;
  void gridSelectionChanged(const GridModel&) override;
  void gridModelDestroyed(const GridModel&) override { model_ = nullptr; }

  void showCell(int row, int col);
  void showSelection();
  void takeEdit(QTableWidgetItem* item);
  void takeCurrentCell(int row, int col);
  void takeSelection();

  QTableWidget* table_;
  GridModel* model_;
  bool editable_ = false;
  bool updating_ = false;
};

// Binds `model` to `table`; the binding is a child of the table.
GridTableBinding* bindGrid(QTableWidget* table, GridModel* model);

}  // namespace orvalis::ui
