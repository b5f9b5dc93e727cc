/*
 * Builds two entry windows, one for a client and one for a hearing aid, and moves their data
 * between the boxes, the entry objects and the rest of the program. Each window reads its boxes
 * into a plain value set, which its entry object compares or saves. A successful save is published
 * to the ANSI session and may refresh a loaded test menu. Add Aid fills the shared hand-over
 * before it creates the aid window, whose constructor reads it; a client can also arrive later
 * through the hand-back target for kind 12. Before New and before closing, settle asks about
 * unsaved values and can stop the step.
 */
#include "office/aids/ui/QuickEntryWindows.h"
#include "office/aids/ui/EarBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coupler/ansisession/AnsiClientAid.h"
#include "office/OfficeState.h"
#include "office/aids/AidDetailsModel.h"
#include "jet/DbError.h"
#include "shell/MessageBox.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/helpers/NotInstalled.h"
#include "office/aids/ui/ClientSearchOpener.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

QPushButton* button(QWidget* parent, QLayout* row, const QString& name, const QString& caption, const QString& tip) {
  auto* b = nameControl(new QPushButton(caption, parent), name);
  b->setToolTip(tip);
  row->addWidget(b);
  return b;
}
}  // namespace

namespace {

// The ANSI session takes the client and aid last saved here as its current
// ones; the entries themselves keep their own identity, so another window
// writing these details never changes which row the next save updates.
void publishClient(const office::QuickClientEntry& entry) {
  auto& c = ansi::currentClientDetails();
  // The details come from the entry's own copy and not from the boxes, so this is called only
  // after a save that succeeded.
  const auto& v = entry.copy();
  c.clientCode = static_cast<std::int32_t>(entry.clientCode());
  c.firstName = v.firstName;
  c.lastName = v.lastName;
  c.clientNumber = v.number;
  c.address = v.address;
  c.city = v.city;
  c.state = v.state;
  c.zipCode = v.zip;
  c.country = v.country;
  c.birthDate = v.birthDate;
  c.phone = v.phone;
  c.quickEntry = 1;
}

void publishAid(const office::QuickAidEntry& entry) {
  auto& a = ansi::currentAidDetails();
  const auto& v = entry.copy();
  a.clientAidCode = static_cast<std::int32_t>(entry.cliAidCode());
  a.modelCode = static_cast<std::int32_t>(entry.modelCode());
  // The session field is a plain number, so an aid without a client is published with client code
  // -1.
  a.clientCode = entry.clientCode ? static_cast<std::int32_t>(*entry.clientCode) : -1;
  a.manufacturer = v.manufacturer;
  a.model = v.model;
  a.serialNo = v.serial;
  a.ear = v.ear;
  a.aidType = v.aidClass;
  a.subtype = v.type;
  a.batterySize = v.batterySize;
  a.batteryType = v.batteryType;
  a.comment = v.comment;
  a.warrantyDate = v.warrantyDate;
  a.purchaseDate = v.purchaseDate;
  a.flag = 1;
}

// With true the aids part of the test menu is rebuilt, with false the clients part. Nothing
// happens while no test menu is loaded, and each link is checked before its call because it may be
// unset.
void rebuildTestMenuOutline(bool aids) {
  auto& links = office::officeLinks();
  if (!links.testMenuLoaded || !links.testMenuLoaded()) return;
  if (aids && links.rebuildTestMenuAids) links.rebuildTestMenuAids();
  if (!aids && links.rebuildTestMenuClients) links.rebuildTestMenuClients();
}
}  // namespace

// One hand-over serves the whole program: the static is made on the first call and each caller
// gets the same object by reference. Its values stay until they are overwritten, which is why the
// office menu's factory clears it before it makes an aid window.
QuickAidHandOver& quickAidHandOver() {
  static QuickAidHandOver handOver;
  return handOver;
}

// ---- ClientQuickFrm --------------------------------------------------------

