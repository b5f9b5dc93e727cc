/*
 * Builds the module's window and keeps it in step with the shared model. Buttons, menu entries and
 * double clicks call command functions on the model; the model answers through its `changed`
 * callback, which redraws the lists, the note and the status panels. In the other direction, a
 * selection made in a list is copied into the model, where the commands can read it. The
 * `refreshing_` flag separates the two directions, so that a redraw is not taken for a choice by
 * the person. An about box and a server selection form complete the code.
 */
#include "window/NoahModuleWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include "shell/ui/FilesByName.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "logic/ModuleCommands.h"
#include "logic/ModuleLists.h"
#include "logic/ProgramLocator.h"
#include "mapping/MappingErrors.h"
#include "shell/MessageBox.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"

namespace orvalis::noahmodule {

namespace {

constexpr int kHelpContext = 8;

// The button belongs to its parent widget, which deletes it; the caller still has to put it in a
// layout and connect it.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  return ui::nameControl(new QPushButton(caption, parent), name);
}

// "All Files (*)|*|Database Files (*.mdb)|*.mdb|" as Qt's filter list.
QString qtFilter(const std::string& filter, int index, QString& selected) {
  // Skipping empty parts drops what follows the closing bar: the example above gives four parts,
  // hence two filters, and index 2 selects "Database Files (*.mdb) (*.mdb)".
  QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  // A last description without a pattern is left out.
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  // An index outside the list, such as 0, leaves `selected` as the caller had it.
  if (index >= 1 && index <= filters.size()) selected = filters[index - 1];
  return filters.join(";;");
}

}  // namespace

