/*
 * Takes the entry of one charge or one payment in a modal window with two frames, one visible at a
 * time. Each command makes a round trip: pull copies the boxes into the ServiceEntry model, the
 * model runs the command, and show writes the model back to the boxes. Leaving makes the same
 * trip, and the model may refuse it, which keeps the window open. Once the model has agreed,
 * leaving_ stops it from being asked again.
 */
#include "office/services/ui/ServiceDetailsForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "office/services/ui/ButtonPictures.h"
#include "shell/ShellState.h"
#include "shell/ui/Help.h"
#include "shell/ShellState.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

namespace {

// The model keeps its texts as std::string and the widgets as QString; both conversions go through
// UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

}  // namespace

ServiceDetailsForm::ServiceDetailsForm(office::ClientServices& services, QWidget* parent)
    : QDialog(parent), model_(services) {
  setObjectName("serviceDetailsForm");
  setWindowTitle("Client's Service");
  setModal(true);

  auto* menus = new QMenuBar(this);
  auto* file = menus->addMenu("File");
  auto* mnuNew = file->addAction("New", QKeySequence("Ctrl+N"));
  mnuNew->setObjectName("mnuNew");
  auto* mnuSave = file->addAction("Save", QKeySequence("Ctrl+S"));
  mnuSave->setObjectName("mnuSave");
  file->addSeparator();
  auto* mnuExit = file->addAction("Exit", QKeySequence("Ctrl+E"));
  mnuExit->setObjectName("mnuExit");
  // Help opens the services page of the help file, from either window.
  auto* helpTool = menus->addMenu("Help");
  helpTool->setObjectName("mnuHelpTool");
  auto* help = helpTool->addAction("Help", QKeySequence(Qt::Key_F1));
  help->setObjectName("mnuHelp");
  connect(help, &QAction::triggered, this,
          [this] { ui::openHelpGENERAL(parentWidget() ? parentWidget() : this, shellState().helpFilePath, 2); });

  client_ = new QLabel("Client: None", this);
  client_->setObjectName("ClientLabel");
  serviceOption_ = new QRadioButton("Service", this);
  serviceOption_->setObjectName("SSOption5(0)");
  paymentOption_ = new QRadioButton("Payment", this);
  paymentOption_->setObjectName("SSOption5(1)");

  serviceFrame_ = new QGroupBox("Service Information", this);
  serviceFrame_->setObjectName("frmService");
  type_ = new QComboBox(serviceFrame_);
  type_->setObjectName("STypeList");
  // A type that is not among the listed ones can be typed, which is why pull reads this box's text
  // and not its index.
  type_->setEditable(true);
  serDate_ = new DatePicker(serviceFrame_);
  serDate_->setObjectName("SDate");
  aids_ = new QComboBox(serviceFrame_);
  aids_->setObjectName("List1");
  charge_ = new QLineEdit(serviceFrame_);
  charge_->setObjectName("sCharge");
  ui::limitTyping(charge_, 10);
  serComment_ = new QPlainTextEdit(serviceFrame_);
  serComment_->setObjectName("SComment");
  auto* sf = new QFormLayout(serviceFrame_);
  sf->addRow("Service Type", type_);
  sf->addRow("Service Date", serDate_);
  sf->addRow("Hearing Aid Used", aids_);
  sf->addRow("Service Charge", charge_);
  sf->addRow("Comments", serComment_);

  paymentFrame_ = new QGroupBox("Payment Entry", this);
  paymentFrame_->setObjectName("frmPayment");
  payDate_ = new DatePicker(paymentFrame_);
  payDate_->setObjectName("PDate");
  payment_ = new QLineEdit(paymentFrame_);
  payment_->setObjectName("sPayment");
  ui::limitTyping(payment_, 10);
  payComment_ = new QPlainTextEdit(paymentFrame_);
  payComment_->setObjectName("pComment");
  auto* pf = new QFormLayout(paymentFrame_);
  pf->addRow("Payment Date", payDate_);
  pf->addRow("Amount", payment_);
  pf->addRow("Comments", payComment_);
  for (auto* picker : {serDate_, payDate_}) {
    picker->setToolTip("Check box to enter date. Uncheck box to clear date.");
  }

  auto* back = new QPushButton("Back", this);
  back->setObjectName("SSCommand8");
  back->setToolTip("Go back to previous menu");
  showPictureOnly(*back, backPicture(*this));
  newButton_ = new QPushButton("New", this);
  newButton_->setObjectName("SSCommand11");
  newButton_->setToolTip("Open a new hearing aid record");
  auto* save = new QPushButton("Save", this);
  save->setObjectName("SSCommand12");
  save->setToolTip("Saves the current hearing aid data");

  auto* options = new QHBoxLayout;
  options->addWidget(serviceOption_);
  options->addWidget(paymentOption_);
  auto* left = new QVBoxLayout;
  left->addWidget(client_);
  left->addLayout(options);
  // Both frames are stacked in this column, and show leaves just the one for the current mode
  // visible, so the hidden one takes no room.
  left->addWidget(serviceFrame_);
  left->addWidget(paymentFrame_);
  auto* right = new QVBoxLayout;
  for (auto* b : {back, newButton_, save}) right->addWidget(b);
  right->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setMenuBar(menus);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  // The boxes are read first, so that the model works on what is typed at this moment, and written
  // again afterwards, since the command may have changed any of the fields. The connections below
  // keep their own copy of this lambda, so it outlives the constructor.
  auto command = [this](auto run) {
    pull();
    run();
    show();
  };
  connect(newButton_, &QPushButton::clicked, this, [=, this] { command([this] { model_.toggleNewMode(); }); });
  connect(mnuNew, &QAction::triggered, this, [=, this] { command([this] { model_.toggleNewMode(); }); });
  connect(save, &QPushButton::clicked, this, [=, this] { command([this] { model_.saveEntry(); }); });
  connect(mnuSave, &QAction::triggered, this, [=, this] { command([this] { model_.saveEntry(); }); });
  connect(back, &QPushButton::clicked, this, [this] { runExit(); });
  connect(mnuExit, &QAction::triggered, this, [this] { runExit(); });
  // Mode 0 is the service and mode 1 the payment. The clicked signal comes from a user's click and
  // not from setChecked, so show can set both option buttons without starting another switch.
  connect(serviceOption_, &QRadioButton::clicked, this, [=, this] { command([this] { model_.switchMode(0); }); });
  connect(paymentOption_, &QRadioButton::clicked, this, [=, this] { command([this] { model_.switchMode(1); }); });
  connect(charge_, &QLineEdit::editingFinished, this, [=, this] {
    // editingFinished also comes when the box loses the focus, which can happen as its frame goes
    // away. A box in a hidden frame, or in a window not yet shown, is not visible, and its charge
    // is then left unchecked.
    if (!charge_->isVisible()) return;
    command([this] { model_.validateCharge(); });
  });
  connect(payment_, &QLineEdit::editingFinished, this, [=, this] {
    if (!payment_->isVisible()) return;
    command([this] { model_.validatePayment(); });
  });

  model_.load();
  // The types are listed once, between load and the first show. Adding entries to an empty combo
  // box makes the first one current, and the show call after it puts the model's own type back.
  // With the two swapped, the window would open on the first listed type.
  type_->addItems([this] {
    QStringList names;
    for (const auto& n : model_.serviceTypes) names << q(n);
    return names;
  }());
  show();
}