ClientQuickFrm::ClientQuickFrm(std::shared_ptr<jet::Connection> db, QWidget* parent)
    : QWidget(parent, Qt::Window), db_(std::move(db)), entry_(*db_) {
  setObjectName(kWindowName);
  setWindowTitle("Quick Entry Client");
  // An accepted close deletes the window and its entry with it, so the next opening starts with a
  // fresh entry.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  QMenu* file = nameControl(bar->addMenu("&File"), "mnuFile");
  addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] { QuickClientNew(); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] { ClientSave(); });
  file->addSeparator();
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = nameControl(bar->addMenu("T&ools"), "mnuTools");
  addMenuCommand(tools, "Test", "mnuTest", "Ctrl+T", this, [this] { openQuickClientTest(); });
  addMenuCommand(tools, "Add Aid", "mnuAddAid", "Ctrl+A", this, [this] { addAidtoQuickClient(); });
  QMenu* help = nameControl(bar->addMenu("Help"), "mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 103); });
  auto* row = new QHBoxLayout;
  connect(button(this, row, "cmdSearchAID", "Save", "Save client information"), &QPushButton::clicked, this,
          [this] { ClientSave(); });
  connect(button(this, row, "SSCommand1", "New", "Create new client record"), &QPushButton::clicked, this,
          [this] { QuickClientNew(); });
  connect(button(this, row, "SSCommand2", "Add Aid", "Save client record and add hearing aid"),
          &QPushButton::clicked, this, [this] { addAidtoQuickClient(); });
  connect(button(this, row, "SSCommand3", "Test", "Save client and go to test menu"), &QPushButton::clicked, this,
          [this] { openQuickClientTest(); });
  connect(button(this, row, "SSCommand8", "Exit", "Go back to previous menu"), &QPushButton::clicked, this,
          [this] { close(); });
  outer->addLayout(row);
  auto* form = new QFormLayout;
  // These names are the keys of boxes_. values() looks them up with at(), which throws for a
  // missing name, so a name changed here must change there and in the tab table as well.
  const std::pair<const char*, const char*> fields[] = {
      {"CName", "First Name"}, {"cLastName", "Last Name"}, {"cNo", "Client #"},   {"cAddress", "Address"},
      {"cCity", "City"},       {"cState", "State"},        {"cZip", "Zip Code"}, {"cCountry", "Country"},
      {"PText1", "Phone"}};
  for (const auto& [name, caption] : fields) {
    boxes_[name] = nameControl(new QLineEdit(this), name);
    form->addRow(caption, boxes_[name]);
  }
  birth_ = nameControl(new DatePicker(this), "cbDate");
  form->addRow("Birth Date", birth_);
  outer->addLayout(form);
  aids_ = nameControl(new QListWidget(this), "List1");
  aids_->setToolTip("Client's hearing aids");
  outer->addWidget(aids_);
  TAB_QuickClient();
  // Escape closes the window as its close box does, with its question.
  treatAsDialog(this);
}

// The order differs from the rows on the form: the birth date follows the client number, although
// its row comes last.
void ClientQuickFrm::TAB_QuickClient() {
  applyTabTable(this, {"CName", "cLastName", "cNo", "cbDate", "cAddress", "cCity", "cState", "cZip", "cCountry",
                       "PText1", "cmdSearchAID", "SSCommand1", "SSCommand2", "SSCommand3", "SSCommand8"});
}

// Takes a snapshot of the boxes as they stand, without checking anything. Callers keep one
// snapshot for both the question and the save, so both judge the same values.
office::QuickClientValues ClientQuickFrm::values() const {
  auto t = [this](const char* name) { return s(boxes_.at(name)->text()); };
  office::QuickClientValues v;
  v.firstName = t("CName");
  v.lastName = t("cLastName");
  v.number = t("cNo");
  v.address = t("cAddress");
  v.city = t("cCity");
  v.state = t("cState");
  v.zip = t("cZip");
  v.country = t("cCountry");
  v.phone = t("PText1");
  v.birthDate = s(birth_->value());
  return v;
}

