#include "office/lists/ui/FrmList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "shell/MessageBox.h"
#include "shell/report/ReportPrinterChoice.h"
#include "office/services/RecordListPrint.h"
#include "office/OfficeState.h"
#include "office/lists/ui/ListWindows.h"
#include "shell/ShellState.h"
#include "shell/ui/CommitWatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowFit.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/report/ReportSavedNotice.h"

namespace orvalis::ui {

// The grid's rows: asked for by the view only for the cells it shows. The
// list reads itself again when another workstation has written to a table
// it shows; the grid then takes its new count once the cells in hand are
// drawn.
class ListGridModel : public QAbstractTableModel {
 public:
  explicit ListGridModel(office::lists::RecordsList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : office::lists::kGridColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const QString text = QString::fromStdString(list_.cellText(index.row(), index.column()));
    if (list_.rowCount() != rows_ && !resetAsked_) {
      resetAsked_ = true;
      QMetaObject::invokeMethod(const_cast<ListGridModel*>(this), [this] { const_cast<ListGridModel*>(this)->reset(); },
                                Qt::QueuedConnection);
    }
    return text;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= office::lists::kGridColumns)
      return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(list_.columns()[static_cast<std::size_t>(section)].caption);
  }
  void reset() {
    beginResetModel();
    rows_ = list_.rowCount();
    resetAsked_ = false;
    endResetModel();
    if (afterReset) afterReset();
  }
  // The window finds its record again once the rows are read again.
  std::function<void()> afterReset;

 private:
  office::lists::RecordsList& list_;
  int rows_ = 0;
  mutable bool resetAsked_ = false;
};

namespace {
// Twips to pixels at the usual 15 twips per pixel.
int pixels(int twips) { return twips / 15; }
int twips(int pixels) { return pixels * 15; }
}  // namespace

FrmList::FrmList(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis - Records List");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(nameControl(new QLabel("Record Lists"), "Dcap", 20));
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* tip, const char* label, auto slot, const char* picture) {
    auto* b = nameControl(new QPushButton(label), name);
    b->setToolTip(tip);
    giveButtonPicture(b, picture);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  button("SSCommand3", "Define criteria to filter the database", "CRITERIA", &FrmList::openCriteria, "search");
  button("SSCommand1", "Open the selected record", "OPEN", &FrmList::openSelection, "open");
  // SORT reads on its button, as CRITERIA, OPEN and PRINT do on theirs.
  sort_ = button("SSCommand35", "Sort the listed records", "SORT", &FrmList::openSort, "sort");
  sortLabel_ = nameControl(new QLabel("SORT", this), "Label2", 75);  // kept by the window, though never shown
  sortLabel_->setVisible(false);
  button("SSCommand2", "Print the record list", "PRINT", &FrmList::printList, "print");
  button("cmdexit2", "Go back to previous menu", "EXIT", [this] { close(); }, "exit");
  buttons->addWidget(nameControl(new QLabel("'Click' here to go to the selected record"), "Label2", 0));
  layout->addLayout(buttons);
  caption_ = nameControl(new QLabel, "LGrdCaption");
  layout->addWidget(caption_);
  view_ = nameControl(new QTableView, "LGrd");
  view_->setToolTip("Records");
  grid_ = new ListGridModel(list_, this);
  view_->setModel(grid_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Fitting a column to its contents measures the rows of the first page
  // only: measuring a thousand rows of a long list reads pages of it again
  // and again while the window waits to open. (The toolkit takes the count
  // for a column from one header or the other depending on its version.)
  for (QHeaderView* header : {view_->horizontalHeader(), view_->verticalHeader()})
    header->setResizeContentsPrecision(office::lists::ListSource::kPageSize);
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { openSelection(); });
  // The row the keys or a click are on is the record the list keeps and
  // Open opens; Return opens it as a double click does.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& row) { keepRecordOf(row.row()); });
  chooseRecordsByKeys(
      view_, [this](const QModelIndex& row) { keepRecordOf(row.row()); }, [this](const QModelIndex&) { openSelection(); });
  grid_->afterReset = [this] { standOnKeptRecord(); };
  layout->addWidget(view_);
  tableText_ = nameControl(new QLineEdit, "TableText");
  tableText_->setVisible(false);
  layout->addWidget(tableText_);
  setCentralWidget(central);
  statusBar()->setObjectName("StatusBar1");

  QMenu* file = menuBar()->addMenu("&File");
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, [this] { printList(); });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = menuBar()->addMenu("T&ools");
  addMenuCommand(tools, "Open selection", "mnuOpen", "Ctrl+O", this, [this] { openSelection(); });
  sortMenu_ = addMenuCommand(tools, "Sort", "mnuSort", "F6", this, [this] { openSort(); });
  addMenuCommand(tools, "Criteria", "mnuCriteria", "F5", this, [this] { openCriteria(); });
  addMenuCommand(tools, "Save grid layout", "mnuSaveLayout", "Ctrl+S", this, [this] { saveGridLayout(); });

  list_.officeLookup = liveOfficeManager;
  list_.view.hide = [this] { hide(); };
  list_.view.showOffice = [] { windows().show(kOfficeManagerWindow); };
  list_.view.changed = [this] { grid_->reset(); };

  // A colleague's commit to a table the list shows is drawn without the
  // operator having to scroll: the grid is drawn again when the list says
  // the file has changed under it.
  watchCommits(this, [this] {
    if (list_.source().changedSinceRead()) view_->viewport()->update();
  });
}

