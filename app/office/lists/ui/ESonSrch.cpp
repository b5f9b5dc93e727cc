#include "office/lists/ui/ESonSrch.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "office/lists/ui/ListWindows.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/FirstKeyReplaces.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

// The found records, asked for only as far as the view shows them.
class SearchListModel : public QAbstractTableModel {
 public:
  SearchListModel(office::lists::RecordSearch& search, const std::array<QLabel*, 6>& labels, QObject* parent)
      : QAbstractTableModel(parent), search_(search), labels_(labels) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : search_.rowCount(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 2) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    const office::lists::SearchRow row = search_.row(index.row());
    return QString::fromStdString(index.column() == 0 ? row.text
                                                      : row.subItems[static_cast<std::size_t>(index.column() - 1)]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < 4)
      return labels_[static_cast<std::size_t>(section)]->text();
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  office::lists::RecordSearch& search_;
  const std::array<QLabel*, 6>& labels_;
};

ESonSrch::ESonSrch(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Orvalis -  * Search Records");
  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu("File");
  addMenuCommand(file, "Open", "mnuOpen", "Ctrl+O", this, [this] { openSelected(); });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { search_.exit(); });
  QMenu* tools = menus->addMenu("Tools");
  addMenuCommand(tools, "Search", "mnuSearch", "F3", this, [this] { search_.RunSearch(); });
  addMenuCommand(tools, "Clear Criteria", "mnuClearCriteria", "", this, [this] { search_.clearCriteria(); });
  addMenuCommand(tools, "Clear List", "mnuClearList", "Ctrl+X", this, [this] { search_.SearchClear(); });
  layout->setMenuBar(menus);
  auto* top = new QHBoxLayout;
  heading_ = nameControl(new QLabel("Search For Client or Personnel"), "Label7");
  top->addWidget(heading_, 1);
  auto* exitButton = nameControl(new QPushButton("EXIT"), "cmdexit2");
  exitButton->setAutoDefault(false);
  exitButton->setToolTip("Go back to previous menu");
  connect(exitButton, &QPushButton::clicked, this, [this] { search_.exit(); });
  top->addWidget(exitButton);
  layout->addLayout(top);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    labels_[static_cast<std::size_t>(i)] = nameControl(new QLabel, "Lsearch", i);
    auto* box = nameControl(new QLineEdit, "CSearch", i);
    ui::limitTyping(box, 50);
    // A text typed after a click replaces the box's (after every click
    // where the box takes a date: see refresh).
    firstKeyReplaces(box);
    boxes_[static_cast<std::size_t>(i)] = box;
    grid->addWidget(labels_[static_cast<std::size_t>(i)], i, 0, Qt::AlignRight);
    grid->addWidget(box, i, 1);
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { search_.boxChanged(i, text.toStdString()); });
    connect(box, &QLineEdit::returnPressed, this, [this] { search_.RunSearch(); });
  }
  auto* right = new QVBoxLayout;
  right->addWidget(nameControl(new QLabel("These records are found"), "Label6"));
  list_ = nameControl(new QTableView, "ListView1");
  rows_ = new SearchListModel(search_, labels_, this);
  list_->setModel(rows_);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Each of the four columns a quarter of the list: room for a long last
  // name or client number in each.
  list_->setMinimumWidth(780);
  connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex&) { openSelected(); });
  onReturn(list_, [this] { openSelected(); });
  right->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  // Each button shows its picture, with its caption label beneath.
  auto button = [&](const char* name, const char* tip, const char* labelName, const char* label, auto slot,
                    const char* command) {
    auto* column = new QVBoxLayout;
    auto* b = nameControl(new QPushButton, name);
    // The program's pictures, as on every tool bar.
    b->setIcon(toolBarPicture(command));
    b->setIconSize(QSize(24, 24));
    // A picture button as large as its picture needs, its caption centred
    // under it.
    b->setFixedSize(56, 36);
    b->setAccessibleName(label);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, slot);
    column->addWidget(b, 0, Qt::AlignHCenter);
    auto* l = nameControl(new QLabel(label), labelName);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(l);
    buttons->addLayout(column);
    return l;
  };
  button("CmdSearch", "Clear the criteria entered in the data fields", "Label9", "CLEAR Criteria",
         [this] { search_.clearCriteria(); }, "clear");
  button("cmdOk", "Start searching", "Label10", "SEARCH", [this] { search_.RunSearch(); }, "search");
  button("SSCommand2", "Clear all matching records from the list", "Label14", "CLEAR List",
         [this] { search_.SearchClear(); }, "clearlist");
  openCaption_ = button("SSCommand1", "Open the selected record", "Label11", "OPEN", [this] { openSelected(); }, "open");
  right->addLayout(buttons);
  grid->addLayout(right, 0, 2, 7, 1);
  layout->addLayout(grid);

  search_.officeLookup = liveOfficeManager;
  search_.view.changed = [this] { refresh(); };
  search_.view.close = [this] {
    hide();
    close();
  };
  search_.view.showOffice = [] { windows().show(kOfficeManagerWindow); };
  refresh();
  TAB_ESonSrch();
}

void ESonSrch::TAB_ESonSrch() {
  applyTabTable(this, {"CSearch(0)", "CSearch(1)", "CSearch(2)", "CSearch(3)", "CSearch(4)", "CSearch(5)", "CmdSearch",
                       "cmdOk", "SSCommand2", "SSCommand1", "cmdexit2"});
}

void ESonSrch::refresh() {
  heading_->setText(QString::fromStdString(search_.heading));
  openCaption_->setText(QString::fromStdString(search_.openCaption));
  for (std::size_t i = 0; i < 6; ++i) {
    labels_[i]->setText(QString::fromStdString(search_.labels[i]));
    setEveryClickReplaces(boxes_[i], search_.isDateBox(static_cast<int>(i)));
    if (boxes_[i]->text().toStdString() != search_.boxes[i])
      boxes_[i]->setText(QString::fromStdString(search_.boxes[i]));
  }
  rows_->reset();
  if (search_.rowCount() > 0) list_->selectRow(0);
}

void ESonSrch::openSelected() {
  const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList();
  if (rows.isEmpty()) return;
  search_.selected = rows.first().row();
  search_.OpenSearchRecord();
}

void ESonSrch::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_B) {
    search_.exit();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace orvalis::ui
