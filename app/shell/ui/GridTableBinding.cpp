// A QTableWidget that shows a grid model.
#include "shell/ui/GridTableBinding.h"
#include "shell/ui/RefusedKeys.h"

#include <QApplication>
#include <QBrush>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <tuple>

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

// The text of a hidden header's section, which a screen reader reads as
// the heading of the cells under or beside it.
void setHeaderText(QTableWidget* table, Qt::Orientation orientation, int section, const QString& text) {
  const bool across = orientation == Qt::Horizontal;
  QTableWidgetItem* item = across ? table->horizontalHeaderItem(section) : table->verticalHeaderItem(section);
  if (!item) {
    across ? table->setHorizontalHeaderItem(section, new QTableWidgetItem(text))
           : table->setVerticalHeaderItem(section, new QTableWidgetItem(text));
    return;
  }
  if (item->text() != text) item->setText(text);
}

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
          [this](int row, int col, int, int previousCol) { takeCurrentCell(row, col, col < previousCol); });
  // A column hidden or given no width while the person is in the grid (a
  // view turned from real ear to coupler) takes the current cell with it
  // once the window has laid out every column.
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int width) {
    if (width == 0) QMetaObject::invokeMethod(this, [this] { leaveHiddenColumn(); }, Qt::QueuedConnection);
  });
  connect(table_, &QTableWidget::itemSelectionChanged, this, &GridTableBinding::takeSelection);
  table_->installEventFilter(this);
  refresh();
}

GridTableBinding::~GridTableBinding() { unbind(); }

