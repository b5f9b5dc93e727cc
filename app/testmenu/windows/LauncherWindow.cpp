#include "testmenu/windows/LauncherWindow.h"
#include "shell/ui/WindowNames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ui/Help.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowRegistry.h"
#include "coupler/ansi92/windows/Ansi92Openers.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/response/windows/ResponseWindowOpeners.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "testmenu/windows/TestMenuWindow.h"

namespace orvalis::ui {

LauncherWindow::LauncherWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Hearing Aid Tests");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* title = nameControl(new QLabel("Hearing Aid Tests"), "Label1");
  title->setStyleSheet("font: 14pt 'Arial'; color: rgb(40, 84, 166);");
  layout->addWidget(title);
  auto* exitButton = nameControl(new QPushButton("Exit"), "cmdexit2");
  exitButton->setToolTip("Go back to the previous menu");
  layout->addWidget(exitButton);
  list_ = nameControl(new QListWidget, "ListView1");
  list_->setToolTip("Hearing Aid Tests");
  for (int i = 1; i <= navigator::launcherItemCount; ++i) {
    auto* item = new QListWidgetItem(navigator::launcherItem(i).text, list_);
    item->setData(Qt::UserRole, navigator::launcherItem(i).key);
  }
  // Every kind in view at once: a kind below the list's edge is a kind a
  // person does not know is there.
  list_->setMinimumHeight(list_->sizeHintForRow(0) * list_->count() + 2 * list_->frameWidth() + 4);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(list_);
  setCentralWidget(central);
  resize(384, 208);
  if (QWidget* menu = windows().find("frmujotest")) {
    if (auto* tabs = menu->findChild<QTabWidget*>("SSTab1")) savedTab_ = tabs->currentIndex();
  }

  QMenu* file = menuBar()->addMenu("File");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { exitLauncher(); }), "mnuExit");
  QMenu* open = menuBar()->addMenu("Open");
  const char* entries[] = {"Single-Multi Curve Test", "ANSI 87 Test", "ANSI 92 Test", "ANSI 96 Test",
                           "ACIC Test", "IEC Test", "JIS Test", "Real Ear (Probe ) Test"};
  for (int i = 0; i < 8; ++i)
    nameControl(open->addAction(entries[i], this, [this, i] { TestOptions(i + 1); }), "mnuTest", i);
  nameControl(open->addAction("Control Panel", this, [this] { openControlPanel(); }), "mnuControlPanel");
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this,
                              [this] { openWindowHelp(this); }),
              "mnuHelp");

  connect(exitButton, &QPushButton::clicked, this, [this] { exitLauncher(); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    HourglassScope busy;
    if (!navigator::launcherCheckState()) return;
    TestOptions(list_->row(item) + 1);
  });
  // Return or Space on the test kind the arrow keys reached starts it, as a
  // click does.
  onReturnOrSpace(list_, [this] {
    if (QListWidgetItem* item = list_->currentItem()) emit list_->itemClicked(item);
  });
  treatAsDialog(this);
}

