// The audiometric test window offscreen over a temporary office database: the
// road from the test menu's new audiometric test through a graph press, Save,
// Exit and reopening, the close question, the cell and box typing rules, and
// the curve commands.
#include <gtest/gtest.h>

#include "support/BeyondMarksRead.h"
#include "support/BoxPicture.h"
#include "support/PictureReading.h"
#include "support/HeardCells.h"
#include "support/SpeechBoxesHeard.h"
#include "support/ProgramFolderSetUp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTextEdit>

#include "AudiometryFixture.h"
#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "audiometry/TestDateTexts.h"
#include "shell/ui/QtMessageBox.h"
#include "shell/ui/DatePicker.h"
#include <QMessageBox>
#include <functional>
#include <memory>
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "audiometry/ui/AudiogramPicture.h"
#include <QScrollBar>
#include <QHeaderView>
#include <cmath>
#include <filesystem>
#include <set>
#include "audiometry/AudiogramTyping.h"
#include "shell/SettingsDefaults.h"
#include "shell/SettingsReaders.h"
#include "shell/startup/WindowHandOver.h"
#include <QListWidget>
#include <QLabel>
#include <QAccessible>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QStyle>
#include "audiometry/ui/AudOpenTest.h"
#include "audiometry/ui/TargetForm.h"
#include "audiometry/AudiogramKeyboardOrder.h"
#include <algorithm>
#include <map>
#include <filesystem>
#include <QImage>
#include "fitting/FittingCommands.h"
#include "fitting/ui/FittingWindows.h"
#include "reports/header/HeaderSettings.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ui/ShellUi.h"

namespace orvalis::audiometry {
namespace {

using ui::findControl;
using ui::windows;

class AudiogramWindow : public AudiometryFixture {
 protected:
  void SetUp() override {
    testing::qtApp();
    // As the program starts: the windows are read as the shell reads them
    // from their first control on.
    ui::installShellUi();
    AudiometryFixture::SetUp();
    // The pictures are taken as a person sees the window: the program's
    // symbol pictures in place and the settings' curve colours read.
    std::string error;
    ASSERT_TRUE(testing::setUpProgramFolderAsAtStart((home / "Orvalis.ini").string(), error)) << error;
    audiometryState() = AudiometryState{};
    shellTables().showGraphLines = true;
    shellTables().showGraphSymbols = true;
    ui::registerAudiogramWindow();
    navigator::ShowInCliOutline(clientCode);
    navigator::testMenuState().data1.moveFirst();
  }
  void TearDown() override {
    boxes.alwaysAnswer("", BoxAnswer::No);
    windows().unloadAll();
    AudiometryFixture::TearDown();
  }

  ui::FrmUjoAud* window() { return dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow)); }

  // A press on an audiogram at a frequency and level.
  void pressGraph(int ear, int frequency, double level) {
    auto* graph = window()->audiogram(ear);
    const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(frequency));
    const QPointF at(x / kAudiogramScaleWidth * graph->width(),
                     (level - kAudiogramTop) / (kAudiogramBottom - kAudiogramTop) * graph->height());
    QMouseEvent press(QEvent::MouseButtonPress, at, graph->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(graph, &press);
  }

  void typeInto(QTableWidget* table, int row, int col, const QString& keys) {
    table->setCurrentCell(row, col);
    for (QChar c : keys) {
      if (c == '\b')
        QTest::keyClick(table, Qt::Key_Backspace);
      else if (c == '\r')
        QTest::keyClick(table, Qt::Key_Return);
      else
        QTest::keyClicks(table, QString(c));
    }
  }
};

// The window settles on its audiograms half a second after it opens, unless
// the person has gone to a page by then: on a busy workstation the half
// second can end after the first click, and the page the person is typing
// in would go away with the keyboard.
TEST_F(AudiogramWindow, APageChosenBeforeTheWindowSettlesStaysInFront) {
  // Each way a person chooses a page: its tab clicked, the View menu's
  // command (a command reached by its keys gives no click), the page list.
  const struct {
    const char* way;
    std::function<void(ui::FrmUjoAud*, QTabWidget*, int)> choose;
  } ways[] = {
      {"tab clicked",
       [](ui::FrmUjoAud*, QTabWidget* tabs, int page) {
         QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
       }},
      {"View > Speech Audiometry",
       [](ui::FrmUjoAud* w, QTabWidget*, int) { findControl<QAction>(w, "mnuSpeech")->trigger(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    navigator::newAudiometricTest();
    ASSERT_NE(window(), nullptr);
    auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
    auto* timer = findControl<QTimer>(window(), "Timer1");
    ASSERT_TRUE(timer->isActive());
    int speech = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Speech Audiometry") speech = i;
    ASSERT_GE(speech, 0);
    way.choose(window(), tabs, speech);
    EXPECT_FALSE(timer->isActive()) << "the window would still turn to its audiograms";
    EXPECT_EQ(tabs->currentIndex(), speech);
    windows().unloadAll();
    QApplication::processEvents();
  }
}

TEST_F(AudiogramWindow, NewTestFromTheTestMenuIsEnteredOnTheGraphSavedAndReopened) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
  EXPECT_EQ(tabs->currentIndex(), 1);
  auto* timer = findControl<QTimer>(window(), "Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);
  timer->stop();
  timer->start(0);
  QApplication::processEvents();
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(audiometryState().isNewAudiogram);
  EXPECT_TRUE(shellState().audiogramWindowLoaded);

  pressGraph(1, 1000, 7);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "") << "the first press is ignored";
  pressGraph(1, 1000, 7);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "10");

  window()->runAudioCommand("Save");
  EXPECT_EQ(boxes.count(), 0u);
  const std::int32_t testCode = audiometryState().currentTestCode;
  EXPECT_GE(navigator::testMenuState().clientOutline.find(3, testCode), 0) << "the outline lists the new test";

  window()->runAudioCommand("exit");
  EXPECT_EQ(boxes.count(), 0u) << "a saved, unchanged test closes without a question";
  EXPECT_EQ(window(), nullptr);
  EXPECT_FALSE(shellState().audiogramWindowLoaded);
  // The close wrote the six display settings, in their order.
  const std::string ini = testing::readFile(shellState().settingsFilePath);
  std::size_t at = ini.find("[Audiometric]");
  ASSERT_NE(at, std::string::npos);
  for (const char* key : {"Show Graph Lines", "Show Graph Symbols", "No Rsp on Max HL", "Patient Rsp Switch",
                          "Erase On No Rsp", "Target Conversion Rule"}) {
    const std::size_t next = ini.find(key, at);
    EXPECT_NE(next, std::string::npos) << key;
    if (next != std::string::npos) at = next;
  }

  navigator::testMenuState().currentTestCode = testCode;
  navigator::testMenuState().currentClientCode = clientCode;
  navigator::testWindowOpeners().openStoredAudiogram();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "10");
  EXPECT_EQ(findControl<QTableWidget>(window(), "CrvGrid2")->item(freqRow(4), offsetCol(0))->text(), "10");
  EXPECT_TRUE(audiometryState().audiogramStored);

  // A typed value makes the close ask; Cancel keeps the window.
  auto* box = findControl<QLineEdit>(window(), "CRText");
  ASSERT_NE(box, nullptr);
  QTest::keyClicks(box, "x");
  boxes.thenAnswer(BoxAnswer::Cancel);
  window()->runAudioCommand("exit");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
  EXPECT_EQ(boxes.last().title, "Exiting Audigrams");
  EXPECT_NE(window(), nullptr);

  // The start-up hand-over opens it with the same cells.
  boxes.thenAnswer(BoxAnswer::No);
  window()->runAudioCommand("exit");
  ASSERT_EQ(window(), nullptr);
  windowHandOver().currentTestCode = testCode;
  ui::openAudiogramOnHandedOverTest(clientCode);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "10");
}

// The status line names the test the window holds: a retyped date once the
// save took it, and a new test's own date.
TEST_F(AudiogramWindow, TheStatusLineShowsTheDateOfTheTestAsHeld) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* status = findControl<QStatusBar>(window(), "StatusBar1");
  ASSERT_NE(status, nullptr);
  const auto shownDate = [&] {
    const QString line = status->currentMessage();
    const int at = line.indexOf("Test Date: ");
    return at < 0 ? std::string() : line.mid(at + 11, line.indexOf(". Time:") - at - 11).toStdString();
  };
  auto* date = findControl<QLineEdit>(window(), "Dtext1");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(shownDate(), date->text().toStdString());

  pressGraph(1, 1000, 7);
  pressGraph(1, 1000, 7);
  date->setFocus();
  QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(date, "2025/01/02");
  findControl<QAction>(window(), "mnuaudsave")->trigger();
  ASSERT_EQ(boxes.count(), 0u) << boxes.last().text;
  EXPECT_EQ(date->text(), "2025/01/02");
  EXPECT_EQ(shownDate(), "2025/01/02") << status->currentMessage().toStdString();
  window()->grab().save(
      QString::fromStdString((testing::artefactFolder("audiometry") / "frmujoaud-status-after-save.png").string()));

  boxes.alwaysAnswer("", BoxAnswer::No);
  window()->runAudioCommand("new");
  EXPECT_EQ(shownDate(), date->text().toStdString()) << status->currentMessage().toStdString();
  EXPECT_NE(shownDate(), "2025/01/02");
}