void GridTableBinding::unbind() {
  if (model_) model_->removeObserver(this);
  headings_.reset();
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

void GridTableBinding::setColumnTitlesFrom(const GridModel* above) {
  titlesFrom_ = above;
  readHeadings();
  showHeadings();
}

void GridTableBinding::setOutsideHeadings(OutsideHeadings outside) {
  if (outside.columns == outside_.columns && outside.rows == outside_.rows) return;
  outside_ = std::move(outside);
  readHeadings();
  showHeadings();
}

void GridTableBinding::readHeadings() {
  if (!model_) return;
  OutsideHeadings outside = outside_;
  if (titlesFrom_) {
    // The titles of the grid above stand over this one's columns.
    const GridHeadings above(*titlesFrom_);
    outside.columns.resize(static_cast<std::size_t>(model_->cols()));
    for (int c = 0; c < model_->cols(); ++c)
      if (outside.columns[static_cast<std::size_t>(c)].empty())
        outside.columns[static_cast<std::size_t>(c)] = above.columnTitle(c);
  }
  headings_ = std::make_unique<GridHeadings>(*model_, std::move(outside));
}

void GridTableBinding::setShowsAllCells(bool whole) {
  showsAllCells_ = whole;
  if (whole) showAllCells(table_);
}

void GridTableBinding::setHeadingsFitted(bool fitted, bool mergeFirstRow) {
  headingsFitted_ = fitted;
  mergeFirstRow_ = mergeFirstRow;
  fitToTexts();
}

void GridTableBinding::setColumnsFitCells(bool fit) {
  columnsFitCells_ = fit;
  fitToTexts();
}

void GridTableBinding::fitToTexts() {
  if (!model_) return;
  if (headingsFitted_) {
    if (mergeFirstRow_ && model_->fixedRows() > 0) {
      table_->clearSpans();
      for (int c = model_->fixedCols(); c < model_->cols();) {
        int end = c;
        while (end + 1 < model_->cols() && !model_->textMatrix(0, c).empty() &&
               model_->textMatrix(0, end + 1) == model_->textMatrix(0, c))
          ++end;
        if (end > c) table_->setSpan(0, c, 1, end - c + 1);
        c = end + 1;
      }
    }
    fitHeadingCells(table_, model_->fixedRows());
  }
  if (columnsFitCells_) {
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const QFontMetrics metrics(table_->font());
    for (int c = 0; c < table_->columnCount(); ++c) {
      if (table_->isColumnHidden(c) || table_->columnWidth(c) == 0) continue;
      int widest = 0;
      for (int r = model_->fixedRows(); r < table_->rowCount(); ++r)
        if (const QTableWidgetItem* item = table_->item(r, c))
          widest = std::max(widest, metrics.horizontalAdvance(item->text().trimmed()) + 2 * margin + 6);
      if (widest > table_->columnWidth(c)) table_->setColumnWidth(c, widest);
    }
  }
  if (showsAllCells_) showAllCells(table_);
}

void GridTableBinding::refresh() {
  if (!model_) return;
  {
    Updating guard(updating_);
    table_->setRowCount(model_->rows());
    table_->setColumnCount(model_->cols());
    readHeadings();
    for (int r = 0; r < model_->rows(); ++r)
      for (int c = 0; c < model_->cols(); ++c) showCell(r, c);
    showHeadings();
  }
  // Outside the guard: a grid reshaped by the program (a loader sizing it
  // for its curves) keeps its view where it was, as any move of the
  // program's does; inside it the move read as the person's, and the grid
  // opened scrolled to the last cell the loader wrote.
  showSelection();
  fitToTexts();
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
  if (!fixed && editable_ && !(headings_ && headings_->standsForNoPlace(row, col))) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (fixed)
    item->setBackground(table_->palette().button());
  else
    showOutsideMark(item, row, col);
}

void GridTableBinding::setCellFields(CellField fields) {
  installRefusedNumberFocus();
  cellFields_ = std::move(fields);
  refresh();
}

void GridTableBinding::showOutsideMark(QTableWidgetItem* item, int row, int col) {
  std::string words;
  // Every value outside its field is marked, whoever put it there (typed,
  // copied, opened from a stored test, received): each is refused alike.
  if (cellFields_) {
    if (const std::optional<NumberField> field = cellFields_(row, col)) {
      // The value the person is still typing in the current cell stands
      // while more digits can bring it into the field; once left, it has
      // ended, as has every value the program put there.
      const bool typing = table_->hasFocus() && row == model_->row() && col == model_->col() &&
                          model_->typedByPerson(row, col);
      words = outsideWords(model_->textMatrix(row, col), *field, !typing);
    }
  }
  const QVariant said = words.empty() ? QVariant() : QVariant(QString::fromStdString(words));
  item->setData(Qt::BackgroundRole, words.empty() ? QVariant() : QVariant(QBrush(outsideValueTint())));
  item->setData(Qt::ForegroundRole, words.empty() ? QVariant() : QVariant(QBrush(Qt::black)));
  if (item->data(Qt::ToolTipRole) != said) item->setData(Qt::ToolTipRole, said);
  if (item->data(Qt::AccessibleDescriptionRole) != said) item->setData(Qt::AccessibleDescriptionRole, said);
}

void GridTableBinding::showHeadings() {
  if (!model_ || !headings_) return;
  Updating guard(updating_);
  sharedColumns_.assign(static_cast<std::size_t>(model_->cols()), std::nullopt);
  for (int c = 0; c < model_->cols(); ++c) {
    sharedColumns_[static_cast<std::size_t>(c)] = headings_->sharedColumnHeading(c);
    // A header the window shows with captions of its own keeps them.
    if (table_->horizontalHeader()->isHidden())
      setHeaderText(table_, Qt::Horizontal, c,
                    QString::fromStdString(sharedColumns_[static_cast<std::size_t>(c)].value_or(std::string())));
  }
  for (int r = 0; r < model_->rows(); ++r) showRowHeading(r);
}

void GridTableBinding::showRowHeading(int row) {
  if (!model_ || !headings_ || !table_->verticalHeader()->isHidden()) return;
  if (row < 0 || row >= model_->rows() || row >= table_->rowCount()) return;
  Updating guard(updating_);
  const std::optional<std::string> shared = headings_->sharedRowHeading(row);
  setHeaderText(table_, Qt::Vertical, row, QString::fromStdString(shared.value_or(std::string())));
  for (int c = model_->fixedCols(); c < model_->cols() && c < table_->columnCount(); ++c) {
    showCellName(row, c, shared.has_value());
    QTableWidgetItem* item = table_->item(row, c);
    if (item && editable_ && row >= model_->fixedRows()) {
      const bool typed = !headings_->standsForNoPlace(row, c);
      if (item->flags().testFlag(Qt::ItemIsEditable) != typed) item->setFlags(item->flags() ^ Qt::ItemIsEditable);
    }
  }
}

void GridTableBinding::showCellName(int row, int col, bool rowShared) {
  QTableWidgetItem* item = table_->item(row, col);
  if (!item || !headings_) return;
  // The curves of a row standing at different frequencies, the row's header
  // says none of them: each cell says its own with its value; so too the
  // values of a column whose rows of frequencies above differ.
  QStringList place;
  const bool columnShared = col < static_cast<int>(sharedColumns_.size()) && sharedColumns_[static_cast<std::size_t>(col)];
  if (!columnShared) place << QString::fromStdString(headings_->columnHeading(row, col));
  if (!rowShared) place << QString::fromStdString(headings_->rowHeading(row, col));
  place.removeAll(QString());
  QString name;
  if (!place.isEmpty()) name = item->text().isEmpty() ? place.join(", ") : place.join(", ") + ", " + item->text();
  if (item->data(Qt::AccessibleTextRole).toString() != name)
    item->setData(Qt::AccessibleTextRole, name.isEmpty() ? QVariant() : QVariant(name));
}

void GridTableBinding::showSelection() {
  if (!model_ || model_->rows() == 0 || model_->cols() == 0) return;
  const bool fromTheTable = updating_;  // the person moved; the view follows them
  Updating guard(updating_);
  // The program moving the model's current cell (a loader filling the grid)
  // leaves the view where it was: a grid opens on its headings and first
  // column, not scrolled to the last cell written.
  const int across = table_->horizontalScrollBar()->value();
  const int down = table_->verticalScrollBar()->value();
  // Nor later: a grid on a hidden page would scroll to its current cell
  // when the page is shown.
  const bool autoScroll = table_->hasAutoScroll();
  if (!fromTheTable) table_->setAutoScroll(false);
  table_->setCurrentCell(model_->row(), model_->col(), QItemSelectionModel::NoUpdate);
  table_->setAutoScroll(autoScroll);
  table_->clearSelection();
  // A selection of the current cell alone is where the program left the
  // grid, not something a person chose: it is not painted as chosen (a
  // filled cell in every grid of a window reads as a choice) until the
  // person works in the grid.
  const bool currentCellAlone = model_->selectionTop() == model_->selectionBottom() &&
                                model_->selectionLeft() == model_->selectionRight() &&
                                model_->selectionTop() == model_->row() && model_->selectionLeft() == model_->col();
  if (!currentCellAlone || table_->hasFocus())
    table_->setRangeSelected(QTableWidgetSelectionRange(model_->selectionTop(), model_->selectionLeft(),
                                                        model_->selectionBottom(), model_->selectionRight()),
                             true);
  if (fromTheTable) return;
  table_->horizontalScrollBar()->setValue(across);
  table_->verticalScrollBar()->setValue(down);
}

void GridTableBinding::gridShapeChanged(const GridModel&) { refresh(); }
void GridTableBinding::gridCellChanged(const GridModel&, int row, int col) {
  showCell(row, col);
  if (row < model_->fixedRows() || (headings_ && headings_->isPlaceRow(row))) {
    // A heading changed, or a frequency over the values below it.
    readHeadings();
    showHeadings();
  } else {
    showRowHeading(row);
  }
  if (headingsFitted_ && row < model_->fixedRows()) {
    fitToTexts();
    return;
  }
  if (columnsFitCells_ && row >= model_->fixedRows() && !table_->isColumnHidden(col) && table_->columnWidth(col) > 0) {
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int need =
        QFontMetrics(table_->font()).horizontalAdvance(QString::fromStdString(model_->textMatrix(row, col)).trimmed()) +
        2 * margin + 6;
    if (need > table_->columnWidth(col)) table_->setColumnWidth(col, need);
  }
  if (showsAllCells_) showAllCells(table_);
}
void GridTableBinding::gridCurrentCellChanged(const GridModel&) {
  // The value in the cell left has ended: its mark is drawn as such.
  if (cellFields_) {
    const auto [r, c] = markedCurrent_;
    markedCurrent_ = {model_->row(), model_->col()};
    if (r >= 0 && r < model_->rows() && c < model_->cols() && table_->item(r, c)) showCell(r, c);
  }
  // A move the window makes for a key the person pressed in the grid (Enter
  // moving down after a value) is the person's; any other move of the
  // program's leaves the current cell where the program wants it.
  if (!updating_ && !arriving_) personMoved_ = table_->hasFocus();
  showSelection();
}
void GridTableBinding::gridSelectionChanged(const GridModel&) { showSelection(); }

void GridTableBinding::takeEdit(QTableWidgetItem* item) {
  if (updating_ || !model_ || !item) return;
  workedSinceFocus_ = true;
  Updating guard(updating_);
  model_->setTextMatrix(item->row(), item->column(), item->text().toStdString());
}

bool GridTableBinding::columnShown(int col) const {
  if (col < 0 || col >= table_->columnCount()) return true;
  return !table_->isColumnHidden(col) && table_->columnWidth(col) > 0;
}

bool GridTableBinding::rowShown(int row) const {
  if (row < 0 || row >= table_->rowCount()) return true;
  return !table_->isRowHidden(row) && table_->rowHeight(row) > 0;
}

namespace {

// The nearest place from `from` within [first, last] that `shown` takes: it
// first, then those after it (before it, `leftFirst`), then the others.
template <class Shown>
int nearestShown(int from, int first, int last, bool leftFirst, Shown shown) {
  if (shown(from)) return from;
  for (int pass = 0; pass < 2; ++pass) {
    const int step = (pass == 0) != leftFirst ? 1 : -1;
    for (int i = from + step; i >= first && i <= last; i += step)
      if (shown(i)) return i;
  }
  return from;
}

}  // namespace

std::pair<int, int> GridTableBinding::shownValueCell(int row, int col, bool leftFirst) const {
  if (!model_ || model_->rows() <= model_->fixedRows() || model_->cols() <= model_->fixedCols()) return {row, col};
  const int r = std::clamp(row, model_->fixedRows(), model_->rows() - 1);
  const int c = std::clamp(col, model_->fixedCols(), model_->cols() - 1);
  return {nearestShown(r, model_->fixedRows(), model_->rows() - 1, false, [this](int i) { return rowShown(i); }),
          nearestShown(c, model_->fixedCols(), model_->cols() - 1, leftFirst && c == col,
                       [this](int i) { return columnShown(i); })};
}

void GridTableBinding::leaveHiddenColumn() {
  if (!model_ || !table_->hasFocus() || columnShown(model_->col())) return;
  const auto [r, c] = shownValueCell(model_->row(), model_->col());
  table_->setCurrentCell(r, c);
}

bool GridTableBinding::tabToNextCell(bool backwards) {
  // A grid with no value cell yet (nothing under its headings) has no cell
  // to go on to: Tab leaves it at once, never walking its headings.
  if (!model_ || model_->rows() <= model_->fixedRows() || model_->cols() <= model_->fixedCols()) return false;
  const auto [row, from] = shownValueCell(model_->row(), model_->col());
  const int step = backwards ? -1 : 1;
  for (int c = from + step; c >= model_->fixedCols() && c < model_->cols(); c += step) {
    if (!columnShown(c)) continue;
    // Moved in the view, as an arrow key moves it: the view follows the
    // cell, and the model takes the person's move.
    table_->setCurrentCell(row, c);
    return true;
  }
  return false;
}

bool tabWithinGrid(QTableWidget* table, bool backwards) {
  auto* binding = table ? table->findChild<GridTableBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  return binding && binding->tabToNextCell(backwards);
}

void GridTableBinding::takeCurrentCell(int row, int col, bool leftward) {
  if (updating_ || !model_ || row < 0 || col < 0 || row >= model_->rows() || col >= model_->cols()) return;
  personMoved_ = true;
  workedSinceFocus_ = true;
  Updating guard(updating_);
  const auto [r, c] = shownValueCell(row, col, leftward);
  model_->setCurrentCell(r, c);
  // The view moves off the heading once the key that moved it has done its
  // work (it sets its own current cell last).
  if (r != row || c != col)
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!model_) return;
          Updating again(updating_);
          table_->setCurrentCell(model_->row(), model_->col());
        },
        Qt::QueuedConnection);
}

