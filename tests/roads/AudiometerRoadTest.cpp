// Listening to the audiometer, against yarvix-instrument run as an AU47 of
// its own: the operator presents a tone on the audiometer's panel, the
// patient responds, the program enters the threshold in the audiogram, and
// the stored audiogram opens again with it. And an audiogram typed in by
// hand, printed as a person prints it and read off its page.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "RoadFixture.h"
#include "audiometry/AudiometryState.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/windows/NavigatorEntries.h"
#include "support/PdfPage.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// The left curve grid's air threshold at 1000 Hz (row of the fifth
// audiogram frequency, first value column).
std::string leftAirAt1000(ui::FrmUjoAud* window) { return window->screen().CrvGrid1.textMatrix(2 + 4, 1); }

class AudiometerRoad : public RoadTest {
 protected:
  static constexpr int kRowOf2000Hz = 2 + 6;
  // "*120" typed at 2000 Hz in the right ear's air column of the window's
  // curve data page, with Return after it.
  static QTableWidget* noResponseOf120TypedAt2000Hz(ui::FrmUjoAud* window) {
    auto* tabs = findControl<QTabWidget>(window, "SSTab1");
    if (!tabs) return nullptr;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Curve Data Values") tabs->setCurrentIndex(i);
    letEventsRun();
    auto* grid = findControl<QTableWidget>(window, "CrvGrid2");
    if (!grid || grid->item(kRowOf2000Hz, 0)->text() != "2000") return nullptr;
    grid->setFocus();
    grid->setCurrentCell(kRowOf2000Hz, 1);
    typeKeys(grid, "*120\r");
    return grid;
  }
  // The office's instruments list an audiometer of each of `models`; a new
  // audiogram of the client, opened from the test menu, and its Info >
  // Audiometer list. The instruments' codes in `codes`.
  ui::FrmUjoAud* newAudiogramWith(std::initializer_list<const char*> models, std::vector<std::int64_t>& codes,
                                  QComboBox*& audiometer) {
    int serial = 0;
    for (const char* model : models)
      codes.push_back(db::currentDatabase()->insert("Instrument", {{"InsModel", model},
                                                                  {"InsType", "Audiometer"},
                                                                  {"InsSerialNo", std::to_string(++serial)},
                                                                  {"InsDel", 0}}));
    if (!openTestMenuOnClient(office_) || !newClientTest("mnuAudio")) return nullptr;
    auto* window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
    audiometer = window ? findControl<QComboBox>(window, "DBCombo4") : nullptr;
    return audiometer ? window : nullptr;
  }
  // How many points of the test's right ear air threshold stand at 2000 Hz,
  // 120 dB HL, no response.
  static long long noResponseOf120At2000HzStored(std::int64_t test) {
    return countRows("SELECT COUNT(*) FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode WHERE p.TstCode = "
                     "? AND p.CurType = 30 AND d.CurDatXVal = 2000 AND d.CurDatYVal = 120 AND d.CurDatZVal = 1",
                     test);
  }
};

TEST_F(AudiometerRoad, APresentedToneIsEnteredAsAThresholdAndStored) {
  auto audiometer = instrument(kFreshFolderCom, "AU47", {"--panel", "left; f 1000; l 40; output phone"});
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  auto* ribbon = findControl<QPushButton>(window, "IControl");
  ASSERT_NE(ribbon, nullptr);

  ribbon->setChecked(true);  // Connect
  ASSERT_TRUE(ribbon->isChecked()) << "the audiometer was not found: " << said();
  // The operator presents the tone and the patient responds.
  ASSERT_TRUE(audiometer->type("tone on"));
  ASSERT_TRUE(audiometer->type("response on"));
  ASSERT_TRUE(waitUntil([&] { return leftAirAt1000(window) == "40"; }, 30)) << leftAirAt1000(window) << said();
  ribbon->setChecked(false);
  letEventsRun();

  window->runAudioCommand("save");
  const std::int32_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 1", test), 1);
  window->runAudioCommand("exit");
  letEventsRun();
  ASSERT_EQ(windows().find(ui::kAudiogramWindow), nullptr);

  ASSERT_TRUE(openStoredClientTest(test)) << said();
  window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(leftAirAt1000(window), "40");
}

