/*
 * Builds the Qt window of the database manager and keeps it in step with the manager object that
 * holds the choices. Moving in the folder tree sets folder_ and refills the file list. Option
 * buttons, labels and menu items tell the manager first, and showOptionState then redraws them
 * from its answers. A run hands folder_ and the selected file to the manager, then refreshes the
 * status line, and the file list too when a database was created. Controls and menus must exist
 * before the first showOptionState, which reaches them through stored pointers. Closing saves the
 * current path and brings up the main menu if it is available.
 */
#include "db/manager/ui/Ujofrmdb.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/PathHelpers.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/FilesByName.h"
#include "shell/ui/Help.h"
#include "shell/ui/InputBox.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

using db::ManagerOption;

namespace {

constexpr const char* kMainMenuWindow = "formmain1";

// A label the operator can click, as the option labels are.
class ClickLabel : public QLabel {
 public:
  ClickLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), onClick_(std::move(onClick)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Acts when the left button is let go. The handler is tested first because calling an empty
    // std::function throws.
    if (event->button() == Qt::LeftButton && onClick_) onClick_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onClick_;
};

// Red sits in the lowest byte. 0xD5792F gives 0x2F = 47 red, 0x79 = 121 green and 0xD5 = 213 blue,
// the same colour kRibbonStyle draws round a checked button.
QColor colourOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The texts of one option. Rows of kOptions are found by the number of the ManagerOption, so they
// must stay in the order of that enum, as must the label names and pictures below.
struct OptionText {
  const char* label;
  const char* tip;
  const char* menuText;
  const char* menuName;
  const char* shortcut;
};
constexpr std::array<OptionText, db::kManagerOptionCount> kOptions = {{
    {"Open Orvalis Database", "Change current database", "Open database", "mnuOpenDatabase", "Ctrl+O"},
    {"Import Orvados Database", "Import DOS Orvados Database", "Import Orvados database", "mnuImportOrvados", ""},
    {"IMPORT Orvalis Database", "Import Orvalis Data", "Import Orvalis database", "mnuImportOrvalis", "Ctrl+I"},
    {"Create Orvalis Database", "Create new database", "Create new database", "mnuCreateDatabase", "Ctrl+N"},
}};
constexpr std::array<const char*, db::kManagerOptionCount> kOptionLabelNames = {"Label5", "Label6", "Label7", "Label8"};
// The picture of each option's button: open, import the older program's
// files, merge another database in, create.
constexpr std::array<const char*, db::kManagerOptionCount> kOptionPictures = {"open", "import", "merge", "new"};
// A chosen option stands out in the chosen colour, not as a faint fill.
constexpr const char* kRibbonStyle =
    "QToolButton { border: 1px solid rgb(64, 64, 64); border-radius: 3px; background: palette(button); }"
    "QToolButton:checked { border: 2px solid rgb(47, 121, 213); background: rgb(196, 220, 248); }";

// The window's large captions: the heading and the word beside the run button.
QLabel* largeCaption(const QString& text, QWidget* parent, const QString& name, int index) {
  auto* caption = nameControl(new QLabel(text, parent), name, index);
  QFont font = caption->font();
  font.setPointSizeF(13.5);
  caption->setFont(font);
  return caption;
}

}  // namespace

Ujofrmdb::Ujofrmdb(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle(" Orvalis - Database Manager");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

  db::ManagerWindowHooks hooks;
  hooks.showImportWindow = [](const std::string& name) {
    // Both windows are registered before show, which looks for the window by name.
    registerImportWindows();
    registerMergeImportWindow();
    windows().show(QString::fromStdString(name));
  };
  hooks.askNewDatabaseName = [this](const std::string& prompt, const std::string& title,
                                    const std::string& defaultName) -> std::optional<std::string> {
    // The title goes before the prompt here, the other way round from the hook's own parameters.
    // Both are strings, so the compiler would not notice a swap.
    const auto answer = askForText(this, QString::fromStdString(title), QString::fromStdString(prompt),
                                   QString::fromStdString(defaultName));
    if (!answer) return std::nullopt;
    return answer->toStdString();
  };
  // Made before the controls, since their handlers use manager_ without testing it.
  manager_ = std::make_unique<db::DatabaseManager>(std::move(hooks));

  buildControls();
  buildMenus();

  try {
    alwaysBackup_->setChecked(manager_->backupOnExit());
    // load presses Open and remembers the current path; showOptionState has to follow it, or no
    // button would be shown pressed.
    manager_->load();
    showOptionState();
    showStatus();
    showFolder(getAppPath());
  } catch (const std::exception& e) {
    // The window stays as far as it was set up.
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox("DBForm_Load_Error: " + std::to_string(error.number) + ". " + error.description, BoxButtons::OK);
  }
}

