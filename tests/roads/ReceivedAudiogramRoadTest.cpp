// An audiogram measured on another clinic's audiometer, brought into an
// office whose own audiometer is an AU47 (air 90 dB at 8 kHz, bone 60 dB at
// 4 kHz): Ann Lee's moderate-to-severe loss, right ear, air 250 to 4000 Hz
// and no response at 100 dB at 8 kHz, bone at 1000 and 2000 Hz and no
// response at 70 dB at 4 kHz. Brought in by the NOAH module's "Export
// Audiogram To Orvalis" and by the program's NOAH XML import, it is opened
// from the test menu: both no-response marks stand in the grid unmarked and
// are drawn at their levels, Info > Audiometer says it was measured
// elsewhere, File > Print prints it, and a note typed and Ctrl+S store the
// note with 100 and 70 as they came, still no responses. A test the office
// takes on its AU47 is still held to the AU47's limits.
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <filesystem>

#include "RoadFixture.h"
#include "../noah_roundtrip/NoahAudiograms.h"
#include "../noah_roundtrip/NoahExport.h"
#include "NoahWithAnAudiogram.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/AudiogramPicture.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "logic/ModuleDocument.h"
#include "logic/ModuleModel.h"
#include "mapping/ResetTemplates.h"
#include "noah/MemoryNoah.h"
#include "noah/ui/FileChooser.h"
#include "noah/ui/NoahWindows.h"
#include "shell/graph/CurveGraph.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/RefusedKeys.h"
#include "shell/TextConversion.h"
#include "shell/windows/FormMain1.h"
#include "support/PdfPage.h"
#include "testmenu/TestMenuState.h"
#include "window/NoahModuleWindow.h"

