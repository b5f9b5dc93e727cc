// Lists, trees and grids read part by part: each row or cell with its text,
// its headings and its state, the current one focused only while its view
// has the keyboard, and each change to what a part says told once.
#include "shell/ui/AccessibleItemViews.h"

#include "shell/ui/AccessibleChildren.h"
#include "shell/ui/AccessibleReadOnlyText.h"
#include "shell/ui/AccessibleTabBar.h"
#include "shell/ui/RefusedKeys.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace orvalis::ui {
namespace {

enum class Shape { List, Grid, Tree };

// A tree's rows as it shows them, its open branches unfolded in order, kept
// until the tree or its model changes: a reader asks for every row in turn,
// and walking the tree for each would cost the rows' count squared.
class ShownTreeRows {
 public:
  explicit ShownTreeRows(QTreeView* tree) : tree_(tree) {}
  ~ShownTreeRows() { forgetWatches(); }
  ShownTreeRows(const ShownTreeRows&) = delete;
  ShownTreeRows& operator=(const ShownTreeRows&) = delete;

  const std::vector<QModelIndex>& rows() {
    refresh();
    return rows_;
  }
  void markStale() { stale_ = true; }
  // The row a tree row's first cell stands at, or -1.
  int rowOf(const QModelIndex& first) {
    refresh();
    const auto at = places_.constFind(first);
    return at == places_.cend() ? -1 : *at;
  }

 private:
  void refresh() {
    if (!tree_) return;
    if (model_ != tree_->model()) watch();
    if (!stale_ && root_ == tree_->rootIndex()) return;
    rows_.clear();
    places_.clear();
    root_ = tree_->rootIndex();
    if (model_) collect(root_);
    stale_ = false;
  }

  void collect(const QModelIndex& parent) {
    for (int r = 0; r < model_->rowCount(parent); ++r) {
      if (tree_->isRowHidden(r, parent)) continue;
      const QModelIndex row = model_->index(r, 0, parent);
      places_.insert(row, static_cast<int>(rows_.size()));
      rows_.push_back(row);
      if (tree_->isExpanded(row)) collect(row);
    }
  }

  // Rows opened, closed, added, taken away or moved make the rows stale.
  void watch() {
    forgetWatches();
    model_ = tree_->model();
    stale_ = true;
    const auto stale = [this] { stale_ = true; };
    watches_ << QObject::connect(tree_, &QTreeView::expanded, tree_, stale)
             << QObject::connect(tree_, &QTreeView::collapsed, tree_, stale);
    if (!model_) return;
    const QAbstractItemModel* model = model_;
    watches_ << QObject::connect(model, &QAbstractItemModel::rowsInserted, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::rowsRemoved, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::rowsMoved, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::layoutChanged, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, tree_, stale)
             << QObject::connect(model, &QAbstractItemModel::modelReset, tree_, stale);
  }

  void forgetWatches() {
    for (const QMetaObject::Connection& watch : std::as_const(watches_)) QObject::disconnect(watch);
    watches_.clear();
  }

  QPointer<QTreeView> tree_;
  QPointer<QAbstractItemModel> model_;
  bool stale_ = true;
  QPersistentModelIndex root_;
  std::vector<QModelIndex> rows_;
  QHash<QModelIndex, int> places_;
  QList<QMetaObject::Connection> watches_;
};

// How a view numbers its parts for a reader. The views themselves tell the
// reader of a part by its number (the focus moving to the current row), so
// the numbering is theirs: in grids and trees a row of column headings first
// (there even while hidden), in grids a column of row headings first, then
// row after row, as many columns a row as the model's top level has; a
// tree's rows are the rows it shows.
class Layout {
 public:
  Layout(const QAbstractItemView* view, Shape shape, ShownTreeRows* treeRows)
      : view_(view), shape_(shape), treeRows_(treeRows) {}

  int headingRows() const { return shape_ == Shape::List ? 0 : 1; }
  int headingColumns() const { return shape_ == Shape::Grid ? 1 : 0; }

  int rows() const {
    if (!view_->model()) return 0;
    if (shape_ == Shape::Tree) return static_cast<int>(treeRows_->rows().size());
    return view_->model()->rowCount(view_->rootIndex());
  }
  int columns() const {
    if (!view_->model()) return 0;
    if (shape_ == Shape::List) return 1;
    return view_->model()->columnCount();
  }
  int parts() const { return (rows() + headingRows()) * (columns() + headingColumns()); }

