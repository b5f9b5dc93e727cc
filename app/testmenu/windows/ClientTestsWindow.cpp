/*
 * Offers the two client tests and hands the chosen one to the test menu's commands. A click and
 * the keyboard both go through TestOptions, which closes the window once the command agrees. The
 * Tools menu calls the commands directly and leaves the window as it is.
 */
#include "testmenu/windows/ClientTestsWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/windows/TestMenuWindow.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

ClientTestsWindow::ClientTestsWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Client Tests");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* title = nameControl(new QLabel("Test Selection"), "Label1");
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("color: rgb(40, 84, 166); font-size: 13pt;");
  layout->addWidget(title);
  auto* exitButton = nameControl(new QPushButton("Exit"), "cmdexit2");
  exitButton->setToolTip("Go back to previous menu");
  layout->addWidget(exitButton);
  list_ = nameControl(new QListWidget, "ListView1");
  // The order matters: row 0 becomes index 1, audiometric, and row 1 becomes index 2, DSL/NAL, in
  // the click handler below.
  list_->addItems({"Audiometric Test", "DSL/NAL Test"});
  list_->setToolTip("Client tests");
  layout->addWidget(list_);
  setCentralWidget(central);
  resize(253, 186);

  QMenu* file = nameControl(menuBar()->addMenu("File"), "mnuFile");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [] { windows().unload("NewCliTestFrm"); }),
              "mnuExit");
  QMenu* tools = nameControl(menuBar()->addMenu("Tools"), "mnuOpen");
  nameControl(tools->addAction("New Audiometric Test", this, [] { navigator::newAudiometricTest(); }), "mnuAudio");
  nameControl(tools->addAction("New DSL/NAL Test", this, [] { navigator::newDSLNALTest(); }), "mnuDSL");

  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    HourglassScope busy;
    TestOptions(list_->row(item) + 1, true);
  });
  // Return or Space on the test the arrow keys reached starts it, as a click
  // does.
  onReturnOrSpace(list_, [this] {
    // Emitting the list's own signal gives keys the same path as the mouse, busy pointer included;
    // with no current item nothing starts.
    if (QListWidgetItem* item = list_->currentItem()) emit list_->itemClicked(item);
  });
  connect(exitButton, &QPushButton::clicked, this, [] {
    windows().unload("NewCliTestFrm");
    if (auto* menu = dynamic_cast<TestMenuWindow*>(windows().find("frmujotest"))) {
      // The tab is set before showState, which shows the test menu from that state. When the test
      // menu is not loaded, the cast gives null and the state stays untouched.
      navigator::testMenuState().tab = 0;
      menu->showState();
    }
  });
}

void ClientTestsWindow::TestOptions(int index, bool start) {
  // A false answer keeps the window and its list in place for another choice.
  if (!navigator::clientTestOptions(index, start)) return;
  hide();
  windows().unload("NewCliTestFrm");
}

}  // namespace orvalis::ui