bool GridTableBinding::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+A in a grid that takes typed numbers chooses the current cell's
  // value whole, as it chooses a box's text: the grid keeps it from the
  // window's shortcuts, and the table does not choose every cell (which
  // would take the current cell to a heading).
  if (watched == table_ && cellFields_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
    event->accept();
    if (event->type() == QEvent::KeyPress) emit wholeValueChosen();
    return true;
  }
  // In a grid the person types in, a character typed on a cell that takes
  // none (a heading, the spare row) goes nowhere: the table would search
  // its cells for one that starts with it and put the rest of the typing
  // there.
  if (watched == table_ && event->type() == QEvent::KeyPress && editable_ && model_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QTableWidgetItem* item = table_->currentItem();
    const bool character = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character && (!item || !item->flags().testFlag(Qt::ItemIsEditable))) return true;
  }
  // The person arriving in the grid finds the current cell where the
  // program left it, which may be a heading (a loader writing the row
  // labels): it moves off the headings first.
  if (watched == table_ && event->type() == QEvent::FocusIn && model_) {
    // Arriving by Tab or Shift+Tab where the program left the current cell
    // (the last cell a loader wrote, under the last frequency), the person
    // starts at the first value cell, as they start in a new grid.
    // Arriving on the grid's page (Ctrl+Tab, a page chosen from a list) or
    // by a label's key is arriving too. The window taking the keyboard
    // back, a menu closing or a click (which chooses its own cell) finds
    // the person where they were.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool arrives = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                         reason == Qt::OtherFocusReason || reason == Qt::ShortcutFocusReason;
    const auto [r, c] = arrives && !personMoved_ ? shownValueCell(0, 0) : shownValueCell(model_->row(), model_->col());
    if (r != model_->row() || c != model_->col()) {
      Updating arriving(arriving_);
      model_->setCurrentCell(r, c);
      model_->setSelection(r, c, r, c);
    } else {
      // The current cell the grid was left with is painted again, now that
      // the person is here.
      showSelection();
    }
    workedSinceFocus_ = false;
  }
  // Passed through by the keyboard, with no cell moved to, typed into or
  // chosen, the grid is left as the program left it: its current cell is
  // not painted as chosen, in the grey of a grid without the keyboard,
  // where it would read as a choice (or a heading cell) nobody made. The
  // window losing the keyboard as a whole, a menu opening or the cell's
  // editor taking the keys changes nothing: the person is still there.
  // The value in the current cell ends as the person leaves the grid, and
  // stands again for more digits as they come back.
  if (watched == table_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) && model_ &&
      cellFields_ && model_->row() < table_->rowCount() && model_->col() < table_->columnCount())
    showCell(model_->row(), model_->col());
  if (watched == table_ && event->type() == QEvent::FocusOut && model_ && !workedSinceFocus_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    const bool stillHere = next && table_->isAncestorOf(next);
    if (!stillHere && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) showSelection();
  }
  return QObject::eventFilter(watched, event);
}