// The status line names the test held and its own client, whatever else
// happens meanwhile: a date typed but not yet saved or refused at the save
// is not the test's, a time the save could not read is refused, and a
// test menu moved on to another client leaves this window's client and
// birth date in place, shown in the office's date format of now.
TEST_F(AudiogramWindow, TheStatusLineNamesNothingButTheHeldTestAndItsClient) {
  db->execute("UPDATE Client SET CliBirthDate = '1950-04-03' WHERE CliCode = ?", {clientCode});
  const auto other = db->insert("Client", {{"CliName", "Bo"}, {"CliLastName", "Other"}, {"CliBirthDate", "1960-01-01"}});
  navigator::ShowInCliOutline(clientCode);
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  pressGraph(1, 500, 5);
  auto* status = findControl<QStatusBar>(window(), "StatusBar1");
  auto* date = findControl<QLineEdit>(window(), "Dtext1");
  auto* time = findControl<QLineEdit>(window(), "TText1");
  auto* birth = findControl<QLineEdit>(window(), "Text9");
  ASSERT_TRUE(status && date && time && birth);
  const QString held = date->text();
  const auto line = [&] { return status->currentMessage().toStdString(); };
  const auto retype = [&](QLineEdit* box, const QString& keys) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, keys);
  };
  EXPECT_NE(line().find("D.O.B. :1950/04/03"), std::string::npos) << line();

  retype(date, "2025/13/45");
  pressGraph(1, 1000, 7);
  EXPECT_NE(line().find("Test Date: " + held.toStdString() + "."), std::string::npos) << line();
  findControl<QAction>(window(), "mnuaudsave")->trigger();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(date->text(), "2025/13/45");
  EXPECT_NE(line().find("Test Date: " + held.toStdString() + "."), std::string::npos) << line();

  navigator::ShowInCliOutline(other);
  pressGraph(1, 2000, 20);
  EXPECT_EQ(birth->text(), "1950/04/03");
  EXPECT_NE(line().find("Client: Ada Brennick    D.O.B. :1950/04/03"), std::string::npos) << line();
  shellState().generalDateFormat = "dd/mm/yyyy";
  pressGraph(1, 4000, 30);
  EXPECT_EQ(birth->text(), "03/04/1950");
  shellState().generalDateFormat = "yyyy/mm/dd";

  // A time that is no time is refused and kept in its box, never named
  // by the line as the test's.
  const std::string heldTime = time->text().toStdString();
  retype(date, "2025/01/02");
  retype(time, "noonish");
  findControl<QAction>(window(), "mnuaudsave")->trigger();
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().text.rfind("You should enter 'Time' in this format: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(value("SELECT COUNT(*) FROM Test").asInteger(), 0);
  EXPECT_EQ(time->text(), "noonish");
  EXPECT_NE(line().find("Test Date: " + held.toStdString() + ". Time: " + heldTime), std::string::npos) << line();

  retype(time, "9:05");
  findControl<QAction>(window(), "mnuaudsave")->trigger();
  ASSERT_EQ(boxes.count(), 2u) << boxes.last().text;
  EXPECT_EQ(value("SELECT TstTime FROM Test").asText(), "09:05:00");
  EXPECT_NE(line().find("Test Date: 2025/01/02. Time: " + time->text().toStdString()), std::string::npos) << line();
}

// A time box holding a text that is no time is refused on every road into
// the save, with one box: the window stays on the unsaved test, the text
// stays in the box, which has the keyboard again, and nothing is stored.
TEST_F(AudiogramWindow, ATimeThatIsNoTimeIsRefusedOnEveryRoadIntoTheSave) {
  struct Road {
    const char* name;
    const char* question;  // asked before the save, answered Yes; nullptr: none
    std::function<void(ui::FrmUjoAud*)> take;
  };
  const Road roads[] = {
      {"File > Save", nullptr, [](ui::FrmUjoAud* w) { findControl<QAction>(w, "mnuaudsave")->trigger(); }},
      {"Ctrl+S", nullptr, [](ui::FrmUjoAud* w) { QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier); }},
      {"Exit", "Do you want to save the new audiogram test?", [](ui::FrmUjoAud* w) { w->runAudioCommand("exit"); }},
      {"New", "Do you want to save the changes?", [](ui::FrmUjoAud* w) { w->runAudioCommand("new"); }},
      {"another test opened", "Do you want to save the new audiogram test?",
       [](ui::FrmUjoAud* w) { w->openStoredTest(1); }},
  };
  // The program wires the keyboard's return to a refused field at start-up.
  ui::installRefusedDateFocus();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    boxes.clear();
    navigator::newAudiometricTest();
    ASSERT_NE(window(), nullptr);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    pressGraph(1, 1000, 30);
    pressGraph(1, 1000, 30);
    const std::string point = window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0));
    ASSERT_NE(point, "");
    auto* time = findControl<QLineEdit>(window(), "TText1");
    time->setFocus();
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, "noonish");
    // The command is given from another tab, the graph's.
    auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
    tabs->setCurrentIndex(0);
    findControl<QTableWidget>(window(), "CrvGrid2")->setFocus();
    if (road.question) boxes.thenAnswer(BoxAnswer::Yes);
    road.take(window());
    QCoreApplication::sendPostedEvents();

    ASSERT_NE(window(), nullptr);
    std::vector<std::string> expected;
    if (road.question) expected.push_back(road.question);
    expected.push_back(testTimeRefusedText());
    EXPECT_EQ(boxes.texts(), expected);
    EXPECT_EQ(time->text(), "noonish");
    EXPECT_EQ(tabs->currentWidget(), time->parentWidget());
    EXPECT_EQ(window()->focusWidget(), time);
    EXPECT_EQ(time->selectedText(), "noonish");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 0);
    EXPECT_TRUE(audiometryState().isNewAudiogram);
    EXPECT_FALSE(audiometryState().audiogramStored);
    EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), point);
    if (road.name == roads[0].name) {
      window()->grab().save(QString::fromStdString(
          (testing::artefactFolder("audiometry") / "frmujoaud-time-refused.png").string()));
      std::unique_ptr<QMessageBox> box(
          ui::buildQtMessageBox({testTimeRefusedText(), BoxButtons::OK | BoxIcon::Exclamation, "Orvalis"}));
      box->adjustSize();
      box->grab().save(QString::fromStdString(
          (testing::artefactFolder("audiometry") / "time-refused-box.png").string()));
    }
    // Leaving without saving closes the window for the next road.
    boxes.thenAnswer(BoxAnswer::No);
    window()->runAudioCommand("exit");
    ASSERT_EQ(window(), nullptr);
  }
}

TEST_F(AudiogramWindow, CellsAndBoxesTakeOnlyTheirNotation) {
  navigator::newAudiometricTest();
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid2");
  GridModel& model = window()->screen().CrvGrid2;
  struct Case {
    const char* start;
    bool entered;  // the cell was just entered: the first key replaces it
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {{"45", true, "120", "120"}, {"35", false, "*", "*35"}, {"15", false, "*-", "*-15"},
                        // A key past the cell's length is refused alone; a
                        // level past the frame stays as typed.
                        {"*-15", false, "5", "*-15"}, {"*-1", false, "55", "*-15"}, {"12", false, "50", "1250"},
                        {"*-15", false, "\b", "*-1"}, {"35", true, "\b", ""},
                        {"35", false, "a.+ ", "35"}, {"", false, "-*", "*-"}, {"*-", false, "-*", "*-"}};
  for (const Case& c : cases) {
    model.setCurrentCell(freqRow(3), offsetCol(1));
    model.setTextMatrix(freqRow(3), offsetCol(1), c.start);
    bool replace = c.entered, refusing = false;
    const NumberField field = curveCellField(AudGrid::CrvGrid2, 1, 4);
    for (const char* k = c.keys; *k; ++k) curveGridKey(model, *k, field, replace, refusing);
    EXPECT_EQ(model.textMatrix(freqRow(3), offsetCol(1)), c.expected) << c.start << " + " << c.keys;
  }
  // Through the table: the first key replaces, Enter moves down.
  model.setTextMatrix(freqRow(5), offsetCol(0), "35");
  typeInto(grid, freqRow(5), offsetCol(0), "\r");
  EXPECT_EQ(model.textMatrix(freqRow(5), offsetCol(0)), "");
  EXPECT_EQ(model.row(), freqRow(6));
  model.setTextMatrix(freqRow(7), offsetCol(0), "35");
  typeInto(grid, freqRow(7), offsetCol(0), "\b");
  EXPECT_EQ(model.textMatrix(freqRow(7), offsetCol(0)), "");
  typeInto(grid, freqRow(8), offsetCol(0), "1");
  QTest::keyClicks(grid, "-2");
  EXPECT_EQ(model.textMatrix(freqRow(8), offsetCol(0)), "-12");
  QTest::keyClicks(grid, "*");
  EXPECT_EQ(model.textMatrix(freqRow(8), offsetCol(0)), "*-12");
  QTest::keyClicks(grid, "0");
  EXPECT_EQ(model.textMatrix(freqRow(8), offsetCol(0)), "*-12") << "four characters at most";
  // The refusal is said at the grid, where a screen reader hears it.
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(), "*-120 is too long: at most 4 characters here.");

  // Speech boxes.
  auto* speech = findControl<QLineEdit>(window(), "spcTxt1", 0);
  ASSERT_NE(speech, nullptr);
  speech->setFocus();
  QTest::keyClicks(speech, "25-");
  EXPECT_EQ(speech->text(), "-25");
  EXPECT_EQ(window()->screen().spcTxt1[0], "-25");
  // A number outside -99 to 200 stays for the person to correct; a text that
  // is no number goes.
  for (const auto& [typed, kept] : {std::pair{"-100", "-100"}, std::pair{"201", "201"}, std::pair{"200", "200"},
                                    std::pair{"-99", "-99"}, std::pair{"-", ""}}) {
    std::string text = typed;
    speechBoxLeave(text, speechBoxField("spcTxt1(0)"));
    EXPECT_EQ(text, kept) << typed;
  }
  // Decay buttons step through their three marks.
  auto* decay = findControl<QPushButton>(window(), "impDecay1", 5);
  ASSERT_NE(decay, nullptr);
  decay->click();
  EXPECT_EQ(decay->text(), "+");
  decay->click();
  EXPECT_EQ(decay->text(), "-");
  decay->click();
  // Not marked: a dot on the button, nothing in the record.
  EXPECT_EQ(decay->text(), QStringLiteral("\u00B7"));
  EXPECT_EQ(window()->screen().impDecay1[5].caption, "");
  EXPECT_EQ(window()->screen().impDecay1[5].tag, "0");
  // A reflex cell takes NR and no fifth character.
  auto* reflex = findControl<QTableWidget>(window(), "ImpGrid", 1);
  ASSERT_NE(reflex, nullptr);
  reflex->setCurrentCell(0, 4);
  QTest::keyClicks(reflex, "NR");
  EXPECT_EQ(window()->screen().ImpGrid[1].textMatrix(0, 4), "NR");
  QTest::keyClicks(reflex, "105");
  EXPECT_EQ(window()->screen().ImpGrid[1].textMatrix(0, 4), "NR10");
  EXPECT_EQ(ui::refusedKeyWords(reflex).toStdString(), "At most 4 characters here.");
}