// Keeps a reference to the model, which must outlive the window. The widgets come first, then the
// connections, then the model's callbacks, and the first refresh last, because it touches widgets
// made along the way.
NoahModuleWindow::NoahModuleWindow(ModuleModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("NoahOrvalisLiteMainDoc");
  setWindowTitle("Yarvix Orvalis NOAH Module");
  auto* layout = new QVBoxLayout(this);
  // Needs the layout created just above, since buildMenu attaches the menu bar to it.
  buildMenu();

  layout->addWidget(ui::nameControl(new QLabel("Yarvix Orvalis NOAH Module", this), "Label13"));
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  tabs_ = ui::nameControl(new QTabWidget(this), "SSTab1");
  body->addWidget(tabs_, 1);

  auto* noahTab = new QWidget(tabs_);
  auto* noahLayout = new QVBoxLayout(noahTab);
  noahLayout->addWidget(ui::nameControl(new QLabel("NOAH sessions", noahTab), "Label1"));
  list2_ = ui::nameControl(new QListWidget(noahTab), "List2");
  // One session at a time, because the list below shows the audiograms of a single session; the
  // audiogram lists allow several rows to be chosen.
  list2_->setSelectionMode(QAbstractItemView::SingleSelection);
  noahLayout->addWidget(list2_);
  noahLayout->addWidget(ui::nameControl(new QLabel("NOAH audiograms for selected session", noahTab), "Label2"));
  list1_ = ui::nameControl(new QListWidget(noahTab), "List1");
  list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  noahLayout->addWidget(list1_);
  auto* noahButtons = new QHBoxLayout;
  QPushButton* exportButton = button(noahTab, "BtTest", "Export Audiogram To Orvalis");
  QPushButton* sessionRefresh = button(noahTab, "expRefresh", "Refresh Session List");
  noahButtons->addWidget(exportButton);
  noahButtons->addWidget(sessionRefresh);
  noahLayout->addLayout(noahButtons);
  tabs_->addTab(noahTab, "NOAH Audiograms");

  auto* officeTab = new QWidget(tabs_);
  auto* officeLayout = new QVBoxLayout(officeTab);
  officeLayout->addWidget(ui::nameControl(new QLabel("Orvalis Audiograms", officeTab), "Label3"));
  list3_ = ui::nameControl(new QListWidget(officeTab), "List3");
  list3_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  officeLayout->addWidget(list3_);
  // Why the list is empty, where several office clients may be NOAH's client.
  list3Note_ = ui::nameControl(new QLabel(officeTab), "List3Note");
  list3Note_->setWordWrap(true);
  list3Note_->hide();
  officeLayout->addWidget(list3Note_);
  auto* officeButtons = new QHBoxLayout;
  QPushButton* view = button(officeTab, "SSCommand2", "View Audiogram in Orvalis");
  QPushButton* import = button(officeTab, "impAudCmd", "Import Audiogram To NOAH");
  QPushButton* officeRefresh = button(officeTab, "impRefresh", "Refresh Audiogram List");
  officeButtons->addWidget(view);
  officeButtons->addWidget(import);
  officeButtons->addWidget(officeRefresh);
  officeLayout->addLayout(officeButtons);
  tabs_->addTab(officeTab, "Orvalis Audiograms");
  // Index 1 is the second tab added, so the window opens on the office's audiograms.
  tabs_->setCurrentIndex(1);

  auto* side = ui::nameControl(new QGroupBox(this), "Frame1");
  auto* sideLayout = new QVBoxLayout(side);
  QPushButton* start = button(side, "SSCommand1", "Start Orvalis");
  QPushButton* exportClient = button(side, "SSCommand3", "Export Client to Orvalis");
  sideLayout->addWidget(start);
  sideLayout->addWidget(exportClient);
  sideLayout->addStretch();
  body->addWidget(side);

  // The program search's controls, never shown.
  for (const char* hidden : {"Dirlist", "Fillist", "lstFoundFiles"}) {
    auto* list = ui::nameControl(new QListWidget(this), hidden);
    // Hidden explicitly, because Qt shows a child widget together with its parent unless it was
    // hidden before.
    list->hide();
  }

  auto* status = ui::nameControl(new QStatusBar(this), "StatusBar1");
  panel1_ = ui::nameControl(new QLabel(status), "Panel", 1);
  panel2_ = ui::nameControl(new QLabel(status), "Panel", 2);
  // Equal stretch factors let the two panels share the width of the bar evenly.
  status->addWidget(panel1_, 1);
  status->addWidget(panel2_, 1);
  status->setSizeGripEnabled(false);
  layout->addWidget(status);

  connect(exportButton, &QPushButton::clicked, this, [this] { exportAudiogramToOrvalis(model_); });
  connect(sessionRefresh, &QPushButton::clicked, this, [this] { ListClientsSessions(model_); });
  connect(view, &QPushButton::clicked, this, [this] { OpenOrvalisAudiogram(model_); });
  connect(import, &QPushButton::clicked, this, [this] { ImportAudFromOrvalis(model_); });
  connect(officeRefresh, &QPushButton::clicked, this, [this] { ListOrvalisAudiograms(model_); });
  connect(start, &QPushButton::clicked, this, [this] { startOrvalisCommand(model_); });
  connect(exportClient, &QPushButton::clicked, this, [this] { ExportClient(model_); });
  connect(list3_, &QListWidget::itemDoubleClicked, this, [this] { OpenOrvalisAudiogram(model_); });
  // The model's flags, not the widget, are what gets refilled on a refresh, so a selection that
  // was not copied here would be lost at the next redraw.
  connect(list1_, &QListWidget::itemSelectionChanged, this, [this] { takeSelection(list1_, model_.List1); });
  connect(list3_, &QListWidget::itemSelectionChanged, this, [this] { takeSelection(list3_, model_.List3); });
  connect(list2_, &QListWidget::itemSelectionChanged, this, [this] {
    // The model takes the new selection before the command runs, so that sessionListClicked finds
    // the chosen session there.
    takeSelection(list2_, model_.List2);
    // Refilling the list also changes its selection; without this test a redraw would run the
    // command as if the person had clicked.
    if (!refreshing_) sessionListClicked(model_);
  });

  // This callback and chooseFile below capture the window itself, so the model must not call them
  // once the window is deleted.
  model_.changed = [this] { refresh(); };
  // The program search lets the window's events run at every folder.
  model_.processEvents = [] { QCoreApplication::processEvents(); };
  // Gives the model a file dialog without tying its code to Qt. The filter the person ends up with
  // stays in `selected` and is not passed back; a cancelled dialog gives no value.
  model_.chooseFile = [this](const FileChoice& choice) -> std::optional<std::string> {
    QString selected;
    const QString filter = qtFilter(choice.filter, choice.filterIndex, selected);
    const QString file = ui::chooseFileToOpen(this, QString::fromStdString(choice.title), QString(), filter, &selected);
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
  };
  // Shows what the model already holds, as `changed` was not connected until now.
  refresh();
}

