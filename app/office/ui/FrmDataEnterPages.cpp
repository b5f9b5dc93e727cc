// The five record pages of the Office Manager, laid out as caption and
// control pairs; every control carries its given name.
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/ui/FrmDataEnter.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/GenderRibbons.h"
#include "shell/ui/PictureBox.h"
#include <QCursor>
#include <QMenu>
#include "shell/ui/SocialSecurityBox.h"

namespace orvalis::ui {
namespace {

// Adds "caption: control" at the grid's next free row of the column pair.
void field(QGridLayout* grid, int& row, int column, const QString& caption, QWidget* control) {
  // Each field column takes two grid columns, caption then control: column 0 uses grid columns 0
  // and 1, column 1 uses 2 and 3. A page with two field columns in one grid therefore keeps a
  // separate row counter for each.
  grid->addWidget(new QLabel(caption), row, column * 2);
  grid->addWidget(control, row, column * 2 + 1);
  // The counter belongs to the caller, so the next call lands one row lower, and after the last
  // call it holds the first unused row, which the pages use for their stretch.
  ++row;
}

// The button is made without a parent. It gets one when its layout is installed on a widget, so a
// button that is never added to a layout would have no owner.
QPushButton* button(const QString& name, const QString& caption, const QString& tip) {
  auto* b = nameControl(new QPushButton(caption), name);
  b->setToolTip(tip);
  return b;
}

QGroupBox* frame(const QString& name, const QString& caption) { return nameControl(new QGroupBox(caption), name); }

}  // namespace

// Builds the page in two grid rows: the three field columns on top, the aid lists and the account
// block below. The input controls come from the window's makers such as line and picker. The
// buttons and lists made here get their connections here, and these call the model directly. The
// page is returned without a parent.
QWidget* FrmDataEnter::buildClientPage() {
  auto* page = frame("SSFrame1", "");
  // Six columns wide: the field block spans all six in row 0, while in row 1 the aids take columns
  // 0 to 3 and the account columns 4 and 5.
  auto* grid = new QGridLayout(page);
  // Three columns of fields, each of its own rows: the tall boxes and the
  // picture on the right do not stretch the rows of the other two.
  auto* columns = new QHBoxLayout;
  auto* leftFields = new QGridLayout;
  auto* middleFields = new QGridLayout;
  auto* rightFields = new QGridLayout;
  // The middle column holds the address, the longest text of a client.
  for (QGridLayout* fields : {leftFields, middleFields, rightFields}) {
    fields->setVerticalSpacing(4);
    // Spare width is shared 3 : 4 : 3, so out of 1000 free pixels the address column would get
    // about 400 and each of the others about 300, as far as minimum sizes allow.
    columns->addLayout(fields, fields == middleFields ? 4 : 3);
  }
  grid->addLayout(columns, 0, 0, 1, 6);
  // One counter for each column. Every field call on this page passes column 0, because each
  // column has a grid of its own.
  int left = 0, middle = 0, right = 0;
  field(leftFields, left, 0, "First name", line("CName", 50));
  field(leftFields, left, 0, "Last name", line("LastName", 50));
  field(leftFields, left, 0, "Client No", line("CliNo", 20));
  // The index is part of the name: this box is SSec(0), and the one on the personnel page is
  // SSec(1).
  field(leftFields, left, 0, "Social Sec. #", socSec("SSec(0)"));
  field(leftFields, left, 0, "D.O.B.", picker("BDate"));
  field(leftFields, left, 0, "Entry date", picker("RDate"));
  field(leftFields, left, 0, "Last visit", picker("LDate"));
  field(leftFields, left, 0, "Physician", line("CliPhysician", 50));
  auto* gender = frame("SSFrame17", "");
  auto* genderLayout = new QVBoxLayout(gender);
  clientRibbons_ = new GenderRibbons("mchk1", "fchk1");
  // Both states are written on each signal, so the model's pair follows the ribbons even when
  // pressing one releases the other.
  connect(clientRibbons_, &GenderRibbons::pressedChanged, this, [this](bool male, bool female) {
    model_->controls().setPressed("mchk1", male);
    model_->controls().setPressed("fchk1", female);
  });
  genderLayout->addWidget(clientRibbons_);
  field(leftFields, left, 0, "Gender", gender);
  field(leftFields, left, 0, "Hearing Loss Type", combo("cliLossList"));

  field(middleFields, middle, 0, "Address", line("Text10", 250));
  field(middleFields, middle, 0, "City", line("Text8", 20));
  field(middleFields, middle, 0, "State", line("Text9", 20));
  field(middleFields, middle, 0, "Zip Code", line("Zip", 30));
  field(middleFields, middle, 0, "Country", line("Text12", 20));
  // The PText1 indices run across the pages: 0, 1, 2, 6 and 7 here, 3 for the manufacturer, 4 and
  // 5 for personnel. A further phone box needs an unused index, whichever page it is on.
  field(middleFields, middle, 0, "Phone 1", line("PText1(0)", 30));
  field(middleFields, middle, 0, "Phone 2", line("PText1(1)", 30));
  field(middleFields, middle, 0, "Cell Phone", line("PText1(2)", 30));
  field(middleFields, middle, 0, "Office Phone", line("PText1(6)", 30));
  field(middleFields, middle, 0, "E-Mail", line("Text16", 50));

  field(rightFields, right, 0, "Agent name", line("CliInsAgency", 50));
  field(rightFields, right, 0, "Ins. policy No", line("CliInsPolicyNo", 50));
  field(rightFields, right, 0, "Ins. group No", line("CliInsGroupNo", 50));
  field(rightFields, right, 0, "Ins. agency phone", line("PText1(7)", 30));
  field(rightFields, right, 0, "About health condition", memo("Text6"));
  field(rightFields, right, 0, "Comments", memo("Text7"));
  clientPicture_ = new PictureBox("Pic1", "showCliPic");
  // No tab or picture is passed. The same call serves the personnel picture, so which one is meant
  // depends on the tab being shown.
  connect(clientPicture_, &PictureBox::clicked, this, [this] { choosePictureFile(); });
  clientPicture_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(clientPicture_, &QWidget::customContextMenuRequested, this, [this](const QPoint&) {
    // The menu is looked up at each right click, so the page can be built before the menu exists,
    // and without one nothing happens. The position comes from the cursor, which is why the
    // signal's own point is unused.
    if (auto* menu = findChild<QMenu*>("mnuPicture")) menu->popup(QCursor::pos());
  });
  field(rightFields, right, 0, "", clientPicture_);
  QLineEdit* path = line("PicText", 150);
  path->setParent(this);  // kept by the window, though never shown
  // The explicit hide matters: a child that was not hidden this way would appear along with the
  // window, and since this box is in no layout it would lie over other controls.
  path->setVisible(false);

  // Each counter now names the first row below its fields, and that empty row takes the spare
  // height so the fields stay at the top. The left and middle columns fill rows 0 to 9 and stretch
  // row 10; the right one fills rows 0 to 6 and stretches row 7.
  for (auto [fields, rows] : {std::pair{leftFields, left}, std::pair{middleFields, middle}, std::pair{rightFields, right}})
    fields->setRowStretch(rows, 1);
  const int row = 1;
  auto* aids = new QGridLayout;
  aids->addWidget(new QLabel("Client's hearing aids"), 0, 0);
  QListWidget* owned = list("List1");
  // A dynamic property can be read through a plain QObject pointer. The available list carries
  // L1ADD, so the tag tells which list a drag began in.
  owned->setProperty("dragTag", "L1RMV");
  aids->addWidget(owned, 1, 0, 1, 3);
  QPushButton* remove = button("SSCommand6", "", "Remove selected aid from client");
  QPushButton* assign = button("SSCommand3", "", "Add selected aid to client");
  QPushButton* search = button("cmdSearchAID", "", "Find a hearing aid to assign");
  remove->setText("REMOVE Aid");
  assign->setText("Assign Aid");
  search->setText("SEARCH Aid");
  aids->addWidget(remove, 2, 0);
  aids->addWidget(assign, 2, 1);
  aids->addWidget(search, 2, 2);
  aids->addWidget(new QLabel("Available hearing aids"), 3, 0);
  QListWidget* available = list("List2");
  available->setProperty("dragTag", "L1ADD");
  aids->addWidget(available, 4, 0, 1, 3);
  // The handlers pass no row or key, so the model has to find the chosen aid itself. Buttons,
  // double clicks and Return all end in the same two model calls, and a change to either call
  // affects each of these paths.
  connect(remove, &QPushButton::clicked, this, [this] { model_->removeAidFromClient(); });
  connect(assign, &QPushButton::clicked, this, [this] { model_->AssignAidToClient(); });
  connect(search, &QPushButton::clicked, this, [this] { model_->searchAvailableAid(); });
  // One drag of an aid from the other list assigns or removes that one aid.
  for (QListWidget* target : {owned, available}) {
    // The two lists are each other's source. On the first pass owned is the target and available
    // the source, on the second they swap, so both end up dragging and accepting.
    QListWidget* from = target == owned ? available : owned;
    from->setDragEnabled(true);
    target->setAcceptDrops(true);
    target->viewport()->setAcceptDrops(true);
    target->setDragDropMode(QAbstractItemView::DragDrop);
    // With no preferred action a drag does not default to a move. After a completed move the
    // source view would delete the dragged row itself, behind the model's back.
    target->setDefaultDropAction(Qt::IgnoreAction);
    // Item views receive their drag and drop events on the viewport, so a filter on the list
    // itself would not see the drops.
    target->viewport()->installEventFilter(this);
    // Each target remembers its partner, so a drop can be matched with the list it came from. The
    // property holds a plain pointer and owns nothing.
    target->setProperty("dropSource", QVariant::fromValue<QObject*>(from));
  }
  connect(owned, &QListWidget::itemDoubleClicked, this, [this] { model_->removeAidFromClient(); });
  connect(available, &QListWidget::itemDoubleClicked, this, [this] { model_->AssignAidToClient(); });
  // Return on the aid the keys are on does what a double click does.
  onReturn(owned, [this] { model_->removeAidFromClient(); });
  onReturn(available, [this] { model_->AssignAidToClient(); });
  grid->addLayout(aids, row, 0, 1, 4);

  auto* account = new QGridLayout;
  QPushButton* services = button("SSCommand10", "Client Services", "Payment records");
  connect(services, &QPushButton::clicked, this, [this] { model_->OpenClientServices(); });
  account->addWidget(services, 0, 0);
  account->addWidget(new QLabel("Account Balance"), 1, 0);
  QLineEdit* balance = line("cliAccount");
  // Read-only stops typing, while the program can still set the text, so the balance can be
  // refreshed but not edited here.
  balance->setReadOnly(true);
  account->addWidget(balance, 2, 0);
  // Rows 0 to 2 hold the button, caption and balance. Stretching the empty row 3 keeps them
  // together at the top beside the tall aid lists.
  account->setRowStretch(3, 1);
  grid->addLayout(account, row, 4, 1, 2);
  return page;
}

// Stacks three blocks: the model's own fields, the list of its hearing aids with four commands,
// and a bottom row with two counts and the report button. As on the client page, the commands go
// to the model without naming an aid.
QWidget* FrmDataEnter::buildModelPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* modelFrame = frame("SSFrame2", "");
  auto* grid = new QGridLayout(modelFrame);
  int row = 0;
  // These combos use the maker's default and are editable, unlike DBCombo2 on the instrument page.
  field(grid, row, 0, "Manufacturer", combo("Manfcr"));
  field(grid, row, 0, "Model", line("model"));
  field(grid, row, 0, "Class", combo("AType"));
  field(grid, row, 0, "Battery type", combo("BType1"));
  field(grid, row, 0, "Comments", memo("Comment"));
  layout->addWidget(modelFrame);