// A "*" typed alone stands, once its cell is left, at the level the
// audiogram draws it: its transducer's limit at that frequency (the
// earphone's, the bone conductor's, the loudspeaker's for the uncomfortable
// level and the sound field, its "Both" columns drawn on neither ear too).
// A masking level holds no no-response: the cell is emptied. Each is said
// at the cell; the target takes no "*".
TEST_F(AudiogramWindow, ALoneNoResponseMarkEndsAtTheLevelItsTransducerIsDrawnAt) {
  navigator::newAudiometricTest();
  struct Case {
    const char* grid;
    int offset, frequency;  // frequency index: 2 is 500 Hz, 4 1000, 6 2000, 10 8000
    const char* ends;
    int ear;  // the audiogram it is drawn on; 0 for none
  };
  const Case cases[] = {{"CrvGrid2", 0, 10, "*90", 1}, {"CrvGrid1", 4, 2, "*60", 2}, {"CrvGrid2", 3, 6, "*120", 1},
                        {"Grid3", 1, 4, "*120", 2},    {"Grid3", 2, 4, "*120", 0}, {"CrvGrid2", 2, 4, "", 0}};
  const auto noResponsesDrawn = [this](int ear) {
    std::multiset<double> levels;
    for (const GraphOp& op : window()->audiogram(ear)->currentOps()) {
      const std::string picture = std::filesystem::path(op.path).filename().string();
      if (op.kind == GraphOp::Kind::Picture && (picture.rfind("NO", 0) == 0 || picture == "NoResp.bmp"))
        levels.insert(op.y1 + 3);
    }
    return levels;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " column " + std::to_string(c.offset) + " frequency " + std::to_string(c.frequency));
    auto* grid = findControl<QTableWidget>(window(), c.grid);
    ASSERT_NE(grid, nullptr);
    typeInto(grid, freqRow(c.frequency), offsetCol(c.offset), "*\r");
    QTableWidgetItem* cell = grid->item(freqRow(c.frequency), offsetCol(c.offset));
    EXPECT_EQ(cell ? cell->text().toStdString() : std::string(), c.ends);
    EXPECT_FALSE(ui::refusedKeyWords(grid).isEmpty()) << "the cell's change is not said";
    if (c.ear) {
      EXPECT_EQ(noResponsesDrawn(c.ear).count(std::stod(c.ends + 1)), 1u) << "not drawn at " << c.ends;
    }
  }
  auto* right = findControl<QTableWidget>(window(), "CrvGrid2");
  typeInto(right, freqRow(4), offsetCol(7), "*");
  EXPECT_EQ(right->item(freqRow(4), offsetCol(7))->text(), "") << "the target took a no-response mark";
  EXPECT_FALSE(ui::refusedKeyWords(right).isEmpty());
}

TEST_F(AudiogramWindow, CommandsReachTheirProceduresByWord) {
  navigator::newAudiometricTest();
  AudiogramScreen& s = window()->screen();
  s.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(0), "30");
  s.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(2), "60");  // masking level
  s.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(7), "25");  // target
  s.Grid3.setTextMatrix(freqRow(4), 3, "50");                // aided, both
  s.CrvLblR[8].checked = false;
  s.CrvLblL[8].checked = true;

  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand(" new");
  EXPECT_EQ(boxes.count(), 0u) << "a word with a blank is no command";

  window()->runAudioCommand("copyltor");
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "30");
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(7)), "25");
  EXPECT_FALSE(s.CrvLblR[8].checked) << "the right TARGET box keeps its state";

  audiometryState().currentCurveLeft = 0;
  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand("dellecurrent");
  EXPECT_EQ(boxes.last().text, "Do you want to delete selected 'Left Ear: Air - HTL'  Curve ?");
  EXPECT_EQ(s.CrvGrid1.textMatrix(freqRow(4), offsetCol(0)), "");

  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand("DelREAll");
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "");
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(2)), "60") << "masking levels stay";
  EXPECT_EQ(s.Grid3.textMatrix(freqRow(4), 3), "50") << "the Both column stays";

  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand("NEW");
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes?");
  EXPECT_EQ(boxes.last().title, "Saving Test");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test"), 1) << "Yes saved the pending new test";
  EXPECT_TRUE(audiometryState().isNewAudiogram);
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(2)), "");

  // Copy all before any grid press leaves the clipboard alone.
  findControl<QAction>(window(), "mnuCopyClipboard")->trigger();

  // The colour palette of the right ear lists its curve boxes.
  window()->runAudioCommand("RColors");
  EXPECT_NE(windows().find("CrvColor"), nullptr);

  // Ctrl+2 shows the curve data tab.
  QKeyEvent ctrl2(QEvent::KeyRelease, Qt::Key_2, Qt::ControlModifier);
  QApplication::sendEvent(window(), &ctrl2);
  EXPECT_EQ(findControl<QTabWidget>(window(), "SSTab1")->currentIndex(), 1);

  // The tab list: item 6 shows tab 4.
  auto* list = findControl<QListWidget>(window(), "ListView1");
  ASSERT_NE(list, nullptr);
  emit list->itemClicked(list->item(5));
  EXPECT_EQ(findControl<QTabWidget>(window(), "SSTab1")->currentIndex(), 4);
}

TEST_F(AudiogramWindow, ASaveThatFailsIsReportedOnceAndKeepsTheWindow) {
  navigator::newAudiometricTest();
  window()->screen().Text8 = std::string(300, 'n');
  window()->showModel();
  QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
  findControl<QAction>(window(), "mnuaudsave")->trigger();
  ASSERT_GE(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text.rfind("AudSaveErr1: ", 0), 0u);
  const auto before = boxes.count();
  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand("exit");
  EXPECT_NE(window(), nullptr) << "Yes with a failing save keeps the window";
  EXPECT_EQ(boxes.count(), before + 2) << "the question and the save's error";
}

TEST_F(AudiogramWindow, DrawsSymbolsAtTheirOrderOffsets) {
  for (const char* file : {"OSymbol.bmp", "ucgen.bmp", "U.gif", "kucuktur.bmp", "NOhtlAR.bmp"})
    testing::writeFile(home / "pictures" / file, "picture");
  ProjectLOAD();
  changeAudiometricSymbols(1);
  AudiogramScreen s;
  for (int col : {0, 1, 3, 4}) s.CrvGrid2.setTextMatrix(freqRow(4), offsetCol(col), "40");
  for (auto& b : s.CrvLblR) b.checked = true;
  s.CrvLblR[1].colour = graphRgb(0, 0, 255);
  RecordingCanvas canvas;
  drawAudiometerGraphs(1, s, canvas, {true, true});
  const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), 1000);
  const auto pictures = canvas.pictures();
  ASSERT_EQ(pictures.size(), 3u) << "bone at the same point gets no symbol";
  EXPECT_EQ(pictures[0].x1, x - 50);
  EXPECT_EQ(pictures[0].y1, 40 - 3);
  EXPECT_EQ(pictures[1].x1, x - 150);
  EXPECT_EQ(pictures[1].y1, 40 - 5);
  EXPECT_EQ(pictures[2].x1, x - 200);

  // A no-response stands by its picture alone: no line leads to or from
  // it, so it never reads as a threshold; the measured values beyond it
  // are joined as ever.
  AudiogramScreen nr;
  nr.CrvGrid2.setTextMatrix(freqRow(2), offsetCol(0), "30");
  nr.CrvGrid2.setTextMatrix(freqRow(4), offsetCol(0), "*95");
  nr.CrvGrid2.setTextMatrix(freqRow(6), offsetCol(0), "40");
  nr.CrvGrid2.setTextMatrix(freqRow(8), offsetCol(0), "50");
  nr.CrvLblR[0] = {true, graphRgb(255, 0, 0)};
  RecordingCanvas off;
  drawAudiometerGraphs(1, nr, off, {false, false});
  const auto lines = off.lines(graphRgb(255, 0, 0));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::make_pair(lines[0].y1, lines[0].y2), std::make_pair(40.0, 50.0));
  ASSERT_EQ(off.pictures().size(), 1u) << "symbols off: only the no-response picture";
  EXPECT_EQ(off.pictures()[0].y1, 95 - 3) << "at its recorded level";
  EXPECT_NE(off.pictures()[0].path.find("NOhtlAR.bmp"), std::string::npos);
  EXPECT_EQ(off.lines(graphRgb(224, 224, 224)).size(), 0u) << "grid off";
}

void saveArtefact(QWidget* window, const char* name) {
  window->resize(1100, 800);
  window->grab().save(QString::fromStdString((testing::artefactFolder("audiometry") / name).string()));
}

