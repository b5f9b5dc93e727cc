/*
 * Builds the account window of one client: a list of charges and payments, two totals below it and
 * a status bar. Buttons, menu entries, a double click and Return call the ClientServices model,
 * which calls back through functions the constructor installs: one redraws the window, one runs
 * the entry dialog, one supplies a printer. List items stand in the same order as the model's
 * rows, so a row's position is what the two sides exchange as the selection. Closing goes through
 * reject, which runs the model's exit before the window goes.
 */
#include "office/services/ui/CliServicesForm.h"
#include "shell/ui/ItemViewKeys.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include "office/services/ui/ButtonPictures.h"
#include "shell/ShellState.h"
#include "shell/ui/CommitWatch.h"
#include "shell/ui/Help.h"
#include "office/services/ui/ServiceDetailsForm.h"
#include "shell/report/ReportPrinterChoice.h"

namespace orvalis::ui {

namespace {

// The model's colours hold red in the lowest byte, then green, then blue, the reverse of the usual
// RRGGBB order. So 0x0000FF gives QColor(255, 0, 0), red, and 0xFF0000 gives QColor(0, 0, 255),
// blue. Bits above the third byte are dropped.
QColor colourOf(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The parent owns the button; the caller still has to place it in a layout and connect it.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  return b;
}

}  // namespace

CliServicesForm::CliServicesForm(std::shared_ptr<jet::Connection> db, office::ServicesClient client, QWidget* parent)
    : QDialog(parent), model_(std::make_unique<office::ClientServices>(std::move(db), std::move(client))) {
  setObjectName(kWindowName);
  setWindowTitle("Client Services");
  // The window deletes itself once closed, and the model goes with it. Code that opened it with
  // new must neither delete it nor use its pointer after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

  auto* menus = new QMenuBar(this);
  auto* file = menus->addMenu("&File");
  auto* print = file->addAction("Print", QKeySequence("Ctrl+P"));
  print->setObjectName("mnuPrint");
  file->addSeparator();
  auto* exit = file->addAction("Exit", QKeySequence("Ctrl+E"));
  exit->setObjectName("mnuExit");
  auto* tools = menus->addMenu("T&ools");
  auto* add = tools->addAction("Add", QKeySequence("Ctrl+A"));
  add->setObjectName("mnuAdd");
  auto* edit = tools->addAction("Edit", QKeySequence("Ctrl+D"));
  edit->setObjectName("mnuEdit");
  auto* del = tools->addAction("Delete", QKeySequence(Qt::Key_F4));
  del->setObjectName("mnuDelete");
  // Help opens the services page of the help file, from either window.
  auto* helpTool = menus->addMenu("Help");
  helpTool->setObjectName("mnuHelpTool");
  auto* help = helpTool->addAction("Help", QKeySequence(Qt::Key_F1));
  help->setObjectName("mnuHelp");
  connect(help, &QAction::triggered, this,
          [this] { ui::openHelpGENERAL(this, shellState().helpFilePath, 2); });

  list_ = new QTreeWidget(this);
  list_->setObjectName("ListView1");
  list_->setRootIsDecorated(false);
  // showModel fills its rows in this column order, and the loops over columns there and below stop
  // at 5, so another column means changing all of these places.
  list_->setHeaderLabels({"Type", "Date", "Credit", "Charge", "Explanation"});
  list_->headerItem()->setTextAlignment(2, Qt::AlignCenter);
  for (int c = 0; c < 5; ++c) list_->headerItem()->setIcon(c, accountColumnPicture(*this, c));
  list_->setMinimumSize(595, 309);
  // The window shows no caption over its list: its tip names it, for a
  // person and a screen reader alike, by what it holds.
  list_->setToolTip("Charges and payments");

  auto* back = button(this, "SSCommand8", "Back", "Go back to previous menu");
  auto* addB = button(this, "SSCommand11", "ADD", "Open a new hearing aid record");
  auto* editB = button(this, "SSCommand12", "EDIT", "Saves the current hearing aid data");
  auto* delB = button(this, "SSCommand13", "Delete", "Delets the current hearing aid");
  auto* printB = button(this, "SSCommand7", "Print", "Print record");
  // The tips are this window's own words (kept as they stand); a screen
  // reader is told what each button does here.
  addB->setAccessibleDescription("Add a charge or a payment");
  editB->setAccessibleDescription("Edit the selected charge or payment");
  delB->setAccessibleDescription("Delete the selected charge or payment");
  showPictureOnly(*back, backPicture(*this));
  showPictureOnly(*printB, printPicture(*this));

  auto* label0 = new QLabel("Total Service Charges: ", this);
  label0->setObjectName("modellabel(0)");
  auto* label1 = new QLabel("Account Balance:", this);
  label1->setObjectName("modellabel(1)");
  total_ = new QLabel("Total Service Charges", this);
  total_->setObjectName("totalTxt");
  balance_ = new QLabel("Account Balance:", this);
  balance_->setObjectName("balanceTxt");
  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar1");
  status_ = new QLabel("Client:", bar);
  status_->setObjectName("Panels(1)");
  bar->addWidget(status_, 1);

  auto* buttons = new QVBoxLayout;
  for (auto* b : {back, addB, editB, delB, printB}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(buttons);
  auto* totals = new QGridLayout;
  totals->addWidget(label0, 0, 0);
  totals->addWidget(total_, 0, 1);
  totals->addWidget(label1, 1, 0);
  totals->addWidget(balance_, 1, 1);
  totals->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menus);
  layout->addLayout(top, 1);
  layout->addLayout(totals);
  layout->addWidget(bar);
  resize(680, 379);

  auto& m = *model_;
  // The callbacks are set before OpenClientServices runs below, so that whatever the model calls
  // while it opens is already in place.
  m.changed = [this] { showModel(); };
  m.openEntry = [this] { openEntry(); };
  m.openPrinter = [] { return openReportPrinter("Client's Services and Payments"); };
  // The signal carries null when the list is left with no current item, and the model then keeps
  // its selection. Otherwise the item's top level position is the index of the row in the model.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    model_->select(static_cast<std::size_t>(list_->indexOfTopLevelItem(item)));
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { model_->editService(); });
  // Return opens the entry the keys are on, as a double click does.
  onReturn(list_, [this] { model_->editService(); });
  // Add, Edit, Delete and Print are each wired to a button and to a menu entry that run the same
  // model call.
  connect(addB, &QPushButton::clicked, this, [this] { model_->addService(); });
  connect(add, &QAction::triggered, this, [this] { model_->addService(); });
  connect(editB, &QPushButton::clicked, this, [this] { model_->editService(); });
  connect(edit, &QAction::triggered, this, [this] { model_->editService(); });
  connect(delB, &QPushButton::clicked, this, [this] { model_->deleteCurrent(); });
  connect(del, &QAction::triggered, this, [this] { model_->deleteCurrent(); });
  connect(printB, &QPushButton::clicked, this, [this] { model_->printTransactions(); });
  connect(print, &QAction::triggered, this, [this] { model_->printTransactions(); });
  connect(back, &QPushButton::clicked, this, [this] { runExit(); });
  connect(exit, &QAction::triggered, this, [this] { runExit(); });

