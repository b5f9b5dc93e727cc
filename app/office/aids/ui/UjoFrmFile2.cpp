/*
 * Shows a modal dialog in which the operator walks through drives and folders and picks a picture
 * file. The picker object holds the current folder and file text and does the loading, while the
 * widgets mirror it through goToFolder and the choose handler. Load Picture closes the dialog only
 * when the picker reports success. Load None tells the picker so and closes with acceptance too;
 * the other ways out reject.
 */
#include "office/aids/ui/UjoFrmFile2.h"
#include "shell/ui/ItemViewKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/PictureBox.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

UjoFrmFile2::UjoFrmFile2(int openedBy, QWidget* parent) : QDialog(parent), picker_(openedBy) {
  setObjectName(kWindowName);
  setWindowTitle("Orvalis - Load Picture");
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  addMenuCommand(bar->addMenu("File"), "Exit", "mnuExit", "Ctrl+E", this, [this] { reject(); });
  QMenu* tools = bar->addMenu("Tools");
  addMenuCommand(tools, "Load Picture", "mnuLoad", "", this, [this] { cmdOk(); });
  addMenuCommand(tools, "Cancel", "mnuCancel", "", this, [this] { reject(); });
  addMenuCommand(tools, "Load None", "mnuNone", "", this, [this] { CmdSearch(); });
  outer->addWidget(nameControl(new QLabel("Load Picture File to Orvalis", this), "actlabel", 1));
  auto* form = new QFormLayout;
  drives_ = nameControl(new QComboBox(this), "Drive1");
  // The root is added by hand so that it stands first, and the loop skips it to avoid a second
  // entry.
  drives_->addItem("/");
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.rootPath() != "/") drives_->addItem(volume.rootPath());
  folders_ = nameControl(new QListWidget(this), "Dir1");
  files_ = nameControl(new QListWidget(this), "File1");
  fileText_ = nameControl(new QLineEdit(this), "PicText1");
  ui::limitTyping(fileText_, 150);
  form->addRow("Select Disk Drive", drives_);
  form->addRow("Select Directory", folders_);
  form->addRow("Select Picture File", files_);
  form->addRow("File Name", fileText_);
  outer->addLayout(form);
  auto* row = new QHBoxLayout;
  auto add = [this, row](const char* name, const QString& caption, const QString& tip) {
    auto* b = nameControl(new QPushButton(caption, this), name);
    b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default, so Return in another control could otherwise
    // press one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  connect(add("cmdOk", "Load Picture", "Select the picture"), &QPushButton::clicked, this, [this] { cmdOk(); });
  connect(add("CmdCansel", "Cancel", "Cancel the operation"), &QPushButton::clicked, this, [this] { reject(); });
  connect(add("CmdSearch", "Load None", "Don't select any picture"), &QPushButton::clicked, this,
          [this] { CmdSearch(); });
  connect(add("Cexit", "BACK", "Go back tot the previous menu"), &QPushButton::clicked, this, [this] { reject(); });
  outer->addLayout(row);

  // Connected after the box is filled, because adding the first drive already changes the current
  // text and would call goToFolder too early.
  connect(drives_, &QComboBox::currentTextChanged, this, [this](const QString& drive) { goToFolder(drive); });
  // A folder opens on a double click or Return; a file is chosen as the
  // arrow keys or a click reach it, and loaded on a double click or Return.
  connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // In /home/pics the item ".." gives /home/pics/.., which goToFolder cleans to /home.
    goToFolder(QDir(QString::fromStdString(picker_.folder)).absoluteFilePath(item->text()));
  });
  const auto choose = [this](QListWidgetItem* item) {
    // currentItemChanged passes null when no item is current any more; the file text then stays.
    if (!item) return;
    picker_.chooseFile(item->text().toStdString());
    fileText_->setText(QString::fromStdString(picker_.fileText));
  };
  connect(files_, &QListWidget::itemClicked, this, choose);
  connect(files_, &QListWidget::currentItemChanged, this, choose);
  connect(files_, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { cmdOk(); });
  onReturn(files_, [this] { cmdOk(); });
  // textEdited reports typing only, so the setText in choose does not come back through here.
  connect(fileText_, &QLineEdit::textEdited, this,
          [this](const QString& text) { picker_.fileText = text.toStdString(); });
  // The first filling needs the lists built above; a starting folder that does not exist leaves
  // them empty.
  goToFolder(QString::fromStdString(picker_.folder));
  TAB_UjoFrmFile2();
}

void UjoFrmFile2::TAB_UjoFrmFile2() {
  applyTabTable(this, {"File1", "Dir1", "Drive1", "cmdOk", "CmdCansel", "CmdSearch", "Cexit"});
}

void UjoFrmFile2::goToFolder(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return;  // a folder that is gone leaves the lists where they were
  picker_.folder = QDir::cleanPath(dir.absolutePath()).toStdString();
  folders_->clear();
  // The root has no parent and gets no "..". Elsewhere it is added by hand, as the listing below
  // leaves out both dot entries.
  if (!dir.isRoot()) folders_->addItem("..");
  folders_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
  files_->clear();
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
    if (office::isPickerPictureName(name.toStdString())) files_->addItem(name);
}

void UjoFrmFile2::cmdOk() {
  // The line is read once more, so what is loaded is what the operator sees.
  picker_.fileText = fileText_->text().toStdString();
  // The test for a showable picture is passed in as a function. When loading fails the dialog
  // stays open for another choice.
  if (picker_.loadPicture([](const std::string& path) { return PictureBox::canShow(QString::fromStdString(path)); }))
    accept();
}

void UjoFrmFile2::CmdSearch() {
  picker_.loadNone();
  accept();
}

void UjoFrmFile2::keyPressEvent(QKeyEvent* event) {
  // Ctrl+B leaves like the BACK button; other keys go on to QDialog, which handles Escape.
  if (event->key() == Qt::Key_B && (event->modifiers() & Qt::ControlModifier)) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace orvalis::ui