Ujofrmdb::~Ujofrmdb() = default;

void Ujofrmdb::buildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);

  topBar_ = nameControl(new QFrame(central), "SSPanel1", 1);
  topBar_->setFrameShape(QFrame::HLine);
  topBar_->setFixedHeight(4);
  layout->addWidget(topBar_);

  auto* headingRow = new QHBoxLayout();
  auto* back = nameControl(new QPushButton(central), "SSCommand1");
  back->setToolTip("Go back to previous menu");
  giveButtonPicture(back, "exit");
  connect(back, &QPushButton::clicked, this, [this] { close(); });
  auto* heading = largeCaption("Database Selection and Configuration", central, "Label10", 0);
  headingRow->addWidget(back);
  headingRow->addWidget(heading, 1);
  layout->addLayout(headingRow);

  auto* body = new QHBoxLayout();
  layout->addLayout(body, 1);

  auto* lists = new QGridLayout();
  body->addLayout(lists, 1);
  lists->addWidget(nameControl(new QLabel("Select Directory", central), "Label4", 0), 0, 0);
  folders_ = new QFileSystemModel(this);
  // Told by their names: the office's -wal and -shm lie in the folders shown.
  folders_->setIconProvider(&filesByName());
  // Only folders appear in the tree; the files of the chosen folder are listed beside it by
  // refreshFileList.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath(QStringLiteral("/"));
  folderTree_ = nameControl(new QTreeView(central), "Dir1");
  folderTree_->setModel(folders_);
  // Leaves the name column alone and hides the others, such as size and date.
  for (int column = 1; column < folders_->columnCount(); ++column) folderTree_->hideColumn(column);
  folderTree_->header()->hide();
  // The names column is as wide as its longest shown name, so a long folder
  // name is scrolled to, never cut.
  folderTree_->header()->setStretchLastSection(false);
  folderTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // The model reads folders as they are shown, so the way to the folder in
  // use is there only some time after it was asked for: it is chosen and
  // brought into view again as each folder on that way is read.
  // The model reads folders as they are shown and sorts them a moment after,
  // so the way to the folder in use is there, and its row where it stays,
  // only some time after it was asked for: it is chosen and brought into view
  // again as each folder on that way is read and each time the rows move.
  const auto showFolderInUse = [this] {
    // folder_ is read at each call, so the handlers follow the latest folder. While the model has
    // no index for it, nothing moves and a later signal tries again.
    const QModelIndex index = folders_->index(QString::fromStdString(folder_));
    if (!index.isValid()) return;
    // Making another row current fires currentChanged, which refills the file list and so loses
    // the selected file; the test avoids asking for that when the row is already current.
    if (folderTree_->currentIndex() != index) folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Brought into view, a long name would be scrolled to its end; the
    // folder's name is read from its start.
    QScrollBar* across = folderTree_->horizontalScrollBar();
    // visualRect counts from the visible edge, so the scroll value is added to get the place
    // within the whole column. With left at -80 and the bar at 120, the name starts at 40; an
    // indentation of 20 then sets the bar to 20, leaving one step of space before the name.
    const int nameStart = folderTree_->visualRect(index).left() + across->value();
    across->setValue(std::max(0, nameStart - folderTree_->indentation()));
  };
  connect(folders_, &QFileSystemModel::directoryLoaded, this,
          [this, showFolderInUse](const QString& loaded) {
            const QString wanted = QString::fromStdString(folder_);
            // The slash keeps the match to whole folder names: "/data" leads to "/data/office" but
            // "/dat" does not. The root already ends in a slash and is used as it is.
            const QString prefix = loaded.endsWith('/') ? loaded : loaded + '/';
            if (wanted == loaded || wanted.startsWith(prefix)) showFolderInUse();
          });
  connect(folders_, &QAbstractItemModel::layoutChanged, this, showFolderInUse);
  // Clicks, arrow keys and setCurrentIndex in code all arrive here, so folder_ follows the current
  // row. An invalid index, as when no row is current, leaves the folder and list as they were.
  connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            folder_ = folders_->filePath(current).toStdString();
            refreshFileList();
          });
  lists->addWidget(folderTree_, 1, 0);
  lists->addWidget(nameControl(new QLabel("Database Files", central), "actlabel", 0), 0, 1);
  fileList_ = nameControl(new QListWidget(central), "File1");
  lists->addWidget(fileList_, 1, 1);

  auto* side = new QVBoxLayout();
  body->addLayout(side);
  auto* options = nameControl(new QGroupBox("Options", central), "fraOptions");
  auto* optionLayout = new QGridLayout(options);
  for (int i = 0; i < db::kManagerOptionCount; ++i) {
    const auto option = static_cast<ManagerOption>(i);
    auto* shape = nameControl(new QFrame(options), "Shape1", i);
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Plain);
    shape->setLineWidth(2);
    auto* shapeLayout = new QHBoxLayout(shape);
    shapeLayout->setContentsMargins(2, 2, 2, 2);
    auto* ribbon = nameControl(new QToolButton(shape), "SSRibbon1", i);
    ribbon->setCheckable(true);
    ribbon->setToolTip(kOptions[i].tip);
    ribbon->setFixedSize(32, 32);
    giveButtonPicture(ribbon, kOptionPictures[i]);
    ribbon->setStyleSheet(kRibbonStyle);
    shapeLayout->addWidget(ribbon);
    connect(ribbon, &QToolButton::toggled, this, [this, option](bool pressed) {
      // toggled also fires when showOptionState sets the buttons. Without this test, going from
      // Open to Create would raise the Open button, report that to the manager as a release, and
      // move the highlight back to Open.
      if (showingOptions_) return;
      manager_->pressOptionButton(option, pressed);
      showOptionState();
    });
    // A click on the label presses the option even if it is already pressed, while a click on its
    // button can also release it.
    auto* label = nameControl(new ClickLabel(kOptions[i].label, [this, option] { chooseOption(option); }, options),
                              kOptionLabelNames[i]);
    optionLayout->addWidget(shape, i, 0);
    optionLayout->addWidget(label, i, 1);
    ribbons_[i] = ribbon;
    shapes_[i] = shape;
    optionLabels_[i] = label;
  }
  side->addWidget(options);

  auto* runRow = new QHBoxLayout();
  auto* run = nameControl(new QPushButton(central), "cmdOk");
  run->setToolTip("Run the selected option.");
  run->setFixedSize(36, 36);
  giveButtonPicture(run, "run");
  connect(run, &QPushButton::clicked, this, [this] { runSelectedOperation(); });
  auto* runLabel = largeCaption("RUN", central, "actlabel", 4);
  runRow->addWidget(run);
  runRow->addWidget(runLabel, 1);
  side->addLayout(runRow);
  side->addStretch(1);

  auto* status = nameControl(new QStatusBar(this), "StatusBar1");
  setStatusBar(status);
  resize(623, 441);
}