namespace orvalis::roads {
namespace {

namespace fs = std::filesystem;
using ui::findControl;
using ui::windows;

// The rows of the right ear's grid by frequency.
constexpr int kRowOf250Hz = 3, kRowOf4000Hz = 10, kRowOf8000Hz = 12;

class ReceivedAudiogramRoad : public RoadTest {
 protected:
  // A brand-new office holding Ann Lee (number 1001) and its own
  // audiometer, an AU47, the only one it lists.
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_EQ(prepareEmptyProgramFolder(folder_.path()), "");
    auto db = jet::Connection::openFile((folder_ / "Orvalis0.mdb").string());
    office_.client = db->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "1001"}, {"CliDel", 0}});
    db->insert("Instrument", {{"InsModel", "AU47"}, {"InsType", "Audiometer"}, {"InsSerialNo", "4711"}});
  }

  // Ann Lee's audiogram as the other clinic's audiometer took it.
  static std::unique_ptr<noahmodule::TAudioSession200> anotherClinicsAudiogram() {
    using namespace testing::noahbuild;
    auto record = std::make_unique<TAudioSession200>();
    clearAudioSession(*record);
    TToneTHRAudiogram& air = record->ToneTHRAudiogram[0];
    air.measCond = tone(so_ACR);
    points(air, {at(250, 450), at(500, 500), at(1000, 550), at(2000, 650), at(4000, 750),
                 at(8000, 1000, ps_NoResponse)});
    TToneTHRAudiogram& bone = record->ToneTHRAudiogram[1];
    bone.measCond = tone(so_BCR);
    points(bone, {at(1000, 500), at(2000, 600), at(4000, 700, ps_NoResponse)});
    return record;
  }

  std::int64_t lastAudiogram() {
    return db::currentDatabase()
        ->scalar("SELECT MAX(TstCode) FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {office_.client})
        .asInteger(0);
  }

  // The levels the right ear's audiogram draws a no-response picture at,
  // by picture (a picture hangs 3 or 5 above its level, by its place).
  static std::multiset<std::string> noResponsesDrawn(ui::FrmUjoAud* window) {
    std::multiset<std::string> drawn;
    for (const GraphOp& op : window->audiogram(1)->currentOps()) {
      const std::string file = fs::path(op.path).filename().string();
      if (op.kind != GraphOp::Kind::Picture || file.rfind("NO", 0) != 0) continue;
      drawn.insert(file + " " + std::to_string(int(std::lround((op.y1 + 4) / 10.0) * 10)));
    }
    return drawn;
  }

  // The stored point of a curve at a frequency: "100 no response".
  std::string storedPoint(std::int64_t test, int type, int frequency) {
    const auto rows = db::currentDatabase()->query(
        "SELECT d.CurDatYVal AS y, d.CurDatZVal AS z FROM CurveData d JOIN CurveParam p ON p.CurCode = d.CurCode "
        "WHERE p.TstCode = ? AND p.CurType = ? AND d.CurDatXVal = ?",
        {test, type, frequency});
    if (rows.size() != 1) return std::to_string(rows.size()) + " points";
    return numberText(rows[0]["y"].asReal()) + (rows[0]["z"].asInteger(0) == 1 ? " no response" : "");
  }

  // The received test opened from the test menu, looked at, printed, a note
  // typed and saved with Ctrl+S; screenshots and pages left as
  // <name>-*.png and <name>-audiogram.pdf.
  void openPrintAndSave(std::int64_t test, const std::string& name) {
    ASSERT_NE(openTestMenuOnClient(office_), nullptr) << said();
    ASSERT_TRUE(openStoredClientTest(test)) << said();
    auto* window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
    ASSERT_NE(window, nullptr) << said();
    window->resize(1280, 800);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    const fs::path kept = testing::artefactFolder("roads");

    // Both marks as they came, neither marked as past a limit, both drawn
    // at their own levels.
    auto* grid = findControl<QTableWidget>(window, "CrvGrid2");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->item(kRowOf8000Hz, 1)->text(), "*100");
    EXPECT_EQ(grid->item(kRowOf4000Hz, 5)->text(), "*70");
    for (const auto& [row, col] : {std::pair{kRowOf8000Hz, 1}, std::pair{kRowOf4000Hz, 5}})
      EXPECT_TRUE(grid->item(row, col)->data(Qt::AccessibleDescriptionRole).toString().isEmpty())
          << grid->item(row, col)->data(Qt::AccessibleDescriptionRole).toString().toStdString();
    EXPECT_EQ(noResponsesDrawn(window), (std::multiset<std::string>{"NOhtlAR.bmp 100", "NOhtlBR.bmp 70"}));
    window->grab().save(QString::fromStdString((kept / (name + "-curve-data.png")).string()));
    auto* tabs = findControl<QTabWidget>(window, "SSTab1");
    ASSERT_NE(tabs, nullptr);
    const auto showPage = [&](const char* page) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == page) tabs->setCurrentIndex(i);
      letEventsRun();
    };
    showPage("Audiometric Curves");
    window->grab().save(QString::fromStdString((kept / (name + "-curves.png")).string()));

    // Info > Audiometer: where it was measured.
    auto* audiometer = findControl<QComboBox>(window, "DBCombo4");
    ASSERT_NE(audiometer, nullptr);
    EXPECT_EQ(audiometer->currentText().toStdString(), "Measured elsewhere");
    showPage("Info");
    window->grab().save(QString::fromStdString((kept / (name + "-info.png")).string()));

    // File > Print: the audiogram page, never refused.
    const fs::path printed = folder_.path() / ("printed-" + name);
    fs::create_directories(printed);
    ::setenv("ORVALIS_PRINT_PDF", (printed / "report.pdf").c_str(), 1);
    boxes_.clear();
    ASSERT_TRUE(printThroughTheOptions(window, "mnuPrint"));
    ::unsetenv("ORVALIS_PRINT_PDF");
    for (const std::string& text : boxes_.texts())
      EXPECT_EQ(text.find("correct the value first"), std::string::npos) << text;
    ASSERT_TRUE(fs::exists(printed / "report.pdf")) << said();
    fs::copy_file(printed / "report.pdf", kept / (name + "-audiogram.pdf"), fs::copy_options::overwrite_existing);
    const testing::PdfPage page = testing::readPdfPage(kept / (name + "-audiogram.pdf"), 1, 100);
    EXPECT_EQ(page.find("elsewhere").size(), 1u) << "the page does not say where the test was measured";

    // A note typed, and Ctrl+S, with the window in front again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    auto* notes = findControl<QTextEdit>(window, "AudNoteTxt");
    ASSERT_NE(notes, nullptr);
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    letEventsRun();
    ASSERT_TRUE(notes->hasFocus());
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, " Seen again.");
    boxes_.clear();
    QTest::keyClick(notes, Qt::Key_S, Qt::ControlModifier);
    letEventsRun();
    EXPECT_TRUE(boxes_.texts().empty()) << said();
    EXPECT_TRUE(audiometry::audiometryState().audiogramStored) << said();
    EXPECT_EQ(storedPoint(test, 30, 8000), "100 no response");
    EXPECT_EQ(storedPoint(test, 33, 4000), "70 no response");
    EXPECT_EQ(storedPoint(test, 30, 250), "45");
    const jet::Row row = db::currentDatabase()->query("SELECT * FROM Test WHERE TstCode = ?", {test}).at(0);
    EXPECT_NE(row["TstComment"].asText().find("Seen again."), std::string::npos) << row["TstComment"].asText();
    EXPECT_EQ(row["TstElsewhere"].asInteger(), 1);
    ASSERT_TRUE(trigger(window, "Mnuaudexit")) << said();
    letEventsRun();
  }
};

