/*
 * Builds a small fixed-size menu window whose menu commands and buttons lead to the same four
 * handlers, and moves the operator between this menu, the main menu and the windows it opens.
 * Windows are reached by name through the registry returned by windows(), which also tells whether
 * a window can be made at all. The quick entries leave this menu open, while Exit and a successful
 * opening of the Office Manager hide and unload it. Each way out also brings up formmain1, so the
 * operator is not left without a window.
 */
#include "office/ui/OfficeMenuFrm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {
namespace {

QPushButton* menuButton(const QString& name, const QString& caption, const QString& tip) {
  auto* b = nameControl(new QPushButton(caption), name);
  b->setToolTip(tip);
  b->setMinimumHeight(40);
  return b;
}

}  // namespace

OfficeMenuFrm::OfficeMenuFrm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle("Office Manager");
  // This replaces the whole set of flags, so a title and a close box are asked for but no minimize
  // or maximize button. It is done before the window is shown, because changing the flags of a
  // visible window hides it.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  // A small menu window: Escape goes back as its close box does.
  treatAsDialog(this);

  QMenu* file = menuBar()->addMenu("File");
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { cmdexit2_Click(); });
  QMenu* tools = menuBar()->addMenu("Tools");
  addMenuCommand(tools, "Quick Entry Client", "mnuQuickClient", "Ctrl+I", this, [this] { quickEntryClient(); });
  addMenuCommand(tools, "Quick Entry Hearing Aid", "mnuQuickAid", "Ctrl+H", this, [this] { quickEntryHearingAid(); });
  addMenuCommand(tools, "Office Manager", "mnuOfficeManager", "Ctrl+F", this, [this] { BtTest_Click(); });
  QMenu* help = menuBar()->addMenu("Help");
  // The help path is read when the command runs, so a path set after this window was built still
  // counts.
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { openHelpGENERAL(this, shellState().helpFilePath, 73); });

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* rule = nameControl(new QFrame, "SSPanel1", 1);
  rule->setFrameShape(QFrame::HLine);
  // The rule spans the window's width through the layout; fixing its width
  // to the window's on every resize made the window grow without end.
  layout->addWidget(rule);
  auto* title = nameControl(new QLabel("Data Entry Menu"), "Label1");
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  // The size is relative to the default font, so a 9 point default gives a 13 point title.
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);

  auto* quick = new QGroupBox;
  auto* quickLayout = new QHBoxLayout(quick);
  QPushButton* client = menuButton("SSCommand1", "Client", "Add a new client");
  QPushButton* aid = menuButton("SSCommand2", "Hearing Aid", "Add a new hearing aid");
  quickLayout->addWidget(client);
  quickLayout->addWidget(aid);
  layout->addWidget(quick);
  auto* quickCaption = nameControl(new QLabel("Quick Entry"), "Label2", 1);
  quickCaption->setAlignment(Qt::AlignCenter);
  layout->addWidget(quickCaption);

  QPushButton* manager = menuButton("BtTest", "Office Manager", "Enter Office Manager");
  layout->addWidget(manager);
  QPushButton* exit = menuButton("cmdexit2", "Exit", "Go back to previous menu");
  layout->addWidget(exit);

  connect(client, &QPushButton::clicked, this, [this] { quickEntryClient(); });
  connect(aid, &QPushButton::clicked, this, [this] { quickEntryHearingAid(); });
  connect(manager, &QPushButton::clicked, this, [this] { BtTest_Click(); });
  connect(exit, &QPushButton::clicked, this, [this] { cmdexit2_Click(); });
  setCentralWidget(central);
  setFixedSize(360, 320);
}

// The close box leaves as Exit does. While this menu is open the main menu is
// hidden, so a close that did not bring it back would leave no window and end
// the program.
void OfficeMenuFrm::closeEvent(QCloseEvent* event) {
  // The base class decides first whether the close is accepted. If it is refused, this menu stays
  // open and the main menu is left as it is.
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // An exception must not leave a Qt event handler, so a failure to bring back the main menu is
  // swallowed.
  try {
    QWidget* mainMenu = windows().find("formmain1");
    // A main menu that is already visible is left alone. This keeps it in the background if the
    // menu is closed after BtTest_Click has put it there.
    if (!mainMenu || !mainMenu->isVisible()) windows().show("formmain1");
  } catch (...) {
  }
}

// Opens the Office Manager before giving up this menu, so a failure on the way leaves the operator
// with a menu to return to.
void OfficeMenuFrm::BtTest_Click() {
  try {
    QWidget* office = windows().show(kOfficeManagerWindow);
    if (!office) {
      // A null window has two cases: with no factory the operator is told that it is not
      // installed, and with one the method returns without a message. This menu stays open in
      // both.
      if (!windows().hasFactory(kOfficeManagerWindow)) showNotInstalled("The Office Manager");
      return;
    }
    if (QWidget* mainMenu = windows().load("formmain1")) {
      mainMenu->show();
      // The main menu is shown first and then sent behind, so it is there when the Office Manager
      // is closed.
      sendWindowToBack(mainMenu);
    }
    // Raised after the main menu is shown, since showing that window could have put it in front or
    // given it the focus.
    office->raise();
    office->activateWindow();
    hide();
    // Unloading comes last, and no member of this window is touched after it.
    windows().unload(kWindowName);
  } catch (const std::exception& e) {
    messageBox(std::string("BtTest_Click_error: ") + e.what());
  }
}

void OfficeMenuFrm::cmdexit2_Click() {
  try {
    // Leaving and bringing back the main menu have separate try blocks, so a failure while
    // unloading does not stop the main menu from being shown.
    hide();
    windows().unload(kWindowName);
  } catch (...) {
  }
  try {
    windows().show("formmain1");
  } catch (...) {
  }
}

void OfficeMenuFrm::quickEntryClient() {
  // The factory is checked first, so a missing window gives a message instead of a failed show.
  // This menu stays open behind the entry window.
  if (!windows().hasFactory("ClientQuickFrm")) showNotInstalled("The quick entry of a client");
  else windows().show("ClientQuickFrm");
}
void OfficeMenuFrm::quickEntryHearingAid() {
  // Same check as for the client, made separately because either quick entry may be absent without
  // the other.
  if (!windows().hasFactory("AidQuickFrm")) showNotInstalled("The quick entry of a hearing aid");
  else windows().show("AidQuickFrm");
}

}  // namespace orvalis::ui