void openNewCouplerTest(std::int32_t kind) {
  CouplerTestState& state = couplerTestState();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  auto& menu = navigator::testMenuState();
  // A new window pair for the new test; window I asks first when it holds an unsaved test.
  if (!windows().unload(ui::kCouplerTestWindow)) return;
  if (!closeAnsi92Window()) return;
  windows().unload("ujoremhit");
  state.newTestFlag = true;
  cw.testSavedFlag = false;
  state.testCapturedFlag = false;
  state.testState = kind;
  ansi87::resetCouplerWindows();
  // The test belongs to the aid it is started for and to that aid's owner.
  if (menu.currentAidCode <= 0) menu.currentAidCode = menu.data2.currentCode("CliAidCode").value_or(0);
  cw.aidCode = menu.currentAidCode;
  cw.clientCode = std::nullopt;
  try {
    const jet::Value owner =
        db::currentDatabase()->scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?", {menu.currentAidCode});
    if (!owner.isNull() && owner.asInteger() != 0) cw.clientCode = owner.asInteger();
  } catch (const std::exception&) {
    cw.clientCode = menu.data2.currentCode("CliCode");
  }
  auto* data = windows().load<TestDataWindow>("ujoremhit");
  auto* window = windows().load<CouplerTestWindow>(ui::kCouplerTestWindow);
  ansi87::writeStatusBar1();
  auto& w = cw.testWindow;
  struct Captions {
    int n;
    const char *data, *window, *type, *title;
  };
  const Captions c = kind == 13  ? Captions{4, "Orvalis - ACIC Sequence", "Orvalis - ACIC Sequence", "ACIC Sequence Test",
                                            " ACIC Test Curves"}
                     : kind == 7 ? Captions{6, "Orvalis - IEC 118-7, 94 Test", "Orvalis - IEC 94 Test",
                                            "IEC 118-7, 94 Test", " IEC 94 Test Curves"}
                                 : Captions{6, "Orvalis - JIS Test", "Orvalis - JIS  Test", " JIS Test", " JIS Test Curves"};
  auto& widths = cw.dataWindow.grid4Layout.columnWidths;
  for (int col = c.n; col < static_cast<int>(widths.size()); ++col) widths[static_cast<std::size_t>(col)] = 0;
  cw.dataWindow.label3Visible = false;
  cw.dataWindow.caption = c.data;
  w.caption = c.window;
  w.boxes["HTType"] = c.type;
  w.label2[4] = c.title;
  data->showState();
  window->showState();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(window);
}

namespace {

// The aid the test menu chose for a new test: the line picked in its aid
// outline, else the current row of its aids.
std::int64_t chosenAid() {
  const navigator::TestMenuState& menu = navigator::testMenuState();
  if (menu.currentAidCode > 0) return menu.currentAidCode;
  return menu.data2.hasCurrent() ? menu.data2.currentCode("CliAidCode").value_or(0) : 0;
}

}  // namespace

void LauncherWindow::TestOptions(int index) {
  if (!navigator::launcherCheckState()) {
    messageBox(navigator::noHearingAidText);
    return;
  }
  const navigator::LauncherItem& item = navigator::launcherItem(index);
  try {
    switch (index) {
      case 5: case 6: case 7: openNewCouplerTest(item.testState); break;
      case 2: case 4: case 9: {
        // The session's kind becomes the program's; window I's flags belong
        // to the test it shows, which may still wait to be saved.
        couplerTestState().testState = item.testState;
        const navigator::TestMenuState& menu = navigator::testMenuState();
        // The session is for the aid chosen in the test menu, and so for its owner.
        openNewAnsiSession(item.testState, menu.data1.hasCurrent() ? menu.data1.currentCode("CliCode").value_or(0) : 0,
                           chosenAid());
        break;
      }
      case 1: case 8: openNewResponseTest(item.testState); break;
      case 3: openAnsi92TestWindow(); break;
      default: {
        const navigator::TestMenuState& menu = navigator::testMenuState();
        openNewPolarTest(menu.data2.currentCode("CliCode").value_or(0), chosenAid());
        break;
      }
    }
  } catch (const std::exception& e) {
    messageBox(std::string("Sorry!An Error occured while initializing new test. ") + "0: " + e.what(),
               BoxIcon::Exclamation);
    return;
  }
  hide();
  windows().unload("HitTest2");
}

// The analyzer's remote front panel, for the current aid as the tests are.
void LauncherWindow::openControlPanel() {
  if (!navigator::launcherCheckState()) {
    messageBox(navigator::noHearingAidText);
    return;
  }
  hide();
  openControlPanelWindow();
  windows().unload("HitTest2");
}

void LauncherWindow::exitLauncher() {
  hide();
  const int tab = savedTab_;
  windows().unload("HitTest2");
  if (auto* menu = dynamic_cast<TestMenuWindow*>(windows().find("frmujotest"))) {
    navigator::testMenuState().tab = tab;
    menu->showState();
  }
}

void LauncherWindow::keyReleaseEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) && (event->key() == Qt::Key_B || event->key() == 98)) exitLauncher();
  else QMainWindow::keyReleaseEvent(event);
}

}  // namespace orvalis::ui
