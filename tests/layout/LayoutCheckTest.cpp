// Every window the assembled program registers, opened at 1280x800 and the
// default fonts: none larger than the screen without scrolling, no text
// wider than its control, no tool bar button without a picture, no command
// picture the program does not ship. Screenshots of the windows that were
// hardest to read go to the build folder.
#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QAbstractButton>
#include <QAction>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/DrawnGraph.h"
#include "ProgramWindows.h"
#include "coupler/ansisession/windows/AnsiSettingsForm.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "coupler/windows/Ansi96Window.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "audiometry/ui/AudOpenTest.h"
#include "fitting/measure/ui/DSLREDDForm.h"
#include "fitting/measure/ui/FrmRECD.h"
#include "fitting/measure/ui/MeasREQ9KFrm.h"
#include "fitting/ui/DSLOpenTest.h"
#include "fitting/ui/DSLOptionsForm.h"
#include "fitting/ui/DSLTestFrm.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "layout/LayoutOffences.h"
#include "layout/ProgramWindowList.h"
#include "layout/WindowPictures.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/FrequencyAxis.h"
#include "shell/ProgramFolder.h"
#include "shell/graph/CouplerGraphPanel.h"
#include "shell/graph/CurveGraph.h"
#include "shell/graph/CurveGraphWidget.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/WindowFit.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/ProgramStart.h"
#include "shell_windows/ShellWindowsFixture.h"
#include "testmenu/windows/LauncherWindow.h"

namespace fs = std::filesystem;
using namespace orvalis;
using namespace orvalis::ui;

namespace {

const QRect kScreen(QPoint(0, 0), kDesignScreen);

void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class LayoutCheckTest : public orvalis::testing::ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    setLayoutScreenArea(kScreen);
    registerProgramWindows();
    registerExitResets();
    // The database manager registers its two import windows when it loads.
    registerImportWindows();
    registerMergeImportWindow();
    orvalis::testing::trackWindowOrder();
    ASSERT_TRUE(startProgram());
    // The start runs to its end, as the main menu's timer ends it: the
    // splash goes and the main menu shows, before a person opens a window.
    auto* menu = dynamic_cast<FormMain1*>(windows().find(kMainMenuWindow));
    ASSERT_NE(menu, nullptr);
    menu->Timer1_Timer();
    settle();
    ASSERT_FALSE(windows().isLoaded("frmStartUp"));
  }
  void TearDown() override {
    setLayoutScreenArea(std::nullopt);
    ShellWindowsTest::TearDown();
  }

  // The window as it stands on a 1280x800 desktop.
  void saveScreenshot(QWidget* window, const std::string& name) {
    QImage desktop(kScreen.size(), QImage::Format_RGB32);
    desktop.fill(QColor(58, 110, 165));
    QPainter painter(&desktop);
    painter.drawPixmap(window->pos(), window->grab());
    painter.end();
    desktop.save(QString::fromStdString((orvalis::testing::artefactFolder("layout") / (name + ".png")).string()));
  }
};

// The command pictures a window's buttons and actions are known by that the
// program's own set does not ship: on a desktop without an icon theme a
// command would show a drawn badge in place of its picture.
std::vector<std::string> unshippedCommandPictures(const std::string& window, const QWidget* root) {
  const fs::path folder = resourceFolder() / "pictures" / "toolbar";
  std::vector<std::string> missing;
  auto need = [&](const QString& key) {
    const QString name = commandIconName(key);
    if (!name.isEmpty() && !fs::exists(folder / (name.toStdString() + ".png")))
      missing.push_back(window + ": no shipped picture \"" + name.toStdString() + "\" for \"" + key.toStdString() + "\"");
  };
  for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
    if (!button->icon().isNull())
      for (const QString& key : {button->objectName(), button->text(), button->toolTip()}) need(key);
  for (const QAction* action : root->findChildren<QAction*>())
    if (!action->icon().isNull())
      for (const QString& key : {action->objectName(), action->text(), action->toolTip()}) need(key);
  return missing;
}

