/*
 * Shows the Office Manager's record kinds as pages of one window over a single OfficeManager
 * model. Small builder methods make the input widgets: each names its widget, files it in a map
 * under that name and writes the user's input into the model's controls under the same name.
 * Menus, tool bar and lists send commands to the model, and showModel copies its state back to the
 * widgets. The syncing_ flag is up during that copy, so that the signals it causes are not taken
 * for input. Closing asks the model first, unless the model itself ordered it.
 */
#include "office/ui/FrmDataEnter.h"
#include "shell/ui/ItemViewKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "office/OfficeState.h"
#include "shell/ShellState.h"
#include "shell/GeneralFormats.h"
#include "shell/TextConversion.h"
#include "shell/ui/CommitWatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/GenderRibbons.h"
#include "shell/ui/Help.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/PictureBox.h"
#include "shell/MessageBox.h"
#include "office/aids/PicturePicker.h"
#include "shell/ProgramFolder.h"
#include "shell/ui/FilesByName.h"
#include "shell/ui/SocialSecurityBox.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

using office::OfficeManager;

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }
}  // namespace

FrmDataEnter::FrmDataEnter(std::shared_ptr<jet::Connection> db, QWidget* parent)
    : QMainWindow(parent), model_(std::make_unique<OfficeManager>(std::move(db))) {
  setObjectName(kWindowName);
  setWindowTitle(office::kDesignCaption);
  setAttribute(Qt::WA_DeleteOnClose);
  // The model knows controls by name only; a name that no widget carries does nothing.
  model_->view.focus = [this](const std::string& name) {
    if (QWidget* w = findChild<QWidget*>(q(name))) w->setFocus();
  };
  // The flag goes up first, so that closeEvent does not ask the model again about a leave it has
  // ordered itself.
  model_->view.close = [this] {
    closing_ = true;
    close();
  };
  model_->view.pictureLoads = [](const std::string& path) { return PictureBox::canShow(q(path)); };
  model_->changed = [this] { showModel(); };
  buildWindow();
  // A colleague's aids, clients, charges and payments reach the counts,
  // lists and balance the window shows.
  watchCommits(this, [this] {
    // followCommits answers whether a redraw is due; without one the widgets are left untouched.
    if (model_->followCommits()) showModel();
  });
}

// Cleared before the members go, so that a late call from the model cannot run showModel on a
// window being torn down.
FrmDataEnter::~FrmDataEnter() { model_->changed = nullptr; }

// The window is filled whether or not the load succeeded, so it shows the model's state in both
// cases; the caller learns the outcome from the result.
bool FrmDataEnter::loadWindow() {
  const bool loaded = model_->load();
  showModel();
  return loaded;
}

// The focus goes to CName only while the first page is in front, since on another page that box is
// hidden.
void FrmDataEnter::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (QWidget* first = findChild<QWidget*>("CName"); first && tabs_->currentIndex() == 0) first->setFocus();
}

void FrmDataEnter::closeEvent(QCloseEvent* event) {
  // The close box leaves as Exit does: a record typed and not saved is
  // asked about first.
  if (!closing_) {
    // Ignoring the event keeps the window open. The redraw then shows whatever the model changed
    // while it was asking.
    if (!model_->mayLeaveWindow(true)) {
      event->ignore();
      showModel();
      return;
    }
  }
  // The redraw hook goes before the recordsets do, so that a change reported during their closing
  // does not draw from records no longer open.
  model_->changed = nullptr;
  model_->Office_closeRecordsets();
  QMainWindow::closeEvent(event);
}

