/*
 * Edits one hearing aid through the working copy kept in the model. showModel() fills the boxes
 * from model_->entry, and typing goes back into that entry only when readControls() runs. Commands
 * that need the typed values therefore read the controls first, act on the model next, and let the
 * model's changed callback or a direct showModel() redraw the window. Colour, picture and client
 * have no box to be read from, so they live in the entry alone. Because showModel() overwrites the
 * boxes, a new step that redraws without reading first loses what the operator typed.
 */
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/EarBox.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include "shell/ui/FilesByName.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/OfficeState.h"
#include "office/services/ServicesHook.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "office/aids/ui/ClientSearchOpener.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/PictureBox.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// The index is set to -1 after the items are added because a combo box selects its first item when
// it is filled. Without that, an aid with no ear or battery stored would start out showing "L" or
// "13".
QComboBox* editableCombo(const QString& name, const QStringList& items, QWidget* parent) {
  auto* box = nameControl(new QComboBox(parent), name);
  box->setEditable(true);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

// The stored colour keeps red in the lowest byte, then green, then blue, the reverse of the usual
// 0xRRGGBB. For example 0xA65428 gives red 0x28 = 40, green 0x54 = 84 and blue 0xA6 = 166.
QColor toQColor(office::AidRgb rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
}  // namespace

// Builds the controls first and the model last. The command handlers use model_ but run only on a
// later user action, by which time it exists.
AidDetailsForm::AidDetailsForm(office::OfficeManager& office, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      office_(office) {
  setObjectName(kWindowName);
  setWindowTitle(" Hearing Aid Information");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  // The typing is taken in before the command so that the model works on what is on screen, not on
  // what it last showed. The same entry serves as Cancel while an aid is being added; showModel()
  // switches its text.
  newAction_ = addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] {
    readControls();
    model_->newCommand();
  });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] {
    readControls();
    model_->saveHearingAid();
  });
  addMenuCommand(file, "Delete", "mnuDelete", "F4", this, [this] { model_->AidDelete(); });
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, [this] {
    // The card gets the picture as the file path from the entry, under the picture control's name.
    if (!office::printWindowCard(6, *this, {{"APicture", model_->entry.picture}}))
      showNotInstalled("Printing the record card");
  });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = bar->addMenu("T&ools");
  addMenuCommand(tools, "Attach Client", "mnuCliAttach", "Ctrl+A", this, [] {
    openClientSearch(11, 23);
  });
  // Kept in a member because showModel() enables it only while the aid has a client.
  removeClient_ = addMenuCommand(tools, "Remove Client", "mnuCliRemove", "Ctrl+R", this, [this] {
    readControls();
    model_->removeClient();
  });
  addMenuCommand(tools, "Repair Information", "mnuRepair", "Ctrl+I", this, [this] { openRepair(); });
  QMenu* pictureMenu = tools->addMenu("Picture");
  addMenuCommand(pictureMenu, "Add Picture", "mnuAddPicture", "", this, [this] {
    const QString path = chooseFileToOpen(
        this, "Select Hearing Aid Picture", q((programFolder() / "UserPictures").string()),
        "All Files (*.*);;Bitmap Files (*.bmp);;Jpeg Files (*.jpg);;Jpeg Files (*.jpeg);;Gif Files (*.gif);;Icon "
        "Files (*.ico)");
    if (!path.isEmpty()) setPictureFile(path);
  });
  addMenuCommand(pictureMenu, "Remove Picture", "mnuRemovePicture", "", this, [this] {
    readControls();
    // The boxes were read just before, so the redraw puts the same typing back and only the
    // picture goes.
    model_->entry.picture.clear();
    showModel();
  });

  addMenuCommand(bar->addMenu("Help"), "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 30); });

  auto* tools2 = new QHBoxLayout;
  attach_ = nameControl(new QPushButton("Attach Client", this), "AttachCMD");
  attach_->setToolTip("Assign a client to the current hearing aid.");
  connect(attach_, &QPushButton::clicked, this, [this] {
    // One button does both jobs, chosen by whether the entry has a client at the moment of the
    // click. showModel() sets its text by the same test, so the two must change together.
    if (model_->entry.cliCode) {
      readControls();
      model_->removeClient();
    } else {
      openClientSearch(11, 23);
    }
  });
  auto* repair = nameControl(new QPushButton("Repair Info", this), "SSCommand4");
  repair->setToolTip("Open the repair records for the current hearing aid.");
  connect(repair, &QPushButton::clicked, this, [this] { openRepair(); });
  auto* exit = nameControl(new QPushButton(this), "cmdexit2");
  exit->setToolTip("Go back to previous menu");
  exit->setText("Exit");
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  tools2->addWidget(attach_);
  tools2->addWidget(repair);
  tools2->addWidget(exit);
  outer->addLayout(tools2);

  // Both labels carry the same control name and are told apart by their index, 0 and 1.
  manufacturer_ = nameControl(new QLabel(this), "modellabel", 0);
  modelName_ = nameControl(new QLabel(this), "modellabel", 1);
  client_ = nameControl(new QLabel(this), "ClientLabel");
  for (QLabel* l : {manufacturer_, modelName_, client_}) {
    l->setStyleSheet("color: rgb(40, 84, 166);");
    outer->addWidget(l);
  }
  auto* form = new QFormLayout;
  serial_ = nameControl(new QLineEdit(this), "ASerialNo");
  ui::limitTyping(serial_, 50);
  ear_ = editableCombo("AEar", {"L", "R", "B"}, this);
  takeEarsOnly(ear_);
  type_ = editableCombo("ASubType", {"ITE", "BTE", "Canal", "CIC", "Body"}, this);
  battery_ = editableCombo("BSize1", {"13", "312", "10A", "5", "675", "AA", "Other"}, this);
  warranty_ = nameControl(new DatePicker(this), "WDate");
  purchase_ = nameControl(new DatePicker(this), "PDate");
  comment_ = nameControl(new QPlainTextEdit(this), "AComment");
  shape_ = nameControl(new QPlainTextEdit(this), "AShape");
  form->addRow("Serial #", serial_);
  form->addRow("Ear", ear_);
  form->addRow("Type", type_);
  form->addRow("Battery", battery_);
  form->addRow("Warranty Expiration Date", warranty_);
  form->addRow("Purchase Date", purchase_);
  form->addRow("Comments", comment_);
  form->addRow("Shape", shape_);
  outer->addLayout(form);
  colour_ = nameControl(new QLabel("'Click' To Change", this), "AColor");
  colour_->setAutoFillBackground(true);
  auto* colourButton = new QPushButton("Colour...", this);
  connect(colourButton, &QPushButton::clicked, this, [this] { chooseColour(); });
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(colour_);
  colourRow->addWidget(colourButton);
  outer->addLayout(colourRow);
  picture_ = new PictureBox("APicture", "showAidPic", this);
  picture_->setMinimumSize(100, 58);
  // A click on the picture runs the first entry of the Picture menu, which is Add Picture. Putting
  // another entry before it in the menu changes what the click does.
  connect(picture_, &PictureBox::clicked, this, [pictureMenu] {
    if (!pictureMenu->actions().isEmpty()) pictureMenu->actions().first()->trigger();
  });
  outer->addWidget(picture_);

  // Every edit reaches the model; the ear keeps one upper-case letter.
  connect(ear_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    // setEditText() fires this signal again, and the comparison ends the loop: "left" becomes "L",
    // and the second call finds "L" equal to its own first letter. While showModel() fills the
    // box, showing_ keeps the handler out, so a stored value is shown as it is.
    if (showing_ || text.isEmpty()) return;
    const QString one = text.left(1).toUpper();
    if (one != text) ear_->setEditText(one);
  });

  model_ = std::make_unique<office::AidDetailsModel>(office);
  // The callback is set once the controls exist, since showModel() touches them all. The explicit
  // showModel() below does the first fill.
  model_->changed = [this] { showModel(); };
  resize(382, 434);
  showModel();
  // The tab table refers to controls by name, so it is applied after they have been created and
  // named.
  TAB_AidDetails();
  treatAsDialog(this);
}

