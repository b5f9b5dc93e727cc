// The keys the windows show, pressed where a person stands with real key
// events: Return on a focused button of the main menu, a window's Ctrl keys
// from inside its text boxes, Return and Space on a chooser's item, the
// keys that open a button's menu and a date picker's calendar, and the keys
// that must not change anything (the focus passing through an empty date,
// F4 and Alt+Down in a picker, typing on a grid's headings or on its spare
// row), and Ctrl+Tab arriving on a grid's page.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "KeyboardFixture.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "support/HeardCells.h"
#include <QCheckBox>
#include <QTabWidget>
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::ui;
using orvalis::testing::flushDeletes;

namespace {

using KeyCasesTest = orvalis::testing::KeyboardTest;

// Typing into an audiogram's curve grids.
class AudiogramKeys : public KeyCasesTest {
 protected:
  // A new audiogram with the keyboard in its left ear's curve grid (Ctrl+Tab
  // from the window, as a person gets there): the grid, or none where the
  // window or the grid is missing or the focus went elsewhere.
  QTableWidget* leftCurveGridTypedInto(QWidget*& audiogram) {
    audiogram = newAudiogram();
    if (!audiogram) return nullptr;
    auto* grid = findControl<QTableWidget>(audiogram, "CrvGrid1");
    if (!grid) return nullptr;
    press(Qt::Key_Tab, Qt::ControlModifier);
    return focused() == "CrvGrid1" ? grid : nullptr;
  }
};

// The level in the air column of that grid at a row; empty for none.
std::string airLevel(QTableWidget* grid, int row) {
  return grid->item(row, 1) ? grid->item(row, 1)->text().toStdString() : std::string();
}

// The symbols the left ear's audiogram draws.
int drawnSymbols(QWidget* audiogram) {
  int n = 0;
  for (const GraphOp& op : dynamic_cast<FrmUjoAud*>(audiogram)->audiogram(2)->currentOps())
    n += op.kind == GraphOp::Kind::Picture;
  return n;
}

TEST_F(KeyCasesTest, ReturnOnAFocusedMainMenuButtonRunsIt) {
  struct Case {
    const char* button;
    const char* opens;
  };
  for (const Case& c : {Case{"SSCommand2", kTestMenuWindow}, Case{"SSCommand1", "OfficeMenuFrm"}}) {
    SCOPED_TRACE(c.button);
    QWidget* menu = mainMenu();
    ASSERT_TRUE(activated(menu));
    ASSERT_TRUE(tabTo(c.button)) << "the main menu's " << c.button << " is never reached by Tab";
    press(Qt::Key_Return);
    EXPECT_TRUE(activated(windows().find(c.opens))) << c.opens << " did not open";
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(KeyCasesTest, ATestWindowsCtrlEExitsFromInsideItsTextBox) {
  struct Case {
    int launcherEntry;
    const char* window;
  };
  for (const Case& c : {Case{5, kCouplerTestWindow}, Case{2, kAnsi92Window}}) {
    SCOPED_TRACE(c.window);
    QWidget* window = newAidTestWindow(c.launcherEntry, c.window);
    ASSERT_NE(window, nullptr);
    findControl<QWidget>(window, "HComment")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), "HComment");
    type("note");
    press(Qt::Key_E, Qt::ControlModifier);
    flushDeletes();
    EXPECT_FALSE(windows().isLoaded(c.window)) << "Ctrl+E left the window open";
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(KeyCasesTest, TheIecWindowsCheckButtonIsAStopAndReturnRunsIt) {
  QWidget* window = newAidTestWindow(5, kCouplerTestWindow);
  ASSERT_NE(window, nullptr);
  findControl<QWidget>(window, "HComment")->setFocus(Qt::TabFocusReason);
  // After the comment and the curve boxes that show, the Check button.
  ASSERT_TRUE(tabTo("SSCommand1")) << "the Check button is never reached by Tab";
  boxes_.clear();
  press(Qt::Key_Return);
  // No analyzer is there: the check says so.
  EXPECT_FALSE(boxes_.asked().empty()) << "Return on Check did not check the connection";
}

TEST_F(KeyCasesTest, ReturnAndSpaceOnAClientTestStartIt) {
  struct Case {
    Qt::Key key;
    int item;
    const char* opens;
  };
  for (const Case& c : {Case{Qt::Key_Return, 0, kAudiogramWindow}, Case{Qt::Key_Space, 1, kFittingWindow}}) {
    SCOPED_TRACE(c.opens);
    QWidget* testMenu = openTestMenuOn(client);
    ASSERT_NE(testMenu, nullptr);
    ASSERT_TRUE(activated(testMenu));
    press(Qt::Key_N, Qt::ControlModifier);
    QWidget* chooser = windows().find("NewCliTestFrm");
    ASSERT_TRUE(activated(chooser));
    ASSERT_TRUE(tabTo("ListView1"));
    press(Qt::Key_Home);
    for (int i = 0; i < c.item; ++i) press(Qt::Key_Down);
    press(c.key);
    flushDeletes();
    EXPECT_TRUE(windows().isLoaded(c.opens)) << c.opens << " did not open";
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(KeyCasesTest, TheKindTheTestMenuShowsChosenIsTheKindNewUses) {
  for (Qt::Key choose : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(QKeySequence(choose).toString().toStdString());
    QWidget* testMenu = openTestMenuOn(client, aid);
    ASSERT_TRUE(activated(testMenu));
    auto* kinds = findControl<QListWidget>(testMenu, "ListView1");
    ASSERT_TRUE(tabTo("ListView1"));
    press(Qt::Key_Home);
    if (choose != Qt::Key_Down) {
      // Down reaches Hearing Aid; Return or Space then chooses it again.
      press(Qt::Key_Down);
    }
    press(choose == Qt::Key_Down ? Qt::Key_Down : choose);
    EXPECT_EQ(kinds->currentRow(), 1);
    EXPECT_EQ(findControl<QTabWidget>(testMenu, "SSTab1")->currentIndex(), 1) << "the page stayed on the clients";
    if (choose == Qt::Key_Down) picture(testMenu, "test-menu-hearing-aid-chosen-by-keys");
    press(Qt::Key_N, Qt::ControlModifier);
    flushDeletes();
    EXPECT_TRUE(windows().isLoaded("HitTest2")) << "New did not offer the hearing aid tests";
    EXPECT_FALSE(windows().isLoaded("NewCliTestFrm")) << "New offered the client tests";
    windows().unloadAll();
    flushDeletes();
  }
}

TEST_F(KeyCasesTest, TheAudiogramsColourButtonOpensItsMenuFromTheKeyboard) {
  QWidget* audiogram = newAudiogram();
  ASSERT_NE(audiogram, nullptr);
  auto* colour = findControl<QToolButton>(audiogram, "color");
  ASSERT_NE(colour, nullptr);
  QMenu* menu = colour->menu();
  ASSERT_NE(menu, nullptr);
  colour->setFocus(Qt::TabFocusReason);
  // Each key twice, in the one window: a menu left with Escape opens again.
  for (auto [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier},
                                std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    ASSERT_EQ(focused(), "color");
    // The menu waits in a loop of its own: left with Escape from inside it
    // once it shows, as a person leaves it. The window system's own news of
    // the menu showing (it takes the keyboard) is taken first, as it is long
    // before a person's next key: a menu closed before that news arrives is
    // made the keyboard's window after it has gone, and the next key is
    // lost, on no desktop a person uses.
    bool opened = false;
    const auto watch = QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
      opened = true;
      QMetaObject::invokeMethod(
          menu,
          [] {
            QCoreApplication::processEvents();
            press(Qt::Key_Escape);
          },
          Qt::QueuedConnection);
    });
    press(key, modifiers);
    QObject::disconnect(watch);
    flushDeletes();
    EXPECT_TRUE(opened) << "the button's menu did not open";
    EXPECT_FALSE(menu->isVisible()) << "Escape left the menu open";
    EXPECT_TRUE(windows().isLoaded(kAudiogramWindow));
  }
}

TEST_F(KeyCasesTest, TheAudiogramGridsHeadingsAndLabelsTakeNoTyping) {
  QWidget* audiogram = newAudiogram();
  ASSERT_NE(audiogram, nullptr);
  auto* grid = findControl<QTableWidget>(audiogram, "CrvGrid2");
  ASSERT_NE(grid, nullptr);
  const auto cell = [&](int row, int col) { return grid->item(row, col) ? grid->item(row, col)->text() : QString(); };
  // The page of the curve values, chosen in the page list; into the grid
  // backwards from the notes after it, then typing: the first value cell
  // takes it, not the blank row under the last frequency where the
  // window's loader left the current cell.
  ASSERT_TRUE(tabTo("ListView1"));
  press(Qt::Key_Home);
  press(Qt::Key_Down);
  ASSERT_TRUE(tabTo("CRText"));
  for (int i = 0; i < 40 && focused() != "CrvGrid2"; ++i) press(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(focused(), "CrvGrid2");
  type("45");
  EXPECT_EQ(cell(2, 1), "45");
  picture(audiogram, "audiogram-grid-typed-after-shift-tab");
  // The cell the typing went to shows as chosen; the other ear's grid, only
  // passed through by Tab, shows no cell chosen (a grey cell beside its
  // frequencies, read as a choice nobody made).
  const auto chosen = [](QTableWidget* table) {
    std::vector<std::pair<int, int>> cells;
    for (const QModelIndex& index : table->selectionModel()->selectedIndexes()) cells.emplace_back(index.row(), index.column());
    return cells;
  };
  EXPECT_EQ(chosen(grid), (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_TRUE(chosen(findControl<QTableWidget>(audiogram, "CrvGrid1")).empty());
  for (int row = 15; row < grid->rowCount(); ++row)
    for (int col = 0; col < grid->columnCount(); ++col) EXPECT_TRUE(cell(row, col).isEmpty()) << row << "," << col;
  // The current cell sent home, then typing and Delete: the headings and
  // the frequencies stay.
  press(Qt::Key_Home, Qt::ControlModifier);
  type("30");
  EXPECT_EQ(cell(2, 1), "30") << "the first value cell did not take the typing";
  press(Qt::Key_Delete);
  EXPECT_EQ(cell(2, 1), "");
  EXPECT_EQ(cell(0, 0), "Freq. (Hz)");
  const char* frequencies[] = {"125", "250", "500", "750", "1000", "1500", "2000",
                               "3000", "4000", "6000", "8000", "12000", "16000"};
  for (int row = 2; row <= 14; ++row) EXPECT_EQ(cell(row, 0), frequencies[row - 2]);
  EXPECT_EQ(cell(1, 1), "HTL");
}

// Ctrl+Tab to the curve values puts the keyboard on the first value cell,
// with no control on the way, heard with its frequency and column; a value
// typed there is saved at the
// frequency the reader said. The spare row under the last frequency, which
// the save does not store, takes no typing.
TEST_F(KeyCasesTest, CtrlTabToTheCurveValuesArrivesOnAFrequencyAndTheTypedValueIsStoredThere) {
  QWidget* audiogram = newAudiogram();
  ASSERT_NE(audiogram, nullptr);
  auto* tabs = findControl<QTabWidget>(audiogram, "SSTab1");
  // The page's first stop in the window's order: the left ear's grid.
  auto* grid = findControl<QTableWidget>(audiogram, "CrvGrid1");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Audiometric Curves");
  // The keyboard goes to the grid straight, passing by no other control a
  // reader would name first (the tool bar's colour button).
  std::vector<std::string> tookTheKeyboard;
  const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
    if (now) tookTheKeyboard.push_back(now->objectName().toStdString());
  });
  press(Qt::Key_Tab, Qt::ControlModifier);
  QObject::disconnect(watch);
  EXPECT_EQ(tookTheKeyboard, std::vector<std::string>{"CrvGrid1"});
  ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Curve Data Values");
  ASSERT_EQ(focused(), "CrvGrid1");
  const orvalis::testing::HeardCell arrived = orvalis::testing::heardCurrentCell(grid);
  EXPECT_EQ(arrived.spoken(), "125 Hz, Air HTL");
  type("30");
  const orvalis::testing::HeardCell typed = orvalis::testing::heardCurrentCell(grid);
  EXPECT_EQ(typed.spoken(), arrived.spoken() + ", 30");
  picture(audiogram, "audiogram-curve-values-after-ctrl-tab");
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  // The values of a curve of the test as the office file holds them, by
  // its code: each frequency with a level.
  const auto stored = [&](const char* curveType) {
    std::vector<std::pair<double, double>> points;
    for (const jet::Row& row : db->query("SELECT d.CurDatXVal AS x, d.CurDatYVal AS y FROM CurveData d "
                                         "JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.CurType = ? AND d.CurDatYVal IS NOT NULL "
                                         "ORDER BY d.CurDatXVal",
                                         {std::string(curveType)}))
      points.emplace_back(row["x"].asReal(), row["y"].asReal());
    return points;
  };
  const double heardFrequency = arrived.rowHeading.section(' ', 0, 0).toDouble();
  EXPECT_EQ(arrived.rowHeading.section(' ', 1), "Hz");
  EXPECT_EQ(stored("35"), (std::vector<std::pair<double, double>>{{heardFrequency, 30}})) << "L. Air HTL";

  // The last cell, in the spare row under 16000 Hz: heard without a
  // frequency, and typing there shows nothing and stores nothing.
  press(Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(grid->currentRow(), grid->rowCount() - 1);
  EXPECT_EQ(orvalis::testing::heardCurrentCell(grid).rowHeading, "");
  type("45");
  EXPECT_EQ(grid->currentItem()->text(), "");
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CurveData WHERE CurDatYVal = 45").asInteger(), 0);
  EXPECT_EQ(stored("35"), (std::vector<std::pair<double, double>>{{heardFrequency, 30}})) << "L. Air HTL";
}

// An audiogram typed by keys alone: a level typed with a decimal comma or
// point or on the keypad is taken whole (the separator and the digits after
// it are refused); a level past the audiogram's 120 dB HL stays as typed, is
// said and drawn nowhere, and once corrected the save stores it; a letter
// refuses the digits after it. The curve's box is ticked and the audiogram
// draws the curve as it is typed, and the save stores each level at its
// frequency.
TEST_F(AudiogramKeys, AnAudiogramTypedByKeysAloneTakesEachLevelWholeAndShowsItsCurve) {
  QWidget* audiogram = nullptr;
  QTableWidget* grid = leftCurveGridTypedInto(audiogram);
  ASSERT_NE(grid, nullptr) << "no audiogram grid to type in";
  const auto cell = [&](int row) { return airLevel(grid, row); };
  type("40,5");  // 125 Hz
  EXPECT_EQ(cell(2), "40");
  press(Qt::Key_Down);
  type("35.5");  // 250 Hz
  EXPECT_EQ(cell(3), "35");
  press(Qt::Key_Down);
  press(Qt::Key_6, Qt::KeypadModifier);  // 500 Hz
  press(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(cell(4), "65");
  press(Qt::Key_Down);
  type("250");  // 750 Hz
  EXPECT_EQ(cell(5), "250");
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(),
            "250 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 110 dB HL, the AU47's limit, no audiometer being named: Info > Audiometer lists no audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to choose it there.");
  EXPECT_EQ(drawnSymbols(audiogram), 3) << "a level past the frame is drawn";
  press(Qt::Key_Backspace);
  EXPECT_EQ(cell(5), "25");
  press(Qt::Key_Down);
  type("4x5");  // 1000 Hz
  EXPECT_EQ(cell(6), "4");

  auto* box = findControl<QCheckBox>(audiogram, "CrvLblL(0)");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked()) << "the typed curve is not shown";
  EXPECT_EQ(drawnSymbols(audiogram), 5) << "the audiogram draws one symbol a typed level";
  picture(audiogram, "audiogram-typed-by-keys");
  findControl<QTabWidget>(audiogram, "SSTab1")->setCurrentIndex(0);
  picture(audiogram, "audiogram-typed-by-keys-drawn");

  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
  std::vector<std::pair<double, double>> stored;
  for (const jet::Row& row : db->query("SELECT d.CurDatXVal AS x, d.CurDatYVal AS y FROM CurveData d JOIN CurveParam p "
                                       "ON p.CurCode = d.CurCode WHERE p.CurType = 35 AND d.CurDatYVal IS NOT NULL "
                                       "ORDER BY d.CurDatXVal"))
    stored.emplace_back(row["x"].asReal(), row["y"].asReal());
  EXPECT_EQ(stored, (std::vector<std::pair<double, double>>{{125, 40}, {250, 35}, {500, 65}, {750, 25}, {1000, 4}}))
      << "L. Air HTL";
}

// A level deleted from the grid (Delete, or Backspace down to nothing)
// leaves the audiogram at once, and Delete ends the value: a separator
// refused before it refuses nothing typed after it.
TEST_F(AudiogramKeys, AnAudiogramLevelDeletedByKeysLeavesTheGraph) {
  QWidget* audiogram = nullptr;
  QTableWidget* grid = leftCurveGridTypedInto(audiogram);
  ASSERT_NE(grid, nullptr) << "no audiogram grid to type in";
  const auto cell = [&](int row) { return airLevel(grid, row); };
  const auto symbols = [&] { return drawnSymbols(audiogram); };
  type("40");  // 125 Hz
  press(Qt::Key_Down);
  type("45");  // 250 Hz
  ASSERT_EQ(symbols(), 2);
  press(Qt::Key_Delete);
  EXPECT_EQ(cell(3), "");
  EXPECT_EQ(symbols(), 1) << "Delete left the level drawn";
  press(Qt::Key_Up);
  press(Qt::Key_Backspace);
  press(Qt::Key_Backspace);
  EXPECT_EQ(cell(2), "");
  EXPECT_EQ(symbols(), 0) << "Backspace to nothing left the level drawn";
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  type("50,");  // 500 Hz: the comma is refused with the digits after it
  press(Qt::Key_Delete);
  type("35");
  EXPECT_EQ(cell(4), "35");
  EXPECT_EQ(symbols(), 1);
}

TEST_F(KeyCasesTest, InADatePickerF4AndAltDownOpenItsCalendarAndChangeNothing) {
  QWidget* office = officeManager();
  ASSERT_NE(office, nullptr);
  auto* birth = findControl<DatePicker>(office, "BDate");
  ASSERT_NE(birth, nullptr);
  ASSERT_EQ(birth->value(), "1950-03-04");
  ASSERT_TRUE(tabTo("BDate"));
  for (auto [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    boxes_.clear();
    press(key, modifiers);
    flushDeletes();
    QWidget* calendar = QApplication::activePopupWidget();
    EXPECT_TRUE(calendar && calendar->findChild<QCalendarWidget*>()) << "the calendar did not open";
    if (calendar && key == Qt::Key_F4) picture(calendar, "date-picker-calendar-opened-by-f4");
    if (calendar) calendar->close();
    EXPECT_TRUE(boxes_.asked().empty()) << boxes_.texts().front();
    EXPECT_EQ(birth->value(), "1950-03-04");
    EXPECT_TRUE(windows().isLoaded(kOfficeManagerWindow));
  }
  const jet::Value stored = db->scalar("SELECT CliBirthDate FROM Client WHERE CliCode = ?", {client});
  EXPECT_EQ(stored.asText(), "1950-03-04");
}

}  // namespace