void fitHeadingCells(QTableWidget* table, int fixedRows) {
  const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
  const QFontMetrics metrics(table->font());
  const int rows = std::min(fixedRows, table->rowCount());
  for (int c = 0; c < table->columnCount(); ++c) {
    if (table->isColumnHidden(c) || table->columnWidth(c) == 0) continue;
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      const QTableWidgetItem* item = table->item(r, c);
      if (!item || table->columnSpan(r, c) > 1) continue;
      for (const QString& word : item->text().split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word) + 2 * margin + 6);
    }
    if (widest > table->columnWidth(c)) table->setColumnWidth(c, widest);
  }
  for (int r = 0; r < rows; ++r) {
    int tallest = 0;
    for (int c = 0; c < table->columnCount(); ++c) {
      const QTableWidgetItem* item = table->item(r, c);
      if (!item || table->isColumnHidden(c) || item->text().isEmpty()) continue;
      int width = 0;
      for (int k = 0; k < table->columnSpan(r, c); ++k) width += table->columnWidth(c + k);
      tallest = std::max(tallest, metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * margin), 10000),
                                                       Qt::TextWordWrap, item->text())
                                          .height() +
                                      2 * margin);
    }
    if (tallest > table->rowHeight(r)) table->setRowHeight(r, tallest);
  }
}

void showAllCells(QTableWidget* table) {
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  int width = 0, height = 0;
  for (int c = 0; c < table->columnCount(); ++c)
    if (!table->isColumnHidden(c)) width += table->columnWidth(c);
  for (int r = 0; r < table->rowCount(); ++r)
    if (!table->isRowHidden(r)) height += table->rowHeight(r);
  if (table->horizontalHeader()->isVisible()) height += table->horizontalHeader()->height();
  if (table->verticalHeader()->isVisible()) width += table->verticalHeader()->width();
  const int frame = 2 * table->frameWidth();
  // As large as its cells and no larger: a grid stretched past its last
  // column shows a blank block that reads as a missing column.
  table->setMinimumSize(width + frame, height + frame);
  table->setMaximumSize(width + frame, height + frame);
  table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GridTableBinding::takeSelection() {
  if (updating_ || !model_) return;
  workedSinceFocus_ = true;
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
  // A range from a heading starts at the first cell off the headings.
  std::tie(row, col) = shownValueCell(row, col);
  std::tie(rowSel, colSel) = shownValueCell(rowSel, colSel);
  Updating guard(updating_);
  model_->setSelection(row, col, rowSel, colSel);
}

}  // namespace orvalis::ui