// The list is cleared before the check, so a client not yet saved shows no aids rather than those
// of the client before. The aid window calls this from its own save.
void ClientQuickFrm::fillAidList() {
  aids_->clear();
  if (!entry_.saved()) return;
  for (const auto& [text, code] : office::QuickAidEntry::aidLinesOfClient(*db_, entry_.clientCode())) {
    auto* item = new QListWidgetItem(q(text), aids_);
    // The aid's code travels with its line, as Qt's own 64-bit type, which QVariant takes on every
    // platform.
    item->setData(Qt::UserRole, static_cast<qlonglong>(code));
  }
}

void ClientQuickFrm::ClientSave() { saveEntry(values()); }

// Returns false when the entry was not written; in that case nothing is published and the test
// menu is left as it was.
bool ClientQuickFrm::saveEntry(const office::QuickClientValues& v) {
  // This has to be read before the save, because a successful save turns the entry into a saved
  // one. Only a client's first save rebuilds the client outline.
  const bool wasNew = !entry_.saved();
  if (!entry_.save(v)) return false;
  publishClient(entry_);
  if (wasNew) rebuildTestMenuOutline(false);
  return true;
}

// Returns true when the caller may go on: there was nothing to save, the answer was No, or the
// answer was Yes and the save succeeded. Cancel and a failed save return false. New asks with its
// own wording and without a Cancel button, while closing offers Cancel.
bool ClientQuickFrm::settle(bool askForNew, bool withCancel) {
  const auto now = values();
  if (!entry_.needsSaving(now)) return true;
  const bool unsaved = !entry_.saved();
  const std::string text = unsaved ? (askForNew ? "Would you like to save this client, before entering a new one?"
                                                : "Do you want to save this client?")
                                   : "Do you want to save the changes?";
  const BoxAnswer a = messageBox(text, withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo,
                                 unsaved && askForNew ? std::string() : "Client Save?");
  if (a == BoxAnswer::Cancel) return false;
  if (a == BoxAnswer::Yes) return saveEntry(now);
  // After a No the values stay unsaved, and the caller goes on to clear the boxes or close the
  // window.
  return true;
}

// settle comes first because it still needs the old entry to compare with and to save into. Only
// then is the entry started anew and the form emptied, so a failed save leaves everything typed in
// place.
void ClientQuickFrm::QuickClientNew() {
  if (!settle(true, false)) return;
  entry_.startNew();
  for (auto& [name, box] : boxes_) box->clear();
  birth_->setValue(QString());
  aids_->clear();
}

// An aid needs a saved client to belong to. Anything typed for a new client is saved without a
// question, while changes to a saved client are asked about first. After a No the work goes on
// with the entry's own copy, so the names handed over are not the ones typed since.
void ClientQuickFrm::addAidtoQuickClient() {
  const auto now = values();
  if (!entry_.saved() && now.anythingEntered()) saveEntry(now);
  else if (entry_.needsSaving(now) &&
           messageBox("Do you want to save the changes?", BoxButtons::YesNo, "Client Save?") == BoxAnswer::Yes)
    saveEntry(now);
  // This check decides, whatever happened above: it catches an empty form as well as a first save
  // that failed, and it stops before the hand-over is touched.
  if (!entry_.saved()) {
    messageBox("A Client entry is needed to assign a hearing aid to the client.");
    return;
  }
  // The hand-over must be filled before the aid window is created, because that window reads it in
  // its constructor.
  auto& h = quickAidHandOver();
  h.aidFromQuickClient = true;
  h.aidClientCode = entry_.clientCode();
  h.firstName = entry_.copy().firstName;
  h.lastName = entry_.copy().lastName;
  if (!windows().isLoaded(AidQuickFrm::kWindowName)) windows().adopt(AidQuickFrm::kWindowName, new AidQuickFrm(db_));
  if (QWidget* w = windows().find(AidQuickFrm::kWindowName)) {
    w->show();
    w->raise();
  }
}

