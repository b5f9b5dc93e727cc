// A QTableWidget that shows a grid model.
#include "shell/ui/GridTableBinding.h"

#include <QHeaderView>

namespace orvalis::ui {

namespace {

// Sets a flag for the life of a scope, so changes made to the table on the
// model's behalf are not taken back into the model.
struct Updating {
  bool& flag;
  bool previous;
  explicit Updating(bool& f) : flag(f), previous(f) { flag = true; }
  ~Updating() { flag = previous; }
};

}  // namespace

GridTableBinding::GridTableBinding(QTableWidget* table, GridModel* model)
    : QObject(table), table_(table), model_(model) {
  table_->horizontalHeader()->setVisible(false);
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_->addObserver(this);
  connect(table_, &QTableWidget::itemChanged, this, &GridTableBinding::takeEdit);
  connect(table_, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { takeCurrentCell(row, col); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, &GridTableBinding::takeSelection);
  refresh();
}

GridTableBinding::~GridTableBinding() { unbind(); }

void GridTableBinding::unbind() {
  if (model_) model_->removeObserver(this);
  model_ = nullptr;
}

GridTableBinding* bindGrid(QTableWidget* table, GridModel* model) { return new GridTableBinding(table, model); }

void GridTableBinding::setEditable(bool editable) {
  editable_ = editable;
  table_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
  refresh();
}

void GridTableBinding::refresh() {
  if (!model_) return;
  Updating guard(updating_);
  table_->setRowCount(model_->rows());
  table_->setColumnCount(model_->cols());
  for (int r = 0; r < model_->rows(); ++r)
    for (int c = 0; c < model_->cols(); ++c) showCell(r, c);
  showSelection();
}

void GridTableBinding::showCell(int row, int col) {
  Updating guard(updating_);
  QTableWidgetItem* item = table_->item(row, col);
  if (!item) {
    item = new QTableWidgetItem();
    table_->setItem(row, col, item);
  }
  item->setText(QString::fromStdString(model_->textMatrix(row, col)));
  bool fixed = row < model_->fixedRows() || col < model_->fixedCols();
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (!fixed) flags |= Qt::ItemIsSelectable;
  if (!fixed && editable_) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (fixed)
    item->setBackground(table_->palette().button());
  else
    item->setData(Qt::BackgroundRole, QVariant());
}

void GridTableBinding::showSelection() {
  if (!model_ || model_->rows() == 0 || model_->cols() == 0) return;
  Updating guard(updating_);
  table_->setCurrentCell(model_->row(), model_->col(), QItemSelectionModel::NoUpdate);
  table_->clearSelection();
  table_->setRangeSelected(QTableWidgetSelectionRange(model_->selectionTop(), model_->selectionLeft(),
                                                      model_->selectionBottom(), model_->selectionRight()),
                           true);
}

void GridTableBinding::gridShapeChanged(const GridModel&) { refresh(); }
void GridTableBinding::gridCellChanged(const GridModel&, int row, int col) { showCell(row, col); }
void GridTableBinding::gridCurrentCellChanged(const GridModel&) { showSelection(); }
void GridTableBinding::gridSelectionChanged(const GridModel&) { showSelection(); }

void GridTableBinding::takeEdit(QTableWidgetItem* item) {
  if (updating_ || !model_ || !item) return;
  Updating guard(updating_);
  model_->setTextMatrix(item->row(), item->column(), item->text().toStdString());
}

void GridTableBinding::takeCurrentCell(int row, int col) {
  if (updating_ || !model_ || row < 0 || col < 0 || row >= model_->rows() || col >= model_->cols()) return;
  Updating guard(updating_);
  model_->setCurrentCell(row, col);
}

void GridTableBinding::takeSelection() {
  if (updating_ || !model_) return;
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  if (ranges.isEmpty()) return;
  const QTableWidgetSelectionRange& range = ranges.first();
  // The current cell anchors the range at whichever corner it sits; the
  // selection reaches the opposite corner.
  int row = table_->currentRow(), col = table_->currentColumn();
  if (row != range.topRow() && row != range.bottomRow()) row = range.topRow();
  if (col != range.leftColumn() && col != range.rightColumn()) col = range.leftColumn();
  int rowSel = row == range.topRow() ? range.bottomRow() : range.topRow();
  int colSel = col == range.leftColumn() ? range.rightColumn() : range.leftColumn();
  Updating guard(updating_);
  model_->setSelection(row, col, rowSel, colSel);
}

}  // namespace orvalis::ui