void FrmList::refresh() {
  const QString path = QString::fromStdString("Database: " + shellState().currentDatabasePath);
  statusBar()->showMessage(path);
  statusBar()->setToolTip(path);
  tableText_->setText(QString::fromStdString(list_.TableText()));
  caption_->setText(QString::fromStdString(list_.caption()));
  const bool offered = list_.sortOffered();
  sort_->setVisible(offered);
  sortLabel_->setVisible(false);
  sortMenu_->setEnabled(offered);
  grid_->reset();
  applyLayout();
  if (list_.rowCount() > 0 && !view_->currentIndex().isValid()) view_->selectRow(0);
}

void FrmList::keepRecordOf(int row) {
  if (restoring_ || row < 0) return;
  kept_ = list_.recordAt(row);
  keptRow_ = row;
}

void FrmList::standOnKeptRecord() {
  if (kept_.empty()) return;
  const int row = list_.rowOf(kept_, keptRow_);
  restoring_ = true;
  if (row >= 0) {
    view_->selectRow(row);
    keptRow_ = row;
  } else {
    // Gone from the list (deleted, or no longer meeting its criteria):
    // nothing is chosen in its place, and the window says so.
    view_->setCurrentIndex({});
    view_->clearSelection();
    statusBar()->showMessage("The record the list stood on is no longer listed.", 10000);
  }
  restoring_ = false;
}

void FrmList::applyLayout() {
  view_->verticalHeader()->setDefaultSectionSize(std::max(1, pixels(list_.rowHeight)));
  int total = view_->verticalHeader()->width() + 2 * view_->frameWidth();
  for (int c = 0; c < office::lists::kGridColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    view_->setColumnHidden(c, !list_.columnVisible[i]);
    if (!list_.columnVisible[i]) continue;
    // The saved width is where a column starts; it grows until its caption
    // and the rows in view fit at this platform's fonts.
    view_->resizeColumnToContents(c);
    const int fit = view_->columnWidth(c);
    view_->setColumnWidth(c, std::max(pixels(list_.columnWidths[i]), fit));
    total += view_->columnWidth(c);
  }
  // The window opens wide enough for every column, up to the screen's width.
  const int wanted = total + view_->verticalScrollBar()->sizeHint().width() + 2 * centralWidget()->layout()->contentsMargins().left();
  // The screen as the window fitter sees it (the design screen where the
  // platform has none of its own).
  const QRect screen = layoutScreenArea(this);
  if (width() < wanted) {
    setMaximumWidth(std::max(maximumWidth(), std::min(wanted, screen.width())));
    resize(std::min(wanted, screen.width()), height());
  }
}

void FrmList::takeLayout() {
  list_.rowHeight = twips(view_->verticalHeader()->defaultSectionSize());
  for (int c = 0; c < office::lists::kGridColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    list_.columnVisible[i] = !view_->isColumnHidden(c);
    if (list_.columnVisible[i]) list_.columnWidths[i] = twips(view_->columnWidth(c));
  }
}

void FrmList::openSelection() {
  // The row chosen, never one in its place: with none chosen, Open says so.
  const QModelIndexList rows = view_->selectionModel() ? view_->selectionModel()->selectedRows() : QModelIndexList();
  list_.currentRow = rows.isEmpty() ? -1 : rows.first().row();
  list_.openListRecord();
}

void FrmList::openCriteria() { showCriteriaBuilder(*this); }

void FrmList::openSort() {
  if (!list_.sortOffered()) return;
  office::officeState().openedBy = 3;
  showSortEditorForList(*this);
}

void FrmList::printList() {
  // The list as it stands on screen: its caption, the columns with their
  // widths (pixels to twips at the nominal 15 a pixel) and every row.
  office::RecordListInput input;
  input.caption = list_.caption();
  const auto& columns = list_.columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const bool shown = !view_->isColumnHidden(c);
    input.columns.push_back({columns[c].caption, shown ? view_->columnWidth(c) * 15.0 : 0.0, shown});
  }
  for (int r = 0; r < list_.rowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) cells.push_back(list_.cellText(r, c));
    input.rows.push_back(std::move(cells));
  }
  try {
    auto printer = openReportPrinter(input.caption);
    office::PrintList(*printer, input);
    tellWhereReportWent(*printer);
  } catch (const std::exception& e) {
    messageBox(std::string("PrintList_Error: ") + e.what());
  }
}

void FrmList::saveGridLayout() {
  takeLayout();
  list_.saveGridSettings();
}

void FrmList::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_B) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace orvalis::ui