// Takes the drags between the two aid lists. A list's drag events arrive at its viewport, so that
// is what is compared. A drag is accepted only if it began at the object kept in the target's
// dropSource property; one from elsewhere is refused, and both kinds stop here. Events other than
// enter, move and drop pass on by returning false.
bool FrmDataEnter::eventFilter(QObject* watched, QEvent* event) {
  for (const char* name : {"List1", "List2"}) {
    QListWidget* target = lists_[name];
    if (!target || watched != target->viewport()) continue;
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
      return false;
    // The enter and move events derive from QDropEvent, so one cast serves all three.
    auto* drag = static_cast<QDropEvent*>(event);
    auto* from = target->property("dropSource").value<QObject*>();
    if (drag->source() != from) {
      drag->ignore();
      return true;
    }
    drag->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
      // Reported as ignored so that the source list does not delete the dragged row itself, as it
      // would after a move. The model makes the change, and the lists follow it at the next
      // redraw.
      drag->setDropAction(Qt::IgnoreAction);
      // The tag on the source widget tells the direction: L1ADD assigns the aid to the client,
      // another tag takes it away.
      if (from->property("dragTag").toString() == "L1ADD") model_->AssignAidToClient();
      else model_->removeAidFromClient();
    }
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmDataEnter::beginNewClient() {
  model_->setTab(office::kClient);
  // Office_new runs only while newRecordKind is 0, so a new record already begun is left as it
  // stands.
  if (model_->newRecordKind == 0) model_->Office_new();
  showModel();
  show();
  raise();
  activateWindow();
}

// The window comes to the front whatever showRecord answers; the answer goes back to the caller.
bool FrmDataEnter::openOnRecord(int tab, std::int64_t key, std::optional<std::int64_t> cliAidCode) {
  const bool shown = model_->showRecord(tab, key, cliAidCode);
  show();
  raise();
  activateWindow();
  return shown;
}

// ---- controls by name -------------------------------------------------------

QLineEdit* FrmDataEnter::line(const std::string& name, int maxLength) {
  auto* box = nameControl(new QLineEdit, q(name));
  // A maxLength of 0 or less leaves the box without a limit.
  if (maxLength > 0) ui::limitTyping(box, maxLength);
  // textEdited comes from the user's typing and not from setText, so no test of syncing_ is needed
  // here. The signals of the memo, combo and list builders also come from changes made in code,
  // and those do need it.
  connect(box, &QLineEdit::textEdited, this, [this, name](const QString& text) { model_->controls().setText(name, s(text)); });
  lines_[name] = box;
  return box;
}

QPlainTextEdit* FrmDataEnter::memo(const std::string& name) {
  auto* box = nameControl(new QPlainTextEdit, q(name));
  // Tab moves on to the next control instead of entering a tab character, so the window's tab
  // order runs through the memo boxes too.
  box->setTabChangesFocus(true);
  box->setMaximumHeight(60);
  connect(box, &QPlainTextEdit::textChanged, this, [this, name, box] {
    if (!syncing_) model_->controls().setText(name, s(box->toPlainText()));
  });
  memos_[name] = box;
  return box;
}

QComboBox* FrmDataEnter::combo(const std::string& name, bool editable) {
  auto* box = nameControl(new QComboBox, q(name));
  box->setEditable(editable);
  // Typed text does not become an entry. The entries belong to the model's list, and showModel
  // would see an extra one as a difference and rebuild the box.
  box->setInsertPolicy(QComboBox::NoInsert);
  connect(box, &QComboBox::currentTextChanged, this, [this, name](const QString& text) {
    if (!syncing_) model_->controls().setText(name, s(text));
  });
  combos_[name] = box;
  return box;
}

DatePicker* FrmDataEnter::picker(const std::string& name) {
  auto* box = nameControl(new DatePicker, q(name));
  connect(box, &DatePicker::valueEdited, this, [this, name](const QString& value) { model_->controls().setText(name, s(value)); });
  pickers_[name] = box;
  return box;
}

SocialSecurityBox* FrmDataEnter::socSec(const std::string& name) {
  auto* box = nameControl(new SocialSecurityBox, q(name));
  connect(box, &SocialSecurityBox::valueEdited, this,
          [this, name](const QString& value) { model_->controls().setText(name, s(value)); });
  socSecs_[name] = box;
  return box;
}

QListWidget* FrmDataEnter::list(const std::string& name) {
  auto* box = nameControl(new QListWidget, q(name));
  connect(box, &QListWidget::currentRowChanged, this, [this, name](int row) {
    if (!syncing_) model_->controls().list(name).select(row);
  });
  // The aid lists pad their columns with blanks: a fixed-pitch font keeps them in line.
  if (name == "List1" || name == "List2" || name == "aidListBox")
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Being in this map is what gets a list refreshed by showModel, under the same name as in the
  // model's controls.
  lists_[name] = box;
  return box;
}

// The tab is read when the action is triggered, not when it is made, so one action serves
// whichever page is in front then.
QAction* FrmDataEnter::command(const QString& word) {
  auto* action = new QAction(this);
  connect(action, &QAction::triggered, this, [this, word] { model_->runOfficeCommand(s(word), model_->tab()); });
  return action;
}

// Asks the model for the change and leaves the page alone. showModel turns the page when it finds
// the model's tab different from the one in front.
void FrmDataEnter::toTab(int tab) { model_->Office_changeTab(model_->tab(), tab); }

// ---- the window -------------------------------------------------------------

void FrmDataEnter::buildWindow() {
  buildMenus();
  buildToolbar();
  auto* central = new QWidget;
  auto* layout = new QHBoxLayout(central);
  QListWidget* kinds = list("ListView1");
  kinds->setMaximumWidth(160);
  kinds->setToolTip("Record kinds");
  connect(kinds, &QListWidget::itemClicked, this, [this, kinds](QListWidgetItem* item) { toTab(kinds->row(item)); });
  // The arrow keys and Return choose a kind as a click on it does.
  const auto chooseKind = [this](const QModelIndex& kind) {
    // syncing_ shuts out the row changes that showModel makes, and the comparison keeps a choice
    // of the present kind from starting a change of tab.
    if (!syncing_ && kind.isValid() && kind.row() != model_->tab()) toTab(kind.row());
  };
  chooseRecordsByKeys(kinds, chooseKind, chooseKind);
  layout->addWidget(kinds);
  tabs_ = nameControl(new QTabWidget, "SSTab1");
  // The order of the pages fixes their numbers: the record-kind list sends its row, the View menu
  // its position, and the client and aid commands send 0 and 1. Moving a page would make these
  // open the wrong one.
  tabs_->addTab(buildClientPage(), "cli");
  tabs_->addTab(buildModelPage(), "aid");
  tabs_->addTab(buildManufacturerPage(), "Man");
  tabs_->addTab(buildInstrumentPage(), "ins");
  tabs_->addTab(buildPersonnelPage(), "Per");
  // The record-kind list beside it switches the kinds by their whole names;
  // the strip's short captions would only say the same thing cryptically.
  tabs_->tabBar()->hide();
  // Connected after the pages are added, because the first addTab emits currentChanged and the
  // handler would run in a half-built window.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!syncing_ && index != model_->tab()) toTab(index);
  });
  layout->addWidget(tabs_, 1);
  setCentralWidget(central);

  QStatusBar* bar = nameControl(statusBar(), "StatusBar1");
  for (int i = 0; i < 4; ++i) {
    // Controls are numbered from 1 and the array from 0, so i = 0 makes the panel numbered 1 and
    // stores it in panels_[0]. That first panel gets twice the stretch of the other three.
    panels_[static_cast<std::size_t>(i)] = nameControl(new QLabel, "Panels", i + 1);
    bar->addWidget(panels_[static_cast<std::size_t>(i)], i == 0 ? 2 : 1);
  }
  // The window's Ctrl keys run its commands whichever control has the
  // focus, the editing keys of a text box (Ctrl+X, Ctrl+U) included.
  windowTakesKeys(this, {"Ctrl+B", "Ctrl+D", "Ctrl+E", "Ctrl+L", "Ctrl+N", "Ctrl+O", "Ctrl+P", "Ctrl+R", "Ctrl+S",
                         "Ctrl+U", "Ctrl+W", "Ctrl+X"});
  // Comes after the pages are built, as the table refers to their controls by name.
  TAB_frmdataenter();
  // A right click on a record frame pops up the Tools menu.
  for (const char* frame : {"SSFrame1", "SSFrame2", "SSFrame3", "SSFrame6", "SSFrame7"}) {
    if (auto* w = findChild<QWidget*>(frame)) {
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
        // The menu is looked up at the click. The point comes in the frame's own coordinates,
        // while popup expects a place on the screen.
        if (auto* tools = findChild<QMenu*>("mnuTools")) tools->popup(w->mapToGlobal(at));
      });
    }
  }
  // Wide enough for an individual aid's whole line in the aid list, with
  // its client's name.
  resize(1260, 700);
}