// "Export Audiogram To Orvalis" in the NOAH module on Ann Lee's session.
TEST_F(ReceivedAudiogramRoad, FromTheNoahModuleItIsKeptDrawnPrintedAndSavedAsMeasured) {
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  noah::ClientData data;
  data.firstName = "Ann";
  data.lastName = "Lee";
  data.number = "1001";
  auto platform = noahWithAnAudiogram(data, noah::NoahDate{2024, 6, 6, 10, 0, 0}, *anotherClinicsAudiogram());

  noahmodule::ModuleModel module;
  module.platform = std::make_shared<noah::MemoryFactory>(platform);
  {
    noahmodule::NoahModuleWindow window(module);
    noahmodule::documentStartUp(module, (folder_ / "NOAHModule").string());
    window.show();
    letEventsRun();
    for (const char* list : {"List2", "List1"}) {
      auto* w = window.findChild<QListWidget*>(list);
      ASSERT_TRUE(w && w->count() > 0) << list << " " << said();
      w->setCurrentRow(0);
      w->item(0)->setSelected(true);
    }
    boxes_.alwaysAnswer("Continue?", BoxAnswer::Yes);
    boxes_.clear();
    ASSERT_TRUE(click(&window, "BtTest")) << said();
    // Brought in as measured: nothing of it is kept otherwise.
    for (const std::string& text : boxes_.texts())
      EXPECT_EQ(text.find("kept otherwise"), std::string::npos) << text;
    noahmodule::documentShutDown(module);
  }
  const std::int64_t test = lastAudiogram();
  ASSERT_GT(test, 0) << said();
  openPrintAndSave(test, "received-from-noah");
  if (HasFatalFailure()) return;

  // A test the office takes on its own AU47: "*95" at 250 Hz is past the
  // AU47's 90 dB there, marked where it stands and refused by the save.
  // (the test menu, back in front on Ann Lee)
  ASSERT_NE(windows().find("frmujotest"), nullptr) << said();
  ASSERT_TRUE(newClientTest("mnuAudio")) << said();
  auto* window = dynamic_cast<ui::FrmUjoAud*>(windows().find(ui::kAudiogramWindow));
  ASSERT_NE(window, nullptr) << said();
  EXPECT_EQ(findControl<QComboBox>(window, "DBCombo4")->currentText().toStdString(), "AU47. Sn:  4711")
      << "a new audiogram names the office's audiometer";
  auto* grid = findControl<QTableWidget>(window, "CrvGrid2");
  grid->setCurrentCell(kRowOf250Hz, 1);
  typeKeys(grid, "*95");
  const std::string words =
      "*95 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 90 dB HL, the limit of the "
      "test's AU47.";
  EXPECT_EQ(ui::refusedKeyWords(grid).toStdString(), words);
  typeKeys(grid, "\r");
  boxes_.clear();
  window->runAudioCommand("save");
  ASSERT_FALSE(boxes_.texts().empty()) << "the save took a level past the AU47's";
  EXPECT_NE(boxes_.texts().back().find(words), std::string::npos) << said();
  EXPECT_EQ(lastAudiogram(), test) << "a test was stored";
  window->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "office-test-past-the-au47.png").string()));
  // Left unsaved.
  boxes_.thenAnswer(BoxAnswer::No);
  ASSERT_TRUE(trigger(window, "Mnuaudexit")) << said();
  letEventsRun();
  EXPECT_EQ(lastAudiogram(), test) << "a test was stored";
}

// The same audiogram in a NOAH XML export, through Tools > "NOAH 3 Tools" >
// "Import NOAH XML File".
TEST_F(ReceivedAudiogramRoad, FromANoahXmlExportItIsKeptDrawnPrintedAndSavedAsMeasured) {
  ASSERT_EQ(startAtTheMainMenu(), "") << said();
  const fs::path file = folder_ / "exports" / "ann-lee.xml";
  testing::writeFile(file, testing::exportOf(*anotherClinicsAudiogram(), "20240606 10:00:00"));

  ASSERT_TRUE(trigger(windows().find(ui::kMainMenuWindow), "mnuNoahModule")) << said();
  QWidget* tools = windows().find(ui::NOAHModInstall::kWindowName);
  ASSERT_NE(tools, nullptr);
  ASSERT_TRUE(click(tools, "BtImportXML"));
  QWidget* import = windows().find(ui::NoahXMLImport::kWindowName);
  ASSERT_NE(import, nullptr);
  ui::ScriptedFileChooser chooser;
  chooser.thenChoose(file.string());
  ASSERT_TRUE(click(import, "SSCommand1"));
  auto* clients = findControl<QListWidget>(import, "List1");
  ASSERT_TRUE(clients && clients->count() == 1) << said();
  clients->item(0)->setCheckState(Qt::Checked);
  boxes_.clear();
  ASSERT_TRUE(click(import, "impAudCmd"));
  ASSERT_FALSE(boxes_.texts().empty());
  EXPECT_NE(boxes_.texts().back().find("completed successfuly."), std::string::npos) << said();
  ASSERT_TRUE(click(import, "cmdexit2"));
  ASSERT_TRUE(click(tools, "cmdexit2"));
  letEventsRun();

  const std::int64_t test = lastAudiogram();
  ASSERT_GT(test, 0) << said();
  openPrintAndSave(test, "received-from-xml");
}

}  // namespace
}  // namespace orvalis::roads
