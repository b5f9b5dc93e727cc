// The same office audiograms read from a NOAH XML export through the
// program's XML import: each is read into a format-200 record as the module
// reads it, written out as NOAH writes an audiogram action into its export
// (conditions as member names, points as attributes), and the export
// imported; the office test that comes back shows every value the first one
// showed, but for the values the reading named as not carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "NoahAudiograms.h"
#include "NoahExport.h"
#include "OfficeAudiograms.h"
#include "ReceivedPrint.h"
#include "db/TestDeletion.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/AudiogramReader.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlImportRun.h"
#include "shell/Clock.h"
#include "shell/ScriptedMessageBoxes.h"
#include "support/OfficeFolderSetUp.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

class XmlRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    qtApp();  // the pages are printed
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    previousClock = setClock(&clock);
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    noahxml::noahXmlState() = {};
    createInitConditions();
    client = static_cast<std::int32_t>(
        db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "1001"}, {"CliDel", 0}}));
    // The office's audiometer, an AU47: its limits bound what the office
    // measures, never an audiogram measured elsewhere.
    db()->insert("Instrument", {{"InsModel", "AU47"}, {"InsType", "Audiometer"}});
    usePicturesOf(ORVALIS_PICTURES_DIR, folder / "pictures");
  }
  void TearDown() override { setClock(previousClock); }
  std::shared_ptr<jet::Connection> db() { return jet::ConnectionRegistry::shared(shellState().currentDatabasePath); }

  TempProgramFolder folder;
  ManualClock clock{LocalDateTime{2024, 5, 6, 15, 45, 12, 0}};
  Clock* previousClock = nullptr;
  ScriptedMessageBoxes boxes;
  std::int32_t client = 0;
};

TEST_F(XmlRoundTrip, EveryOfficeAudiogramComesBackFromANoahExport) {
  for (const OfficeAudiogram& audiogram : officeAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    const std::int32_t original = saveOfficeAudiogram(audiogram, client);
    ASSERT_GT(original, 0) << (boxes.count() ? boxes.last().text : "");

    auto record = std::make_unique<TAudioSession200>();
    clearAudioSession(*record);
    std::string comment;
    std::optional<LocalDateTime> date;
    ValuesNotCarried notCarried;
    ASSERT_TRUE(ReadAudiogramFromOrvalis(shellState().currentDatabasePath, original, *record, comment, date,
                                         &notCarried));
    EXPECT_EQ(notCarried, audiogram.notSent);
    std::string modified = audiogram.date + " " + audiogram.time + ":00";
    modified.erase(std::remove(modified.begin(), modified.begin() + 10, '/'), modified.begin() + 10);
    const std::filesystem::path file = folder / "exports" / (std::to_string(original) + ".xml");
    writeFile(file, exportOf(*record, modified));

    // The office's test is there still: the way back knows it.
    noahxml::noahXmlState().xmlImportPath = file.string();
    const std::int64_t tests = db()->scalar("SELECT COUNT(*) FROM Test").asInteger();
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM Test").asInteger(), tests);
    EXPECT_NE(boxes.last().text.find("1 audiogram(s) sent to NOAH from this database, which holds them still, were "
                                     "passed over."),
              std::string::npos)
        << boxes.last().text;
    // Deleted here, it comes back as a test of its own.
    db::deleteTestWithRows(*db(), original);
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_NE(boxes.last().text.find("completed successfuly."), std::string::npos) << boxes.last().text;
    const auto cameBack = static_cast<std::int32_t>(db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger());
    ASSERT_GT(cameBack, original) << "nothing came back";
    EXPECT_EQ(db()->scalar("SELECT CliCode FROM Test WHERE TstCode = ?", {cameBack}).asInteger(), client);
    EXPECT_EQ(shownValues(cameBack, client), expectedValues(audiogram, true));
  }
}

// What of a record a NOAH XML export carries: its points and the sixteen
// conditions of each audiogram; no notes, word lists or threshold types.
std::unique_ptr<TAudioSession200> asExported(const TAudioSession200& record) {
  auto exported = std::make_unique<TAudioSession200>(record);
  exported->toneNotes = TMeasurementsNotes{};
  exported->speechNotes = TMeasurementsNotes{};
  exported->forEachAudiogramArray([](auto& audiograms) {
    for (auto& a : audiograms) {
      a.measCond.lenWordListName = 0;
      a.measCond.wordListName.fill(0);
      a.measCond.speechThresholdType = th_Unknown;
    }
  });
  return exported;
}

// NOAH audiograms into the office through a NOAH XML export and the XML
// import, each opened in the audiogram window, a note typed and saved, and
// read back as the module sends it to NOAH: what comes back holds every
// value the export carried, or the import's closing message, the window
// or the reading named it.
TEST_F(XmlRoundTrip, EveryNoahAudiogramComesBackOrIsNamed) {
  int day = 0;
  for (const NoahAudiogram& audiogram : noahAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    auto filled = std::make_unique<TAudioSession200>();
    clearAudioSession(*filled);
    audiogram.fill(*filled);
    const auto record = asExported(*filled);
    const std::string modified = "2024060" + std::to_string(++day) + " 10:00:00";
    const std::filesystem::path file = folder / "exports" / ("noah-" + std::to_string(day) + ".xml");
    writeFile(file, exportOf(*record, modified));
    noahxml::noahXmlState().xmlImportPath = file.string();
    noahxml::ImportXMLFile(file.string(), [](std::int32_t) { return true; });
    ASSERT_FALSE(boxes.texts().empty());
    const std::string closing = boxes.last().text;
    const std::vector<std::string> notStored = onRoad(audiogram.notStored, Road::Xml);
    if (notStored.empty()) {
      EXPECT_NE(closing.find("completed successfuly."), std::string::npos) << closing;
    } else {
      EXPECT_NE(closing.find("completed, but not everything in it could be imported."), std::string::npos) << closing;
      // Each named after its client and the audiogram's date, a line each.
      std::vector<std::string> named;
      std::istringstream lines(closing);
      const std::string of = ", audiogram of " + modified + ": ";
      for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find(of); at != std::string::npos) named.push_back(line.substr(at + of.size()));
      EXPECT_EQ(named, notStored) << closing;
    }
    const auto test = static_cast<std::int32_t>(db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger());

    bool saved = false;
    const std::vector<std::string> opened = openTypeANoteAndSave(test, client, boxes, saved);
    ASSERT_TRUE(saved);
    const std::vector<std::string> notShown = onRoad(audiogram.notShown, Road::Xml);
    EXPECT_EQ(opened, notShown.empty() ? std::vector<std::string>{} : std::vector<std::string>{notShownText(notShown)});
    NoResponseMarks printed, held;
    printReceivedTest(test, client, "xml-received-" + std::to_string(day), printed, held);
    EXPECT_EQ(printed, held) << "the page does not print each no-response where the window holds it";

    auto back = std::make_unique<TAudioSession200>();
    clearAudioSession(*back);
    std::string comment;
    std::optional<LocalDateTime> date;
    ValuesNotCarried notCarried;
    ASSERT_TRUE(ReadAudiogramFromOrvalis(shellState().currentDatabasePath, test, *back, comment, date, &notCarried));
    std::vector<std::string> notSent = onRoad(audiogram.notSentBack, Road::Xml);
    notSent.push_back("General Notes: 'Imported from NOAH on 2024/05/06 seen again'");
    EXPECT_EQ(notCarried, notSent);
    EXPECT_EQ(changedValues(noahValues(*record), noahValues(*back)), onRoad(audiogram.changed, Road::Xml));
  }
}

}  // namespace
}  // namespace orvalis::testing