// The names stand in tab order, page by page. A control renamed in its page has to be renamed here
// as well.
void FrmDataEnter::TAB_frmdataenter() {
  applyTabTable(this, {
      // the window
      "SSCommand1", "SSCommand2", "SSTab1",
      // client
      "CName", "LastName", "CliNo", "SSec(0)", "BDate", "RDate", "LDate", "CliPhysician", "Text10", "Text8", "Text9",
      "Zip", "Text12", "PText1(0)", "PText1(1)", "PText1(2)", "PText1(6)", "CliInsAgency", "CliInsPolicyNo",
      "CliInsGroupNo", "PText1(7)", "Text6", "cliLossList", "Text16", "Text7", "fchk1", "mchk1", "List1", "SSCommand6",
      "SSCommand3", "List2",
      // hearing-aid model
      "Manfcr", "model", "BType1", "AType", "Comment", "SSCommand5", "aidListBox", "SSCommand11", "SSCommand12",
      "SSCommand13", "SSCommand4",
      // manufacturer
      "ComName", "ComType", "Text33", "Text41", "Text43", "Text42", "ComZip", "Text40", "PText1(3)", "Text35",
      // test instrument
      "TModel", "IType1", "TSerialNo", "Text29", "DBCombo2", "text1",
      // personnel
      "PName", "PLastName", "SSec(1)", "Text52", "Text50", "Text63", "Text65", "Text64", "PZipCode", "Text62",
      "PText1(4)", "PText1(5)", "fchk2", "mchk2"});
}