// Most entries run the same functions as the window's buttons, so both routes behave alike;
// choosing the database and the program file is offered in the menu alone. Each command reads the
// model when it is triggered, not when the menu is built.
void NoahModuleWindow::buildMenu() {
  auto* bar = ui::nameControl(new QMenuBar(this), "MenuBar1");
  layout()->setMenuBar(bar);
  QMenu* tools = ui::nameControl(bar->addMenu("Zentrick Tools"), "mnuZentrick");
  QMenu* settings = ui::nameControl(tools->addMenu("Settings"), "mnuSettings");
  ui::addMenuCommand(settings, "Set Orvalis Database", "mnuSetDatabase", "Ctrl+D", this,
                     [this] { selectOrvalisDBfile(model_); });
  ui::addMenuCommand(settings, "Set Orvalis exe", "mnuSetExe", "", this, [this] { selectOrvalisfile(model_); });
  QMenu* commands = ui::nameControl(tools->addMenu("Tools"), "mnuTools");
  ui::addMenuCommand(commands, "Start Orvalis", "mnuStartOrvalis", "Ctrl+W", this,
                     [this] { startOrvalisCommand(model_); });
  ui::addMenuCommand(commands, "View Audiogram in Orvalis", "mnuViewAudiogram", "", this,
                     [this] { OpenOrvalisAudiogram(model_); });
  ui::addMenuCommand(commands, "Export Client to Orvalis", "mnuExportClient", "", this,
                     [this] { ExportClient(model_); });
  ui::addMenuCommand(commands, "Export Audiogram To Orvalis", "mnuExportAudiogram", "Ctrl+X", this,
                     [this] { exportAudiogramToOrvalis(model_); });
  ui::addMenuCommand(commands, "Refresh Session List", "mnuRefreshSessions", "", this,
                     [this] { ListClientsSessions(model_); });
  ui::addMenuCommand(commands, "Import Audiogram to NOAH", "mnuImportAudiogram", "Ctrl+I", this,
                     [this] { ImportAudFromOrvalis(model_); });
  ui::addMenuCommand(commands, "Refresh Orvalis Audiogram List", "mnuRefreshAudiograms", "Ctrl+R", this,
                     [this] { ListOrvalisAudiograms(model_); });
  QMenu* help = ui::nameControl(tools->addMenu("Help"), "mnuHelpMenu");
  ui::addMenuCommand(help, "Help", "mnuHelp", "F1", this,
                     [this] { ui::openHelpGENERAL(this, model_.helpFilePath, kHelpContext); });
  ui::addMenuCommand(help, "About Zentrick Module", "mnuAbout", "Ctrl+A", this, [this] { showAbout(); });
}

// Rebuilds the widget from the model, one row per entry in the same order. takeSelection depends
// on that order to match rows to entries. Call it with `refreshing_` set, since clearing and
// selecting can raise selection signals.
void NoahModuleWindow::fillList(QListWidget* list, const ListModel& model) {
  list->clear();
  for (const auto& entry : model.entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.text), list);
    item->setData(Qt::UserRole, entry.itemData);
    // Works because the item was constructed inside the list; Qt ignores a selection set on an
    // item that belongs to no list.
    item->setSelected(entry.selected);
  }
  // NoUpdate moves the current row without touching the selection just restored; a plain
  // setCurrentRow would select that row and could drop the others. A negative index means no
  // current row.
  if (model.currentIndex >= 0) list->setCurrentRow(model.currentIndex, QItemSelectionModel::NoUpdate);
}

// Copies the widget's selection into the model, the reverse of fillList. During a redraw it does
// nothing, or a half-filled list would overwrite the flags still being read.
void NoahModuleWindow::takeSelection(QListWidget* list, ListModel& model) {
  if (refreshing_) return;
  // Stops at the shorter of the two: with 3 rows and 5 entries, the last two entries keep their
  // flags.
  for (int row = 0; row < list->count() && row < static_cast<int>(model.entries.size()); ++row)
    model.entries[static_cast<std::size_t>(row)].selected = list->item(row)->isSelected();
  // Becomes -1 when no row is current, the value fillList skips.
  model.currentIndex = list->currentRow();
}