TEST_F(AudiogramWindow, OpenListsTheClientsAudiogramsAndOpensOneAfterAskingAboutUnsavedEntries) {
  // Two stored audiograms and a coupler test of the client.
  const auto first = static_cast<std::int32_t>(
      db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2010-02-25"}, {"TstTime", "10:30:00"}}));
  const auto curve = db->insert("CurveParam", {{"TstCode", first}, {"CurType", 30}});
  db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 500}, {"CurDatYVal", 35}, {"CurDatZVal", 0}});
  const auto second = static_cast<std::int32_t>(
      db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstTime", "11:00:00"}}));
  db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 7}});

  navigator::newAudiometricTest();
  // The new audiogram holds an entry of its own, so opening another asks.
  window()->screen().AudNoteTxt = "seen today";
  window()->runAudioCommand("open");
  auto* list = dynamic_cast<ui::AudOpenTest*>(windows().find("AudOpenTest"));
  ASSERT_NE(list, nullptr);
  auto* view = findControl<QTreeWidget>(list, "ListView1");
  ASSERT_EQ(view->topLevelItemCount(), 2);
  EXPECT_EQ(view->topLevelItem(0)->text(0), "Audiometric Test");
  EXPECT_EQ(view->topLevelItem(0)->text(1), "2010/02/25. 10:30");
  EXPECT_EQ(view->topLevelItem(0)->text(2), QString("Code: %1").arg(first));
  EXPECT_EQ(view->topLevelItem(1)->text(1), "11:00") << "no date: the time alone";
  // The dates show whole at the window's own size.
  list->show();
  QApplication::processEvents();
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      EXPECT_LE(view->fontMetrics().horizontalAdvance(view->topLevelItem(i)->text(c)),
                view->columnWidth(c) - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin))
          << view->topLevelItem(i)->text(c).toStdString();
  view->setCurrentItem(nullptr);
  list->grab().save(QString::fromStdString((testing::artefactFolder("audiometry") / "AudOpenTest.png").string()));

  list->OpenAudTest();
  EXPECT_NE(windows().find("AudOpenTest"), nullptr) << "no line selected: nothing opens";

  view->setCurrentItem(view->topLevelItem(0));
  boxes.thenAnswer(BoxAnswer::Cancel);
  list->OpenAudTest();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Do you want to save the new audiogram test?");
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "") << "Cancel keeps the new test";

  boxes.thenAnswer(BoxAnswer::No);
  list->OpenAudTest();
  EXPECT_EQ(windows().find("AudOpenTest"), nullptr);
  EXPECT_EQ(audiometryState().currentTestCode, first);
  EXPECT_EQ(window()->screen().CrvGrid2.textMatrix(freqRow(2), offsetCol(0)), "35");
  EXPECT_TRUE(!findControl<QLabel>(window(), "CrShp", 0)->isHidden());
  EXPECT_TRUE(!findControl<QLabel>(window(), "CrShp", 9)->isHidden());
  window()->runAudioCommand("save");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE TstTypeNo = 1"), 2) << "the save writes over the opened test";
  (void)second;

  // Screenshots of the curves and curve-data tabs.
  for (int i = 1; i <= 10; ++i) {
    window()->screen().CrvGrid2.setTextMatrix(freqRow(i), offsetCol(0), std::to_string(20 + 5 * i));
    window()->screen().CrvGrid2.setTextMatrix(freqRow(i), offsetCol(4), std::to_string(10 + 4 * i));
    window()->screen().CrvGrid1.setTextMatrix(freqRow(i), offsetCol(0), i == 9 ? "*90" : std::to_string(30 + 6 * i));
  }
  // Points on the edges: 125 Hz, 16 kHz and 120 dB.
  window()->screen().CrvGrid2.setTextMatrix(freqRow(0), offsetCol(3), "60");
  window()->screen().CrvGrid2.setTextMatrix(freqRow(12), offsetCol(3), "120");
  window()->screen().CrvGrid1.setTextMatrix(freqRow(0), offsetCol(4), "-20");
  window()->screen().CrvGrid1.setTextMatrix(freqRow(12), offsetCol(4), "40");
  // Values beyond the audiogram's -20 to 120 dB.
  window()->screen().CrvGrid2.setTextMatrix(freqRow(11), offsetCol(3), "130");
  window()->screen().CrvGrid1.setTextMatrix(freqRow(11), offsetCol(4), "-30");
  window()->redrawBoth();
  auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
  tabs->setCurrentIndex(0);
  saveArtefact(window(), "frmujoaud-curves.png");
  for (int ear : {1, 2}) {
    const QImage frame = window()->audiogram(ear)->parentWidget()->grab().toImage();
    frame.scaled(frame.size() * 2).save(QString::fromStdString(
        (testing::artefactFolder("audiometry") / (ear == 1 ? "frmujoaud-curves-right.png" : "frmujoaud-curves-left.png"))
            .string()));
  }
  tabs->setCurrentIndex(1);
  saveArtefact(window(), "frmujoaud-curve-data.png");
}

TEST_F(AudiogramWindow, TargetFormCreatesTheChosenRulesTargetInTheAudiogramWindow) {
  shellTables().targetConversionRule = 3;
  navigator::newAudiometricTest();
  AudiogramScreen& s = window()->screen();
  s.CrvGrid1.setTextMatrix(freqRow(2), offsetCol(0), "40");
  ui::TargetForm form(window());
  auto* rules = findControl<QListWidget>(&form, "List2");
  ASSERT_NE(rules->currentItem(), nullptr);
  EXPECT_EQ(rules->currentItem()->text(), "BERGER");
  form.createTarget();
  EXPECT_EQ(boxes.count(), 0u) << "no curve chosen: nothing happens";
  auto* curves = findControl<QListWidget>(&form, "List1");
  ASSERT_EQ(curves->count(), 2);
  EXPECT_EQ(curves->item(1)->text(), "Left Ear - Air - HTL");
  curves->setCurrentRow(1);
  rules->setCurrentRow(1);
  EXPECT_EQ(shellTables().targetConversionRule, 2);
  form.createTarget();
  EXPECT_EQ(boxes.last().text, " Target curve has been successfully created.");
  EXPECT_EQ(s.CrvGrid1.textMatrix(freqRow(2), offsetCol(7)), "15");
  EXPECT_EQ(s.CrvGrid1.textMatrix(0, offsetCol(7)), "POGO");
  EXPECT_EQ(audiometryState().targetConvRuleL, 2);
  saveArtefact(&form, "TargetForm.png");
  // Each send caption stands right under its own button, at any size.
  form.show();
  for (QSize size : {form.minimumSizeHint(), QSize(1100, 800)}) {
    form.resize(size);
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
      const QRect button = findControl<QPushButton>(&form, "SSCommand1", i)->geometry();
      const QRect caption = findControl<QLabel>(&form, "Label2", i)->geometry();
      EXPECT_GE(caption.top(), button.bottom()) << i;
      EXPECT_LE(caption.top() - button.bottom(), 12) << "caption " << i << " far from its button";
      EXPECT_LT(caption.left(), button.right()) << i;
    }
  }
}

TEST_F(AudiogramWindow, ControlsTakeTheirKeyboardPositionsInTheWindowsOrder) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  // Walking the focus chain from the first control meets the named controls in order.
  const auto& order = audiogramKeyboardOrder();
  auto* first = findControl<QWidget>(window(), "SSCommand5");
  ASSERT_NE(first, nullptr);
  std::vector<std::string> met;
  QWidget* w = first;
  do {
    const std::string name = w->objectName().toStdString();
    if (std::find(order.begin(), order.end(), name) != order.end() &&
        std::find(met.begin(), met.end(), name) == met.end())
      met.push_back(name);
    w = w->nextInFocusChain();
  } while (w != first);
  EXPECT_EQ(met, order);

  // Tab moves through the curves tab's buttons and boxes in that order.
  auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
  tabs->setCurrentIndex(0);
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  first->setFocus();
  std::vector<std::string> tabbed{first->objectName().toStdString()};
  for (int press = 0; press < 4; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    tabbed.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(tabbed, (std::vector<std::string>{"SSCommand5", "RefreshCom", "SSCommand4", "CrvLblL(0)", "CrvLblL(1)"}));

  // A tab-list click applies the order again.
  auto* list = findControl<QListWidget>(window(), "ListView1");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
  EXPECT_EQ(tabs->currentIndex(), 4);
  EXPECT_EQ(findControl<QWidget>(window(), "SSCommand5")->nextInFocusChain()->objectName(), "RefreshCom");
}

// The symbol set entries, and the report header's choice of set, switch the
// program's set, tick their entry, show the legends and audiograms in the new
// pictures and have an open fitting window do the same.
TEST_F(AudiogramWindow, SymbolSetChoiceShowsAtTheNextRedrawAndReachesTheFittingWindow) {
  struct Set {
    const char* file;
    QColor colour;
  };
  const Set usaSet{"OSymbol.bmp", QColor(Qt::red)}, ukSet{"British_AC_R.bmp", QColor(Qt::green)};
  std::filesystem::create_directories(home / "pictures");
  for (const Set& set : {usaSet, ukSet}) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(set.colour);
    ASSERT_TRUE(image.save(QString::fromStdString((home / "pictures" / set.file).string()), "BMP"));
  }
  ProjectLOAD();
  reportHeaderGlobals().symbolStandard = 7;  // not a set: shown and kept as the O/X set
  changeAudiometricSymbols(1);
  int fittingReloads = 0;
  ui::registerFittingWindows();
  fittingWindowHooks().prepareaudiosymbols = [&fittingReloads] { ++fittingReloads; };

  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* usa = findControl<QAction>(window(), "mnuSymbolsUSA");
  auto* uk = findControl<QAction>(window(), "mnuSymbolsUK");
  ASSERT_TRUE(usa && uk);
  EXPECT_TRUE(usa->isChecked());
  EXPECT_FALSE(uk->isChecked());
  EXPECT_EQ(reportHeaderGlobals().symbolStandard, 1);
  auto* legend = findControl<QLabel>(window(), "Picture1(2)");
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->pixmap().toImage().pixelColor(0, 0), usaSet.colour) << "the legend of the set in use at load";

  window()->screen().CrvGrid2.setTextMatrix(freqRow(4), offsetCol(0), "40");
  window()->screen().CrvLblR[0].checked = true;
  auto paintedPictures = [this] {
    std::vector<std::string> files;
    for (const GraphOp& op : window()->audiogram(1)->currentOps())
      if (op.kind == GraphOp::Kind::Picture) files.push_back(std::filesystem::path(op.path).filename().string());
    return files;
  };

  struct Step {
    std::function<void()> choose;
    int standard;
    Set set;
  };
  reports::HeaderFormState header;
  const Step steps[] = {
      {[uk] { uk->trigger(); }, 2, ukSet},
      {[usa] { usa->trigger(); }, 1, usaSet},
      {[&header] { reports::symbolsChosen(header, 2); }, 2, ukSet},
  };
  int expectedReloads = 0;
  window()->redrawBoth();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.set.file);
    const std::vector<std::string> before = paintedPictures();
    step.choose();
    EXPECT_EQ(reportHeaderGlobals().symbolStandard, step.standard);
    EXPECT_EQ(usa->isChecked(), step.standard == 1);
    EXPECT_EQ(uk->isChecked(), step.standard == 2);
    EXPECT_EQ(paintedPictures(), before) << "the audiogram keeps its symbols until its next redraw";
    window()->redrawBoth();
    EXPECT_EQ(paintedPictures(), std::vector<std::string>{step.set.file}) << "redrawn in the chosen set";
    EXPECT_EQ(legend->pixmap().toImage().pixelColor(0, 0), step.set.colour);
    EXPECT_EQ(fittingReloads, ++expectedReloads) << "an open fitting window reloads its symbols once";
  }

  // With the fitting window closed its hook is empty and the entries still switch.
  fittingWindowHooks().prepareaudiosymbols = nullptr;
  usa->trigger();
  window()->redrawBoth();
  EXPECT_EQ(paintedPictures(), std::vector<std::string>{usaSet.file});
  EXPECT_EQ(fittingReloads, expectedReloads);
}