TEST_F(LayoutCheckTest, EveryWindowFitsTheScreenShowsItsTextsAndHasItsPictures) {
  // Every window with a factory, then those loaded by their class.
  const std::vector<orvalis::testing::ProgramWindow> all = orvalis::testing::everyProgramWindow();

  std::vector<std::string> offences;
  std::size_t opened = 0;
  auto check = [&](const std::string& name, const std::function<QWidget*()>& open) {
    SCOPED_TRACE(name);
    QWidget* window = open();
    if (!window) {
      offences.push_back(name + ": the window did not load");
      return;
    }
    window->show();
    settle();
    ++opened;
    if (std::getenv("ORVALIS_LAYOUT_LIST")) std::printf("%s %dx%d\n", name.c_str(), window->width(), window->height());
    for (const std::string& offence : orvalis::testing::layoutOffences(QString::fromStdString(name), window, kScreen))
      offences.push_back(offence);
    for (const std::string& offence : unshippedCommandPictures(name, window)) offences.push_back(offence);
    // Nor may another window stand over it as it is drawn.
    for (const std::string& offence : orvalis::testing::overlapOffences()) offences.push_back(name + ": " + offence);
    orvalis::testing::saveDesktopPicture(name + "-empty", kScreen);
    windows().unloadAll();
    settle();
    // A window that asks before it closes (an audiogram with no changes
    // asks nothing, but a window may hold a timer's question) is put away,
    // so that the next window's picture shows that window alone.
    for (QWidget* left : orvalis::testing::shownWindows()) left->hide();
  };
  for (const auto& [name, open] : all) check(name, open);

  EXPECT_EQ(opened, all.size());
  // A key that names no command shows the common gear, shipped too.
  EXPECT_TRUE(fs::exists(resourceFolder() / "pictures" / "toolbar" / (standardIconName({}).toStdString() + ".png")));
  std::string list;
  for (const std::string& offence : offences) list += "\n  " + offence;
  EXPECT_TRUE(offences.empty()) << offences.size() << " offences:" << list;
}

TEST_F(LayoutCheckTest, TheWindowsThatWereHardestToReadOpenWholeAndCentred) {
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    std::vector<const char*> commands;  // seen in the first view
  };
  const Case cases[] = {
      {"ujoansi2", [] { return windows().load<CouplerTestWindow>("ujoansi2"); }, {"SSCommand3", "SSCommand4"}},
      {"DSLTestFrm", [] { return windows().load<DSLTestFrm>("DSLTestFrm"); }, {}},
      {"NewANSIForm", [] { return windows().load<NewANSIForm>(NewANSIForm::kWindowName); }, {"ansiGetButton", "ansiRunButton"}},
      {"ImportDBFrm", [] { return windows().load("ImportDBFrm"); }, {"ImpCmd", "exitCmd"}},
      // The last curve's settings once lay below the window's edge.
      {"CouplerDirectionalForm", [] { return windows().load<CouplerDirectionalForm>("CouplerDirectionalForm"); },
       {"ansiGetButton", "CrvLbl4(4)", "revAngle(4)", "polarDiffLabel(4)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    window->show();
    settle();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(kScreen.contains(frame)) << frame.width() << "x" << frame.height();
    // Centred: as much room on the left as on the right, above as below.
    EXPECT_LE(std::abs(frame.left() - (kScreen.width() - frame.right() - 1)), 1);
    EXPECT_LE(std::abs(frame.top() - (kScreen.height() - frame.bottom() - 1)), 1);
    for (const char* command : c.commands) {
      QWidget* control = findControl<QWidget>(window, command);
      if (!control)  // a button of the tool bar
        if (auto* action = findControl<QAction>(window, command))
          for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(action)) control = button;
      ASSERT_NE(control, nullptr) << command;
      const QRect seen = control->visibleRegion().boundingRect();
      EXPECT_EQ(seen.size(), control->size()) << command << " is not whole in the first view";
    }
    saveScreenshot(window, c.name);
    windows().unloadAll();
    settle();
  }
}