void FrmDataEnter::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  // Kept in a member because showModel replaces the caption with the one the model holds.
  mnuNew_ = addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] { model_->Office_new(); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] { model_->Office_save(); });
  // The action answers to F4 and also to Ctrl+D. A further Ctrl key given to a command here
  // belongs in the list that buildWindow passes to windowTakesKeys too, or a text box with the
  // focus may take it first.
  alsoOnKey(addMenuCommand(file, "Delete", "mnuDelete", "F4", this, [this] { model_->Office_delete(); }), "Ctrl+D");
  addMenuCommand(file, "Print", "MnuPrint", "Ctrl+P", this, [this] { model_->runOfficeCommand("print", model_->tab()); });
  alsoOnKey(addMenuCommand(file, "Exit", "mnuexit", "Ctrl+E", this, [this] { model_->Office_exit(); }), "Ctrl+B");

  QMenu* tools = nameControl(menuBar()->addMenu("T&ools"), "mnuTools");
  alsoOnKey(addMenuCommand(tools, "Find", "mnuSearch", "F5", this,
                           [this] { model_->runOfficeCommand("search", model_->tab()); }),
            "Ctrl+R");
  alsoOnKey(addMenuCommand(tools, "Sort", "mnuSort", "F6", this, [this] { model_->runOfficeCommand("sort", model_->tab()); }),
            "Ctrl+O");
  addMenuCommand(tools, "List", "mnuList", "Ctrl+L", this, [this] { model_->runOfficeCommand("list", model_->tab()); });
  QMenu* record = tools->addMenu("Record");
  addMenuCommand(record, "Move First", "mnuMoveFirst", "", this, [this] { model_->Office_moveFirst(); });
  addMenuCommand(record, "Move Previous", "mnuMovePrevious", "Ctrl+U", this, [this] { model_->Office_movePrevious(); });
  addMenuCommand(record, "Move Next", "mnuMoveNext", "Ctrl+X", this, [this] { model_->Office_moveNext(); });
  addMenuCommand(record, "Move Last", "mnuMoveLast", "", this, [this] { model_->Office_moveLast(); });
  QMenu* client = tools->addMenu("Client");
  // The tab is changed first, so that the command that follows is meant for the client page. The
  // other Client entries do the same, and the aid entries do it with tab 1.
  addMenuCommand(client, "Services", "mnuCliServices", "", this, [this] { toTab(0); model_->OpenClientServices(); });
  addMenuCommand(client, "Assign hearing aid", "mnuAssignAid", "", this, [this] { toTab(0); model_->AssignAidToClient(); });
  addMenuCommand(client, "Remove hearing aid", "mnuRemoveAid", "", this, [this] { toTab(0); model_->removeAidFromClient(); });
  addMenuCommand(client, "Find a hearing aid to assign", "mnuFindAssignAid", "", this,
                 [this] { toTab(0); model_->searchAvailableAid(); });
  QMenu* aids = tools->addMenu("Hearing Aid ");
  addMenuCommand(aids, "Add", "mnuaidsAdd", "", this, [this] { toTab(1); model_->addHearingAid(); });
  addMenuCommand(aids, "Edit", "mnuaidsEdit", "", this, [this] { toTab(1); model_->editHearingAid(); });
  addMenuCommand(aids, "Delete", "mnuaidsdelete", "", this, [this] { toTab(1); model_->deleteAid(); });
  addMenuCommand(aids, "Repair Info", "mnuAidsRepair", "", this, [this] { toTab(1); model_->OpenRepair(); });
  QMenu* picture = tools->addMenu("Picture");
  picture->setObjectName("mnuPicture");
  addMenuCommand(picture, "Add Picture", "mnuAddPicture", "", this, [this] { choosePictureFile(); });
  addMenuCommand(picture, "Remove Picture", "mnuRemovePicture", "", this,
                 [this] { office::removeOfficePicture(*model_); });
  addMenuCommand(picture, "Load Picture File", "mnuLoadPictureFile", "", this,
                 [this] { model_->runOfficeCommand("picture", model_->tab()); });

  QMenu* view = menuBar()->addMenu("&View");
  const char* names[] = {"mnuClient", "mnuAid", "mnuManufacturer", "mnuInstruments", "mnuPersonnel"};
  const char* captions[] = {"Client", "Hearing Aid", "Manufacturer", "Test Instruments", "Personnel"};
  // Names and captions are paired by position, and the position is also the tab number. Each entry
  // captures its own copy of i, as the loop variable is gone by the time of a click.
  for (int i = 0; i < 5; ++i) addMenuCommand(view, captions[i], names[i], "", this, [this, i] { toTab(i); });
  // The tool bar's Test as a menu entry too, so that the test menu is
  // reached from the menus as from the bar.
  addMenuCommand(view, "&Test Menu", "mnuTestMenu", "", this, [this] { model_->runOfficeCommand("test", model_->tab()); });
  addMenuCommand(view, "Main Orvalis Menu", "mnuOrvalis", "Ctrl+W", this, [] {
    // Without a showMainMenu link, the menu window is shown through the window registry by its
    // name.
    if (office::officeLinks().showMainMenu) office::officeLinks().showMainMenu();
    else windows().show("formmain1");
  });
  QMenu* help = menuBar()->addMenu("Help");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 72); });
}