// The audiograms as drawn, with the labels of their scales: each frequency
// label stands under the grid line of its frequency and each level label
// beside the line of its level, as the pictures recorded them.
TEST_F(AudiogramWindow, BothAudiogramsCarryTheirLevelAndFrequencyScales) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  window()->show();
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);
  QApplication::processEvents();
  const char* frequencies[] = {"0.125", "0.25", "0.5", "1", "2", "4", "8", "16"};
  const int hertz[] = {125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (int ear : {1, 2}) {
    ui::AudiogramPicture* picture = window()->audiogram(ear);
    const auto& ops = picture->currentOps();
    auto gridLineAt = [&](bool vertical, double at) {
      return std::any_of(ops.begin(), ops.end(), [&](const GraphOp& op) {
        return op.kind == GraphOp::Kind::Line && (vertical ? op.x1 == at && op.x2 == at : op.y1 == at && op.y2 == at);
      });
    };
    const QString prefix = ear == 1 ? "Lblr" : "Lbll";
    for (int i = 1; i <= 8; ++i) {
      auto* label = findControl<QLabel>(window(), ui::controlArrayName(prefix, i));
      ASSERT_NE(label, nullptr) << prefix.toStdString() << i;
      EXPECT_EQ(label->text(), frequencies[i - 1]);
      EXPECT_TRUE(label->isVisible());
      EXPECT_GE(label->width(), label->sizeHint().width()) << "not cut";
      const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(hertz[i - 1]));
      EXPECT_TRUE(gridLineAt(true, x)) << "a grid line at " << hertz[i - 1];
      const double lineX = picture->mapTo(window(), QPoint(0, 0)).x() + x / kAudiogramScaleWidth * picture->width();
      const double labelX = label->mapTo(window(), QPoint(0, 0)).x() + label->width() / 2.0;
      EXPECT_NEAR(labelX, lineX, 1.0) << label->text().toStdString();
      EXPECT_GT(label->mapTo(window(), QPoint(0, 0)).y(), picture->mapTo(window(), QPoint(0, 0)).y() + picture->height() - 1)
          << "below the audiogram";
    }
    const QString levels = ear == 1 ? "LevelScaleR" : "LevelScaleL";
    for (int i = 0; i < 8; ++i) {
      auto* label = findControl<QLabel>(window(), ui::controlArrayName(levels, i));
      ASSERT_NE(label, nullptr);
      const int level = -20 + 20 * i;
      EXPECT_EQ(label->text(), QString::number(level));
      EXPECT_TRUE(gridLineAt(false, level)) << "a grid line at " << level;
      const double lineY = picture->mapTo(window(), QPoint(0, 0)).y() +
                           (level - kAudiogramTop) / (kAudiogramBottom - kAudiogramTop) * picture->height();
      const double labelY = label->mapTo(window(), QPoint(0, 0)).y() + label->height() / 2.0;
      EXPECT_NEAR(labelY, lineY, 1.0) << level;
      EXPECT_LE(label->mapTo(window(), QPoint(label->width(), 0)).x(), picture->mapTo(window(), QPoint(0, 0)).x())
          << "beside the audiogram";
    }
  }
  // Every scale text shows whole and none stands over another (the corner's
  // lowest level and first frequency included).
  for (int ear : {1, 2}) {
    std::vector<const QLabel*> scale;
    for (QLabel* label : window()->audiogram(ear)->parentWidget()->findChildren<QLabel*>()) {
      scale.push_back(label);
      EXPECT_EQ(testing::cutBy(label), "") << label->text().toStdString();
    }
    for (const auto& [a, b] : testing::overlappingTexts(scale))
      ADD_FAILURE() << "'" << a->text().toStdString() << "' overlaps '" << b->text().toStdString() << "'";
  }
  for (const char* caption : {"dB HL", "Frequency", "in KHz"}) {
    const auto labels = window()->findChildren<QLabel*>();
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [&](QLabel* l) { return l->text() == caption && l->isVisible(); }),
              2)
        << caption;
  }
  saveArtefact(window(), "frmujoaud-audiograms.png");
}

// A symbol on the audiogram's edge (125 Hz on the left line, -20 dB on the
// top one) shows whole, as one inside does: read off the window's picture.
TEST_F(AudiogramWindow, SymbolsOnTheEdgesShowWhole) {
  ProjectLOAD();
  changeAudiometricSymbols(1);
  // Four curve kinds with one point each (no line crosses a symbol), their
  // symbol pictures of the shipped size with the ink in a green block.
  struct Point {
    int kind, frequency, level;
  };
  const Point points[] = {{0, 1000, 40}, {1, 125, 40}, {3, 8000, -20}, {4, 16000, 120}};
  const QColor ink(0, 170, 0);
  QImage symbol(16, 16, QImage::Format_RGB32);
  symbol.fill(Qt::white);
  for (int y = 2; y < 14; ++y)
    for (int x = 3; x < 13; ++x) symbol.setPixelColor(x, y, ink);
  for (const Point& p : points) {
    const std::string path = symbolPicture(1, p.kind);
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(symbol.save(QString::fromStdString(path), "BMP")) << path;
  }
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  window()->show();
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);
  for (auto& box : window()->screen().CrvLblR) box.checked = false;
  for (const Point& p : points) {
    const auto column = curveKindColumn(1, p.kind);
    ASSERT_TRUE(column.has_value());
    GridModel& grid = window()->screen().grid(column->grid);
    const int row = grid.fixedRows() + FreqToAudCol(p.frequency) - 1;
    grid.setTextMatrix(row, gridColumn(window()->screen(), *column), std::to_string(p.level));
    window()->screen().CrvLblR[static_cast<std::size_t>(p.kind)].checked = true;
  }
  window()->redrawBoth();
  QApplication::processEvents();
  ui::AudiogramPicture* picture = window()->audiogram(1);
  QWidget* frame = picture->parentWidget();
  const QImage shown = frame->grab().toImage();
  auto inkAround = [&](const Point& p) {
    const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(p.frequency));
    const QPoint centre = picture->pos() + QPoint(static_cast<int>(std::lround(x / kAudiogramScaleWidth * picture->width())),
                                                  static_cast<int>(std::lround((p.level - kAudiogramTop) /
                                                                               (kAudiogramBottom - kAudiogramTop) *
                                                                               picture->height())));
    int count = 0;
    for (int y = centre.y() - 20; y <= centre.y() + 20; ++y)
      for (int x0 = centre.x() - 20; x0 <= centre.x() + 20; ++x0)
        if (shown.rect().contains(x0, y) && shown.pixelColor(x0, y) == ink) ++count;
    return count;
  };
  for (const Point& p : points) EXPECT_EQ(inkAround(p), 10 * 12) << p.frequency << " Hz, " << p.level << " dB";
  shown.save(QString::fromStdString((testing::artefactFolder("audiometry") / "frmujoaud-edge-symbols.png").string()));
}

// The audiogram as a person sees it on a fresh program folder, read off the
// left ear's picture: every measured threshold carries the ear's symbol and
// the line between them the ear's colour; a threshold stored as no response
// carries its no-response picture and no line leads to or from it, so it
// never reads as a measured threshold; a level beyond the frame is an arrow
// on its edge.
TEST_F(AudiogramWindow, ThresholdsShowTheirEarsSymbolAndColourNoResponsesNoLineAndLevelsBeyondAnArrow) {
  navigator::newAudiometricTest();
  AudiogramScreen& s = window()->screen();
  const char* left[] = {"", "", "40", "", "45", "", "50", "60", "70", "*90", "80", "", ""};
  for (int i = 0; i < 13; ++i) s.CrvGrid1.setTextMatrix(freqRow(i), offsetCol(0), left[i]);
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);
  window()->show();
  auto* box = findControl<QCheckBox>(window(), "CrvLblL(0)");
  if (!box->isChecked()) box->click();
  QApplication::processEvents();
  ui::AudiogramPicture* picture = window()->audiogram(2);
  const QImage image = picture->grab().toImage();
  const auto pixelOf = [&](int frequency, double level) {
    const double x = audiogramX(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(frequency));
    return QPointF(x / kAudiogramScaleWidth * image.width(),
                   (level - kAudiogramTop) / (kAudiogramBottom - kAudiogramTop) * image.height());
  };
  std::map<std::string, int> symbols;
  for (const GraphOp& op : picture->currentOps())
    if (op.kind == GraphOp::Kind::Picture) ++symbols[std::filesystem::path(op.path).filename().string()];
  EXPECT_EQ(symbols["XSymbol.bmp"], 6);
  EXPECT_EQ(symbols["NOhtlAL.bmp"], 1);
  // Ink of the left ear's colour (the start-up's default) half way along a
  // joined pair, and none between the no-response and its neighbours.
  const QColor blue(0, 0, 192);
  const auto inkBetween = [&](int f1, double l1, int f2, double l2) {
    const QPointF mid = (pixelOf(f1, l1) + pixelOf(f2, l2)) / 2;
    return !testing::inkPixels(image, blue, QRect(mid.toPoint() - QPoint(3, 3), QSize(7, 7))).empty();
  };
  EXPECT_TRUE(inkBetween(500, 40, 1000, 45));
  EXPECT_TRUE(inkBetween(3000, 60, 4000, 70));
  EXPECT_FALSE(inkBetween(4000, 70, 6000, 90)) << "a line leads to the no-response";
  EXPECT_FALSE(inkBetween(6000, 90, 8000, 80)) << "a line leads from the no-response";
  EXPECT_FALSE(inkBetween(4000, 70, 8000, 80)) << "a line bridges the no-response";

  // A bone threshold past the audiogram's 120 dB (and one past its -20),
  // put there by the program as a stored test or a copy puts it: a level
  // past the cell's field is no level of the audiogram, whoever put it
  // there. It is marked in its cell and never drawn: no symbol among the
  // scale's labels, no arrow on the edge. The value on the edge (-20 at
  // 125 Hz) is inside: its symbol.
  s.CrvGrid1.setTextMatrix(freqRow(4), offsetCol(4), "130");
  s.CrvGrid1.setTextMatrix(freqRow(0), offsetCol(4), "-20");
  s.CrvGrid1.setTextMatrix(freqRow(1), offsetCol(4), "-30");
  auto* bone = findControl<QCheckBox>(window(), "CrvLblL(3)");
  if (!bone->isChecked()) bone->click();
  window()->redrawBoth();
  QApplication::processEvents();
  const QImage beyond = picture->grab().toImage();
  int arrows = 0, edgeSymbols = 0, boneSymbols = 0;
  for (const GraphOp& op : picture->currentOps()) {
    if (op.kind == GraphOp::Kind::Picture && op.path.find("buyuktur") != std::string::npos) ++boneSymbols;
    if (op.kind == GraphOp::Kind::Beyond) ++arrows;
    if (op.kind == GraphOp::Kind::Picture && op.y1 < kAudiogramTop + 1) ++edgeSymbols;
  }
  EXPECT_EQ(arrows, 0) << "a level past the cell's field is drawn";
  EXPECT_EQ(boneSymbols, 1) << "a symbol for a level past the field";
  EXPECT_EQ(edgeSymbols, 1) << "the threshold of -20 dB at 125 Hz shows its symbol";
  const QPoint foot = pixelOf(1000, 120).toPoint();
  EXPECT_TRUE(testing::inkPixels(beyond, QColor(0, 0, 255), QRect(foot - QPoint(6, 14), QSize(13, 15))).empty())
      << "ink on the lower edge at 1 kHz";
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid1");
  for (int row : {freqRow(4), freqRow(1)})
    EXPECT_FALSE(grid->item(row, offsetCol(4))->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
        << "the level past the field is not marked in its cell";
}

