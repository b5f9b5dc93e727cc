// Lists, trees and grids read part by part: each row or cell with its text,
// its headings and its state, the current one focused only while its view
// has the keyboard.
#include "shell/ui/AccessibleItemViews.h"

#include "shell/ui/AccessibleChildren.h"
#include "shell/ui/AccessibleTabBar.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <vector>

namespace orvalis::ui {
namespace {

enum class Shape { List, Grid, Tree };

// How a view numbers its parts for a reader. The views themselves tell the
// reader of a part by its number (the focus moving to the current row), so
// the numbering is theirs: in grids and trees a row of column headings first
// (there even while hidden), in grids a column of row headings first, then
// row after row; a tree's rows are the rows it shows, its open branches
// unfolded in order.
class Layout {
 public:
  Layout(const QAbstractItemView* view, Shape shape) : view_(view), shape_(shape) {
    if (shape_ == Shape::Tree) collectShownRows(view_->rootIndex());
  }

  int headingRows() const { return shape_ == Shape::List ? 0 : 1; }
  int headingColumns() const { return shape_ == Shape::Grid ? 1 : 0; }

  int rows() const {
    if (!view_->model()) return 0;
    if (shape_ == Shape::Tree) return static_cast<int>(treeRows_.size());
    return view_->model()->rowCount(view_->rootIndex());
  }
  int columns() const {
    if (!view_->model()) return 0;
    if (shape_ == Shape::List) return 1;
    return view_->model()->columnCount(view_->rootIndex());
  }
  int parts() const { return (rows() + headingRows()) * (columns() + headingColumns()); }

  // The item at a row and column of values (headings not counted).
  QModelIndex item(int row, int column) const {
    if (!view_->model() || row < 0 || column < 0 || row >= rows() || column >= columns()) return {};
    if (shape_ == Shape::Tree) return treeRows_[static_cast<size_t>(row)].siblingAtColumn(column);
    if (shape_ == Shape::List) return view_->model()->index(row, static_cast<const QListView*>(view_)->modelColumn(), view_->rootIndex());
    return view_->model()->index(row, column, view_->rootIndex());
  }

  // The row and column of values an item stands at, {-1, -1} where none.
  std::pair<int, int> placeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != view_->model()) return {-1, -1};
    if (shape_ == Shape::List) return index.parent() == view_->rootIndex() ? std::pair{index.row(), 0} : std::pair{-1, -1};
    if (shape_ == Shape::Grid) return index.parent() == view_->rootIndex() ? std::pair{index.row(), index.column()} : std::pair{-1, -1};
    const QModelIndex first = index.siblingAtColumn(0);
    for (size_t r = 0; r < treeRows_.size(); ++r)
      if (treeRows_[r] == first) return {static_cast<int>(r), index.column()};
    return {-1, -1};
  }

  // A part's number from its place among all parts, headings counted.
  int part(int row, int column) const { return row * (columns() + headingColumns()) + column; }
  int partOfItem(const QModelIndex& index) const {
    const auto [row, column] = placeOf(index);
    return row < 0 ? -1 : part(row + headingRows(), column + headingColumns());
  }

 private:
  void collectShownRows(const QModelIndex& parent) {
    const auto* tree = static_cast<const QTreeView*>(view_);
    const QAbstractItemModel* model = view_->model();
    if (!model) return;
    for (int r = 0; r < model->rowCount(parent); ++r) {
      if (tree->isRowHidden(r, parent)) continue;
      const QModelIndex row = model->index(r, 0, parent);
      treeRows_.push_back(row);
      if (tree->isExpanded(row)) collectShownRows(row);
    }
  }

  const QAbstractItemView* view_;
  Shape shape_;
  std::vector<QModelIndex> treeRows_;
};

QHeaderView* columnHeadings(const QAbstractItemView* view) {
  if (auto* grid = qobject_cast<const QTableView*>(view)) return grid->horizontalHeader();
  if (auto* tree = qobject_cast<const QTreeView*>(view)) return tree->header();
  return nullptr;
}

QHeaderView* rowHeadings(const QAbstractItemView* view) {
  auto* grid = qobject_cast<const QTableView*>(view);
  return grid ? grid->verticalHeader() : nullptr;
}

QRect onScreen(const QAbstractItemView* view, const QRect& inViewport) {
  return inViewport.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
}