  status_->setText(QString::fromStdString(m.statusText()));
  // The constructor does not call showModel itself; the first filling of the list waits for the
  // model to call changed.
  m.OpenClientServices();
  // A colleague's charge or payment for this client is listed and counted,
  // and a change of the client named, while the window is open; the model
  // is shown again when it read.
  watchCommits(this, [this] { model_->followCommits(); });
}

// Rebuilds the list from nothing on each call, so it can run at any time after the constructor has
// made the widgets, whatever changed in the model.
void CliServicesForm::showModel() {
  const auto& m = *model_;
  // Emptying the list and choosing an item would emit currentItemChanged, and its handler would
  // write those passing positions into the model as the selection. The block lasts until the
  // function returns.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const auto& row : m.rows()) {
    // Giving list_ as the parent appends the item at the top level, which keeps item positions
    // equal to the model's row indexes.
    auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(row.type), QString::fromStdString(row.date),
                                             QString::fromStdString(row.credit), QString::fromStdString(row.charge),
                                             QString::fromStdString(row.explanation)});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(row.key));
    // The check mark tells the kind of a row as the colour does: ticked for a service, unticked
    // for a payment.
    item->setCheckState(0, row.service ? Qt::Checked : Qt::Unchecked);
    const QColor colour = colourOf(row.service ? office::kServiceRowColour : office::kPaymentRowColour);
    for (int c = 0; c < 5; ++c) item->setForeground(c, colour);
  }
  // The new items carry no selection from the old ones, so it is taken from the model again. With
  // none in the model, no item is made current here.
  if (m.selected()) list_->setCurrentItem(list_->topLevelItem(static_cast<int>(*m.selected())));
  status_->setText(QString::fromStdString(m.statusText()));
  total_->setText(QString::fromStdString(m.totalText));
  balance_->setText(QString::fromStdString(m.balanceText));
  // Works on a copy of the label's palette, so that only the text colour changes and the other
  // colours stay.
  QPalette p = balance_->palette();
  p.setColor(QPalette::WindowText, colourOf(m.balanceColour));
  balance_->setPalette(p);
}

// The entry window lives on the stack and works on this window's model; exec returns only once it
// has closed. The list is not redrawn here, as that is left to the model's changed call.
void CliServicesForm::openEntry() {
  ServiceDetailsForm entry(*model_, this);
  entry.exec();
}

// QDialog answers the close event of a visible window by calling reject, so Back and Exit end in
// the same place as Escape and the close box.
void CliServicesForm::runExit() { close(); }

void CliServicesForm::reject() {
  // Must come before the base call: that one closes the window, after which the window and its
  // model are due for deletion.
  model_->exit();
  QDialog::reject();
}

}  // namespace orvalis::ui
