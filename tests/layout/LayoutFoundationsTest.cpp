// The shared pieces every window is made readable with: controls grown to
// their texts, windows fitted and centred on the screen, tool bar pictures by
// standard names with the program's own set behind them, date boxes that take
// a typed date, and the print windows' note on the printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <set>
#include <filesystem>

#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/report/ReportPrinterChoice.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowFit.h"
#include "support/QtTestApp.h"
#include "layout/LayoutOffences.h"
#include "shell/helpers/GridModel.h"
#include "shell/ui/GridTableBinding.h"

using namespace orvalis;
using namespace orvalis::ui;

namespace {

const QRect kScreen(QPoint(0, 0), kDesignScreen);

class LayoutFoundationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvalis::testing::qtApp();
    installWindowFitter();
    setLayoutScreenArea(kScreen);
  }
  void TearDown() override { setLayoutScreenArea(std::nullopt); }
};

TEST_F(LayoutFoundationsTest, AHandPlacedCaptionGrowsToItsTextAndItsNeighboursMoveOn) {
  QWidget window;
  window.setFixedSize(300, 120);
  // As a window designed for narrower fonts places them: the caption cut,
  // its box right beside it, and a button on the next row.
  auto* caption = new QLabel("Add all client information as  new", &window);
  caption->setGeometry(10, 10, 60, 20);
  auto* box = new QLineEdit(&window);
  box->setGeometry(75, 10, 100, 20);
  auto* below = new QPushButton("Start", &window);
  below->setGeometry(10, 60, 80, 24);
  window.show();
  QApplication::processEvents();

  const int need = caption->sizeHint().width();
  EXPECT_GE(caption->width(), need);
  EXPECT_EQ(box->x(), 75 + (caption->width() - 60)) << "the box keeps its distance";
  EXPECT_FALSE(caption->geometry().intersects(box->geometry()));
  EXPECT_EQ(below->pos(), QPoint(10, 60)) << "a control on another row stays";
  EXPECT_GE(window.width(), box->geometry().right() + 1) << "the window holds the moved box";
}

TEST_F(LayoutFoundationsTest, AWrappedNoteGetsTheLinesItNeeds) {
  QWidget window;
  window.resize(300, 200);
  auto* note = new QLabel(QString("First line of the note. ").repeated(8) + "Last line.", &window);
  note->setWordWrap(true);
  note->setGeometry(10, 10, 200, 20);
  auto* under = new QPushButton("OK", &window);
  under->setGeometry(10, 40, 80, 24);
  window.show();
  QApplication::processEvents();
  EXPECT_GE(note->height(), note->heightForWidth(note->width()));
  EXPECT_GE(under->y(), note->geometry().bottom()) << "the button moved below the whole note";
}

TEST_F(LayoutFoundationsTest, AWindowLargerThanTheScreenScrollsKeepsItsToolBarAndOpensCentred) {
  QMainWindow window;
  auto* bar = window.addToolBar("Toolbar1");
  QAction* save = bar->addAction("save");
  save->setObjectName("save");
  auto* body = new QWidget;
  body->setMinimumSize(1500, 1100);
  auto* layout = new QVBoxLayout(body);
  layout->addWidget(new QPushButton("Run"));
  window.setCentralWidget(body);
  window.show();
  QApplication::processEvents();

  EXPECT_TRUE(kScreen.contains(window.frameGeometry())) << window.width() << "x" << window.height();
  auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->widget(), body);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest of the body is reached by scrolling";
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(save->icon().isNull());
  const QRect frame = window.frameGeometry();
  EXPECT_LE(std::abs(frame.left() - (kScreen.width() - frame.right() - 1)), 1);
  EXPECT_LE(std::abs(frame.top() - (kScreen.height() - frame.bottom() - 1)), 1);
}