// A heading of a grid or tree: a column's title, or a grid row's (in the
// program's grids the frequency). Its name is the model's heading, as the
// view shows it or would show it were its heading row shown.
class HeadingPart : public AccessiblePartOf<QAbstractItemView> {
 public:
  HeadingPart(QAbstractItemView* view, Qt::Orientation across, int section)
      : AccessiblePartOf(view), across_(across), section_(section) {}

  Qt::Orientation across() const { return across_; }
  int section() const { return section_; }

  bool isValid() const override { return owner_ && owner_->model(); }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || section_ < 0 || t != QAccessible::Name) return {};
    const QAbstractItemModel* model = owner_->model();
    QString name = model->headerData(section_, across_, Qt::AccessibleTextRole).toString();
    return name.isEmpty() ? model->headerData(section_, across_, Qt::DisplayRole).toString() : name;
  }

  QAccessible::Role role() const override {
    return across_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
  }

  QRect rect() const override {
    QHeaderView* header = headings();
    if (!header || section_ < 0) return {};
    const int at = header->sectionViewportPosition(section_);
    const int size = header->sectionSize(section_);
    const QRect inHeader = across_ == Qt::Horizontal ? QRect(at, 0, size, header->height()) : QRect(0, at, header->width(), size);
    return inHeader.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    QHeaderView* header = headings();
    if (!header || header->isHidden() || section_ < 0 || header->isSectionHidden(section_)) s.invisible = true;
    return s;
  }

 private:
  QHeaderView* headings() const {
    if (!owner_) return nullptr;
    return across_ == Qt::Horizontal ? columnHeadings(owner_) : rowHeadings(owner_);
  }

  Qt::Orientation across_;
  int section_;  // -1: the corner where the two heading rows meet
};

class AccessibleItemView;

// A row of a list or tree, or a cell of a grid: its text, where it stands,
// and its state, focused only while the view has the keyboard.
class ItemPart : public AccessiblePartOf<QAbstractItemView>,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface {
 public:
  ItemPart(QAbstractItemView* view, Shape shape, const QModelIndex& index)
      : AccessiblePartOf(view), shape_(shape), index_(index) {}

