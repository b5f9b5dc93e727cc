#include "office/aids/ui/AidRepairFrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/OfficeKinds.h"
#include "office/OfficeState.h"
#include "office/services/ServicesHook.h"
#include "shell/MessageBox.h"
#include "shell/ui/ControlNames.h"
#include "shell/ShellState.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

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
  windows().adopt(kWindowName, w);
  w->show();
  w->raise();
  return w;
}

AidRepairFrm::AidRepairFrm(office::OfficeManager& office, std::int64_t cliAidCode, QWidget* parent)
    : QWidget(parent, Qt::Window), office_(office) {
  setObjectName(kWindowName);
  setWindowTitle("Repair Records");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  newAction_ = addMenuCommand(file, "New", "mnuNew", "Ctrl+N", this, [this] { runRepairCommand("new"); });
  addMenuCommand(file, "Save", "mnuSave", "Ctrl+S", this, [this] { runRepairCommand("save"); });
  addMenuCommand(file, "Delete", "mnuDelete", "F4", this, [this] { runRepairCommand("delete"); });
  addMenuCommand(file, "List", "mnuList", "Ctrl+L", this, [this] { runRepairCommand("list"); });
  addMenuCommand(file, "Print", "mnuPrint", "Ctrl+P", this, [this] { runRepairCommand("print"); });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { runRepairCommand("exit"); });
  addMenuCommand(bar->addMenu("Help"), "Help", "mnuHelp", "F1", this,
                 [this] { openHelpGENERAL(this, shellState().helpFilePath, 106); });
  auto* moves = new QHBoxLayout;
  for (const char* key : {"movefirst", "moveprevious", "movenext", "movelast"}) {
    auto* b = nameControl(new QPushButton(key, this), key);
    connect(b, &QPushButton::clicked, this, [this, key] { runRepairCommand(key); });
    moves->addWidget(b);
  }
  outer->addLayout(moves);
  auto* model = nameControl(new QLabel(q(office.controls().text("model")), this), "AModel");
  auto* maker = nameControl(new QLabel(q(office.controls().text("Manfcr")), this), "AMan");
  auto* serial = nameControl(new QLabel(this), "AName");
  sent_ = nameControl(new DatePicker(this), "TDate1", 0);
  back_ = nameControl(new DatePicker(this), "TDate1", 1);
  comment_ = nameControl(new QPlainTextEdit(this), "AComment");
  company_ = nameControl(new QComboBox(this), "Manfcr");
  company_->setEditable(true);
  for (const auto& row : office.db().query("SELECT ManName FROM Manufacturer WHERE ManDel = 0 ORDER BY ManName"))
    company_->addItem(q(row.at(0).asText()));
  auto* form = new QFormLayout;
  form->addRow("Model", model);
  form->addRow("Manufacturer", maker);
  form->addRow("Serial #", serial);
  form->addRow("Date Sent", sent_);
  form->addRow("Date Repaired", back_);
  form->addRow("Comments", comment_);
  form->addRow("Company", company_);
  outer->addLayout(form);
  book_ = std::make_unique<office::RepairBook>(office.db(), cliAidCode);
  serial->setText(q(office.db()
                        .scalar("SELECT AidSerialNo FROM CliAid WHERE CliAidCode = ?", {cliAidCode})
                        .asText()));
  showBook();
}

office::RepairEntry AidRepairFrm::entered() const {
  return {sent_->isoValue().toStdString(), back_->isoValue().toStdString(), comment_->toPlainText().toStdString(),
          company_->currentText().toStdString()};
}

void AidRepairFrm::runRepairCommand(const QString& key) {
  const QString k = key.toLower();
  if (k == "new") book_->newOrCancel();
  else if (k == "save") {
    const bool first = book_->rows().empty();
    // The aid's mark in the Office Manager's list follows its first repair.
    if (book_->save(entered()) && first) office_.makeAidListViewOfModel();
  } else if (k == "delete") {
    if (book_->deleteCurrent() && book_->rows().empty()) office_.makeAidListViewOfModel();
  } else if (k.startsWith("move")) book_->move(k.toStdString());
  else if (k == "print") {
    if (book_->adding()) messageBox(office::kRepairAddingMessage);
    else if (!office::printWindowCard(5, *this)) showNotInstalled("Printing the record card");
    return;
  } else if (k == "exit") {
    close();
    return;
  }
  if (office_.changed) office_.changed();
  showBook();
}

void AidRepairFrm::showBook() {
  const office::RepairRecord* r = book_->current();
  sent_->setIsoValue(r ? q(r->sentDate) : QString());
  back_->setIsoValue(r ? q(r->backDate) : QString());
  comment_->setPlainText(r ? q(r->comment) : QString());
  company_->setEditText(r ? q(book_->currentCompany()) : QString());
  newAction_->setText(book_->adding() ? "Cancel" : "New");
}

}  // namespace orvalis::ui