  // The item at a row and column of values (headings not counted).
  QModelIndex item(int row, int column) const {
    if (!view_->model() || row < 0 || column < 0 || row >= rows() || column >= columns()) return {};
    if (shape_ == Shape::Tree) return treeRows_->rows()[static_cast<size_t>(row)].siblingAtColumn(column);
    if (shape_ == Shape::List) return view_->model()->index(row, static_cast<const QListView*>(view_)->modelColumn(), view_->rootIndex());
    return view_->model()->index(row, column, view_->rootIndex());
  }

  // The row and column of values an item stands at, {-1, -1} where none.
  std::pair<int, int> placeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != view_->model()) return {-1, -1};
    if (shape_ == Shape::List) return index.parent() == view_->rootIndex() ? std::pair{index.row(), 0} : std::pair{-1, -1};
    if (shape_ == Shape::Grid) return index.parent() == view_->rootIndex() ? std::pair{index.row(), index.column()} : std::pair{-1, -1};
    const int row = treeRows_->rowOf(index.siblingAtColumn(0));
    return row < 0 ? std::pair{-1, -1} : std::pair{row, index.column()};
  }

  // A part's number from its place among all parts, headings counted.
  int part(int row, int column) const { return row * (columns() + headingColumns()) + column; }
  int partOfItem(const QModelIndex& index) const {
    const auto [row, column] = placeOf(index);
    return row < 0 ? -1 : part(row + headingRows(), column + headingColumns());
  }

 private:
  const QAbstractItemView* view_;
  Shape shape_;
  ShownTreeRows* treeRows_;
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
    return onScreen(header, across_ == Qt::Horizontal ? QRect(at, 0, size, header->height()) : QRect(0, at, header->width(), size));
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

constexpr const char* kCellsEar = "orvalisCellsEar";

// The changes to cells, told at the end of the pass of the event loop that
// made them, or before a focus is told, whichever comes first.
void tellChangesSoon(QAbstractItemView* view);
// Whether what the reader was last told as the focus still stands, looked
// at once the work of this pass (and what it queued) is done.
void checkFocusTold();