  QModelIndex index() const { return index_; }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  bool isValid() const override { return owner_ && owner_->model() && index_.isValid(); }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) {
      // A cell saying its own place with its value names itself so.
      const QString name = index_.data(Qt::AccessibleTextRole).toString();
      return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    if (t == QAccessible::Description) return index_.data(Qt::AccessibleDescriptionRole).toString();
    return {};
  }

  QAccessible::Role role() const override {
    if (shape_ == Shape::List) return QAccessible::ListItem;
    return shape_ == Shape::Tree ? QAccessible::TreeItem : QAccessible::Cell;
  }

  QRect rect() const override { return isValid() ? onScreen(owner_, owner_->visualRect(index_)) : QRect(); }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    const QRect shown = owner_->visualRect(index_);
    if (!owner_->isVisible() || shown.isEmpty() || !owner_->viewport()->rect().intersects(shown)) s.invisible = true;
    const Qt::ItemFlags flags = index_.flags();
    QItemSelectionModel* selection = owner_->selectionModel();
    if (flags.testFlag(Qt::ItemIsSelectable)) {
      s.selectable = true;
      s.focusable = true;
      s.multiSelectable = owner_->selectionMode() == QAbstractItemView::MultiSelection;
      s.extSelectable = owner_->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    if (selection) {
      s.selected = selection->isSelected(index_);
      // The current part is where the keyboard is only while the view has it.
      s.focused = owner_->hasFocus() && selection->currentIndex() == index_;
    }
    if (!flags.testFlag(Qt::ItemIsEnabled)) s.disabled = true;
    if (flags.testFlag(Qt::ItemIsEditable)) s.editable = true;
    if (flags.testFlag(Qt::ItemIsUserCheckable)) {
      s.checkable = true;
      const auto check = index_.data(Qt::CheckStateRole).value<Qt::CheckState>();
      s.checked = check == Qt::Checked;
      s.checkStateMixed = check == Qt::PartiallyChecked;
    }
    if (shape_ == Shape::Tree && index_.column() == 0 && index_.model()->hasChildren(index_)) {
      s.expandable = true;
      s.expanded = static_cast<const QTreeView*>(owner_.data())->isExpanded(index_);
    }
    return s;
  }

  // Where it stands among the values, and under which headings.
  int columnExtent() const override { return spanOf(false); }
  int rowExtent() const override { return spanOf(true); }
  int columnIndex() const override { return place().second; }
  int rowIndex() const override { return place().first; }
  bool isSelected() const override { return isValid() && owner_->selectionModel() && owner_->selectionModel()->isSelected(index_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  QAccessibleInterface* table() const override { return parent(); }

  // Going to it, as the arrow keys do; a tick box's tick turned.
  QStringList actionNames() const override {
    QStringList names{setFocusAction()};
    if (isValid() && index_.flags().testFlag(Qt::ItemIsUserCheckable)) names << toggleAction();
    return names;
  }
  void doAction(const QString& action) override {
    if (!isValid()) return;
    if (action == setFocusAction()) {
      owner_->setFocus(Qt::OtherFocusReason);
      owner_->setCurrentIndex(index_);
    } else if (action == toggleAction() && index_.flags().testFlag(Qt::ItemIsUserCheckable)) {
      const bool ticked = index_.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
      owner_->model()->setData(index_, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  std::pair<int, int> place() const { return isValid() ? Layout(owner_, shape_).placeOf(index_) : std::pair{-1, -1}; }
  int spanOf(bool down) const {
    auto* grid = qobject_cast<const QTableView*>(owner_.data());
    if (!grid || !isValid()) return 1;
    return std::max(1, down ? grid->rowSpan(index_.row(), index_.column()) : grid->columnSpan(index_.row(), index_.column()));
  }

  Shape shape_;
  QPersistentModelIndex index_;
};

// The view: its parts numbered as the view numbers them, its current part
// the focused one while it has the keyboard.
class AccessibleItemView : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  AccessibleItemView(QAbstractItemView* view, Shape shape)
      : QAccessibleWidget(view, shape == Shape::List   ? QAccessible::List
                                : shape == Shape::Tree ? QAccessible::Tree
                                                       : QAccessible::Table),
        shape_(shape) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(object()); }
  Layout layout() const { return Layout(view(), shape_); }

  int childCount() const override { return layout().parts(); }

  QAccessibleInterface* child(int number) const override { return partAt(layout(), number); }

  int indexOfChild(const QAccessibleInterface* part) const override {
    if (!part) return -1;
    const Layout l = layout();
    if (part->role() == QAccessible::ColumnHeader || part->role() == QAccessible::RowHeader) {
      const int kept = parts_.placeOf(part);
      return kept >= 0 && kept < l.parts() ? kept : -1;
    }
    auto* item = dynamic_cast<const ItemPart*>(part);
    return item ? l.partOfItem(item->index()) : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view()->viewport()->rect().contains(at)) return nullptr;
    return itemPart(view()->indexAt(at));
  }

  QAccessibleInterface* focusChild() const override {
    if (!view()->hasFocus()) return nullptr;
    return itemPart(view()->currentIndex());
  }

  // The part standing for an item, or nullptr.
  QAccessibleInterface* itemPart(const QModelIndex& index) const {
    const Layout l = layout();
    const int number = l.partOfItem(index);
    return number < 0 ? nullptr : partAt(l, number);
  }

  // The heading of a column or a grid's row, or nullptr where the view has none.
  QAccessibleInterface* headingPart(Qt::Orientation across, int section) const {
    const Layout l = layout();
    if (across == Qt::Horizontal && l.headingRows() == 0) return nullptr;
    if (across == Qt::Vertical && l.headingColumns() == 0) return nullptr;
    const int number = across == Qt::Horizontal ? l.part(0, section + l.headingColumns()) : l.part(section + l.headingRows(), 0);
    return partAt(l, number);
  }

  // The grid's values.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override { return itemPart(layout().item(row, column)); }
  int columnCount() const override { return layout().columns(); }
  int rowCount() const override { return layout().rows(); }
  QString columnDescription(int column) const override {
    QAccessibleInterface* heading = headingPart(Qt::Horizontal, column);
    return heading ? heading->text(QAccessible::Name) : QString();
  }
  QString rowDescription(int row) const override {
    QAccessibleInterface* heading = headingPart(Qt::Vertical, row);
    return heading ? heading->text(QAccessible::Name) : QString();
  }

  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    if (!view()->selectionModel()) return cells;
    for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
      if (QAccessibleInterface* cell = itemPart(index)) cells << cell;
    return cells;
  }
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<int> selectedRows() const override {
    QList<int> rows;
    const Layout l = layout();
    for (int r = 0; r < l.rows(); ++r)
      if (isRowSelected(r)) rows << r;
    return rows;
  }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    const Layout l = layout();
    for (int c = 0; c < l.columns(); ++c)
      if (isColumnSelected(c)) columns << c;
    return columns;
  }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  bool isRowSelected(int row) const override {
    const QModelIndex item = layout().item(row, 0);
    return item.isValid() && view()->selectionModel() && view()->selectionModel()->isRowSelected(item.row(), item.parent());
  }
  bool isColumnSelected(int column) const override {
    const QModelIndex item = layout().item(0, column);
    return item.isValid() && view()->selectionModel() && view()->selectionModel()->isColumnSelected(item.column(), item.parent());
  }
  bool selectRow(int row) override { return select(layout().item(row, 0), QItemSelectionModel::Rows | QItemSelectionModel::Select); }
  bool selectColumn(int column) override {
    return select(layout().item(0, column), QItemSelectionModel::Columns | QItemSelectionModel::Select);
  }
  bool unselectRow(int row) override { return select(layout().item(row, 0), QItemSelectionModel::Rows | QItemSelectionModel::Deselect); }
  bool unselectColumn(int column) override {
    return select(layout().item(0, column), QItemSelectionModel::Columns | QItemSelectionModel::Deselect);
  }

  // The rows changed: every part is made again when next asked for.
  void modelChange(QAccessibleTableModelChangeEvent*) override { parts_.forget(); }

 private:
  QAccessibleInterface* partAt(const Layout& l, int number) const {
    if (number < 0 || number >= l.parts()) return nullptr;
    const int width = l.columns() + l.headingColumns();
    const int row = number / width - l.headingRows();
    const int column = number % width - l.headingColumns();
    if (row < 0 || column < 0) {
      // A heading: of its column in the top row, of its row in the first
      // column; the corner where they meet is a heading of nothing.
      const Qt::Orientation across = row < 0 ? Qt::Horizontal : Qt::Vertical;
      const int section = row < 0 && column < 0 ? -1 : row < 0 ? column : row;
      return parts_.at(
          number,
          [across, section](QAccessibleInterface* kept) {
            auto* heading = dynamic_cast<HeadingPart*>(kept);
            return heading && heading->across() == across && heading->section() == section;
          },
          [this, across, section] { return new HeadingPart(view(), across, section); });
    }
    const QModelIndex item = l.item(row, column);
    if (!item.isValid()) return nullptr;
    return parts_.at(
        number,
        [item](QAccessibleInterface* kept) {
          auto* part = dynamic_cast<ItemPart*>(kept);
          return part && part->index() == item;
        },
        [this, item] { return new ItemPart(view(), shape_, item); });
  }

  bool select(const QModelIndex& item, QItemSelectionModel::SelectionFlags how) {
    QItemSelectionModel* selection = view()->selectionModel();
    if (!item.isValid() || !selection || view()->selectionMode() == QAbstractItemView::NoSelection) return false;
    if (view()->selectionMode() == QAbstractItemView::SingleSelection && how.testFlag(QItemSelectionModel::Select))
      how |= QItemSelectionModel::Clear;
    selection->select(item, how);
    return true;
  }

  Shape shape_;
  mutable AccessibleChildren parts_;
};