  auto* aidsFrame = frame("SSFrame4", "Hearing aid list of the current model");
  auto* aids = new QGridLayout(aidsFrame);
  // The list spans four columns, one for each of the command buttons in the row below it.
  QListWidget* aidList = list("aidListBox");
  aidList->setToolTip("Hearing aids of this model");
  aids->addWidget(aidList, 0, 0, 1, 4);
  QPushButton* add = button("SSCommand11", "Add", "Add hearing aid record.");
  QPushButton* edit = button("SSCommand12", "Edit", "Edit selected hearing aid record");
  QPushButton* del = button("SSCommand13", "Delete", "Delete selected hearing aid record");
  QPushButton* repair = button("SSCommand4", "Repair Info", "Show repair records of selected hearing aid.");
  aids->addWidget(add, 1, 0);
  aids->addWidget(edit, 1, 1);
  aids->addWidget(del, 1, 2);
  aids->addWidget(repair, 1, 3);
  connect(add, &QPushButton::clicked, this, [this] { model_->addHearingAid(); });
  connect(edit, &QPushButton::clicked, this, [this] { model_->editHearingAid(); });
  // Double click, Return and the Edit button share one call, so editing behaves alike whichever
  // way it is started.
  connect(aidList, &QListWidget::itemDoubleClicked, this, [this] { model_->editHearingAid(); });
  onReturn(aidList, [this] { model_->editHearingAid(); });
  connect(del, &QPushButton::clicked, this, [this] { model_->deleteAid(); });
  connect(repair, &QPushButton::clicked, this, [this] { model_->OpenRepair(); });
  // This frame alone has a stretch factor, so extra window height goes to the aid list rather than
  // to the fields or the counts.
  layout->addWidget(aidsFrame, 1);