void AidDetailsForm::TAB_AidDetails() {
  applyTabTable(this, {"ASerialNo", "AEar", "ASubType", "BSize1", "WDate", "PDate", "AComment", "AShape", "AttachCMD",
                       "SSCommand4", "cmdexit2"});
}

AidDetailsForm::~AidDetailsForm() = default;

// Copies the boxes into the entry and leaves its colour, picture and client alone, as those are
// changed directly in the entry. A new box needs a line here and one in showModel(), or its typing
// is lost at the next redraw.
void AidDetailsForm::readControls() {
  auto& e = model_->entry;
  e.serial = s(serial_->text());
  e.ear = office::normalizedEar(s(ear_->currentText()));
  e.type = s(type_->currentText());
  e.batterySize = s(battery_->currentText());
  e.warrantyDate = s(warranty_->value());
  e.purchaseDate = s(purchase_->value());
  e.comment = s(comment_->toPlainText());
  e.shape = s(shape_->toPlainText());
}

// Redraws the whole window from the model. showing_ is true for the length of the fill and marks
// changes to the boxes as the program's own, not the operator's.
void AidDetailsForm::showModel() {
  showing_ = true;
  const auto& m = *model_;
  const auto& e = m.entry;
  manufacturer_->setText(q(m.manufacturerLabel));
  modelName_->setText(q(m.modelLabel));
  client_->setText(q(m.clientLabel));
  serial_->setText(q(e.serial));
  ear_->setEditText(q(e.ear));
  type_->setEditText(q(e.type));
  battery_->setEditText(q(e.batterySize));
  warranty_->setValue(q(e.warrantyDate));
  purchase_->setValue(q(e.purchaseDate));
  comment_->setPlainText(q(e.comment));
  shape_->setPlainText(q(e.shape));
  QPalette pal = colour_->palette();
  // An aid without a colour gets the window's own background, which also removes the colour of the
  // aid shown before.
  pal.setColor(QPalette::Window, e.color ? toQColor(*e.color) : palette().color(QPalette::Window));
  colour_->setPalette(pal);
  // A path that is empty or can no longer be shown clears the box, so the previous aid's picture
  // never stays beside this aid's data.
  if (e.picture.empty() || !picture_->showPicture(q(e.picture))) picture_->clear();
  attach_->setText(e.cliCode ? "Remove Client" : "Attach Client");
  attach_->setStyleSheet(e.cliCode ? "color: rgb(192, 0, 0);" : "color: rgb(40, 84, 166);");
  removeClient_->setEnabled(e.cliCode.has_value());
  newAction_->setText(m.adding() ? "Cancel" : "New");
  showing_ = false;
}