void Ujofrmdb::buildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("mnuFile");
  addMenuCommand(file, "Run selected operation", "mnuRun", "Ctrl+R", this, [this] { runSelectedOperation(); });
  addMenuCommand(file, "Undo open database", "mnuUndo", "Ctrl+U", this, [this] { undoOpenDatabase(); });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });

  QMenu* view = menuBar()->addMenu("View");
  view->setObjectName("mnuView");
  addMenuCommand(view, "Main Orvalis menu", "mnuMainMenu", "Ctrl+W", this, [] {
    // Does nothing when the registry neither holds the main menu nor has a factory for it.
    if (windows().hasFactory(kMainMenuWindow) || windows().isLoaded(kMainMenuWindow)) windows().show(kMainMenuWindow);
  });

  QMenu* tools = menuBar()->addMenu("Tools");
  tools->setObjectName("mnuTools");
  for (int i = 0; i < db::kManagerOptionCount; ++i) {
    const auto option = static_cast<ManagerOption>(i);
    // The stored action lets showOptionState move the tick when the option is chosen by its button
    // or label instead.
    optionItems_[i] = addMenuCommand(tools, kOptions[i].menuText, kOptions[i].menuName, kOptions[i].shortcut, this,
                                     [this, option] { chooseOption(option); });
    optionItems_[i]->setCheckable(true);
  }
  addMenuCommand(tools, "Backup database file", "mnuBackup", "Ctrl+F", this, [this] { backUpDatabase(); });
  alwaysBackup_ = addMenuCommand(tools, "Always backup database file", "mnuAlwaysBackup", "", this,
                                 [this] { toggleBackupOnExit(); });
  alwaysBackup_->setCheckable(true);

  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("mnuHelpMenu");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { openWindowHelp(this); });
}