// Both ears' thresholds typed into a new audiogram by keys alone, then File >
// Print with the audiogram report ticked in the print options: the page,
// printed with the program's own symbols, colours and today's date, draws
// both ears' air thresholds, names the axes once for both graphs, numbers
// each level scale from -20 to 100 (the floor, 120 dB, is its edge), and has
// no word on a frame or box line. Left in
// build/test-artefacts/roads/audiogram-page.pdf.
TEST_F(AudiometerRoad, ATypedAudiogramPrintsAPageThatReadsWhole) {
  const std::filesystem::path printed = folder_.path() / "printed";
  std::filesystem::create_directories(printed);
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(typeThresholdsOfBothEars(window));
  // Typed by keys alone, each ear's air threshold is ticked on the curves
  // page and shown; nothing is ticked by hand.
  ASSERT_TRUE(showEachEarsAirThreshold(window));
  ::setenv("ORVALIS_PRINT_PDF", (printed / "report.pdf").c_str(), 1);
  ASSERT_TRUE(printThroughTheOptions(window, "mnuPrint", [](QWidget* options) {
    for (int i : {0, 2, 3, 4})
      if (auto* box = findControl<QCheckBox>(options, "CrLbl1", i)) box->setChecked(i == 0);
  }));
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(std::filesystem::exists(printed / "report.pdf")) << said();
  const std::filesystem::path kept = testing::artefactFolder("roads") / "audiogram-page.pdf";
  std::filesystem::copy_file(printed / "report.pdf", kept, std::filesystem::copy_options::overwrite_existing);

  const testing::PdfPage page = testing::readPdfPage(kept, 1, 150);
  ASSERT_FALSE(page.image.isNull());
  EXPECT_EQ(page.find("Frequency").size(), 1u);
  EXPECT_EQ(page.find("Amplitude").size(), 1u);
  std::multiset<std::string> levels;
  for (const testing::PdfWord& w : page.words)
    if (w.text == "-20" || w.text == "100" || w.text == "120") levels.insert(w.text);
  EXPECT_EQ(levels.count("-20"), 2u);
  EXPECT_EQ(levels.count("100"), 2u);
  ASSERT_FALSE(page.find("Evaluation").empty());
  // Each ear's thresholds drawn in its graph: the right ear's in the left
  // half of the page, the left ear's beside it, in ink of their own colour.
  const auto coloured = [](QRgb p) {
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80 ||
           std::max({qRed(p), qGreen(p), qBlue(p)}) < 60;
  };
  const int w = page.image.width(), h = page.image.height();
  for (const auto& [from, to] : {std::pair{w / 10, w / 2 - w / 20}, std::pair{w / 2, 4 * w / 5}}) {
    const QRect graph(QPoint(from, h / 4), QPoint(to, h / 2));  // 0 to about 75 dB
    int ink = 0;
    for (int y = graph.top(); y <= graph.bottom(); ++y)
      for (int x = graph.left(); x <= graph.right(); ++x) ink += coloured(page.image.pixel(x, y));
    EXPECT_GT(ink, w / 4) << "no threshold curve between x " << from << " and " << to;
  }
  for (const testing::PdfWord& word : page.words)
    EXPECT_FALSE(testing::ruleThrough(page.image, word))
        << "'" << word.text << "' at (" << int(word.box.left()) << ", " << int(word.box.top()) << ") stands on a line";
}


// "*120" typed at 2000 Hz in the right ear's air column, and saved. The
// test's audiometer bounds a no-response level: in an office that lists an
// AU47 and an AU49 and never heard either, a new audiogram names neither,
// and the AU47's 110 dB stands, said as such where the cell stands; the
// cell keeps "*120" marked, the save names it and stores nothing (never
// "*12"); with the AU49 chosen under Info > Audiometer, the mark is gone
// and the save stores 120 with no response.
TEST_F(AudiometerRoad, ANoResponseLevelIsBoundByTheTestsAudiometer) {
  start();
  std::vector<std::int64_t> codes;
  QComboBox* audiometer = nullptr;
  ui::FrmUjoAud* window = newAudiogramWith({"AU47", "AU49"}, codes, audiometer);
  ASSERT_NE(window, nullptr) << said();
  const std::int64_t au49 = codes[1];
  EXPECT_FALSE(audiometer->currentData().isValid()) << "a new audiogram names one of two audiometers never heard";
  QTableWidget* grid = noResponseOf120TypedAt2000Hz(window);
  ASSERT_NE(grid, nullptr);
  const int row = kRowOf2000Hz;
  EXPECT_EQ(grid->item(row, 1)->text(), "*120");
  EXPECT_FALSE(grid->item(row, 1)->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
      << "the level past the AU47's is not marked";
  boxes_.clear();
  window->runAudioCommand("save");
  ASSERT_FALSE(boxes_.texts().empty()) << "the save took a level past the audiometer's";
  EXPECT_NE(boxes_.texts().back().find("holds *120"), std::string::npos) << said();
  EXPECT_NE(boxes_.texts().back().find("up to 110 dB HL, the AU47's limit, no audiometer being named: choose the test's audiometer under Info > Audiometer to use its own."),
            std::string::npos)
      << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 1", office_.client), 0)
      << "a test was stored";
  EXPECT_EQ(grid->currentRow(), row) << "the keyboard is not back on the cell";
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "audiogram-no-response-past-the-au47.png").string()));

  // Info > Audiometer: the AU49.
  const int item = audiometer->findData(QVariant::fromValue<qlonglong>(au49));
  ASSERT_GE(item, 0) << "the AU49 is not in the list";
  audiometer->setCurrentIndex(item);
  emit audiometer->activated(item);
  letEventsRun();
  EXPECT_TRUE(grid->item(row, 1)->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
      << "the AU49's level is still marked";
  boxes_.clear();
  window->runAudioCommand("save");
  const std::int32_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(noResponseOf120At2000HzStored(test), 1) << "not stored as typed";
}