// Two levels past the field at one frequency in one colour (air and
// masked air share one by default), as a stored test may hold them: the
// right ear's threshold of 130 dB and masked threshold of 135 dB at 8 kHz
// are neither drawn on the edge nor in the frame; the 110 dB at 4 kHz is.
TEST_F(AudiogramWindow, LevelsPastTheFieldFromAStoredTestAreNotDrawn) {
  navigator::newAudiometricTest();
  AudiogramScreen& s = window()->screen();
  s.CrvGrid2.setTextMatrix(freqRow(8), offsetCol(0), "110");
  s.CrvGrid2.setTextMatrix(freqRow(10), offsetCol(0), "130");
  s.CrvGrid2.setTextMatrix(freqRow(10), offsetCol(1), "135");
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);
  window()->show();
  for (const char* name : {"CrvLblR(0)", "CrvLblR(1)"}) {
    auto* box = findControl<QCheckBox>(window(), name);
    if (!box->isChecked()) box->click();
  }
  ASSERT_EQ(s.CrvLblR[0].colour, s.CrvLblR[1].colour) << "the default colours of air and masked air";
  window()->redrawBoth();
  QApplication::processEvents();
  ui::AudiogramPicture* picture = window()->audiogram(1);
  const QImage image = picture->grab().toImage();
  image.save(QString::fromStdString((testing::artefactFolder("audiometry") / "frmujoaud-past-the-field.png").string()));
  const GraphColour c = s.CrvLblR[0].colour;
  const QColor ink(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  const testing::BeyondArrowSize arrow{10, 4, 24};
  EXPECT_TRUE(testing::arrowsOnEdge(image, ink, image.height() - 2, 1, 0, image.width() - 1, arrow).empty())
      << "a level past the field drawn as an arrow";
  int symbols = 0;
  for (const GraphOp& op : picture->currentOps())
    if (op.kind == GraphOp::Kind::Picture && op.y1 > 100) ++symbols;
  EXPECT_EQ(symbols, 1) << "the 110 dB at 4 kHz alone is drawn low on the audiogram";
}

// A test measured elsewhere on an AU49 the office does not hold, in an
// office whose own audiometer is an AU47: Info > Audiometer names the AU49
// as measured elsewhere, and its limits bound the test ("*120" at 1000 Hz
// stands, "*125" is past them). Chosen instead, the office's AU47 bounds it
// (the 120 is marked as past its 110); chosen back, the AU49 again.
TEST_F(AudiogramWindow, ATestMeasuredElsewhereIsBoundByTheAudiometerItNames) {
  const std::int64_t au47 = db->insert("Instrument", {{"InsModel", "AU47"}, {"InsType", "Audiometer"}, {"InsSerialNo", "4711"}});
  const std::int64_t test = db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2024-06-06"},
                                                {"TstElsewhere", 1}, {"TstInsNamed", "Otherco AU49"}});
  const std::int64_t curve = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}, {"CurRef", 0}});
  db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 500}, {"CurDatYVal", 52.5}});
  db->insert("CurveData", {{"CurCode", curve}, {"CurDatXVal", 1000}, {"CurDatYVal", 120}, {"CurDatZVal", 1}});
  db->insert("AudioTest", {{"TstCode", test}});
  navigator::testMenuState().currentTestCode = static_cast<std::int32_t>(test);
  navigator::testMenuState().currentClientCode = clientCode;
  navigator::testWindowOpeners().openStoredAudiogram();
  ASSERT_NE(window(), nullptr);
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid2");
  auto* audiometer = findControl<QComboBox>(window(), "DBCombo4");
  ASSERT_TRUE(grid && audiometer);
  const auto marked = [&](int row) { return !grid->item(row, 1)->data(Qt::AccessibleDescriptionRole).toString().isEmpty(); };
  EXPECT_EQ(audiometer->currentText().toStdString(), "Measured elsewhere: Otherco AU49");
  EXPECT_EQ(grid->item(freqRow(2), 1)->text(), "52.5");
  EXPECT_EQ(grid->item(freqRow(4), 1)->text(), "*120");
  EXPECT_FALSE(marked(freqRow(4)));
  auto* tabs = findControl<QTabWidget>(window(), "SSTab1");
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == "Info") tabs->setCurrentIndex(i);
  window()->show();
  QApplication::processEvents();
  window()->grab().save(
      QString::fromStdString((testing::artefactFolder("audiometry") / "frmujoaud-measured-elsewhere-info.png").string()));
  typeInto(grid, freqRow(5), 1, "*125");
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(),
            "*125 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 120 dB HL, the limit of "
            "the test's AU49.");
  QTest::keyClick(grid, Qt::Key_Delete);

  const auto choose = [&](int item) {
    audiometer->setCurrentIndex(item);
    emit audiometer->activated(item);
    QApplication::processEvents();
  };
  choose(audiometer->findData(QVariant::fromValue<qlonglong>(au47)));
  EXPECT_TRUE(marked(freqRow(4))) << "the AU47 gives 110 at 1000 Hz";
  choose(0);
  EXPECT_EQ(audiometer->currentText().toStdString(), "Measured elsewhere: Otherco AU49");
  EXPECT_FALSE(marked(freqRow(4)));
  window()->runAudioCommand("Save");
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(value("SELECT TstInsNamed FROM Test WHERE TstCode = ?", {test}).asText(), "Otherco AU49");
  EXPECT_EQ(value("SELECT CurDatYVal FROM CurveData JOIN CurveParam USING (CurCode) WHERE TstCode = ? AND "
                  "CurDatXVal = 500",
                  {test})
                .asReal(),
            52.5);
}

TEST_F(AudiogramWindow, EarGridsMergeTheirHeadingsAndShowTheTargetColumn) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  window()->show();
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_LE(window()->width(), 1280);
  EXPECT_LE(window()->height(), 800);
  for (const char* name : {"CrvGrid2", "CrvGrid1"}) {
    auto* grid = findControl<QTableWidget>(window(), name);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnSpan(0, 1), 4) << name << ": one Air over four columns";
    EXPECT_EQ(grid->columnSpan(0, 5), 3) << name << ": one Bone over three";
    EXPECT_EQ(grid->columnSpan(0, 8), 1) << name;
    EXPECT_EQ(grid->rowSpan(0, 0), 2) << name << ": one Freq. (Hz)";
    EXPECT_EQ(grid->rowSpan(0, 8), 1) << name << ": the rule label stays over its own Target";
    // Every column shows, the Target column last, without scrolling.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << name;
    EXPECT_LE(grid->columnViewportPosition(8) + grid->columnWidth(8), grid->viewport()->width()) << name;
    const QFontMetrics metrics(grid->font());
    for (int c = 1; c <= 8; ++c) {
      const QString heading = grid->item(1, c)->text();
      EXPECT_LT(metrics.horizontalAdvance(heading), grid->columnWidth(c)) << name << " " << heading.toStdString();
    }
  }
  auto* field = findControl<QTableWidget>(window(), "Grid3");
  for (int c : {1, 4, 7}) EXPECT_EQ(field->columnSpan(0, c), 3) << c;
  EXPECT_EQ(field->rowSpan(0, 0), 2);
  saveArtefact(window(), "frmujoaud-ear-grid-headings.png");

  // A stored rule's label over the right Target leaves the merging as it was.
  window()->screen().CrvGrid2.setTextMatrix(0, 8, targetRuleLabel(3));
  window()->showModel();
  auto* right = findControl<QTableWidget>(window(), "CrvGrid2");
  EXPECT_EQ(right->item(0, 8)->text(), "Berger");
  EXPECT_EQ(right->columnSpan(0, 5), 3);
}

// A screen reader hears each cell of the curve grids at its frequency under
// its curve (the group heading joining a title that repeats under another,
// "Air HTL" and "Bone HTL"), and a reflex level under its frequency with no
// row number; the spare row under 16000 Hz stands for no frequency and
// takes no typing.
TEST_F(AudiogramWindow, CurveCellsAreHeardAtTheirFrequencyUnderTheirCurve) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* right = findControl<QTableWidget>(window(), "CrvGrid2");
  typeInto(right, freqRow(4), offsetCol(0), "35");
  struct Case {
    const char* grid;
    int row, col;
    std::string spoken;
  };
  for (const Case& c : {Case{"CrvGrid2", freqRow(4), offsetCol(0), "1000 Hz, Air HTL, 35"},
                        Case{"CrvGrid2", freqRow(1), offsetCol(3), "250 Hz, UCL"},
                        Case{"CrvGrid1", freqRow(2), offsetCol(5), "500 Hz, Bone Masked"},
                        Case{"CrvGrid1", freqRow(12), offsetCol(7), "16000 Hz, Target"},
                        Case{"CrvGrid1", 15, offsetCol(0), "Air HTL"},
                        Case{"Grid3", freqRow(3), offsetCol(3), "750 Hz, Unaided Right"},
                        Case{"Grid3", freqRow(0), offsetCol(8), "125 Hz, Other Both"},
                        Case{"ImpGrid(0)", 0, 2, "1K"}})
    EXPECT_EQ(testing::heardCell(findControl<QTableWidget>(window(), c.grid), c.row, c.col).spoken(), c.spoken)
        << c.grid << " " << c.row << "," << c.col;
  // A rule's label over the Target column leaves its title as it was.
  window()->screen().CrvGrid2.setTextMatrix(0, 8, targetRuleLabel(3));
  window()->showModel();
  EXPECT_EQ(testing::heardCell(right, freqRow(0), offsetCol(7)).spoken(), "125 Hz, Target");

  for (const char* name : {"CrvGrid2", "CrvGrid1"}) {
    auto* grid = findControl<QTableWidget>(window(), name);
    for (const char* keys : {"30", "-", "*", "\r"}) {
      typeInto(grid, 15, offsetCol(7), keys);
      EXPECT_EQ(window()->screen().grid(name == std::string("CrvGrid2") ? AudGrid::CrvGrid2 : AudGrid::CrvGrid1)
                    .textMatrix(15, offsetCol(7)),
                "")
          << name << " " << keys;
      EXPECT_EQ(grid->item(15, offsetCol(7))->text(), "") << name << " " << keys;
    }
  }
}

