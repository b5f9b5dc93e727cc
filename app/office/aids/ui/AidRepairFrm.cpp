/*
 * Shows the repairs of one aid, one at a time, over a RepairBook. The record commands of the menu,
 * tool bar and push buttons arrive as keys in runRepairCommand(), which acts on the book and then
 * redraws from it with showBook(). In the other direction, entered() gathers the boxes whenever
 * they are to be saved or compared with the stored repair. Typing lives only in the boxes until a
 * save writes it, and showBook() overwrites them. New, the moves and closing therefore go through
 * mayLeaveShownRepair() first.
 */
#include "office/aids/ui/AidRepairFrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "jet/DbError.h"
#include "office/OfficeKinds.h"
#include "office/OfficeState.h"
#include "office/lists/ui/ListWindows.h"
#include "office/services/ServicesHook.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Used twice: for the button as it is built, and by showBook() each time the adding mode may have
// changed.
constexpr const char* kNewTip = "Create New Record";
constexpr const char* kCancelTip = "Clear entered settings without saving the record";

// The tool bar's pictures: the program's own, by the command's key, as on
// every other tool bar.
QIcon toolPicture(const QWidget&, const char* key) { return toolBarPicture(key); }
}  // namespace

// Keeps to one repair window: an open one is brought forward as it stands, without looking at the
// aid list. Only a new window takes the selected aid. An empty list is tested before a missing
// selection so that each case gets its own message.
AidRepairFrm* AidRepairFrm::open(office::OfficeManager& office) {
  if (auto* existing = qobject_cast<AidRepairFrm*>(windows().find(kWindowName))) {
    existing->show();
    existing->raise();
    return existing;
  }
  const auto& aids = office.controls().list("aidListBox");
  if (aids.count() == 0) {
    messageBox("There is no aid to record repair info.");
    return nullptr;
  }
  if (!aids.selectedData()) {
    messageBox("There is no aid selected to record repair info. Please select a hearing aid.");
    return nullptr;
  }
  auto* w = new AidRepairFrm(office, *aids.selectedData());
  // Registering the window under its name is what lets the find() above return it on the next
  // call.
  windows().adopt(kWindowName, w);
  w->show();
  w->raise();
  return w;
}

AidRepairFrm* AidRepairFrm::openOnRepair(office::OfficeManager& office, std::int64_t repCode) {
  AidRepairFrm* w = open(office);
  if (!w) return nullptr;
  // Another repair put in front leaves the one shown: asked first.
  const office::RepairRecord* shown = w->book().current();
  // True also when no repair is shown, as while adding. The next line leaves that case out,
  // because positionOn() refuses while adding and nothing would be left.
  const bool other = !shown || shown->repCode != repCode;
  if (other && !w->book().adding() && !w->mayLeaveShownRepair()) return w;
  // The boxes are refilled only when the book really moved to the repair; a refusal leaves them as
  // they are. The window comes to the front either way.
  if (w->book().positionOn(repCode)) w->showBook();
  w->raise();
  w->activateWindow();
  return w;
}