// Saves on the same terms as addAidtoQuickClient, then opens the test menu for the client with no
// aid chosen, which is what std::nullopt stands for.
void ClientQuickFrm::openQuickClientTest() {
  const auto now = values();
  if (!entry_.saved() && now.anythingEntered()) saveEntry(now);
  else if (entry_.needsSaving(now) &&
           messageBox("Do you want to save the changes?", BoxButtons::YesNo, "Client Save?") == BoxAnswer::Yes)
    saveEntry(now);
  if (!entry_.saved()) {
    messageBox("A Client entry is needed to make a client test.");
    return;
  }
  auto& links = office::officeLinks();
  // The opener may be unset; then the operator gets a message, and the client saved above stays
  // saved.
  if (links.openTestMenu) links.openTestMenu(entry_.clientCode(), std::nullopt, 0);
  else showNotInstalled("The test menu");
}

// Exit, Escape and the close box all lead here. Ignoring the event keeps the window open, so
// nothing typed is lost after a Cancel or a failed save.
void ClientQuickFrm::closeEvent(QCloseEvent* event) {
  if (settle(false, true)) event->accept();
  else event->ignore();
}

// ---- AidQuickFrm -----------------------------------------------------------

AidQuickFrm::AidQuickFrm(std::shared_ptr<jet::Connection> db, QWidget* parent)
    : QWidget(parent, Qt::Window), db_(std::move(db)), entry_(*db_) {
  setObjectName(kWindowName);
  setWindowTitle(" Quick Entry Hearing Aid");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  QMenu* file = nameControl(bar->addMenu("&File"), "mnuFile");
  addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] { aidNew(); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] { aidSave(); });
  file->addSeparator();
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = nameControl(bar->addMenu("T&ools"), "mnuTools");
  addMenuCommand(tools, "Test", "mnuTest", "Ctrl+T", this, [this] { openQuickAidTest(); });
  tools->addSeparator();
  // 12 is also the key under which the constructor registers its hand-back target. The two must
  // match, or the client chosen in the search would not reach this window.
  addMenuCommand(tools, "Attach Client", "mnuCliAttach", "", this, [] { openClientSearch(12, 24); });
  // Kept as a member so that showClient can disable it while no client is attached.
  removeClient_ = addMenuCommand(tools, "Remove Client", "mnuCliRemove", "", this, [this] { removeClient(); });
  QMenu* help = nameControl(bar->addMenu("Help"), "mnuHelpTool");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 105); });
  auto* row = new QHBoxLayout;
  connect(button(this, row, "cmdSearchAID", "Save", "Save hearing aid"), &QPushButton::clicked, this,
          [this] { aidSave(); });
  connect(button(this, row, "SSCommand1", "New", "Create new hearing aid record"), &QPushButton::clicked, this,
          [this] { aidNew(); });
  connect(button(this, row, "SSCommand2", "Test", "Save aid and go to test menu"), &QPushButton::clicked, this,
          [this] { openQuickAidTest(); });
  connect(button(this, row, "SSCommand8", "Exit", "Go back to previous menu"), &QPushButton::clicked, this,
          [this] { close(); });
  attach_ = button(this, row, "AttachCMD", "Attach Client", "");
  // One button serves both directions. What it does is decided at the click, by whether the entry
  // has a client, and showClient keeps its caption in step.
  connect(attach_, &QPushButton::clicked, this, [this] {
    if (entry_.clientCode) removeClient();
    else openClientSearch(12, 24);
  });
  outer->addLayout(row);
  auto* form = new QFormLayout;
  const std::pair<const char*, const char*> combos[] = {{"aManufacturer", "Manufacturer"}, {"aModel", "Model"},
                                                        {"aClass", "Class"},               {"aType", "Type"},
                                                        {"aBattType", "Battery Type"},     {"aBattSize", "Battery Size"},
                                                        {"aEar", "Ear"}};
  for (const auto& [name, caption] : combos) {
    auto* box = nameControl(new QComboBox(this), name);
    box->setEditable(true);
    combos_[name] = box;
    form->addRow(caption, box);
  }
  combos_["aEar"]->addItems({"L", "R", "B"});
  // This needs the box's line edit, which exists because setEditable was called above; without one
  // the call would do nothing.
  takeEarsOnly(combos_["aEar"]);
  // The class, type and battery lists are the program's shared items; the
  // operator may still type other text, which is stored as typed.
  const QuickEntryLists lists = FillQuickEntryLists();
  // The table holds pointers into lists, so lists has to live until the loop below is done.
  const std::pair<const char*, const std::vector<ListItem>*> fixed[] = {
      {"aClass", &lists.aClass}, {"aType", &lists.aType}, {"aBattType", &lists.aBattType},
      {"aBattSize", &lists.aBattSize}};
  for (const auto& [name, items] : fixed)
    for (const ListItem& item : *items) combos_[name]->addItem(q(item.text), QVariant::fromValue<qlonglong>(item.code));
  refreshMakersAndModels();
  // A combo box selects its first item when an empty box is filled, so the text is blanked once
  // all lists are in. Without this an untouched form would already carry L as its ear.
  for (auto& [name, box] : combos_) box->setEditText(QString());
  serial_ = nameControl(new QLineEdit(this), "aSerialNo");
  form->addRow("Serial #", serial_);
  warranty_ = nameControl(new DatePicker(this), "WDate");
  purchase_ = nameControl(new DatePicker(this), "PDate");
  form->addRow("Warranty Expiration Date", warranty_);
  form->addRow("Purchase Date", purchase_);
  comment_ = nameControl(new QPlainTextEdit(this), "aComment");
  form->addRow("Comments", comment_);
  outer->addLayout(form);
  status_ = nameControl(new QLabel(this), "StatusBar1");
  outer->addWidget(status_);

  // The target holds a plain pointer to this window, so closeEvent takes it out again when the
  // close goes through. The code is set before showClient is called, because showClient reads it.
  office::clientHandBackTargets()[12] = [this](std::int64_t code, const std::string& first, const std::string& last) {
    entry_.clientCode = code;
    showClient("Client: " + first + " " + last);
  };
  const QuickAidHandOver& h = quickAidHandOver();
  if (h.aidFromQuickClient) {
    entry_.clientCode = h.aidClientCode;
    showClient("Client: " + h.firstName + " " + h.lastName);
  } else {
    showClient("Client: None");
  }
  TAB_QuickAid();
  treatAsDialog(this);
}