AccessibleItemView* viewOf(const QAbstractItemView* view) {
  return dynamic_cast<AccessibleItemView*>(QAccessible::queryAccessibleInterface(const_cast<QAbstractItemView*>(view)));
}

QList<QAccessibleInterface*> ItemPart::columnHeaderCells() const {
  AccessibleItemView* owner = isValid() ? viewOf(owner_) : nullptr;
  QAccessibleInterface* heading = owner ? owner->headingPart(Qt::Horizontal, index_.column()) : nullptr;
  return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> ItemPart::rowHeaderCells() const {
  AccessibleItemView* owner = isValid() && shape_ == Shape::Grid ? viewOf(owner_) : nullptr;
  QAccessibleInterface* heading = owner ? owner->headingPart(Qt::Vertical, index_.row()) : nullptr;
  return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* itemViewFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  // Asked for each class from the most derived up: answer at the first.
  if (auto* tree = qobject_cast<QTreeView*>(object)) return new AccessibleItemView(tree, Shape::Tree);
  if (auto* grid = qobject_cast<QTableView*>(object)) return new AccessibleItemView(grid, Shape::Grid);
  if (auto* list = qobject_cast<QListView*>(object)) return new AccessibleItemView(list, Shape::List);
  return nullptr;
}

}  // namespace

void installAccessibleItemViews() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(itemViewFactory);
  installAccessibleTabBars();
}

}  // namespace orvalis::ui