// A row of a list or tree, or a cell of a grid: its text, where it stands,
// and its state, focused only while the view has the keyboard. Its value is
// read as its text too; what it said when a reader last had it (made for
// the reader, or told since) is kept, so that a change is told once.
class ItemPart : public AccessiblePartOf<QAbstractItemView>,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface,
                 public AccessibleReadOnlyText {
 public:
  ItemPart(QAbstractItemView* view, Shape shape, const QModelIndex& index)
      : AccessiblePartOf(view), shape_(shape), index_(index), told_(said()) {}

  QModelIndex index() const { return index_; }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
  }

  // Tells a reader what the part says differently from what it was last
  // told: its name, its value (as text) and its description, each once.
  void tellChanges() {
    if (!isValid()) return;
    const Said now = said();
    const Said before = std::exchange(told_, now);
    if (now.name != before.name) {
      QAccessibleEvent renamed(this, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&renamed);
    }
    if (now.value != before.value) {
      QAccessibleTextUpdateEvent retyped(this, 0, before.value, now.value);
      QAccessible::updateAccessibility(&retyped);
    }
    if (now.description != before.description) {
      QAccessibleEvent redescribed(this, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&redescribed);
    }
  }

  bool isValid() const override { return owner_ && owner_->model() && index_.isValid(); }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) {
      // A cell saying its own place with its value names itself so.
      const QString name = index_.data(Qt::AccessibleTextRole).toString();
      return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    if (t == QAccessible::Description) {
      // The current cell reads what the grid says of a key refused there
      // while the words hold: a reader is on the cell, not on the grid.
      QString own;
      if (shape_ == Shape::Grid && owner_->currentIndex() == index_) own = refusedKeyWords(owner_);
      if (own.isEmpty()) own = index_.data(Qt::AccessibleDescriptionRole).toString();
      const QString ear = cellsEar(owner_);
      if (ear.isEmpty()) return own;
      return own.isEmpty() ? ear : own + " (" + ear + ")";
    }
    return {};
  }

  // Its value as a reader reads text: what the cell shows, never its place.
  QString readOnlyText() const override { return shown(); }
  QRect readOnlyTextRect() const override { return rect(); }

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
    // A tick is read where the item shows one (the item kinds allow the
    // person to tick every item, most of which show none).
    if (const QVariant tick = index_.data(Qt::CheckStateRole); tick.isValid()) {
      s.checkable = flags.testFlag(Qt::ItemIsUserCheckable);
      s.checked = tick.value<Qt::CheckState>() == Qt::Checked;
      s.checkStateMixed = tick.value<Qt::CheckState>() == Qt::PartiallyChecked;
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
    if (tickable()) names << toggleAction();
    return names;
  }
  void doAction(const QString& action) override {
    if (!isValid()) return;
    if (action == setFocusAction()) {
      owner_->setFocus(Qt::OtherFocusReason);
      owner_->setCurrentIndex(index_);
    } else if (action == toggleAction() && tickable()) {
      const bool ticked = index_.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
      owner_->model()->setData(index_, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  struct Said {
    QString name, value, description;
  };
  QString shown() const { return isValid() ? index_.data(Qt::DisplayRole).toString() : QString(); }
  Said said() const {
    if (!isValid()) return {};
    return {text(QAccessible::Name), shown(), text(QAccessible::Description)};
  }
  std::pair<int, int> place() const;
  bool tickable() const {
    return isValid() && index_.flags().testFlag(Qt::ItemIsUserCheckable) && index_.data(Qt::CheckStateRole).isValid();
  }
  int spanOf(bool down) const {
    auto* grid = qobject_cast<const QTableView*>(owner_.data());
    if (!grid || !isValid()) return 1;
    return std::max(1, down ? grid->rowSpan(index_.row(), index_.column()) : grid->columnSpan(index_.row(), index_.column()));
  }

  Shape shape_;
  QPersistentModelIndex index_;
  Said told_;
};

// The view: its parts numbered as the view numbers them, its current part
// the focused one while it has the keyboard.
class AccessibleItemView : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  AccessibleItemView(QAbstractItemView* view, Shape shape)
      : QAccessibleWidget(view, shape == Shape::List   ? QAccessible::List
                                : shape == Shape::Tree ? QAccessible::Tree
                                                       : QAccessible::Table),
        shape_(shape),
        treeRows_(shape == Shape::Tree ? std::make_unique<ShownTreeRows>(static_cast<QTreeView*>(view)) : nullptr) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(object()); }
  Layout layout() const { return Layout(view(), shape_, treeRows_.get()); }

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
    if (!view()->selectionModel()) return rows;
    const Layout l = layout();
    for (const QModelIndex& index : view()->selectionModel()->selectedRows())
      if (const int row = l.placeOf(index).first; row >= 0) rows << row;
    std::sort(rows.begin(), rows.end());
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

  // The rows changed: every part is made again when next asked for. A
  // value changed moves nothing: the parts stay, the reader's hold on the
  // focused one too, and what changed is told once the pass of the event
  // loop that changed it ends: a run writing a whole grid cell by cell is
  // told once, with each cell's last value. (Called twice for a change the
  // program hands on to the bridge; see tellOnlyWhereTheKeyboardIs.)
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
      parts_.forget();
      // Rows made again under the keyboard: the reader is told where it is
      // now, once the rebuild is done.
      if (view()->hasFocus()) checkFocusTold();
      return;
    }
    tellChangesSoon(view());
  }

  // Tells a reader what each part it may hold says differently now.
  void tellChanges() {
    for (QAccessibleInterface* part : parts_.kept())
      if (auto* item = dynamic_cast<ItemPart*>(part)) item->tellChanges();
  }

  // Something of the view was told to the reader: a tree's rows are read
  // afresh, whatever changed them (a row hidden, a branch opened while the
  // tree's signals were blocked, a new root), before the reader asks again.
  void told() {
    if (treeRows_) treeRows_->markStale();
  }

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
  std::unique_ptr<ShownTreeRows> treeRows_;
  mutable AccessibleChildren parts_;
};

AccessibleItemView* viewOf(const QAbstractItemView* view) {
  return dynamic_cast<AccessibleItemView*>(QAccessible::queryAccessibleInterface(const_cast<QAbstractItemView*>(view)));
}