TEST_F(LayoutFoundationsTest, ADialogOfHandPlacedControlsLargerThanTheScreenScrolls) {
  QWidget window;
  window.setFixedSize(1400, 900);
  auto* last = new QPushButton("Run", &window);
  last->setObjectName("cmdRun");
  last->setGeometry(1300, 850, 80, 30);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(kScreen.contains(window.frameGeometry()));
  auto* scroll = window.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(last->parentWidget(), scroll->widget());
  EXPECT_EQ(last->geometry(), QRect(1300, 850, 80, 30));
}

TEST_F(LayoutFoundationsTest, ToolBarKeysGetTheirStandardPictures) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {
      {"movefirst", "go-first"},         {"moveprevious", "go-previous"}, {"movenext", "go-next"},
      {"movelast", "go-last"},           {"new", "document-new"},         {"save", "document-save"},
      {"delete", "edit-delete"},         {"print", "document-print"},     {"search", "edit-find"},
      {"help", "help-contents"},         {"Toolbar1.first", "go-first"},  {"deletecurves", "edit-delete"},
      {"checkanalyzercommunication", "network-transmit-receive"},
  };
  for (const auto& c : cases) EXPECT_EQ(standardIconName(c.key).toStdString(), c.name) << c.key;
  for (const char* key : {"movefirst", "checkanalyzercommunication", "anythingelse"})
    EXPECT_FALSE(toolBarPicture(key).isNull()) << key;
}

TEST_F(LayoutFoundationsTest, EachCommandHasAPictureOfItsOwn) {
  // Window I's and the Office Manager's commands once all showed one gear.
  // The directional window's ears and on-top mode once showed three gears.
  const char* commands[] = {"check", "get",   "run",  "dataview", "dataview2", "exit",    "test",   "sort",
                            "list",  "save",  "print", "new",     "open",      "delete",  "help",   "connect",
                            "target", "color", "Right", "Left",   "multicurveontop", "settings"};
  std::set<std::string> names;
  for (const char* command : commands) {
    const std::string name = standardIconName(command).toStdString();
    EXPECT_NE(name, "system-run") << command;
    EXPECT_TRUE(names.insert(name).second) << command << " shares " << name;
  }
  // A button is known by its command word, its caption or its control name,
  // whichever names a command.
  EXPECT_EQ(commandIconName("SSCommand3"), QString());
  EXPECT_EQ(commandIconName("Reset List"), QString("view-refresh"));
  EXPECT_EQ(commandIconName("cmdexit2"), QString("application-exit"));
}