// Reads the boxes first because both outcomes redraw them. A file that cannot be shown also drops
// the picture the aid had, and the window is redrawn before the message appears.
bool AidDetailsForm::setPictureFile(const QString& path) {
  readControls();
  if (!PictureBox::canShow(path)) {
    model_->entry.picture.clear();
    showModel();
    messageBox("Invalid picture. 481");
    return false;
  }
  model_->entry.picture = s(path);
  showModel();
  return true;
}

void AidDetailsForm::chooseColour() {
  readControls();
  const auto& c = model_->entry.color;
  // The dialog starts from the aid's colour, or from white when it has none.
  const QColor chosen = QColorDialog::getColor(c ? toQColor(*c) : Qt::white, this, "Select Hearing Aid Color");
  // A cancelled dialog returns an invalid colour; the entry then keeps its colour, or its lack of
  // one.
  if (!chosen.isValid()) return;
  model_->entry.color = office::aidRgb(chosen.red(), chosen.green(), chosen.blue());
  showModel();
}

void AidDetailsForm::closeEvent(QCloseEvent* event) {
  // Edits since the last command exist only in the boxes, so they are read before the model
  // decides what to ask. Accepting the event also deletes the window, because of WA_DeleteOnClose.
  readControls();
  if (model_->unloadPrompts()) event->accept();
  else event->ignore();
}

void AidDetailsForm::openRepair() {
  if (!model_->OpenRepair()) return;
  // The repair window takes its aid from the Office Manager's aid list,
  // where this window keeps its shown aid selected.
  auto& aids = office_.controls().list("aidListBox");
  const int index = aids.indexOfData(model_->currentAidCode());
  if (index >= 0) aids.select(index);
  // The repair window is reached through a link that may be unset; an empty one leads to the
  // message instead of a call.
  if (office::officeLinks().openRepairWindow) office::officeLinks().openRepairWindow(office_);
  else showNotInstalled("The repair records window");
}

}  // namespace orvalis::ui