void AidQuickFrm::TAB_QuickAid() {
  applyTabTable(this, {"aManufacturer", "aModel", "aSerialNo", "aType", "aEar", "aBattType", "aClass", "WDate",
                       "aBattSize", "PDate", "aComment", "cmdSearchAID", "SSCommand1", "SSCommand2", "AttachCMD",
                       "SSCommand8"});
}

// The button, its colour and the menu entry follow entry_.clientCode and not the label. Callers
// therefore set or reset the code first and then pass the text that fits it.
void AidQuickFrm::showClient(const std::string& label) {
  status_->setText(q(label));
  attach_->setText(entry_.clientCode ? "Remove Client" : "Attach Client");
  attach_->setStyleSheet(entry_.clientCode ? "color: rgb(192, 0, 0);" : "color: rgb(40, 84, 166);");
  removeClient_->setEnabled(entry_.clientCode.has_value());
}

office::QuickAidValues AidQuickFrm::values() const {
  // currentText is whatever stands in the line, typed or picked, so text found in no list is taken
  // as well.
  auto t = [this](const char* name) { return s(combos_.at(name)->currentText()); };
  office::QuickAidValues v;
  v.manufacturer = t("aManufacturer");
  v.model = t("aModel");
  v.aidClass = t("aClass");
  v.type = t("aType");
  v.batteryType = t("aBattType");
  v.batterySize = t("aBattSize");
  v.ear = t("aEar");
  v.serial = s(serial_->text());
  v.comment = s(comment_->toPlainText());
  v.warrantyDate = s(warranty_->value());
  v.purchaseDate = s(purchase_->value());
  return v;
}

// Clearing a box also drops its text, and filling it again selects the first item. The typed text
// is therefore taken out first and put back last, which lets this run in the middle of an entry.
void AidQuickFrm::refreshMakersAndModels() {
  const auto refill = [this](const char* name, const char* sql) {
    QComboBox* box = combos_.at(name);
    const QString typed = box->currentText();
    box->clear();
    // A query that fails leaves the list empty or partly filled; the typed text still comes back
    // and the box can still be typed into.
    try {
      for (const auto& r : db_->query(sql)) box->addItem(q(r.at(0).asText()));
    } catch (const jet::DbError&) {
    }
    box->setEditText(typed);
  };
  refill("aManufacturer", "SELECT ManName FROM Manufacturer WHERE ManDel = 0 ORDER BY ManName");
  refill("aModel", "SELECT AidModel FROM HearingAid WHERE AidDel = 0 ORDER BY AidModel");
}