  auto* counts = new QHBoxLayout;
  auto* modelCount = frame("SSFrame14", "Total number of hearing aids for the current model");
  auto* modelCountLayout = new QVBoxLayout(modelCount);
  QLineEdit* mAids = line("MAids");
  // Both counts are display boxes: the program can set them and the operator cannot type over
  // them.
  mAids->setReadOnly(true);
  modelCountLayout->addWidget(mAids);
  auto* totalCount = frame("SSFrame15", office::kTotalAidsCaption);
  auto* totalCountLayout = new QVBoxLayout(totalCount);
  QLineEdit* tAids = line("TAids");
  tAids->setReadOnly(true);
  totalCountLayout->addWidget(tAids);
  QPushButton* report =
      button("SSCommand5", "Repair Records Report", "Opens up the hearing aid repair records list for all hearing aids");
  connect(report, &QPushButton::clicked, this, [this] { model_->aidrepair_List(); });
  counts->addWidget(modelCount);
  counts->addWidget(totalCount);
  counts->addWidget(report);
  layout->addLayout(counts);
  return page;
}

// Unlike the client page, both field columns share one grid, so fields side by side have the same
// row height: the Comments memo in row 4 also sets the height of the row holding Country.
QWidget* FrmDataEnter::buildManufacturerPage() {
  auto* page = frame("SSFrame3", "");
  auto* grid = new QGridLayout(page);
  int left = 0, right = 0;
  field(grid, left, 0, "Company Name", line("ComName", 100));
  field(grid, left, 0, "Type", line("ComType", 50));
  field(grid, left, 0, "Phone", line("PText1(3)", 50));
  field(grid, left, 0, "E-Mail", line("Text35", 50));
  field(grid, left, 0, "Comments", memo("Text33"));
  field(grid, right, 1, "Address", line("Text41", 250));
  field(grid, right, 1, "City", line("Text43", 30));
  field(grid, right, 1, "State", line("Text42"));
  field(grid, right, 1, "Zip code", line("ComZip", 30));
  field(grid, right, 1, "Country", line("Text40", 30));
  // Both sides hold five fields, so row 5 is the first one empty on both and takes the spare
  // height.
  grid->setRowStretch(std::max(left, right), 1);
  return page;
}