// The fitting test's settings, opened modally over the fitting window: on
// each tab every text whole, and the two "Use BC Data for NAL" frames each
// naming its ear, the right ear's first as on the pages above them (the
// choice moves that ear's NAL targets; "No" given to the other ear would be
// a wrong fitting).
TEST_F(LayoutCheckTest, TheFittingSettingsNameEachEarsFrameWholeRightFirst) {
  auto* form = new DSLOptionsForm();
  windows().adopt("DSLOptionsForm", form);
  form->show();
  settle();
  auto* tabs = findControl<QTabWidget>(form, "optionsTab");
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    settle();
    for (const std::string& offence : orvalis::testing::layoutOffences("DSLOptionsForm", form, kScreen))
      ADD_FAILURE() << "tab " << i << ": " << offence;
    saveScreenshot(form, "DSLOptionsForm-" + std::to_string(i));
  }
  QWidget* frames[2] = {};
  for (int ear : {0, 1}) {
    QWidget* yes = findControl<QWidget>(form, ear == 0 ? "NALBCOptionR" : "NALBCOptionL", 0);
    ASSERT_NE(yes, nullptr) << ear;
    frames[ear] = yes->parentWidget();
  }
  auto* right = qobject_cast<QGroupBox*>(frames[0]);
  auto* left = qobject_cast<QGroupBox*>(frames[1]);
  ASSERT_TRUE(right && left);
  EXPECT_TRUE(right->title().contains("Right")) << right->title().toStdString();
  EXPECT_TRUE(left->title().contains("Left")) << left->title().toStdString();
  EXPECT_LT(right->mapTo(form, QPoint()).x(), left->mapTo(form, QPoint()).x()) << "the left ear's frame comes first";
  windows().unloadAll();
  settle();
}

}  // namespace

namespace {

// Window I's graph as drawn: each level caption's centre lies on the grid
// line of its value, each frequency caption's centre on its vertical line.
TEST_F(LayoutCheckTest, WindowIGraphCaptionsSitOnTheirGridLines) {
  auto* window = windows().load<CouplerTestWindow>("ujoansi2");
  ASSERT_NE(window, nullptr);
  window->show();
  settle();
  auto* panel = window->findChild<CouplerGraphPanel*>();
  ASSERT_NE(panel, nullptr);
  panel->setRangeFromCurves();
  settle();
  CurveGraphWidget* graph = panel->graph();

  // The scale and the lines as the graph recorded them.
  const orvalis::testing::DrawnGraph drawn = orvalis::testing::drawnOn(*graph, gridGrey);
  const double top = drawn.top, bottom = drawn.bottom, right = drawn.right;
  const std::vector<double>& levelLines = drawn.rows;
  const std::vector<double>& frequencyLines = drawn.columns;
  ASSERT_TRUE(drawn.scaled);
  ASSERT_FALSE(levelLines.empty());
  const double height = graph->height(), width = graph->width();
  auto pixelY = [&](double level) { return (top - level) / (top - bottom) * height; };
  auto pixelX = [&](double x) { return x / right * width; };
  auto centreInGraph = [&](QLabel* label) {
    return QPointF(graph->mapFrom(window, label->mapTo(window, QPointF(label->rect().center()).toPoint())));
  };

  int onLines = 0;
  for (int i = 0; i <= 6; ++i) {
    auto* label = findControl<QLabel>(window, "LblY", i);
    ASSERT_NE(label, nullptr);
    bool ok = false;
    const double level = label->text().toDouble(&ok);
    ASSERT_TRUE(ok) << label->text().toStdString();
    EXPECT_NEAR(centreInGraph(label).y(), pixelY(level), 1.0) << "level " << level;
    if (std::find(levelLines.begin(), levelLines.end(), level) != levelLines.end()) ++onLines;
  }
  // Every caption but the top one names a drawn grid line.
  EXPECT_EQ(onLines, 6);

  const std::int16_t kHz[6] = {250, 500, 1000, 2000, 4000, 8000};
  for (int i = 0; i < 6; ++i) {
    auto* label = findControl<QLabel>(window, "LblX", i);
    ASSERT_NE(label, nullptr);
    // (the grid line of a frequency, in the graph's user scale 0 to its width)
    const double x = xFromFreqLog200_8000(static_cast<std::int16_t>(kAnsiGraphWidth), kHz[i]).value_or(0);
    EXPECT_NE(std::find(frequencyLines.begin(), frequencyLines.end(), x), frequencyLines.end()) << kHz[i];
    EXPECT_NEAR(centreInGraph(label).x(), pixelX(x), 1.5) << kHz[i] << " Hz";
  }
}

}  // namespace