void FrmDataEnter::buildToolbar() {
  QToolBar* bar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  struct Button {
    const char* key;
    const char* tip;
  };
  // Each key serves as the word sent to runOfficeCommand, as the action's object name and as its
  // first text, so changing one changes what the button does.
  const Button buttons[] = {{"new", "Create New Record"},   {"save", "Save record"},      {"delete", "Delete record"},
                            {"print", "Print record"},      {"search", "Search"},         {"sort", "Sort"},
                            {"list", "Show record list "},  {"test", "Open Test Menu"},   {"movefirst", "First record"},
                            {"moveprevious", "Previous record"}, {"movenext", "Next record"}, {"movelast", "Last record"},
                            {"help", "help"}};
  for (const Button& b : buttons) {
    QAction* action = command(b.key);
    action->setObjectName(b.key);
    action->setText(b.key);
    action->setToolTip(b.tip);
    bar->addAction(action);
    // These two actions are kept because showModel updates them: the tip and text of new, and the
    // tip of delete. Both must exist before the first showModel.
    if (std::string(b.key) == "new") newButton_ = action;
    if (std::string(b.key) == "delete") deleteButton_ = action;
  }
  bar->addSeparator();
  struct Side {
    const char* name;
    const char* caption;
    const char* tip;
    const char* word;
  };
  // The bar's own command buttons read their captions beside their
  // pictures, so that Test, Sort and List, which the bar also offers as
  // picture buttons, read as what they are; the way back is a picture alone.
  for (const Side& side : {Side{"SSCommand9", "Test", "Go to Test Menu", "test"}, Side{"SSCommand2", "Sort", "Sort Records", "sort"},
                           Side{"SSCommand1", "List", "Show Records List", "list"},
                           Side{"SSCommand8", "", "Go back to previous menu", "exit"}}) {
    auto* button = nameControl(new QPushButton(side.caption, bar), side.name);
    button->setToolTip(side.tip);
    // Copied out of the loop variable, which no longer exists when the button is clicked; the
    // lambda holds its own copy.
    const std::string word = side.word;
    connect(button, &QPushButton::clicked, this, [this, word] { model_->runOfficeCommand(word, model_->tab()); });
    bar->addWidget(button);
  }
}