// An office whose one audiometer, an AU49, is in its instruments list but
// was never heard: a new audiogram names it under Info > Audiometer, a
// level past even its limit is refused in words that name it, and "*120" at
// 2000 Hz is taken and stored with the test, which names the AU49.
TEST_F(AudiometerRoad, ANewAudiogramNamesTheOfficesOnlyAudiometerAndItsLimits) {
  start();
  std::vector<std::int64_t> codes;
  QComboBox* audiometer = nullptr;
  ui::FrmUjoAud* window = newAudiogramWith({"AU49"}, codes, audiometer);
  ASSERT_NE(window, nullptr) << said();
  const std::int64_t au49 = codes[0];
  EXPECT_EQ(audiometer->currentData().toLongLong(), au49) << "Info > Audiometer names " << audiometer->currentText().toStdString();
  if (auto* tabs = findControl<QTabWidget>(window, "SSTab1"))
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).contains("Info")) tabs->setCurrentIndex(i);
  letEventsRun();
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "audiogram-new-names-the-au49.png").string()));
  // Past the AU49's 120 dB at 3000 Hz: refused where the cell stands, and
  // by the save, naming whose limit it is; typed again, taken.
  QTableWidget* grid = noResponseOf120TypedAt2000Hz(window);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->item(kRowOf2000Hz, 1)->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
      << "the AU49's level is marked";
  const char* words =
      "*125 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 120 dB HL, the limit "
      "of the test's AU49.";
  grid->setCurrentCell(kRowOf2000Hz + 1, 1);
  typeKeys(grid, "*125");
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(), words);
  typeKeys(grid, "\r");
  boxes_.clear();
  window->runAudioCommand("save");
  ASSERT_FALSE(boxes_.texts().empty()) << "the save took a level past the AU49's";
  EXPECT_NE(boxes_.texts().back().find(words), std::string::npos) << said();
  grid->setCurrentCell(kRowOf2000Hz, 1);
  grid->setCurrentCell(kRowOf2000Hz + 1, 1);
  typeKeys(grid, "*115\r");
  boxes_.clear();
  window->runAudioCommand("save");
  const std::int32_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(noResponseOf120At2000HzStored(test), 1) << "not stored as typed";
  EXPECT_EQ(db::currentDatabase()->scalar("SELECT InsCode FROM Test WHERE TstCode = ?", {test}).asInteger(0), au49)
      << "the test does not name the AU49";
}

// The office's own audiometer, an AU49 the program found on its port with
// Check, bounds the no-response levels of a test that names none, in this
// run and after the program is started again: "*120" at 2000 Hz is stored
// as typed.
TEST_F(AudiometerRoad, ANoResponseLevelIsBoundByTheOfficesAudiometerAfterARestart) {
  auto audiometer = instrument(kFreshFolderCom, "AU49");
  ui::FrmUjoAud* window = startAtTheAudiogramOfANewClientTest();
  ASSERT_NE(window, nullptr);
  window->runAudioCommand("check");
  letEventsRun();
  window->runAudioCommand("exit");
  letEventsRun();
  audiometer.reset();
  // The program ends and starts again: nothing of the run before is left
  // but its settings file and its office.
  windows().unloadAll();
  letEventsRun();
  audiometry::audiometryState() = audiometry::AudiometryState{};
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
  ASSERT_TRUE(newClientTest("mnuAudio")) << said();
  window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(noResponseOf120TypedAt2000Hz(window), nullptr);
  boxes_.clear();
  window->runAudioCommand("save");
  const std::int32_t test = audiometry::audiometryState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(noResponseOf120At2000HzStored(test), 1) << "not stored as typed: " << said();
}

}  // namespace
}  // namespace orvalis::roads
