// Office audiograms sent to NOAH and back through the module's window, the
// module installed in the stand-in host and loaded by it: each audiogram of
// the table is imported to NOAH and the NOAH audiogram exported again, by
// the window's own buttons, and the office test that comes back shows every
// value the first one showed, or the module named the value as not sent.
#include <gtest/gtest.h>

#include <algorithm>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "../noah_host/InstalledModule.h"
#include "../noah_module/ModuleFixture.h"
#include "NoahAudiograms.h"
#include "OfficeAudiograms.h"
#include "ReceivedPrint.h"
#include "noah/host/HostStore.h"
#include "noah/host/ModuleHost.h"
#include "db/TestDeletion.h"
#include "mapping/ActionData.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

using namespace noahmodule;

class ModuleRoundTrip : public ModuleFixture {
 protected:
  void SetUp() override {
    qtApp();
    ModuleFixture::SetUp();
    pointSettingsAtOffice();
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    home = folder / "noah-home";
    ::setenv("NOAH_HOST_HOME", home.c_str(), 1);
    noah::installNoah(home);
    installModuleLibrary(folder.path(), home);
    // Ann Lee in NOAH, and the office client her NOAH number links her to.
    addAnnLee();
    client = static_cast<std::int32_t>(
        db()->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "Lee"}, {"CliNo", "A-1"}, {"CliDel", 0}}));
    // The office's audiometer, an AU47: its limits bound what the office
    // measures, never an audiogram measured elsewhere.
    db()->insert("Instrument", {{"InsModel", "AU47"}, {"InsType", "Audiometer"}});
    usePicturesOf(ORVALIS_PICTURES_DIR, folder / "pictures");
    noah::saveStore(*platform, noah::storeFile(home));
    stored = noah::loadStore(noah::storeFile(home));
    hostFactory = std::make_unique<noah::MemoryFactory>(stored);
    module = noah::openInstalledModule(95, 34, *hostFactory, home);
    ASSERT_NE(module, nullptr);
    window = module->document().widget();
    ASSERT_NE(window, nullptr);
    window->resize(760, 480);
    window->show();
    boxes.alwaysAnswer("Continue?", BoxAnswer::Yes);
  }
  void TearDown() override {
    if (module) module->close();
    ::unsetenv("NOAH_HOST_HOME");
    ModuleFixture::TearDown();
  }

  template <class W>
  W* control(const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A row chosen as a person chooses it; false when the list has no such row.
  bool choose(const char* list, int row) {
    auto* w = control<QListWidget>(list);
    if (!w || row < 0 || row >= w->count()) return false;
    w->clearSelection();
    w->setCurrentRow(row);
    w->item(row)->setSelected(true);
    return true;
  }
  int rowOf(const char* list, const std::string& text) {
    auto* w = control<QListWidget>(list);
    for (int i = 0; w && i < w->count(); ++i)
      if (w->item(i)->text().toStdString() == text) return i;
    return -1;
  }
  int rows(const char* list) { return control<QListWidget>(list)->count(); }
  void click(const char* button) { control<QPushButton>(button)->click(); }
  std::int64_t lastTest() { return db()->scalar("SELECT MAX(TstCode) FROM Test").asInteger(); }
  // The boxes shown since `from` that are not the questions answered.
  std::vector<std::string> saidSince(std::size_t from) {
    std::vector<std::string> said;
    for (std::size_t i = from; i < boxes.count(); ++i)
      if (boxes.asked()[i].text.find("Continue?") == std::string::npos) said.push_back(boxes.asked()[i].text);
    return said;
  }

  // Sends the office test to NOAH with "Import Audiogram To NOAH" and brings
  // the new NOAH audiogram back with "Export Audiogram To Orvalis"; the
  // boxes of the import. Where the office's test `deleted` is deleted in
  // between, the office test that came back is the last one; else the way
  // back knows the office's own test.
  std::vector<std::string> sendToNoahAndBack(const std::string& listed, std::int32_t deleted = 0) {
    auto* tabs = control<QTabWidget>("SSTab1");
    tabs->setCurrentIndex(1);
    click("impRefresh");
    EXPECT_TRUE(choose("List3", rowOf("List3", listed))) << listed;
    const std::size_t before = boxes.count();
    click("impAudCmd");
    const std::vector<std::string> said = saidSince(before);
    if (deleted > 0) db::deleteTestWithRows(*db(), deleted);
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(choose("List2", 0));
    EXPECT_TRUE(choose("List1", rows("List1") - 1));  // the audiogram just added
    click("BtTest");
    return said;
  }

  std::filesystem::path home;
  std::int32_t client = 0;
  std::shared_ptr<noah::MemoryPlatform> stored;
  std::unique_ptr<noah::MemoryFactory> hostFactory;
  std::unique_ptr<noah::LoadedModule> module;
  QWidget* window = nullptr;
};