// Laid out like the manufacturer page, with two field columns in one grid, but of unequal length.
QWidget* FrmDataEnter::buildInstrumentPage() {
  auto* page = frame("SSFrame6", "");
  auto* grid = new QGridLayout(page);
  int left = 0, right = 0;
  field(grid, left, 0, "Model", line("TModel", 10));
  field(grid, left, 0, "Type", combo("IType1"));
  field(grid, left, 0, "Serial #", line("TSerialNo", 50));
  // Not editable, so the operator picks a listed manufacturer and cannot type a new one.
  field(grid, left, 0, "Manufacturer", combo("DBCombo2", false));
  field(grid, left, 0, "Comments", memo("Text29"));
  field(grid, right, 1, "Production date", picker("TDate1(2)"));
  field(grid, right, 1, "Calibration date", picker("TDate1(3)"));
  field(grid, right, 1, "Calibration operator", combo("text1"));
  // The longer side decides: five fields on the left and three on the right give row 5. Using the
  // shorter count would stretch row 3, which holds the Manufacturer combo.
  grid->setRowStretch(std::max(left, right), 1);
  return page;
}

// Follows the client page's field block, with a hidden path box and a picture that shares the
// mnuPicture menu. It has no lists or command buttons.
QWidget* FrmDataEnter::buildPersonnelPage() {
  auto* page = frame("SSFrame7", "");
  auto* pageLayout = new QHBoxLayout(page);
  // Three columns of fields, each of its own rows, as on the client page:
  // the picture on the right does not stretch the rows of the other two.
  auto* leftFields = new QGridLayout;
  auto* middleFields = new QGridLayout;
  auto* rightFields = new QGridLayout;
  for (QGridLayout* fields : {leftFields, middleFields, rightFields}) {
    fields->setVerticalSpacing(4);
    // Equal factors give the three columns equal shares of the spare width, where the client page
    // favours the middle one.
    pageLayout->addLayout(fields, 1);
  }
  int left = 0, middle = 0, right = 0;
  // This pointer moves from column to column below, and the row counter passed to field must
  // change with it. Pairing a grid with another column's counter would leave gaps or put two
  // fields in one cell.
  QGridLayout* grid = leftFields;
  field(grid, left, 0, "First name", line("PName", 50));
  field(grid, left, 0, "Last name", line("PLastName", 50));
  field(grid, left, 0, "Social Sec. #", socSec("SSec(1)"));
  field(grid, left, 0, "Job title", line("Text52", 50));
  field(grid, left, 0, "Date of birth", picker("TDate1(4)"));
  field(grid, left, 0, "Start date", picker("TDate1(5)"));
  field(grid, left, 0, "Finish date", picker("TDate1(6)"));
  personnelRibbons_ = new GenderRibbons("mchk2", "fchk2");
  // Same wiring as the client's ribbons but under the names mchk2 and fchk2, so the two pages do
  // not overwrite each other's gender.
  connect(personnelRibbons_, &GenderRibbons::pressedChanged, this, [this](bool male, bool female) {
    model_->controls().setPressed("mchk2", male);
    model_->controls().setPressed("fchk2", female);
  });
  field(grid, left, 0, "Gender", personnelRibbons_);
  grid = middleFields;
  field(grid, middle, 0, "Address", line("Text63", 250));
  field(grid, middle, 0, "City", line("Text65", 30));
  field(grid, middle, 0, "State", line("Text64", 2));
  field(grid, middle, 0, "Zip code", line("PZipCode", 30));
  field(grid, middle, 0, "Country", line("Text62", 30));
  field(grid, middle, 0, "Phone 1", line("PText1(4)", 30));
  field(grid, middle, 0, "Phone 2", line("PText1(5)", 30));
  grid = rightFields;
  field(grid, right, 0, "Comments", memo("Text50"));
  personnelPicture_ = new PictureBox("Pic2", "showPerPic");
  connect(personnelPicture_, &PictureBox::clicked, this, [this] { choosePictureFile(); });
  personnelPicture_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(personnelPicture_, &QWidget::customContextMenuRequested, this, [this](const QPoint&) {
    if (auto* menu = findChild<QMenu*>("mnuPicture")) menu->popup(QCursor::pos());
  });
  field(grid, right, 0, "", personnelPicture_);
  QLineEdit* path = line("PicText2", 150);
  path->setParent(this);  // kept by the window, though never shown
  // Hidden explicitly for the same reason as PicText on the client page.
  path->setVisible(false);
  // The left column has eight fields, the middle seven and the right two, so the stretched rows
  // are 8, 7 and 2.
  for (auto [fields, rows] : {std::pair{leftFields, left}, std::pair{middleFields, middle}, std::pair{rightFields, right}})
    fields->setRowStretch(rows, 1);
  return page;
}

}  // namespace orvalis::ui
