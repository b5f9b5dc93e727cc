/*
 * Builds the two NOAH windows in code and wires their buttons and menu entries to the module
 * installation and XML import functions. The import window keeps its clients in clients_ and
 * treats the list widget as a view: showState rebuilds the widget from the clients, and takeChecks
 * copies the operator's ticks back. The chosen file's paths live in the shared noahXmlState, not
 * in the window. Windows are opened by name through the window registry, so registerNoahWindows
 * has to run before either can be created that way. An accepted close shows the window one step
 * back.
 */
#include "noah/ui/NoahWindows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "noah/ModuleInstallation.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlImportRun.h"
#include "noah/ui/FileChooser.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

constexpr long kNoahHelpContext = 60;
constexpr const char* kMainMenuWindow = "formmain1";
const QString kCaptionColour = "color: rgb(40, 84, 166);";

QLabel* heading(QWidget* parent, const QString& text, int points) {
  auto* label = nameControl(new QLabel(text, parent), "Label1");
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPointSizeF(points);
  label->setFont(font);
  label->setStyleSheet(kCaptionColour);
  return label;
}

QFrame* separator(QWidget* parent) {
  auto* panel = nameControl(new QFrame(parent), "SSPanel1", 1);
  panel->setFrameShape(QFrame::HLine);
  panel->setFixedHeight(3);
  return panel;
}

// A picture button with its caption under it.
QPushButton* pictureButton(QWidget* parent, QGridLayout* grid, int column, const QString& name, int index,
                           const QString& caption, int labelIndex, QStyle::StandardPixmap picture,
                           const QString& toolTip = QString(), int row = 0) {
  // A negative index means a control without an index, which is named through the shorter
  // overload.
  auto* button = index < 0 ? nameControl(new QPushButton(parent), name) : nameControl(new QPushButton(parent), name, index);
  button->setFixedSize(48, 48);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setIconSize(QSize(32, 32));
  button->setToolTip(toolTip);
  auto* label = nameControl(new QLabel(caption, parent), "Label2", labelIndex);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(kCaptionColour);
  label->setToolTip(toolTip);
  // Each button takes two grid rows, its own and the next one for the caption. A button at row 3
  // therefore fills rows 3 and 4.
  grid->addWidget(button, row, column, Qt::AlignHCenter);
  grid->addWidget(label, row + 1, column, Qt::AlignHCenter);
  return button;
}

void showHelp(QWidget* window) { openHelpGENERAL(window, shellState().helpFilePath, kNoahHelpContext); }

// Does nothing when the registry has neither a factory nor a loaded window of that name, so a
// window here can close even where the one before it was not registered.
void showIfKnown(const char* name) {
  if (windows().hasFactory(name) || windows().isLoaded(name)) windows().show(name);
}

}  // namespace