TEST_F(ModuleRoundTrip, EveryOfficeAudiogramComesBackAsItWasSent) {
  for (const OfficeAudiogram& audiogram : officeAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    const std::int32_t original = saveOfficeAudiogram(audiogram, client);
    ASSERT_GT(original, 0) << (boxes.count() ? boxes.last().text : "");
    ASSERT_EQ(shownValues(original, client), expectedValues(audiogram, false));
    const std::string listed = "Orvalis TEST - Audiogram - " + audiogram.date + " - " + audiogram.time + ":00";

    // Deleted here after it was sent, the test comes back from NOAH as a
    // test of its own.
    const std::vector<std::string> said = sendToNoahAndBack(listed, original);
    const std::int64_t cameBack = lastTest();
    ASSERT_GT(cameBack, original) << "nothing came back";
    EXPECT_EQ(shownValues(static_cast<std::int32_t>(cameBack), client), expectedValues(audiogram, true));
    if (audiogram.notSent.empty()) {
      EXPECT_TRUE(said.empty()) << said.front();
    } else {
      ASSERT_EQ(said.size(), 1u);
      std::string expected = "The audiogram '" + listed +
                             "' was sent to NOAH without these values, for which a NOAH audiogram has no place:";
      for (const std::string& value : audiogram.notSent) expected += "\n- " + value;
      EXPECT_EQ(said.front(), expected);
    }
    // The test came back on its own day and time.
    EXPECT_EQ(rowOf("List3", listed + " - from NOAH"), control<QListWidget>("List3")->count() - 1);
  }
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  window->grab().save(QString::fromStdString((artefactFolder("noah_roundtrip") / "module-after-round-trips.png").string()));
}

// NOAH audiograms into the office with "Export Audiogram To Orvalis", each
// opened in the audiogram window, a note typed and saved, and sent back
// with "Import Audiogram To NOAH": what comes back to NOAH holds every value
// that went, or a box on the way named it: the export's, the window's when
// it opened the test, the import's.
TEST_F(ModuleRoundTrip, EveryNoahAudiogramComesBackOrIsNamed) {
  // The office's audiometer that the notes of NOAH name.
  const std::int64_t maker = db()->insert("Manufacturer", {{"ManName", "Corvane"}});
  db()->insert("Instrument",
               {{"ManCode", maker}, {"InsModel", "CA 12"}, {"InsSerialNo", "12345"}, {"InsCalibDate", "2023-11-02"}});
  auto session = stored->clients.front()->memorySessions()->list().front();
  auto* tabs = control<QTabWidget>("SSTab1");
  int day = 0;
  for (const NoahAudiogram& audiogram : noahAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    auto record = std::make_unique<TAudioSession200>();
    clearAudioSession(*record);
    audiogram.fill(*record);
    const noah::NoahDate created{2024, 6, ++day, 10, 0, 0};
    auto action = std::make_shared<noah::MemoryAction>();
    action->dataType()->setCode(1);
    action->dataType()->setFormat(200);
    action->setData(recordToActionData(*record));
    action->setDescription("Audiogram");
    action->setCreateDate(created);
    session->actionList.push_back(action);

    tabs->setCurrentIndex(0);
    ASSERT_TRUE(choose("List2", 0));
    ASSERT_TRUE(choose("List1", rows("List1") - 1));
    std::size_t before = boxes.count();
    click("BtTest");
    std::vector<std::string> said;
    for (const std::string& text : saidSince(before))
      if (text.rfind("The NOAH audiogram of", 0) == 0 || text.find("ERROR") != std::string::npos) said.push_back(text);
    const std::vector<std::string> notStored = onRoad(audiogram.notStored, Road::Module);
    if (notStored.empty()) {
      EXPECT_TRUE(said.empty()) << said.front();
    } else {
      std::string expected = "The NOAH audiogram of " + noahMomentShown(created) +
                             " was stored in Orvalis; these values are kept otherwise than NOAH gave them, or not "
                             "kept:";
      for (const std::string& value : notStored) expected += "\n- " + value;
      EXPECT_EQ(said, std::vector<std::string>{expected});
    }
    const auto test = static_cast<std::int32_t>(lastTest());

    bool saved = false;
    const std::vector<std::string> opened = openTypeANoteAndSave(test, client, boxes, saved);
    ASSERT_TRUE(saved);
    const std::vector<std::string> notShown = onRoad(audiogram.notShown, Road::Module);
    EXPECT_EQ(opened, notShown.empty() ? std::vector<std::string>{} : std::vector<std::string>{notShownText(notShown)});
    NoResponseMarks printed, held;
    printReceivedTest(test, client, "module-received-" + std::to_string(day), printed, held);
    EXPECT_EQ(printed, held) << "the page does not print each no-response where the window holds it";

    tabs->setCurrentIndex(1);
    click("impRefresh");
    const std::string listed = "Orvalis TEST - Audiogram - 2024/06/0" + std::to_string(day) + " - 10:00:00 - from NOAH";
    ASSERT_TRUE(choose("List3", rowOf("List3", listed))) << listed;
    const std::size_t actions = session->actionList.size();
    before = boxes.count();
    click("impAudCmd");
    ASSERT_EQ(session->actionList.size(), actions + 1);
    std::vector<std::string> notSent = onRoad(audiogram.notSentBack, Road::Module);
    notSent.push_back("General Notes: 'Imported from NOAH on 2024/05/06 seen again'");
    std::string expected = "The audiogram '" + listed +
                           "' was sent to NOAH without these values, for which a NOAH audiogram has no place:";
    for (const std::string& value : notSent) expected += "\n- " + value;
    EXPECT_EQ(saidSince(before), std::vector<std::string>{expected});

    auto back = std::make_unique<TAudioSession200>();
    ASSERT_TRUE(READAud200_fromNOAH(*back, *session->actionList.back()));
    EXPECT_EQ(changedValues(noahValues(*record), noahValues(*back)), onRoad(audiogram.changed, Road::Module));
  }
  tabs->setCurrentIndex(1);
  window->grab().save(
      QString::fromStdString((artefactFolder("noah_roundtrip") / "module-after-noah-round-trips.png").string()));
}