// Redraws everything from the model and can be called at any time after the widgets exist. The
// flag stays up until the last list is filled, which keeps the signals raised here from reaching
// the model.
void NoahModuleWindow::refresh() {
  refreshing_ = true;
  fillList(list1_, model_.List1);
  fillList(list2_, model_.List2);
  fillList(list3_, model_.List3);
  list3Note_->setText(QString::fromStdString(model_.List3Note));
  // The note takes up room only when the model has something to explain.
  list3Note_->setVisible(!model_.List3Note.empty());
  panel1_->setText(QString::fromStdString(model_.panel1));
  // The tooltip repeats the text so that it can be read in full when the panel is too narrow for
  // it.
  panel1_->setToolTip(panel1_->text());
  panel2_->setText(QString::fromStdString(model_.panel2));
  panel2_->setToolTip(panel2_->text());
  refreshing_ = false;
}

// Runs a modal dialog that lives on the stack; its layout and the AboutFrm inside are its children
// and go with it when the function returns.
void NoahModuleWindow::showAbout() {
  QDialog dialog(this);
  dialog.setWindowTitle("About Orvalis 32");
  auto* layout = new QVBoxLayout(&dialog);
  auto* about = new AboutFrm(model_.versionText, &dialog);
  layout->addWidget(about);
  // The button is looked up by the name AboutFrm gives it, so a rename there must be made here
  // too, or Back no longer closes the dialog.
  connect(about->findChild<QPushButton*>("cmdexit2"), &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.exec();
}

// Only lays out the content. Its Back button is connected to nothing here; whoever embeds the form
// decides what it does.
AboutFrm::AboutFrm(const std::string& versionText, QWidget* parent) : QWidget(parent) {
  setObjectName("AboutFrm");
  setWindowTitle("About Orvalis 32");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::nameControl(new QLabel("Orvalis", this), "Image1"));
  layout->addWidget(ui::nameControl(
      new QLabel("Yarvix software: Orvalis hearing-aid analysis and office programs, NOAH modules.", this), "Label1"));
  layout->addWidget(ui::nameControl(new QLabel(QString::fromStdString(versionText), this), "prgLabel"));
  auto* address = ui::nameControl(new QGroupBox("Address and Phone:", this), "Frame1");
  auto* addressLayout = new QVBoxLayout(address);
  addressLayout->addWidget(new QLabel("Yarvix Instruments\n1200 Harbour Road\nSpringfield\nPhone: +1 555 0100\nFax: +1 555 0101", address));
  layout->addWidget(address);
  auto* back = ui::nameControl(new QPushButton("Back", this), "cmdexit2");
  back->setToolTip("Back");
  layout->addWidget(back);
}

// Offers the servers of a module server it creates itself. The result leaves through `nModIndex`
// and the `closedWith` signal, where -1 stands for no choice.
dlgSelectIMCServer::dlgSelectIMCServer(noah::NoahFactory& platform, QWidget* parent) : QWidget(parent) {
  setObjectName("dlgSelectIMCServer");
  setWindowTitle("Select IMC Server");
  auto* layout = new QVBoxLayout(this);
  auto* list = ui::nameControl(new QListWidget(this), "List1");
  layout->addWidget(list);
  auto* ok = ui::nameControl(new QPushButton("OK", this), "OKButton");
  auto* cancel = ui::nameControl(new QPushButton("Cancel", this), "CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Set before anything can fail, so the form reads as "no choice" until a button is pressed.
  nModIndex = -1;
  try {
    server_ = platform.createModuleServer();
    for (const auto& imc : server_->imcServers())
      if (!imc->identifyingText().empty()) list->addItem(QString::fromStdString(imc->name()));
  } catch (...) {
    // A failure while listing is shown, and the form still opens with the rows added so far.
    messageBox(currentFailure().description);
  }
  // Shared by OK and a double click. With no current row, currentRow gives -1, so OK then reports
  // the same as Cancel.
  auto choose = [this, list] {
    nModIndex = list->currentRow();
    // Emitted after the member is set and before closing, so a directly connected receiver sees
    // both agree.
    emit closedWith(nModIndex);
    close();
  };
  connect(ok, &QPushButton::clicked, this, choose);
  connect(list, &QListWidget::itemDoubleClicked, this, choose);
  connect(cancel, &QPushButton::clicked, this, [this] {
    nModIndex = -1;
    emit closedWith(-1);
    close();
  });
}

}  // namespace orvalis::noahmodule