std::pair<int, int> ItemPart::place() const {
  AccessibleItemView* owner = isValid() ? viewOf(owner_) : nullptr;
  return owner ? owner->layout().placeOf(index_) : std::pair{-1, -1};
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

// ---- changes told before the focus --------------------------------------

// The views whose cells changed in this pass, to be told.
std::vector<QPointer<QAbstractItemView>>& viewsToTell() {
  static std::vector<QPointer<QAbstractItemView>> views;
  return views;
}

void tellPendingChanges() {
  std::vector<QPointer<QAbstractItemView>> views;
  views.swap(viewsToTell());
  for (const QPointer<QAbstractItemView>& view : views)
    if (AccessibleItemView* parts = view ? viewOf(view) : nullptr) parts->tellChanges();
}

void tellChangesSoon(QAbstractItemView* view) {
  std::vector<QPointer<QAbstractItemView>>& views = viewsToTell();
  if (std::find(views.begin(), views.end(), view) != views.end()) return;
  views.emplace_back(view);
  if (views.size() == 1) QMetaObject::invokeMethod(qApp, tellPendingChanges, Qt::QueuedConnection);
}

// What the reader was last told as the focus: the part or control, and its
// words (name, description, value) as they were told.
struct FocusTold {
  QAccessible::Id part = 0;
  QPointer<QObject> control;
  QString words;
};
FocusTold& focusTold() {
  static FocusTold told;
  return told;
}

QString wordsOf(QAccessibleInterface* part) {
  if (!part || !part->isValid()) return {};
  QString words = part->text(QAccessible::Name) + '\x1f' + part->text(QAccessible::Description) + '\x1f' +
                  part->text(QAccessible::Value);
  if (QAccessibleTextInterface* text = part->textInterface()) words += '\x1f' + text->text(0, text->characterCount());
  return words;
}

// Set while the focus is told again: that telling is looked at no further
// (a value a live run changes pass after pass is no command's).
bool tellingAgain = false;

void rememberFocusTold(QAccessibleEvent* event) {
  QAccessibleInterface* part = event->accessibleInterface();
  FocusTold& told = focusTold();
  told.part = part ? QAccessible::uniqueId(part) : 0;
  told.control = event->object();
  told.words = wordsOf(part);
  // What the same pass changes after the focus landed is told with it.
  if (!tellingAgain) checkFocusTold();
}

// The part the keyboard is on: a view's current part, or the control; none
// while a menu has the keyboard (it tells of its own entries).
QAccessibleInterface* focusNow(QWidget* focus) {
  if (!focus || !focus->isVisible() || qobject_cast<QMenu*>(focus) || qobject_cast<QMenuBar*>(focus)) return nullptr;
  if (auto* view = qobject_cast<QAbstractItemView*>(focus))
    if (AccessibleItemView* parts = viewOf(view))
      if (QAccessibleInterface* current = parts->itemPart(view->currentIndex())) return current;
  return QAccessible::queryAccessibleInterface(focus);
}

// The focus is told again where what the reader heard with it no longer
// stands: the part it was told of now says other words (a command changed
// the value or the ear the focus had just landed on), or a view's rows were
// made again under the keyboard.
void tellFocusAgainWhereStale() {
  tellPendingChanges();
  QWidget* focus = QApplication::focusWidget();
  QAccessibleInterface* now = focusNow(focus);
  const FocusTold& told = focusTold();
  if (!now || !told.control) return;
  const bool samePart = QAccessible::uniqueId(now) == told.part;
  const bool viewRebuilt = !samePart && told.control == focus && qobject_cast<QAbstractItemView*>(focus);
  if (!viewRebuilt && !(samePart && wordsOf(now) != told.words)) return;
  QAccessibleEvent again(focus, QAccessible::Focus);
  if (now->object() != focus) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(focus);
    again.setChild(control ? control->indexOfChild(now) : -1);
  }
  tellingAgain = true;
  QAccessible::updateAccessibility(&again);
  tellingAgain = false;
}