// Reads the boxes of both frames, hidden or not, so nothing typed before a change of mode is lost
// to the model. The option buttons are not read: the mode reaches the model through switchMode.
void ServiceDetailsForm::pull() {
  auto& m = model_;
  m.serType = s(type_->currentText());
  m.serDate = s(serDate_->value());
  // The index is emptied first because a combo box without a choice reports -1, and cast to an
  // unsigned number that would be a huge index. No aid chosen therefore stays an empty optional.
  m.aidIndex.reset();
  if (aids_->currentIndex() >= 0) m.aidIndex = static_cast<std::size_t>(aids_->currentIndex());
  m.chargeText = s(charge_->text());
  m.serComments = s(serComment_->toPlainText());
  m.payDate = s(payDate_->value());
  m.paymentText = s(payment_->text());
  m.payComments = s(payComment_->toPlainText());
}

// Fills the widgets from the model. Inside this class the name hides QWidget::show, so this call
// does not put the window on the screen; the exec of the opener does that.
void ServiceDetailsForm::show() {
  const auto& m = model_;
  client_->setText(q(m.clientLabel));
  // The two buttons share a parent, so Qt keeps them exclusive: the checked one ignores
  // setChecked(false) and is cleared only when the other is checked. The first call does the work
  // in service mode and the second in payment mode, so both are needed.
  serviceOption_->setChecked(m.serviceMode);
  paymentOption_->setChecked(!m.serviceMode);
  serviceOption_->setEnabled(m.serviceOptionEnabled);
  paymentOption_->setEnabled(m.paymentOptionEnabled);
  serviceFrame_->setVisible(m.serviceMode);
  paymentFrame_->setVisible(!m.serviceMode);
  type_->setCurrentText(q(m.serType));
  serDate_->setValue(q(m.serDate));
  // The aids are listed anew on each call, as the model's list may have changed. The index is set
  // after the filling because the first entry added to an empty combo box becomes current; -1
  // leaves the box blank when no aid is chosen.
  aids_->clear();
  for (const auto& [text, code] : m.aids) aids_->addItem(q(text), QVariant::fromValue<qlonglong>(code));
  aids_->setCurrentIndex(m.aidIndex ? static_cast<int>(*m.aidIndex) : -1);
  charge_->setText(q(m.chargeText));
  serComment_->setPlainText(q(m.serComments));
  payDate_->setValue(q(m.payDate));
  payment_->setText(q(m.paymentText));
  payComment_->setPlainText(q(m.payComments));
  newButton_->setText(q(m.newCaption));
}

// Serves Back and Exit. The boxes are read first, so that the model decides on the latest typing,
// and shown again whatever it decides, since a refusal leaves the window open with them.
void ServiceDetailsForm::runExit() {
  pull();
  const bool close = model_.exitServiceDetails();
  show();
  if (close) {
    // Marks the model's consent, so that a later reject passes straight through without a second
    // round of questions.
    leaving_ = true;
    accept();
  }
}

// Returning without the base call is what keeps the window open. After a close event QDialog looks
// whether the window is still visible, and if so it ignores the event.
void ServiceDetailsForm::reject() {
  if (!leaving_) {
    pull();
    const bool close = model_.exitServiceDetails();
    show();
    if (!close) return;
    leaving_ = true;
  }
  QDialog::reject();
}

}  // namespace orvalis::ui