// Publishing and refreshing wait for a successful save, while the client window's list is read
// again either way. No result is returned, so callers ask the entry afterwards whether the save
// took.
void AidQuickFrm::aidSave() {
  if (entry_.save(values())) {
    publishAid(entry_);
    rebuildTestMenuOutline(true);
    // A save may have added the manufacturer or the model typed.
    refreshMakersAndModels();
  }
  // The quick client window lists its client's aids again.
  if (auto* client = qobject_cast<ClientQuickFrm*>(windows().find(ClientQuickFrm::kWindowName))) client->fillAidList();
}

// True lets the caller go on, as in the client window. withCancel matters only for an aid never
// saved; the question about changes offers just Yes and No.
bool AidQuickFrm::settle(bool withCancel) {
  const auto now = values();
  if (!entry_.needsSaving(now)) return true;
  const bool unsaved = !entry_.saved();
  const BoxAnswer a =
      unsaved ? messageBox("Do you want to save this Hearing Aid?",
                           withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo, "Hearing Aid Save?")
              : messageBox("Do you want to save the changes?", BoxButtons::YesNo, "Aid Save?");
  if (a == BoxAnswer::Cancel) return false;
  if (a == BoxAnswer::Yes) {
    aidSave();
    // saved() alone would miss a failed update. If an aid stored with serial 100 is changed to 200
    // and the write fails, saved() is still true, but needsSaving(now) is true too, so the result
    // is false and the window stays.
    return entry_.saved() && !entry_.needsSaving(now);
  }
  return true;
}

// Nothing is cleared until settle agrees. The refresh puts the old manufacturer and model text
// back, and the loop after it then blanks each combo box.
void AidQuickFrm::aidNew() {
  if (!settle(false)) return;
  entry_.startNew();
  refreshMakersAndModels();
  for (auto& [name, box] : combos_) box->setEditText(QString());
  serial_->clear();
  comment_->clear();
  warranty_->setValue(QString());
  purchase_->setValue(QString());
}

// Only the entry in memory changes here; nothing is written to the database until the aid is
// saved.
void AidQuickFrm::removeClient() {
  entry_.clientCode.reset();
  showClient("Client: None");
}

// A new aid with anything entered is saved unasked, and changes to a saved one are asked about.
// Without a saved aid there is no code to hand to the test menu, so the method stops with a
// message.
void AidQuickFrm::openQuickAidTest() {
  const auto now = values();
  if (!entry_.saved() && now.anythingEntered()) aidSave();
  else if (entry_.needsSaving(now) &&
           messageBox("Do you want to save the changes?", BoxButtons::YesNo, "Aid Save?") == BoxAnswer::Yes)
    aidSave();
  if (!entry_.saved()) {
    messageBox("A hearing aid entry is needed to create a hearing aid test.");
    return;
  }
  auto& links = office::officeLinks();
  // Only a code above zero counts as a client: 57 is passed on as 57, while 0, -1 or no code at
  // all becomes an empty optional, and the test menu opens for the aid alone.
  const std::optional<std::int64_t> client =
      entry_.clientCode && *entry_.clientCode > 0 ? entry_.clientCode : std::optional<std::int64_t>();
  if (links.openTestMenu) links.openTestMenu(client, entry_.cliAidCode(), 1);
  else showNotInstalled("The test menu");
}

// The hand-back target goes only once the close is certain, since a window that stays must still
// receive a client chosen in the search. It has to go then, because the closed window is deleted
// and the target points to it.
void AidQuickFrm::closeEvent(QCloseEvent* event) {
  if (settle(true)) {
    office::clientHandBackTargets().erase(12);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace orvalis::ui