void checkFocusTold() {
  // Twice round the loop: after what this pass queued (a window shown
  // again once the command is done) has run too.
  static bool asked = false;
  if (asked) return;
  asked = true;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        QMetaObject::invokeMethod(
            qApp,
            [] {
              asked = false;
              tellFocusAgainWhereStale();
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

// Commands given from a menu, a tool bar or by their keys: what they change
// where the keyboard is, the reader is told with the focus again.
class CommandWatch : public QObject {
 public:
  using QObject::QObject;

  void watch(QAction* action) { connect(action, &QAction::triggered, this, &CommandWatch::given, Qt::UniqueConnection); }
  void given() { checkFocusTold(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ActionAdded) {
      watch(static_cast<QActionEvent*>(event)->action());
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool commandKey = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                              (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) ||
                              key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      if (commandKey) checkFocusTold();
    }
    return false;
  }
};

// What the program tells the accessibility bus goes on to whoever took it
// before (nobody: the desktop's bridge).
QAccessible::UpdateHandler handedOn = nullptr;
// The event being handed on to that handler, so that a handler that hands
// it back is not handed it again.
const QAccessibleEvent* handingOn = nullptr;

// Whether a name change is one: a control named again by the name it has
// (a curve's box named anew at every pass of a live run, a caption given
// again) tells a reader nothing, and a reader told of it reads it again for
// nothing. The name each part was last told by is kept by its number.
bool renamed(QAccessibleEvent* event) {
  static QHash<QAccessible::Id, QString> told;
  static qsizetype keptAtLastSweep = 64;
  QAccessibleInterface* part = event->accessibleInterface();
  if (!part || !part->isValid()) return true;
  const QAccessible::Id id = QAccessible::uniqueId(part);
  const QString name = part->text(QAccessible::Name);
  const auto at = told.constFind(id);
  if (at != told.cend() && *at == name) return false;
  told.insert(id, name);
  // The names of parts gone from the registry are let go now and then.
  if (told.size() > 2 * keptAtLastSweep) {
    for (auto it = told.begin(); it != told.end();)
      it = QAccessible::accessibleInterface(it.key()) ? std::next(it) : told.erase(it);
    keptAtLastSweep = std::max<qsizetype>(64, told.size());
  }
  return true;
}

// A grid tells the reader the focus went to its current cell whenever the
// current cell moves, even when the program moves it while the keyboard is in
// another field (lists, trees and tab strips ask first): the reader would
// say the person is in the grid. Such a move is not told.
//
// And the keyboard arriving in a grid (Tab, Ctrl+Tab to its page) is told as
// the view itself taking the focus, after whatever cell the arrival made
// current: a reader said "Left Ear, table" and the cell with its headings
// and value only after an arrow key. The view's own focus is told as its
// current cell's (row, tree row), where it has one.
void tellOnlyWhereTheKeyboardIs(QAccessibleEvent* event) {
  if (event->type() == QAccessible::NameChanged && handingOn != event && !renamed(event)) return;
  if (auto* view = qobject_cast<QAbstractItemView*>(event->object())) {
    if (event->type() == QAccessible::Focus && event->child() >= 0 && !view->hasFocus()) return;
    AccessibleItemView* parts = viewOf(view);
    if (parts) parts->told();
    if (event->type() == QAccessible::Focus && event->child() < 0 && view->hasFocus() && parts) {
      if (QAccessibleInterface* current = parts->itemPart(view->currentIndex())) {
        QAccessibleEvent toCell(view, QAccessible::Focus);
        toCell.setChild(parts->indexOfChild(current));
        tellOnlyWhereTheKeyboardIs(&toCell);
        return;
      }
    }
  }
  // A change made before the focus landed is told before it.
  const bool focus = event->type() == QAccessible::Focus && handingOn != event;
  if (focus) tellPendingChanges();
  if (handedOn && handingOn != event) {
    handingOn = event;
    handedOn(event);
    handingOn = nullptr;
  } else {
    // The bridge takes what no handler takes. The toolkit tells a grid of a
    // change of its rows again on the way (its parts are let go twice: no
    // harm), then hands the event to the bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tellOnlyWhereTheKeyboardIs);
  }
  if (focus) rememberFocusTold(event);
}

}  // namespace

void tellChangedCells(QAbstractItemView* view) {
  if (!view || (!QAccessible::isActive() && !handedOn)) return;
  if (AccessibleItemView* parts = viewOf(view)) parts->tellChanges();
}

void setCellsEar(QAbstractItemView* view, const QString& ear) {
  if (!view || view->property(kCellsEar).toString() == ear) return;
  view->setProperty(kCellsEar, ear);
  tellChangedCells(view);
}

QString cellsEar(const QAbstractItemView* view) { return view ? view->property(kCellsEar).toString() : QString(); }

void installAccessibleItemViews() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    QAccessible::installFactory(itemViewFactory);
    installAccessibleTabBars();
    if (qApp) {
      auto* commands = new CommandWatch(qApp);
      for (QWidget* w : QApplication::allWidgets())
        for (QAction* action : w->actions()) commands->watch(action);
      qApp->installEventFilter(commands);
    }
  }
  const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(tellOnlyWhereTheKeyboardIs);
  if (before != tellOnlyWhereTheKeyboardIs) handedOn = before;
}

}  // namespace orvalis::ui