void Ujofrmdb::showFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Kept even when the model has no index for the folder yet, so the handlers set up in
  // buildControls can bring it into view once it has been read. Trailing slashes are gone by now,
  // "/data/office/" being "/data/office", but a bare "/" stays.
  folder_ = path;
  const QModelIndex index = folders_->index(QString::fromStdString(path));
  if (index.isValid()) {
    folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index);
  }
  // Called directly as well, because currentChanged does not fire when the row is already current
  // or the index is invalid.
  refreshFileList();
}

void Ujofrmdb::refreshFileList() {
  // Clearing also drops the selection, so a run straight after a refresh gets "" as its file.
  fileList_->clear();
  for (const std::string& name : db::listFilesMatching(folder_, manager_->filePattern()))
    fileList_->addItem(QString::fromStdString(name));
}

std::string Ujofrmdb::selectedFile() const {
  const QListWidgetItem* item = fileList_->currentItem();
  // An item can be current without being selected, so both are asked. The empty string tells the
  // manager that no file was picked.
  return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void Ujofrmdb::chooseOption(ManagerOption option) {
  manager_->chooseOption(option);
  showOptionState();
}

void Ujofrmdb::showOptionState() {
  const std::string pattern = manager_->filePattern();
  // Silences the toggled handlers while the buttons are set below. It must be cleared again after
  // the loop, or the operator's own clicks on the buttons would be ignored.
  showingOptions_ = true;
  for (int i = 0; i < db::kManagerOptionCount; ++i) {
    const auto option = static_cast<ManagerOption>(i);
    const QColor colour = colourOf(manager_->optionColour(option));
    QPalette labelPalette = optionLabels_[i]->palette();
    labelPalette.setColor(QPalette::WindowText, colour);
    optionLabels_[i]->setPalette(labelPalette);
    // A plain box frame is drawn in the frame's foreground colour.
    QPalette shapePalette = shapes_[i]->palette();
    shapePalette.setColor(QPalette::WindowText, colour);
    shapes_[i]->setPalette(shapePalette);
    // The button shows the pressed state, which can be off for the highlighted option.
    ribbons_[i]->setChecked(manager_->isPressed(option));
    // The tick follows the highlight, not the button: after a button is released its menu item
    // stays ticked.
    optionItems_[i]->setChecked(option == manager_->highlightedOption());
  }
  showingOptions_ = false;
  // The list is refilled only when the pattern changes, since a refill loses the selected file.
  // Going from Open to the Orvalis import keeps "*.mdb" and the picked file; going to the Orvados
  // import switches to "*.dbf" and reads the folder again.
  if (fileList_ && pattern != lastPattern_) {
    lastPattern_ = pattern;
    refreshFileList();
  }
}

void Ujofrmdb::showStatus() { statusBar()->showMessage(QString::fromStdString(manager_->statusText())); }

void Ujofrmdb::runSelectedOperation() {
  const db::RunOutcome outcome = manager_->run(folder_, selectedFile());
  // A new database is made in the folder shown, so the list has to be read again to include it.
  // The other operations keep the list and its selection.
  if (outcome.databaseCreated) refreshFileList();
  showStatus();
}

void Ujofrmdb::undoOpenDatabase() {
  // Undo replaces only the current path, so the status line is the one thing to redraw, and only
  // after a Yes.
  if (manager_->undo()) showStatus();
}

void Ujofrmdb::toggleBackupOnExit() {
  const bool on = manager_->toggleBackupOnExit();
  // The tick is set from the state the manager returns, so it shows the stored choice rather than
  // the menu item's own flip.
  alwaysBackup_->setChecked(on);
}

void Ujofrmdb::backUpDatabase() { manager_->backUp(); }

void Ujofrmdb::closeEvent(QCloseEvent* event) {
  // The path is written before the base class handles the event, so it is saved whether or not the
  // close is accepted.
  manager_->unload();
  QMainWindow::closeEvent(event);
  // The main menu appears only once the close is accepted; otherwise this window stays open and in
  // front.
  if (event->isAccepted() && (windows().hasFactory(kMainMenuWindow) || windows().isLoaded(kMainMenuWindow)))
    windows().show(kMainMenuWindow);
}

// Makes the window known by name. No window is built here; each run of the factory makes a new one
// without a parent.
void registerDatabaseManagerWindow() {
  windows().registerFactory(Ujofrmdb::kWindowName, [] { return new Ujofrmdb(); });
}

}  // namespace orvalis::ui
