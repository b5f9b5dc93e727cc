/*
 * Builds the print-label window around setup_, which holds the label text. The edit boxes are
 * filled from it once; after that text flows only the other way, each change going through
 * setLine. Buttons and menu entries call the same setup_ methods, so both routes behave alike.
 * Notices and questions come from setup_, and the window itself decides only whether to close.
 */
#include "link/windows/ui/InsSetupFrm.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/Help.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {

InsSetupFrm::InsSetupFrm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(kWindowName);
  setWindowTitle("Analyzer Label Settings");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  // Gives the label logic its way to run pending window messages; it calls this after setting the
  // hourglass and before an exchange. Left empty, the exchange would start without that.
  setup_.processEvents = [] { QCoreApplication::processEvents(); };

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  // The rule spans the window's width through the layout. Fixing its width to
  // the window's on every resize made the layout ask for more room than the
  // window had, and the window grew without end.
  auto* topPanel = nameControl(new QFrame(central), "SSPanel1", 1);
  topPanel->setFrameShape(QFrame::HLine);
  layout->addWidget(topPanel);

  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  // Must come before the loop, which copies the loaded lines into the edit boxes.
  setup_.load();
  for (int i = 0; i < labelLines; ++i) {
    grid->addWidget(nameControl(new QLabel(QStringLiteral("Line %1").arg(i + 1), central), "lblLine", i), i, 0);
    auto* line = nameControl(new QLineEdit(central), "insLabel", i);
    // The same length that saveLabelToRegistery checks against, so typing and saving agree on what
    // fits.
    ui::limitTyping(line, labelLineLength);
    // Room for 28 capital W, one more than a full line of 27, so a line of wide letters shows
    // without scrolling.
    line->setMinimumWidth(line->fontMetrics().horizontalAdvance(QString(labelLineLength + 1, QChar('W'))));
    // Filled before the signal is connected, so the first fill does not pass through setLine.
    // Later changes do, whether typed or set by the program, since textChanged reports both.
    line->setText(QString::fromStdString(setup_.lines()[static_cast<std::size_t>(i)]));
    connect(line, &QLineEdit::textChanged, this,
            [this, i](const QString& text) { setup_.setLine(i, text.toStdString()); });
    grid->addWidget(line, i, 1);
    lines_[static_cast<std::size_t>(i)] = line;
  }

  auto* buttons = new QGridLayout();
  layout->addLayout(buttons);
  auto* set = nameControl(new QPushButton(central), "SSCommand1");
  set->setToolTip("Set label as the analyzer's default");
  // Square buttons with their captions beside them: the picture says what
  // each does on the button itself.
  giveButtonPicture(set, "send");
  set->setFixedSize(40, 30);
  // Sends what the boxes show now; the settings file is not written.
  connect(set, &QPushButton::clicked, this, [this] { setup_.setLabel(); });
  buttons->addWidget(set, 0, 0);
  buttons->addWidget(nameControl(new QLabel("Set", central), "lblSet"), 0, 1);
  auto* restore = nameControl(new QPushButton(central), "SSCommand3");
  restore->setToolTip("Restore analyzer's label to factory settings");
  giveButtonPicture(restore, "restore");
  restore->setFixedSize(40, 30);
  connect(restore, &QPushButton::clicked, this, [this] { setup_.restoreFactoryLabel(); });
  buttons->addWidget(restore, 0, 2);
  buttons->addWidget(nameControl(new QLabel("Restore", central), "lblRestore"), 0, 3);
  auto* exit = nameControl(new QPushButton("Exit", central), "CmdExit");
  giveButtonPicture(exit, "exit");
  exit->setToolTip("Go to previous menu");
  connect(exit, &QPushButton::clicked, this, [this] { leave(); });
  buttons->addWidget(exit, 0, 4);

  QMenu* file = menuBar()->addMenu("&File");
  addMenuCommand(file, "Save label to registry", "mnuSave", "Ctrl+S", this,
                 [this] { setup_.saveLabelToRegistery(); });
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { leave(); });
  QMenu* tools = menuBar()->addMenu("T&ools");
  addMenuCommand(tools, "Check Connection", "mnuCheck", "", this, [this] { setup_.Ansi_Check(); });
  // Ctrl+B sends the label here, while in the communication set-up window the same keys close the
  // window.
  addMenuCommand(tools, "Set label", "mnuSetLabel", "Ctrl+B", this, [this] { setup_.setLabel(); });
  addMenuCommand(tools, "Restore factory default label", "mnuRestore", "Ctrl+R", this,
                 [this] { setup_.restoreFactoryLabel(); });
  addMenuCommand(tools, "Print with analyzer", "mnuPrint", "Ctrl+P", this, [this] { setup_.printWithAnalyzer(); });
  QMenu* help = menuBar()->addMenu("Help");
  addMenuCommand(help, "Help", "mnuHelp", "F1", this, [this] { openWindowHelp(this); });
  treatAsDialog(this);
}

void InsSetupFrm::leave() {
  // confirmLeave may save first. When it returns false, after Cancel or a refused save, the window
  // stays with the edits untouched.
  if (setup_.confirmLeave()) close();
}

void registerPrintLabelWindow() {
  // The registered name is "insSetupFrm" with a small i, unlike the class, so use kWindowName to
  // open the window.
  windows().registerFactory(InsSetupFrm::kWindowName, [] { return new InsSetupFrm(); });
}

}  // namespace orvalis::ui