// The two ears' grids read alike cell by cell: each cell says its ear (a
// reflex grid the ear of its stimulus), after the words of a value past its
// field; the sound-field grid says its ear in each column's heading.
TEST_F(AudiogramWindow, EveryCellOfAGridForOneEarSaysItsEar) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  struct Case {
    const char* grid;
    int row, col;
    const char* described;
  };
  for (const Case& c : {Case{"CrvGrid2", freqRow(4), offsetCol(0), "Right Ear"},
                        Case{"CrvGrid1", freqRow(4), offsetCol(0), "Left Ear"},
                        Case{"CrvGrid1", freqRow(12), offsetCol(7), "Left Ear"},
                        Case{"ImpGrid(2)", 0, 2, "Stimulus (Right)"},
                        Case{"ImpGrid(3)", 0, 2, "Stimulus (Left)"},
                        Case{"Grid3", freqRow(3), offsetCol(3), ""}})
    EXPECT_EQ(testing::heardCell(findControl<QTableWidget>(window(), c.grid), c.row, c.col).description, c.described)
        << c.grid << " " << c.row << "," << c.col;
  auto* left = findControl<QTableWidget>(window(), "CrvGrid1");
  typeInto(left, freqRow(4), offsetCol(0), "250\r");
  const QString described = testing::heardCell(left, freqRow(4), offsetCol(0)).description;
  EXPECT_TRUE(described.startsWith("250 ") && described.endsWith(" (Left Ear)")) << described.toStdString();
}

TEST_F(AudiogramWindow, TargetFormLoadsUnderItsTrap) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  shellTables().targetConversionRule = 7;
  {
    ui::TargetForm form(window());
    auto* curves = findControl<QListWidget>(&form, "List1");
    ASSERT_EQ(curves->count(), 2);
    EXPECT_EQ(curves->item(0)->text(), "Right ear - Air - HTL");
    EXPECT_EQ(curves->item(1)->data(Qt::UserRole).toInt(), 8);
    EXPECT_EQ(findControl<QListWidget>(&form, "List2")->currentItem(), nullptr) << "no rule 7";
  }
  EXPECT_EQ(boxes.count(), 0u);

  // Without the left ear's box the load stops at that entry and says so.
  shellTables().targetConversionRule = 2;
  auto* left = findControl<QCheckBox>(window(), "CrvLblL(0)");
  ASSERT_NE(left, nullptr);
  left->setObjectName("elsewhere");
  {
    ui::TargetForm form(window());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text.rfind("TargetErr1: An error occured while loading 'Convert to Target' Form.", 0), 0u)
        << boxes.last().text;
    EXPECT_EQ(findControl<QListWidget>(&form, "List1")->count(), 1) << "what was filled so far stays";
    EXPECT_EQ(findControl<QListWidget>(&form, "List2")->currentItem(), nullptr);
  }
  left->setObjectName("CrvLblL(0)");
}

TEST(AudiogramHeadings, MergeEqualNeighboursOfTheHeadings) {
  AudiogramScreen s;
  const auto cells = [](const GridModel& grid) {
    std::vector<std::array<int, 4>> out;
    for (const MergedCell& c : mergedHeadingCells(grid)) out.push_back({c.row, c.col, c.rows, c.cols});
    return out;
  };
  EXPECT_EQ(cells(s.CrvGrid2), (std::vector<std::array<int, 4>>{{0, 1, 1, 4}, {0, 5, 1, 3}, {0, 0, 2, 1}}));
  EXPECT_EQ(cells(s.Grid3), (std::vector<std::array<int, 4>>{{0, 1, 1, 3}, {0, 4, 1, 3}, {0, 7, 1, 3}, {0, 0, 2, 1}}));
  // Rows a stored test adds below have no frequency: nothing merges there.
  s.CrvGrid1.setRows(20);
  EXPECT_EQ(cells(s.CrvGrid1), cells(s.CrvGrid2));
}

// The ear colours a person sees on a fresh program folder: the start-up's
// default colours, each ear's threshold line read off its picture in that
// ear's colour (red right, blue left) between its points, never black; and
// after Copy L->R, without Refresh, the copied line on the right audiogram
// in the right ear's colour.
TEST_F(AudiogramWindow, EachEarsThresholdIsDrawnInItsOwnColourAlsoRightAfterCopyEar) {
  ASSERT_TRUE(InitIniDefaults());
  navigator::newAudiometricTest();
  AudiogramScreen& s = window()->screen();
  const int levels[] = {20, 25, 30, 40, 50, 55, 60, 65, 70, 70};
  for (int i = 1; i <= 10; ++i) s.CrvGrid1.setTextMatrix(freqRow(i), offsetCol(0), std::to_string(levels[i - 1] + 10));
  s.CrvLblR[0].checked = s.CrvLblL[0].checked = true;
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(0);
  window()->showModel();
  window()->redrawBoth();

  // The threshold line's segments on one ear's audiogram, read off its
  // picture half way between their points: the ink there is `ink`'s.
  auto expectLineIn = [&](int ear, QColor ink, const std::string& when) {
    QApplication::processEvents();
    ui::AudiogramPicture* picture = window()->audiogram(ear);
    const QImage image = picture->grab().toImage();
    double left = 0, top = 0, right = 1, bottom = 1;
    int segments = 0;
    for (const GraphOp& op : picture->currentOps()) {
      if (op.kind == GraphOp::Kind::Scale) {
        left = op.x1, top = op.y1, right = op.x2, bottom = op.y2;
        continue;
      }
      // (the threshold's segments: its level lines, not the grid or frame)
      if (op.kind != GraphOp::Kind::Line || op.penWidth != 2 || op.x1 == op.x2 || op.y1 == op.y2) continue;
      ++segments;
      const double px = ((op.x1 + op.x2) / 2 - left) / (right - left) * image.width();
      const double py = ((op.y1 + op.y2) / 2 - top) / (bottom - top) * image.height();
      bool inked = false;
      for (int dy = -3; dy <= 3 && !inked; ++dy)
        for (int dx = -3; dx <= 3 && !inked; ++dx) {
          const int x = static_cast<int>(px) + dx, y = static_cast<int>(py) + dy;
          inked = image.rect().contains(x, y) && testing::isInk(image.pixel(x, y), ink);
        }
      EXPECT_TRUE(inked) << when << ": the " << (ear == 1 ? "right" : "left") << " threshold at (" << px << ", " << py
                         << ") is not in " << ink.name().toStdString();
    }
    EXPECT_GE(segments, 5) << when << ": no threshold line read on the " << (ear == 1 ? "right" : "left") << " audiogram";
  };
  const QColor red(255, 0, 0), blue(0, 0, 192);
  expectLineIn(2, blue, "entered");
  saveArtefact(window(), "frmujoaud-ear-colours.png");

  boxes.thenAnswer(BoxAnswer::Yes);
  window()->runAudioCommand("copyltor");
  EXPECT_EQ(s.CrvGrid2.textMatrix(freqRow(4), offsetCol(0)), "50");
  expectLineIn(1, red, "copied left to right");
  expectLineIn(2, blue, "copied left to right");
  saveArtefact(window(), "frmujoaud-ear-colours-copied.png");
}

// The speech boxes as a person meets them: each stands under the caption of
// what it measures and beside the caption of its ear (or its group, for a
// list or method box), is heard by both, and stores what it is called. Each
// box is found by the name a reader hears, a value typed into it with real
// keys, the test saved, and the value read back from the office file where
// that name says it goes.
TEST_F(AudiogramWindow, EachSpeechBoxStandsUnderItsCaptionsAndStoresTheMeasureItIsCalled) {
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  findControl<QAction>(window(), "mnuSpeech")->trigger();
  window()->resize(1200, 800);
  window()->show();
  QApplication::processEvents();

  const std::vector<testing::SpeechBoxHeard> expected = testing::speechBoxesHeard();
  ASSERT_EQ(expected.size(), 23u + 2 * 18u);

  // The label of a frame that shows `text` (a unit after it allowed), and
  // the frame of that title around a box.
  const auto label = [&](QWidget* frameBox, const std::string& text) -> QLabel* {
    for (QLabel* l : frameBox->findChildren<QLabel*>()) {
      const std::string shown = l->text().simplified().toStdString();
      if (shown == text || shown.rfind(text + " (", 0) == 0) return l;
    }
    return nullptr;
  };
  const auto frameOf = [&](QWidget* w, const std::string& title) -> QGroupBox* {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* g = qobject_cast<QGroupBox*>(p); g && g->title().trimmed().toStdString() == title) return g;
    return nullptr;
  };
  std::map<std::string, QLineEdit*> byName;
  for (QLineEdit* edit : window()->findChildren<QLineEdit*>()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    if (iface && edit->isVisible()) byName[iface->text(QAccessible::Name).toStdString()] = edit;
  }
  int value = 10;
  std::map<std::string, std::string> typed;
  for (const testing::SpeechBoxHeard& b : expected) {
    SCOPED_TRACE(b.heard);
    ASSERT_EQ(byName.count(b.heard), 1u) << "no box is heard as '" << b.heard << "'";
    QLineEdit* edit = byName[b.heard];
    EXPECT_EQ(edit->objectName().toStdString(), b.control);
    QGroupBox* frame = frameOf(edit, b.frame);
    ASSERT_NE(frame, nullptr) << "not in the frame " << b.frame;
    QLabel* row = label(frame, b.row);
    QLabel* column = label(frame, b.column);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(column, nullptr);
    const QRect at(edit->mapTo(frame, QPoint(0, 0)), edit->size());
    const QRect r(row->mapTo(frame, QPoint(0, 0)), row->size());
    const QRect c(column->mapTo(frame, QPoint(0, 0)), column->size());
    EXPECT_LE(r.right(), at.left()) << "its row's caption is not on its left";
    EXPECT_TRUE(r.top() < at.bottom() && at.top() < r.bottom()) << "its row's caption is not beside it";
    EXPECT_LE(c.bottom(), at.top()) << "its column's caption is not above it";
    EXPECT_TRUE(c.left() < at.right() && at.left() < c.right()) << "its column's caption is not over it";
    // A value of its own, typed as a person types it.
    const std::string text = b.line == 0 ? "W" + std::to_string(value) : std::to_string(value);
    ++value;
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QString::fromStdString(text));
    typed[b.heard] = text;
  }
  window()->grab().save(
      QString::fromStdString((testing::artefactFolder("audiometry") / "frmujoaud-speech-typed.png").string()));

  findControl<QAction>(window(), "mnuaudsave")->trigger();
  const std::int32_t testCode = audiometryState().currentTestCode;
  const auto audio = db->query("SELECT * FROM AudioTest WHERE TstCode = ?", {testCode});
  ASSERT_EQ(audio.size(), 1u);
  const auto lines =
      db->query("SELECT * FROM AudioParam WHERE AudCode = ? ORDER BY AudLineNo", {audio[0]["AudCode"].asInteger()});
  ASSERT_EQ(lines.size(), 5u);
  for (const testing::SpeechBoxHeard& b : expected) {
    const jet::Value& stored = b.line == 0 ? audio[0][b.stored] : lines[static_cast<std::size_t>(b.line - 1)][b.stored];
    EXPECT_EQ(stored.asText(), typed[b.heard]) << "'" << b.heard << "' is not stored in " << b.stored << " of line "
                                               << b.line;
  }
}