TEST_F(LayoutFoundationsTest, EveryToolBarButtonIsInViewWithItsPicture) {
  QMainWindow window;
  window.resize(500, 300);
  window.setCentralWidget(new QWidget);
  QToolBar* bar = window.addToolBar("Toolbar1");
  bar->setObjectName("Toolbar1");
  // Many commands with captions, as the test menu has, and a button placed
  // on the bar as a widget with a key word for its caption, as the fitting
  // window has, and Back last.
  for (const char* caption : {"New", "Open", "Delete", "Search", "Sort", "Office", "First", "Previous", "Next",
                              "Last", "Help", "Save", "Print", "Refresh", "Clear", "Transfer", "Target",
                              "Check", "Connect", "Settings", "Colour", "List", "Test", "Get Test", "Start Test"})
    bar->addAction(caption)->setObjectName(QString("Toolbar1.") + caption);
  auto* placed = new QToolButton(bar);
  placed->setObjectName("deletecurves");
  placed->setText("deletecurves");
  bar->addWidget(placed);
  bar->addAction("Back")->setObjectName("SSCommand5");
  window.show();
  QApplication::processEvents();

  EXPECT_FALSE(placed->icon().isNull()) << "the picture is on the button a person sees";
  EXPECT_EQ(placed->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(placed->toolTip(), "deletecurves");
  EXPECT_TRUE(kScreen.contains(window.frameGeometry()));
  const QList<QToolBar*> rows = window.findChildren<QToolBar*>();
  ASSERT_FALSE(rows.empty());
  for (QToolBar* row : rows) {
    auto* extension = row->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_FALSE(extension && extension->isVisible()) << row->objectName().toStdString();
  }
  auto* back = window.findChild<QAction*>("SSCommand5");
  ASSERT_NE(back, nullptr);
  QWidget* backButton = nullptr;
  for (QToolBar* row : rows)
    if (QWidget* w = row->widgetForAction(back)) backButton = w;
  ASSERT_NE(backButton, nullptr);
  EXPECT_TRUE(backButton->isVisible());
  EXPECT_FALSE(back->icon().isNull());
  // Made narrower by the person, the window keeps every command in view.
  window.resize(400, 300);
  QApplication::processEvents();
  for (QToolBar* row : window.findChildren<QToolBar*>()) {
    auto* extension = row->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_FALSE(extension && extension->isVisible()) << row->objectName().toStdString() << " at " << window.width();
  }
  EXPECT_TRUE(backButton->isVisible());

  // Keys of a panel keep their captions ("F1"): more than a row holds go to
  // further rows, the last key in view.
  QWidget panel;
  auto* panelLayout = new QVBoxLayout(&panel);
  auto* keys = new QToolBar;
  keys->setObjectName("Toolbar1");
  for (int i = 1; i <= 40; ++i) keys->addAction(QString("F%1").arg(i))->setObjectName(QString("Button(%1)").arg(i));
  panelLayout->addWidget(keys);
  panel.show();
  QApplication::processEvents();
  QAction* last = panel.findChild<QAction*>("Button(40)");
  ASSERT_NE(last, nullptr);
  QWidget* lastButton = nullptr;
  int bars = 0;
  for (QToolBar* row : panel.findChildren<QToolBar*>()) {
    ++bars;
    if (QWidget* w = row->widgetForAction(last)) lastButton = w;
    auto* extension = row->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_FALSE(extension && extension->isVisible()) << row->objectName().toStdString();
  }
  EXPECT_GT(bars, 1);
  ASSERT_NE(lastButton, nullptr);
  EXPECT_TRUE(lastButton->isVisible());
  EXPECT_EQ(static_cast<QToolButton*>(lastButton)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(LayoutFoundationsTest, AWindowWhoseDataGrowsStaysOnTheScreenAndCentred) {
  QMainWindow window;
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  auto* status = new QLabel("Client:");
  layout->addWidget(status);
  window.setCentralWidget(body);
  window.resize(400, 300);
  window.show();
  QApplication::processEvents();
  // The data arrives: a caption as long as a long client's line.
  status->setText(QString("Client: Maximiliane Alexandra Vandenberghe-Oppenheimer ").repeated(3));
  status->setMinimumWidth(status->sizeHint().width());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QRect frame = window.frameGeometry();
  EXPECT_TRUE(kScreen.contains(frame)) << frame.width();
  EXPECT_GT(window.width(), 400);
  EXPECT_LE(std::abs(frame.left() - (kScreen.width() - frame.right() - 1)), 1);
}

// Two large windows, one brought in front of the other: the one behind must
// not stick out around it (its tool bar above, its status bar below), while
// a small window or a dialog in front is read apart.
TEST_F(LayoutFoundationsTest, AWindowInFrontOfAnotherOfAboutItsSizeCoversItWhole) {
  orvalis::testing::trackWindowOrder();
  auto settle = [] {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  };
  QMainWindow behind;
  behind.setObjectName("NewANSIForm");
  behind.setCentralWidget(new QWidget);
  behind.resize(1120, 790);
  behind.show();
  settle();
  QMainWindow front;
  front.setObjectName("ujoansi2");
  front.setCentralWidget(new QWidget);
  front.resize(1195, 713);
  front.show();
  settle();
  EXPECT_TRUE(front.frameGeometry().contains(behind.frameGeometry()))
      << front.width() << "x" << front.height() << " before " << behind.width() << "x" << behind.height();
  EXPECT_TRUE(kScreen.contains(front.frameGeometry()));
  EXPECT_EQ(orvalis::testing::overlapOffences(), std::vector<std::string>{});

  QMainWindow small;
  small.setObjectName("frmList");
  small.setCentralWidget(new QWidget);
  small.resize(600, 400);
  small.show();
  settle();
  EXPECT_EQ(small.size(), QSize(600, 400));
  EXPECT_EQ(orvalis::testing::overlapOffences(), std::vector<std::string>{});
  small.hide();

  // Placed by hand so that the one behind sticks out: the check names it.
  front.setGeometry(100, 60, 1000, 600);
  behind.setGeometry(60, 20, 900, 740);
  settle();
  std::string all;
  for (const std::string& offence : orvalis::testing::overlapOffences()) all += offence + "\n";
  EXPECT_NE(all.find("NewANSIForm sticks out from behind ujoansi2"), std::string::npos) << all;
}

TEST_F(LayoutFoundationsTest, ASmallGridShowsItsCellsWholeAndABoxItsValuesBeginning) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  GridModel three(2, 3, 1, 0);
  three.setTextMatrix(0, 0, "HFA Freq. (Hz)");
  three.setTextMatrix(1, 0, "1000");
  auto* grid = new QTableWidget;
  bindGrid(grid, &three)->setShowsAllCells(true);
  layout->addWidget(grid);
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  box->setFixedWidth(80);
  layout->addWidget(box);
  window.show();
  QApplication::processEvents();
  box->setText("No OES Compensation.");
  EXPECT_EQ(box->cursorPosition(), 0) << "the value reads from its beginning";
  int width = 0;
  for (int c = 0; c < 3; ++c) width += grid->columnWidth(c);
  EXPECT_GE(grid->viewport()->width(), width);
  EXPECT_GE(grid->viewport()->height(), grid->rowHeight(0) + grid->rowHeight(1));
}

TEST_F(LayoutFoundationsTest, TheCheckNamesWhatAPersonWouldFindWrong) {
  struct Case {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* offence;
  };
  const Case cases[] = {
      {"a blank button", [](QWidget& w) { (new QPushButton(&w))->setObjectName("SSCommand7"); },
       "SSCommand7: button shows neither a picture nor a caption"},
      {"a cut value",
       [](QWidget& w) {
         auto* box = new QLineEdit("Max: 112.25 dB. At 3100 Hz", &w);
         box->setObjectName("HMSspl");
         box->setReadOnly(true);
         box->setGeometry(10, 40, 60, 24);
       },
       "HMSspl: shows \"Max: 112.25 dB. At 3100 Hz\" cut"},
      {"a cut entry of a pane",
       [](QWidget& w) {
         auto* list = new QListWidget(&w);
         list->setObjectName("ListView1");
         list->addItem("Personnel - Professional");
         list->setGeometry(10, 80, 60, 60);
       },
       "ListView1: entry \"Personnel - Professional\" is cut"},
      {"an inner frame past its window",
       [](QWidget& w) {
         auto* frame = new QGroupBox("Pure Tone Data", &w);
         frame->setObjectName("PTDFrame");
         new QLabel("THD (%)", frame);
         frame->setGeometry(10, 150, 200, 400);
       },
       "PTDFrame: runs"},
      {"a caption under a button that already shows it",
       [](QWidget& w) {
         auto* back = new QPushButton("BACK", &w);
         back->setGeometry(10, 10, 60, 30);
         auto* caption = new QLabel("BACK", &w);
         caption->setObjectName("Label10(74)");
         caption->setGeometry(10, 42, 60, 16);
       },
       "Label10(74): caption \"BACK\" printed under the button"},
      {"two captions in one place",
       [](QWidget& w) {
         auto* first = new QLabel("0.125", &w);
         first->setObjectName("LblX(1)");
         first->setGeometry(100, 200, 40, 16);
         (new QLabel("0.25", &w))->setGeometry(102, 200, 40, 16);
       },
       "LblX(1): caption \"0.125\" is printed over \"0.25\""},
      {"a caption across its frame's line",
       [](QWidget& w) {
         auto* frame = new QGroupBox("Current Selected Ear", &w);
         frame->setObjectName("Frame3");
         frame->setGeometry(10, 100, 200, 40);
         auto* ear = new QLabel("RIGHT EAR", &w);
         ear->setObjectName("Label10(1)");
         ear->setGeometry(30, 92, 100, 16);
       },
       "Label10(1): caption \"RIGHT EAR\" lies across the edge of Frame3"},
      {"a wide button with only a small picture",
       [](QWidget& w) {
         auto* set = new QPushButton(&w);
         set->setObjectName("SSCommand7");
         set->setIcon(toolBarPicture("send"));
         set->setIconSize(QSize(20, 20));
         set->setGeometry(10, 250, 160, 26);
       },
       "SSCommand7: shows a 20 px picture alone"},
      {"a box cut by the edge of its window",
       [](QWidget& w) {
         auto* box = new QComboBox(&w);
         box->setObjectName("hOpr");
         box->setGeometry(200, 270, 200, 24);
       },
       "hOpr: runs"},
      {"a tool bar narrower than its buttons",
       [](QWidget& w) {
         auto* bar = new QToolBar(&w);
         bar->setObjectName("Toolbar1");
         for (const char* caption : {"Colour", "New", "Save", "Print", "Serial", "Get", "Help", "Delete Curves",
                                     "Check", "Get Curves", "Connect", "Send Curves", "Add Curves", "Exit"})
           bar->addAction(caption);
         bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
         bar->setGeometry(0, 0, 280, 36);
       },
       "Toolbar1: commands hidden behind the tool bar's extension: "},
      {"a minimised inner window behind another",
       [](QWidget& w) {
         auto* area = new QMdiArea(&w);
         area->setGeometry(0, 0, 300, 300);
         auto* graph = new QWidget;
         graph->setObjectName("CPanelFrm2");
         QMdiSubWindow* graphSub = area->addSubWindow(graph);
         auto* data = new QWidget;
         data->setObjectName("CPDataFrm");
         QMdiSubWindow* dataSub = area->addSubWindow(data);
         // After the controls are shown, as the F10 key does it: the graph
         // minimised, the data window over the whole area in front.
         QTimer::singleShot(0, area, [area, graphSub, dataSub] {
           graphSub->showMinimized();
           dataSub->showNormal();
           dataSub->setGeometry(0, 0, 290, 290);
           area->setActiveSubWindow(dataSub);
         });
       },
       "CPanelFrm2: minimised inner window lies behind CPDataFrm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setObjectName("checked");
    window.setFixedSize(300, 300);
    window.show();
    QApplication::processEvents();
    // The controls come after the window was fitted, as data comes: the
    // check reads them as drawn, not as the fitter would have mended them.
    c.build(window);
    for (QWidget* child : window.findChildren<QWidget*>()) child->show();
    QApplication::processEvents();
    const auto found = orvalis::testing::layoutOffences("checked", &window, kScreen);
    std::string all;
    for (const std::string& f : found) all += f + "\n";
    EXPECT_NE(all.find(c.offence), std::string::npos) << all;
  }
}

TEST_F(LayoutFoundationsTest, DateBoxesTakeADateTypedInTheGeneralDateFormat) {
  const std::string officeFormat = shellState().generalDateFormat;
  const struct {
    const char* format;
    const char* typed;
    const char* iso;
    const char* shown;  // the settings' month names are English in any language
  } cases[] = {
      {"yyyy/mm/dd", "1948/05/12", "1948-05-12", "1948/05/12"},
      {"yyyy/mm/dd", "1948/5/2", "1948-05-02", "1948/05/02"},
      {"mm/dd/yyyy", "05/12/1948", "1948-05-12", "05/12/1948"},
      {"dd/mm/yyyy", "12/05/1948", "1948-05-12", "12/05/1948"},
      {"dd/mm/yyyy", "2/5/1948", "1948-05-02", "02/05/1948"},
      {"mmm dd yyyy", "May 12, 1948", "1948-05-12", "May 12, 1948"},
      {"mmm dd yyyy", "May 12 1948", "1948-05-12", "May 12, 1948"},
      {"dd mmm yyyy", "12 May 1948", "1948-05-12", "12 May 1948"},
      {"yyyy mmm dd", "1948, May 12", "1948-05-12", "1948, May 12"},
      {"yyyy/mm/dd", "2003/02/14", "2003-02-14", "2003/02/14"},
      {"mmm dd yyyy", "Oct 14, 2003", "2003-10-14", "Oct 14, 2003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " <- " + c.typed);
    // A picker starts in the office's date format.
    shellState().generalDateFormat = c.format;
    DatePicker picker;
    picker.setValue("2026-12-13");
    picker.show();
    // Leaving is the focus going: the picker's window has the keyboard.
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.field()->setFocus(Qt::TabFocusReason);
    picker.field()->selectAll();  // as Tab leaves it: the typing replaces the date
    QTest::keyClicks(picker.field(), c.typed);
    EXPECT_EQ(picker.value().toStdString(), c.iso);
    // Leaving the box keeps the date and shows it in the format.
    QTest::keyClick(picker.field(), Qt::Key_Tab);
    EXPECT_EQ(picker.value().toStdString(), c.iso);
    EXPECT_EQ(picker.displayText().toStdString(), c.shown);
  }
  shellState().generalDateFormat = officeFormat;
  // A stored date shows with the month names lists and reports write, and
  // goes on showing when the office's format changes.
  DatePicker stored;
  stored.setDateFormat("mmm dd yyyy");
  stored.setValue("2003-10-14");
  EXPECT_EQ(stored.displayText().toStdString(), "Oct 14, 2003");
  stored.setDateFormat("dd/mm/yyyy");
  EXPECT_EQ(stored.displayText().toStdString(), "14/10/2003");
  EXPECT_EQ(stored.value().toStdString(), "2003-10-14");
  // The date is read from the whole text: one typed a key at a time is
  // never taken half-way ("1948/13/4" is no date, "1948/02/3" is one), and a
  // text that is no date in the format (another separator, another order, a
  // two-digit year) stays as typed, for the save to refuse. The stored form
  // is a date in any format.
  DatePicker picker;
  picker.setDateFormat("yyyy/mm/dd");
  picker.setValue("2003-02-14");
  picker.show();
  picker.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  for (const char* typed : {"1948/02/31", "1948/13/40", "14.02.2003", "1948.02.03", "48/02/03"}) {
    picker.field()->setFocus(Qt::TabFocusReason);
    picker.field()->selectAll();
    QTest::keyClicks(picker.field(), typed);
    QTest::keyClick(picker.field(), Qt::Key_Tab);
    EXPECT_EQ(picker.value().toStdString(), typed);
    EXPECT_EQ(picker.displayText().toStdString(), typed);
  }
  picker.setDateFormat("dd/mm/yyyy");
  picker.field()->setFocus(Qt::TabFocusReason);
  picker.field()->selectAll();
  QTest::keyClicks(picker.field(), "1948-02-03");
  QTest::keyClick(picker.field(), Qt::Key_Tab);
  EXPECT_EQ(picker.value().toStdString(), "1948-02-03");
  EXPECT_EQ(picker.displayText().toStdString(), "03/02/1948");
}

TEST_F(LayoutFoundationsTest, ThePrintWindowsNameTheDesktopsPrinter) {
  EXPECT_EQ(printerNote(false, "Office_Laser"),
            "Orvalis will print to the desktop's default printer (Office_Laser). To change the printer please use the "
            "desktop's printer settings.");
  EXPECT_EQ(printerNote(true, "Office_Laser"),
            "Orvalis will automatically use the desktop's default printer (Office_Laser). To change the printer please "
            "use the desktop's printer settings.");
  const std::string none = printerNote(false, "");
  EXPECT_NE(none.find("PDF"), std::string::npos);
  for (const std::string& note : {printerNote(false, "x"), printerNote(true, ""), none})
    EXPECT_EQ(note.find("indows"), std::string::npos) << note;
}

}  // namespace