NOAHModInstall::NOAHModInstall(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis - NOAH 3 Tools");
  // A dialog: Escape closes it as its close box does.
  treatAsDialog(this);
  // setWindowFlags replaces the whole set of flags and hides a window that is already visible, so
  // it is called here, before the window is first shown.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  top->addWidget(heading(central, "NOAH 3  Tools", 12), 1);
  auto* exit = nameControl(new QPushButton("Back", central), "cmdexit2");
  exit->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  exit->setToolTip("Go back to previous menu");
  top->addWidget(exit);
  layout->addLayout(top);
  layout->addWidget(separator(central));
  auto* frame = nameControl(new QGroupBox(central), "SSFrame1");
  auto* grid = new QGridLayout(frame);
  auto* importXml =
      pictureButton(frame, grid, 0, "BtImportXML", -1, "Import NOAH XML File", 1, QStyle::SP_DialogOpenButton);
  auto* install = pictureButton(frame, grid, 1, "BtTest", 2, "Install NOAH 3 Module", 10,
                                QStyle::SP_DialogApplyButton, "Install Orvalis Module to NOAH System");
  auto* uninstall = pictureButton(frame, grid, 2, "impAudCmd", -1, "Uninstall NOAH 3 Module", 0,
                                  QStyle::SP_TrashIcon, "Uninstall Orvalis Module from NOAH System");
  layout->addWidget(frame);
  setCentralWidget(central);

  // Shared by the button and the menu entry. It captures nothing, since the registry finds the
  // import window by its name.
  auto openImport = [] { windows().show(NoahXMLImport::kWindowName); };
  // Goes through close(), as the Exit entry does, so that closeEvent runs and brings the main menu
  // back.
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  connect(importXml, &QPushButton::clicked, this, openImport);
  connect(install, &QPushButton::clicked, this, [] { noahxml::InstallNOAHModule(); });
  connect(uninstall, &QPushButton::clicked, this, [] { noahxml::UnInstallNOAHModule(); });

  QMenu* file = nameControl(menuBar()->addMenu("File"), "mnuFile");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = nameControl(menuBar()->addMenu("Tools"), "mnuTools");
  addMenuCommand(tools, "Import NOAH XML File", "mnuImport", "Ctrl+X", this, openImport);
  QMenu* setup = nameControl(tools->addMenu("Module Setup"), "mnuSetup");
  addMenuCommand(setup, "Install Yarvix Orvalis Noah 3 Module", "mnuInstall", "Ctrl+I", this,
                 [] { noahxml::InstallNOAHModule(); });
  addMenuCommand(setup, "Uninstall Yarvix Orvalis Noah 3 Module", "mnuUnInstall", "Ctrl+U", this,
                 [] { noahxml::UnInstallNOAHModule(); });
  QMenu* help = nameControl(menuBar()->addMenu("Help"), "mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { showHelp(this); });
  resize(360, 200);
}

void NOAHModInstall::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // The base class settles the event first. If a close is ignored, this window stays open and the
  // main menu is not raised over it.
  if (event->isAccepted()) showIfKnown(kMainMenuWindow);
}