// A point at a frequency the audiogram has no row for stays at its own
// frequency: the window shows each point at the row of its own frequency,
// never a neighbour's, says which points it has no place for when the test
// opens, and its save keeps them as stored, with a curve of a type it has
// no column for.
TEST_F(AudiogramWindow, PointsWithoutARowAreSaidAndKeptAsStored) {
  const auto test = static_cast<std::int32_t>(
      db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2024-05-06"}}));
  const auto right = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
  const std::vector<std::array<int, 3>> points{{3000, 55, 0}, {3500, 60, 0},  {4000, 70, 0},  {8000, 50, 0},
                                               {9000, 80, 0}, {10000, 85, 0}, {12500, 90, 0}, {16000, 90, 1}};
  for (const auto& [x, y, z] : points)
    db->insert("CurveData", {{"CurCode", right}, {"CurDatXVal", x}, {"CurDatYVal", y}, {"CurDatZVal", z}});
  const auto unknown = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 20}});
  db->insert("CurveData", {{"CurCode", unknown}, {"CurDatXVal", 1000}, {"CurDatYVal", 40}});
  const std::string said =
      "This test holds values the audiogram has no place for; they are not shown here and are kept as stored:\n"
      "- Unknown, 1000 Hz: 40 dB\n- R. Air HTL, 3500 Hz: 60 dB\n- R. Air HTL, 9000 Hz: 80 dB\n"
      "- R. Air HTL, 10000 Hz: 85 dB\n- R. Air HTL, 12500 Hz: 90 dB";
  const auto open = [&] {
    navigator::testMenuState().currentTestCode = test;
    navigator::testMenuState().currentClientCode = clientCode;
    const std::size_t before = boxes.count();
    navigator::testWindowOpeners().openStoredAudiogram();
    ASSERT_NE(window(), nullptr);
    ASSERT_EQ(boxes.count(), before + 1);
    EXPECT_EQ(boxes.last().text, said);
  };
  open();
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid2");
  const std::map<int, std::string> shown{{7, "55"}, {8, "70"}, {9, ""}, {10, "50"}, {11, ""}, {12, "*90"}};
  for (const auto& [index, text] : shown)
    EXPECT_EQ(grid->item(freqRow(index), offsetCol(0))->text().toStdString(), text) << index;
  EXPECT_FALSE(dataHasChanged(window()->screen(), audiometryState())) << "what is not shown is no change";
  findControl<QTabWidget>(window(), "SSTab1")->setCurrentIndex(1);
  saveArtefact(window(), "frmujoaud-points-without-a-row.png");

  auto* notes = findControl<QTextEdit>(window(), "AudNoteTxt");
  notes->setFocus();
  QTest::keyClicks(notes, "seen again");
  const std::size_t before = boxes.count();
  window()->runAudioCommand("save");
  EXPECT_EQ(boxes.count(), before) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(value("SELECT TstComment FROM Test WHERE TstCode = ?", {test}).asText(), "seen again");
  std::string stored;
  for (const jet::Row& p : db->query("SELECT CurDatXVal, CurDatYVal, CurDatZVal FROM CurveData JOIN CurveParam ON "
                                     "CurveParam.CurCode = CurveData.CurCode WHERE TstCode = ? AND CurType = 30 AND "
                                     "CurDatYVal IS NOT NULL ORDER BY CurDatXVal",
                                     {test}))
    stored += " " + p.at(0).asText() + "/" + p.at(1).asText() + (p.at(2).asInteger(0) == 1 ? "/1" : "");
  EXPECT_EQ(stored, " 3000/55 3500/60 4000/70 8000/50 9000/80 10000/85 12500/90 16000/90/1");
  EXPECT_EQ(count("SELECT COUNT(*) FROM CurveParam JOIN CurveData ON CurveParam.CurCode = CurveData.CurCode WHERE "
                  "TstCode = ? AND CurType = 20 AND CurDatXVal = 1000 AND CurDatYVal = 40",
                  {test}),
            1);

  boxes.alwaysAnswer("Do you want to save", BoxAnswer::No);
  window()->runAudioCommand("exit");
  ASSERT_EQ(window(), nullptr);
  open();
  grid = findControl<QTableWidget>(window(), "CrvGrid2");
  for (const auto& [index, text] : shown)
    EXPECT_EQ(grid->item(freqRow(index), offsetCol(0))->text().toStdString(), text) << index;
}

// A curve deleted goes whole: the points of it the window does not show go
// with it, named in the question, and are not stored back by the save; the
// curves not deleted keep theirs.
TEST_F(AudiogramWindow, DeletingACurveDeletesItsPointsNotShownToo) {
  struct Case {
    const char* command;
    std::string asked;     // what the question adds of the points not shown
    std::string right;     // right air thresholds stored after the save
    std::string left;      // left air thresholds stored after the save
  };
  const std::string rightGone =
      "\n\nThis also deletes 2 values not shown here: R. Air HTL, 3500 Hz: 60 dB; R. Air HTL, 9000 Hz: 80 dB.";
  const std::string leftGone = "\n\nThis also deletes 1 value not shown here: L. Air HTL, 10000 Hz: 85 dB.";
  const std::vector<Case> cases{
      {"delrecurrent", rightGone, " 3000/20", " 1000/30 10000/85"},
      {"delreall", rightGone, " 3000/20", " 1000/30 10000/85"},
      {"delleall", leftGone, " 3000/20 3500/60 4000/70 9000/80", ""},
      {"delall",
       "\n\nThis also deletes 3 values not shown here: R. Air HTL, 3500 Hz: 60 dB; R. Air HTL, 9000 Hz: 80 dB; "
       "L. Air HTL, 10000 Hz: 85 dB.",
       " 3000/20", ""},
      {"copyltor", rightGone, " 1000/30 3000/20", " 1000/30 10000/85"},
  };
  const auto storedPoints = [&](std::int32_t test, int type) {
    std::string stored;
    for (const jet::Row& p : db->query("SELECT CurDatXVal, CurDatYVal FROM CurveData JOIN CurveParam ON "
                                       "CurveParam.CurCode = CurveData.CurCode WHERE TstCode = ? AND CurType = ? AND "
                                       "CurDatYVal IS NOT NULL ORDER BY CurDatXVal",
                                       {test, type}))
      stored += " " + p.at(0).asText() + "/" + p.at(1).asText();
    return stored;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto test = static_cast<std::int32_t>(
        db->insert("Test", {{"CliCode", clientCode}, {"TstTypeNo", 1}, {"TstDate", "2024-05-06"}}));
    const auto right = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 30}});
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3000, 55}, {3500, 60}, {4000, 70}, {9000, 80}})
      db->insert("CurveData", {{"CurCode", right}, {"CurDatXVal", x}, {"CurDatYVal", y}});
    const auto left = db->insert("CurveParam", {{"TstCode", test}, {"CurType", 35}});
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1000, 30}, {10000, 85}})
      db->insert("CurveData", {{"CurCode", left}, {"CurDatXVal", x}, {"CurDatYVal", y}});
    navigator::testMenuState().currentTestCode = test;
    navigator::testMenuState().currentClientCode = clientCode;
    navigator::testWindowOpeners().openStoredAudiogram();
    ASSERT_NE(window(), nullptr);

    boxes.alwaysAnswer("Do you want to delete", BoxAnswer::Yes).alwaysAnswer("This will replace", BoxAnswer::Yes);
    const std::size_t before = boxes.count();
    window()->runAudioCommand(c.command);
    ASSERT_EQ(boxes.count(), before + 1);
    const std::string& question = boxes.last().text;
    EXPECT_EQ(question.substr(question.size() - std::min(question.size(), c.asked.size())), c.asked);
    testing::saveBoxPicture(boxes.last(), testing::artefactFolder("audiometry") / (std::string(c.command) + "-box.png"));
    auto* grid = findControl<QTableWidget>(window(), "CrvGrid2");
    typeInto(grid, freqRow(7), offsetCol(0), "20\r");
    window()->runAudioCommand("save");
    EXPECT_EQ(storedPoints(test, 30), c.right);
    EXPECT_EQ(storedPoints(test, 35), c.left);
    EXPECT_FALSE(dataHasChanged(window()->screen(), audiometryState()));
    window()->runAudioCommand("exit");
    ASSERT_EQ(window(), nullptr);
  }
}

}  // namespace
}  // namespace orvalis::audiometry