// ---- showing the model ----------------------------------------------------

void FrmDataEnter::showPicture(PictureBox* box, const std::string& tag, const std::string& panel) {
  // The picture of the record shown before must not stay up for the next one. The box is therefore
  // emptied when the panel is visible, when no file is set and when the file cannot be shown.
  const auto& c = model_->controls();
  if (c.visible(panel) || tag.empty()) box->clear();
  else if (!box->showPicture(q(tag))) box->clear();
}

// Copies the model into the widgets. Line, memo and date boxes are written only where their
// content differs, because setting a text moves the cursor and would disturb someone typing.
void FrmDataEnter::showModel() {
  if (!model_) return;
  // Up until the last line, so nothing in between may return early, or the guarded handlers would
  // stay deaf. Without the flag, clearing a combo box would write an empty text into the model,
  // and the lines after it would then show that empty text as the record's value.
  syncing_ = true;
  office::FormControls& c = model_->controls();
  setWindowTitle(q(model_->caption));

  for (auto& [name, box] : lines_)
    if (box->text() != q(c.text(name))) box->setText(q(c.text(name)));
  for (auto& [name, box] : memos_)
    if (box->toPlainText() != q(c.text(name))) box->setPlainText(q(c.text(name)));
  for (auto& [name, box] : combos_) {
    const office::ItemList& items = c.list(name);
    // The counts are compared first, which keeps the index in range in the loop below, and the
    // loop stops at the first difference. A box with 3 entries against 4 in the model is rebuilt
    // without comparing a single text.
    bool same = box->count() == items.count();
    for (int i = 0; same && i < items.count(); ++i) same = box->itemText(i) == q(items.item(i).text);
    if (!same) {
      box->clear();
      for (const auto& item : items.items()) box->addItem(q(item.text), QVariant::fromValue<qlonglong>(item.data));
    }
    // An editable box can show a text that is in none of its entries. A fixed one can show only an
    // entry, and findText answers -1 for an unlisted text, which leaves it blank.
    if (box->isEditable()) box->setEditText(q(c.text(name)));
    else box->setCurrentIndex(box->findText(q(c.text(name))));
  }
  for (auto& [name, box] : pickers_) {
    // Set on each redraw, so that a changed general date format reaches the pickers without a new
    // window.
    box->setDateFormat(generalDateFormatText());
    if (box->value() != q(c.text(name))) box->setValue(q(c.text(name)));
  }
  for (auto& [name, box] : socSecs_) box->setValue(q(c.text(name)));
  for (auto& [name, box] : lists_) {
    const office::ItemList& items = c.list(name);
    bool same = box->count() == items.count();
    // Here the number behind a row counts as well as its text. Two rows may read the same and
    // stand for different records, and comparing texts alone would leave the old number in place.
    for (int i = 0; same && i < items.count(); ++i)
      same = box->item(i)->text() == q(items.item(i).text) &&
             box->item(i)->data(Qt::UserRole).toLongLong() == items.item(i).data;
    if (!same) {
      box->clear();
      for (const auto& item : items.items()) {
        auto* row = new QListWidgetItem(q(item.text), box);
        row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(item.data));
      }
    }
    // Set on each redraw, also for a list that was not rebuilt, since the model's selection can
    // change while its entries stay the same.
    box->setCurrentRow(items.selected());
  }
  clientRibbons_->setPressed(c.pressed("mchk1"), c.pressed("fchk1"));
  personnelRibbons_->setPressed(c.pressed("mchk2"), c.pressed("fchk2"));
  showPicture(clientPicture_, c.tag("Pic1"), "showCliPic");
  showPicture(personnelPicture_, c.tag("Pic2"), "showPerPic");

  if (QLineEdit* account = lines_["cliAccount"]) {
    const int colour = c.colour("cliAccount");
    QPalette p = account->palette();
    // A negative colour leaves the text colour as it is. Otherwise red sits in the lowest byte:
    // 255 gives QColor(255, 0, 0), red, and 0xFF0000 gives blue.
    if (colour >= 0) p.setColor(QPalette::Text, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    account->setPalette(p);
  }
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setText(q(model_->statusPanels[i]));
  newButton_->setToolTip(q(model_->newButtonTip));
  // One button has two roles, and the model's picture tells which applies. The tip and the menu
  // caption come from the model as finished texts.
  newButton_->setText(model_->newButtonPicture == office::kCancelPicture ? "cancel" : "new");
  mnuNew_->setText(q(model_->newMenuCaption));
  deleteButton_->setToolTip(q(model_->deleteTip));
  // The page follows the model's tab after the boxes have been filled. The flag is still up, so
  // the resulting currentChanged does not call toTab.
  if (tabs_->currentIndex() != model_->tab()) tabs_->setCurrentIndex(model_->tab());
  syncing_ = false;
}

void FrmDataEnter::choosePictureFile() {
  const int tab = model_->tab();
  // Only client and personnel records take a picture here; on the other tabs the menu entry does
  // nothing.
  if (tab != office::kClient && tab != office::kPersonnel) return;
  // The dialog starts in the UserPictures folder under the program's own. Its first filter lets a
  // file of any kind be chosen, so the choice still has to be tested below.
  const QString path = chooseFileToOpen(
      this, tab == office::kClient ? "Select Client Picture" : "Select Personnel Picture",
      QString::fromStdString((programFolder() / "UserPictures").string()),
      "All Files (*.*);;Bitmap Files (*.bmp);;Jpeg Files (*.jpg);;Jpeg Files (*.jpeg);;Gif Files (*.gif);;Icon "
      "Files (*.ico)");
  if (path.isEmpty()) return;  // cancelled: nothing changes
  // Only a readable picture becomes the tab's picture; anything else
  // empties it and says why.
  if (!PictureBox::canShow(path)) {
    office::removeOfficePicture(*model_);
    messageBox("Invalid picture. 481");
    return;
  }
  office::setOfficePicture(*model_, path.toStdString(), true);
}

}  // namespace orvalis::ui