// The order matters: the controls and the company list come first, then the book, then showBook(),
// which needs all of them. The command handlers use book_ but run only on a later user action.
AidRepairFrm::AidRepairFrm(office::OfficeManager& office, std::int64_t cliAidCode, QWidget* parent)
    : QWidget(parent, Qt::Window), office_(office) {
  setObjectName(kWindowName);
  setWindowTitle("Orvalis - Aid Repair Records");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  newAction_ = addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] { runRepairCommand("new"); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] { runRepairCommand("save"); });
  addMenuCommand(file, "Delete", "mnuDelete", "F4", this, [this] { runRepairCommand("delete"); });
  file->addSeparator();
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, [this] { runRepairCommand("print"); });
  file->addSeparator();
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { runRepairCommand("exit"); });
  QMenu* tools = bar->addMenu("T&ools");
  addMenuCommand(tools, "List Records", "mnuList", "Ctrl+L", this, [this] { runRepairCommand("list"); });
  tools->addSeparator();
  addMenuCommand(tools, "Move to next record", "mnuNext", "", this, [this] { runRepairCommand("movenext"); });
  addMenuCommand(tools, "Move to previous record", "mnuPrevious", "", this,
                 [this] { runRepairCommand("moveprevious"); });
  addMenuCommand(tools, "Move to the last record", "mnuLast", "", this, [this] { runRepairCommand("movelast"); });
  addMenuCommand(tools, "Move to the first record", "mnuFirst", "", this, [this] { runRepairCommand("movefirst"); });
  addMenuCommand(bar->addMenu("Help"), "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 106); });

  // The tool bar: its keys run through runRepairCommand, which leaves the
  // keys it has no command for ("search", "sort", "test", "help") alone.
  auto* toolbar = nameControl(new QToolBar(this), "Toolbar1");
  toolbar->setIconSize(QSize(20, 20));
  struct Button {
    const char* key;
    const char* tip;
  };
  // The keys also pick the pictures and form the object names. Their mixed case does no harm to
  // the commands, since runRepairCommand() lowers it: "Save" and "save" run the same branch.
  static const Button buttons[] = {
      {"new", kNewTip},          {"Save", "Save record"},           {"Delete", "Delete record"},
      {"print", "Print record"}, {"Search", "Search"},              {"Sort", "Sort"},
      {"List", "Show record list "}, {"test", "Open Test Menu"},    {"movefirst", "First record"},
      {"moveprevious", "Previous record"}, {"movenext", "Next record"}, {"movelast", "Last record"},
      {"help", "help"},
  };
  for (const Button& b : buttons) {
    QAction* action = toolbar->addAction(toolPicture(*this, b.key), b.key);
    action->setObjectName(QString("Toolbar1.") + b.key);
    action->setToolTip(b.tip);
    // The handler outlives this loop, so it captures its own copy of the key, not the loop
    // variable.
    const QString key = b.key;
    connect(action, &QAction::triggered, this, [this, key] { runRepairCommand(key); });
    // This action is remembered because showBook() turns it into Cancel and back.
    if (QString(b.key) == "new") newButton_ = action;
  }
  auto* list = nameControl(new QPushButton("List", this), "SSCommand3");
  list->setToolTip("Show Records List");
  connect(list, &QPushButton::clicked, this, [this] { runRepairCommand("list"); });
  auto* exit = nameControl(new QPushButton(this), "cmdexit2");
  exit->setIcon(toolBarPicture("exit"));
  exit->setToolTip("Go back to previous menu");
  connect(exit, &QPushButton::clicked, this, [this] { runRepairCommand("exit"); });
  auto* top = new QHBoxLayout;
  top->addWidget(toolbar, 1);
  top->addWidget(list);
  top->addWidget(exit);
  outer->addLayout(top);

  auto readOnly = [this](const char* name, const std::string& text) {
    auto* box = nameControl(new QLineEdit(q(text), this), name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setStyleSheet("color: rgb(40, 84, 166); background: palette(button);");
    return box;
  };
  // Manufacturer and model are copied once from the Office Manager's boxes as the window opens, so
  // a later selection there does not change them. The serial number is read from the database
  // further down by the aid's code.
  auto* maker = readOnly("AMan", office.controls().text("Manfcr"));
  auto* model = readOnly("AModel", office.controls().text("model"));
  auto* serial = readOnly("AName", "");
  sent_ = nameControl(new DatePicker(this), "TDate1", 0);
  back_ = nameControl(new DatePicker(this), "TDate1", 1);
  for (DatePicker* picker : {sent_, back_}) picker->setToolTip("Check box to enter date. Uncheck box to clear date.");
  comment_ = nameControl(new QPlainTextEdit(this), "AComment");
  // A drop-down list, not a box to type in: a repair company is one of the
  // manufacturers already kept, so a save never makes a new one.
  company_ = nameControl(new QComboBox(this), "Manfcr");
  company_->setEditable(false);
  fillCompanies();
  auto* form = new QFormLayout;
  form->addRow("Aid Manufacturer", maker);
  form->addRow("Aid Model", model);
  form->addRow("Aid Serial #", serial);
  form->addRow("Date Sent", sent_);
  form->addRow("Date Repaired", back_);
  form->addRow("Repair Company", company_);
  form->addRow("Comments", comment_);
  outer->addLayout(form);
  TAB_AidRepairFrm();
  treatAsDialog(this);
  book_ = std::make_unique<office::RepairBook>(office.db(), cliAidCode);
  // The serial number is for display only, so a failed read is reported and the window still opens
  // with that box empty.
  try {
    serial->setText(
        q(office.db().scalar("SELECT AidSerialNo FROM CliAid WHERE CliAidCode = ?", {cliAidCode}).asText()));
  } catch (const jet::DbError& e) {
    messageBox("RepLoadERR1: " + std::to_string(e.number()) + ". " + e.description());
  }
  showBook();
}

void AidRepairFrm::TAB_AidRepairFrm() {
  // The two date pickers share one name, so the table gives their index too: TDate1(0) is the date
  // sent, TDate1(1) the date repaired.
  applyTabTable(this, {"Manfcr", "TDate1(0)", "TDate1(1)", "AComment", "cmdexit2"});
}

// Row 0 is blank and carries no code. entered() reads that as no company, and showBook() falls
// back to index 0, so the blank row has to stay first. When the manufacturers cannot be read, it
// is the only row left.
void AidRepairFrm::fillCompanies() {
  company_->clear();
  company_->addItem(QString());  // no company
  try {
    for (const auto& maker :
         office::repairCompanies(office_.db(), office_.source(office::kManufacturer).orderBy()))
      company_->addItem(q(maker.name), QVariant::fromValue<qlonglong>(maker.manCode));
  } catch (const jet::DbError& e) {
    messageBox("RepLoadERR1: " + std::to_string(e.number()) + ". " + e.description());
  }
}

office::RepairEntry AidRepairFrm::entered() const {
  office::RepairEntry entry{sent_->value().toStdString(), back_->value().toStdString(),
                            comment_->toPlainText().toStdString(), std::nullopt};
  const QVariant code = company_->currentData();
  // The blank row has no data, so its QVariant is invalid and the company stays unset instead of
  // becoming code 0.
  if (code.isValid()) entry.company = code.toLongLong();
  return entry;
}

void AidRepairFrm::listRepairRecords() {
  // Adding is tested first because current() is null then too, and the operator would otherwise be
  // told that the aid has no repairs.
  if (book_->adding()) {
    messageBox(office::kRepairAddingMessage);
    return;
  }
  if (!book_->current()) {
    messageBox("There is no repair record for this aid!");
    return;
  }
  showRepairListOfAid(office_, book_->cliAidCode());
}

bool AidRepairFrm::saveEntered() {
  // All three are noted before the save because the save can change them: it can add the first
  // row, leave the adding mode or read the rows again. With no rows before, a successful save
  // stored the aid's first repair, so the aid list is rebuilt; a third repair after two leaves the
  // list alone.
  const bool first = book_->rows().empty();
  const bool adding = book_->adding();
  const int reads = book_->reads();
  if (!book_->save(entered())) {
    // A refused save leaves what the person typed on screen to be mended
    // (a date in the office's format), unless the book moved on: to a new
    // repair, or to the rows read again ("No" to another user's change
    // shows the repair as stored, and a later save compares with that).
    if (book_->adding() != adding || book_->reads() != reads) {
      if (office_.changed) office_.changed();
      showBook();
    }
    return false;
  }
  // The aid's mark in the Office Manager's list follows its first repair.
  if (first) office_.makeAidListViewOfModel();
  if (office_.changed) office_.changed();
  showBook();
  return true;
}

// Hands saveEntered() over as the way to save, so a Yes whose save is refused can keep the window
// on this repair with the typing still there.
bool AidRepairFrm::mayLeaveShownRepair() {
  return mayLeave(book_->unsaved(entered()), office::kRepairLeavingQuestion, [this] { return saveEntered(); });
}

// Runs one command by its key in any letter case. Branches that fall through to the end have
// worked on the book and share the refresh there; those that return either changed nothing or,
// like save, did their own refresh.
void AidRepairFrm::runRepairCommand(const QString& key) {
  const std::string k = names::lowerName(key.toStdString());
  if (k == "new") {
    // New leaves the shown repair for an empty one; Cancel is the person's
    // own word to drop the new repair typed.
    if (!book_->adding() && !mayLeaveShownRepair()) return;
    book_->newOrCancel();
  } else if (k == "save") {
    // Must not reach the closing showBook(): after a refused save that would wipe the typing
    // saveEntered() left on screen.
    saveEntered();
    return;
  } else if (k == "delete") {
    // The reverse of the first save: once the last repair is gone, the aid list is rebuilt so that
    // the aid's mark follows.
    if (book_->deleteCurrent() && book_->rows().empty()) office_.makeAidListViewOfModel();
  } else if (k.starts_with("move")) {
    // Moving leaves the shown repair (moves are refused while adding).
    if (!book_->adding() && !mayLeaveShownRepair()) return;
    // The full key goes on, so the book tells "movefirst" from "movelast". While adding it is
    // called without a question, and the book itself refuses.
    book_->move(k);
  } else if (k == "list") {
    listRepairRecords();
    return;
  } else if (k == "print") {
    if (book_->adding()) messageBox(office::kRepairAddingMessage);
    else if (!office::printWindowCard(5, *this)) showNotInstalled("Printing the record card");
    return;
  } else if (k == "exit") {
    // The question about unsaved typing is left to closeEvent(), so it is asked once whichever way
    // the window closes. Nothing may follow here, as an accepted close also disposes of the
    // window.
    close();
    return;
  } else {
    return;
  }
  if (office_.changed) office_.changed();
  showBook();
}

void AidRepairFrm::closeEvent(QCloseEvent* event) {
  if (!mayLeaveShownRepair()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Fills the boxes from the current repair, or empties them when there is none, as while adding.
void AidRepairFrm::showBook() {
  const office::RepairRecord* r = book_->current();
  sent_->setValue(r ? q(r->sentDate) : QString());
  back_->setValue(r ? q(r->backDate) : QString());
  comment_->setPlainText(r ? q(r->comment) : QString());
  int index = 0;
  if (r && r->manCode) {
    index = company_->findData(QVariant::fromValue<qlonglong>(*r->manCode));
    // A repair kept with a manufacturer deleted since shows its name.
    if (index < 0) {
      // The row is added with the repair's own code, so entered() gives back that same company.
      // Left unselected, the box would yield no company and the untouched repair would count as
      // changed. The row stays in the list, and findData() finds it the next time. With a blank
      // row and three makers, the added one gets index 5 - 1 = 4.
      company_->addItem(q(book_->currentCompany()), QVariant::fromValue<qlonglong>(*r->manCode));
      index = company_->count() - 1;
    }
  }
  company_->setCurrentIndex(index);
  // The menu entry and the tool bar button stand for the same command, so both follow the book's
  // mode here.
  const bool adding = book_->adding();
  newAction_->setText(adding ? "Cancel" : "New");
  newButton_->setIcon(toolPicture(*this, adding ? "cancel" : "new"));
  newButton_->setToolTip(adding ? kCancelTip : kNewTip);
}

}  // namespace orvalis::ui