NoahXMLImport::NoahXMLImport(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("NOAH XML Import");
  treatAsDialog(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  top->addWidget(heading(central, "Import NOAH XML File", 10), 1);
  auto* exit = nameControl(new QPushButton("Back", central), "cmdexit2");
  exit->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  exit->setToolTip("Go back to previous menu");
  top->addWidget(exit);
  layout->addLayout(top);
  layout->addWidget(separator(central));

  auto* body = new QHBoxLayout;
  auto* frame = nameControl(new QGroupBox(central), "Frame1");
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(nameControl(new QLabel("These clients are found  in the NOAH XML File", frame), "Label3"));
  list_ = nameControl(new QListWidget(frame), "List1");
  frameLayout->addWidget(list_);
  auto* checks = new QHBoxLayout;
  auto* selectAll = nameControl(new QPushButton("Select All", frame), "SSCommand2");
  auto* unselectAll = nameControl(new QPushButton("Unselect All", frame), "SSCommand3");
  checks->addWidget(selectAll);
  checks->addWidget(unselectAll);
  frameLayout->addLayout(checks);
  body->addWidget(frame, 1);
  auto* side = new QWidget(central);
  auto* grid = new QGridLayout(side);
  auto* select =
      pictureButton(side, grid, 0, "SSCommand1", -1, "Select a NOAH XML File", 1, QStyle::SP_DirOpenIcon);
  // Row 2 is an empty gap between the two picture buttons, which fill rows 0 and 1 and rows 3 and
  // 4. Row 5 takes the spare height and keeps both at the top.
  grid->setRowMinimumHeight(2, 24);
  auto* import = pictureButton(side, grid, 0, "impAudCmd", -1, "Import NOAH XML File", 0,
                               QStyle::SP_DialogSaveButton, QString(), 3);
  grid->setRowStretch(5, 1);
  body->addWidget(side);
  layout->addLayout(body, 1);
  setCentralWidget(central);

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  panel_ = nameControl(new QLabel(status), "Panel", 1);
  status->addWidget(panel_, 1);
  setStatusBar(status);

  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  connect(select, &QPushButton::clicked, this, [this] { selectFile(); });
  connect(import, &QPushButton::clicked, this, [this] { runImport(); });
  // The ticks are changed in clients_ and the list is then rebuilt from it. Changing the widget's
  // items instead would send one itemChanged signal for each item.
  connect(selectAll, &QPushButton::clicked, this, [this] {
    clients_.checkAll(true);
    showState();
  });
  connect(unselectAll, &QPushButton::clicked, this, [this] {
    clients_.checkAll(false);
    showState();
  });
  // Qt sends itemChanged for changes made by code as well as by the operator, which is why
  // takeChecks looks at showing_ first.
  connect(list_, &QListWidget::itemChanged, this, [this] { takeChecks(); });

  QMenu* file = nameControl(menuBar()->addMenu("File"), "mnuFile");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = nameControl(menuBar()->addMenu("Tools"), "mnuTools");
  addMenuCommand(tools, "Select A NOAH XML File", "mnuSelect", "Ctrl+N", this, [this] { selectFile(); });
  addMenuCommand(tools, "Import XML File", "mnuImport", "Ctrl+X", this, [this] { runImport(); });
  QMenu* help = nameControl(menuBar()->addMenu("Help"), "mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { showHelp(this); });

  // On load the list is empty; the status bar names the last chosen file.
  clients_.clear();
  // Needs list_ and panel_, so it comes after both have been created.
  showState();
  // Wide enough for a client's name with its number and birth date.
  resize(560, 460);
}

void NoahXMLImport::showState() {
  // Holds takeChecks off while the list is rebuilt. Each item already belongs to the list when its
  // data is set, so setData alone would send itemChanged. takeChecks would then read the item as
  // unticked and clear row.checked before the setCheckState call below had read it, losing the
  // tick.
  showing_ = true;
  list_->clear();
  for (const auto& row : clients_.rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(row.shown()), list_);
    item->setData(Qt::UserRole, row.clientNo);
    // The item gets a check box the operator can click; the other default flags are kept.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
  }
  const QString text = "Selected NOAH XML File: " + QString::fromStdString(noahxml::noahXmlState().selectedXmlFilePath);
  panel_->setText(text);
  // The tool tip repeats the text because a long path may not fit in the fixed-size window.
  panel_->setToolTip(text);
  showing_ = false;
}

void NoahXMLImport::takeChecks() {
  if (showing_) return;
  // Items and clients are matched by position, which holds because showState adds one item per row
  // in the same order. Sorting the widget by itself would put ticks on the wrong clients. Both
  // lengths bound the loop, so a difference between them cannot lead outside either.
  for (int row = 0; row < list_->count() && row < static_cast<int>(clients_.rows.size()); ++row)
    clients_.rows[static_cast<std::size_t>(row)].checked = list_->item(row)->checkState() == Qt::Checked;
}

void NoahXMLImport::selectFile() {
  // The dialog is passed as a callback, so SelectXmlFile decides whether and when to ask; an empty
  // answer means the operator cancelled. The list and the status bar are redrawn afterwards
  // whatever the outcome.
  noahxml::SelectXmlFile(clients_, [this] {
    return chooseOpenFile(this, FileChoiceRequest{"Select XML File", "All Files (*)",
                                                  (programFolder() / "NOAHModule").string()});
  });
  showState();
}

void NoahXMLImport::runImport() {
  // A copy, so the run keeps one path even if the shared state changes meanwhile. This is
  // xmlImportPath, not the selectedXmlFilePath shown in the status bar; while it is empty, the
  // command does nothing.
  const std::string path = noahxml::noahXmlState().xmlImportPath;
  if (path.empty()) return;
  // Brings clients_ level with the list before the import starts asking about it.
  takeChecks();
  // The import asks by client number, not by list position, and the answer comes from clients_ at
  // that moment.
  noahxml::ImportXMLFile(path, [this](std::int32_t number) { return noahxml::isClientChecked(clients_, number); });
}

void NoahXMLImport::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) showIfKnown(NOAHModInstall::kWindowName);
}

// Both factories make windows without a parent. A name has to be registered before show can create
// its window; showIfKnown skips an unregistered one that is not loaded.
void registerNoahWindows() {
  windows().registerFactory(NOAHModInstall::kWindowName, [] { return new NOAHModInstall(); });
  windows().registerFactory(NoahXMLImport::kWindowName, [] { return new NoahXMLImport(); });
}

}  // namespace orvalis::ui