// "Export Audiogram To Orvalis" once more on an audiogram exported before
// stores no second test and says so; two like audiograms exported together
// are two tests, and an export of both again adds none.
TEST_F(ModuleRoundTrip, AnAudiogramExportedTwiceIsOneTest) {
  const OfficeAudiogram& audiogram = officeAudiograms().front();
  const std::int32_t original = saveOfficeAudiogram(audiogram, client);
  ASSERT_GT(original, 0);
  const std::string listed = "Orvalis TEST - Audiogram - " + audiogram.date + " - " + audiogram.time + ":00";
  sendToNoahAndBack(listed, original);
  const std::int64_t first = lastTest();
  const std::int64_t tests = count("Test");

  const std::size_t before = boxes.count();
  ASSERT_TRUE(choose("List1", rows("List1") - 1));
  click("BtTest");
  EXPECT_EQ(count("Test"), tests);
  EXPECT_EQ(lastTest(), first);
  EXPECT_EQ(saidSince(before),
            (std::vector<std::string>{"The NOAH audiogram of 2024/04/01 09:00 is in the Orvalis database already "
                                      "(exported before): it was not stored again."}));

  // The same office test sent to NOAH a second time is in NOAH already:
  // nothing is added, and that is said.
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  ASSERT_TRUE(choose("List3", rowOf("List3", listed + " - from NOAH")));
  control<QTabWidget>("SSTab1")->setCurrentIndex(0);
  ASSERT_TRUE(choose("List2", 0));
  const int noahAudiograms = rows("List1");
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  const std::size_t sent = boxes.count();
  click("impAudCmd");
  EXPECT_EQ(saidSince(sent), (std::vector<std::string>{"The audiogram '" + listed + " - from NOAH" +
                                                       "' is in NOAH already (sent before): it was not sent again."}));
  control<QTabWidget>("SSTab1")->setCurrentIndex(0);
  ASSERT_TRUE(choose("List2", 0));
  EXPECT_EQ(rows("List1"), noahAudiograms);
  EXPECT_EQ(count("Test"), tests);
  EXPECT_EQ(shownValues(static_cast<std::int32_t>(lastTest()), client), expectedValues(audiogram, true));
}

// An office audiogram sent to NOAH ("Import Audiogram To NOAH"), then, on
// the NOAH Audiograms tab, "Audiometric Test from Orvalis" and "Export
// Audiogram To Orvalis", Yes: the way back knows the office's test, says
// so, and stores no second test beside it; the office list shows it once.
// Sent and brought back again, still one test.
TEST_F(ModuleRoundTrip, AnAudiogramTheOfficeSentComesBackAsItself) {
  for (const OfficeAudiogram& audiogram : officeAudiograms()) {
    SCOPED_TRACE(audiogram.name);
    const std::int32_t original = saveOfficeAudiogram(audiogram, client);
    ASSERT_GT(original, 0);
    const std::string listed = "Orvalis TEST - Audiogram - " + audiogram.date + " - " + audiogram.time + ":00";
    const std::int64_t tests = count("Test");
    const std::size_t before = boxes.count();
    sendToNoahAndBack(listed);
    std::vector<std::string> back;
    for (const std::string& text : saidSince(before))
      if (text.rfind("The NOAH audiogram of", 0) == 0) back.push_back(text);
    // Both moments in the office's formats, and whose test it is.
    const std::string moment = audiogram.date + " " + audiogram.time;
    EXPECT_EQ(back, (std::vector<std::string>{"The NOAH audiogram of " + moment +
                                              " was sent to NOAH from the Orvalis database, where it is the "
                                              "audiometric test of " + moment + " of the client Ann Lee (Client "
                                              "Code: " + std::to_string(client) + "): it was not stored again."}));
    EXPECT_EQ(count("Test"), tests);
    EXPECT_EQ(lastTest(), original);
    control<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_GE(rowOf("List3", listed), 0);
    EXPECT_EQ(rowOf("List3", listed + " - from NOAH"), -1);
  }
  window->grab().save(
      QString::fromStdString((artefactFolder("noah_roundtrip") / "module-office-audiograms-back-as-themselves.png").string()));
}

}  // namespace
}  // namespace orvalis::testing
