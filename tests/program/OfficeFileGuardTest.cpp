// Files that are not office databases, named as the office database: the
// program starts, says what the file is, and goes to the database manager;
// no command of the main menu opens a window on the file, and the file's
// bytes are what they were (no database header written into an empty file,
// no write-ahead journal switched on in another program's database).
#include <QAction>
#include <QMenuBar>
#include <QToolButton>
#include <fstream>
#include <iterator>

#include "ProgramFixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "db/OfficeDamage.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "jet/Transaction.h"
#include "office/ui/FrmDataEnter.h"
#include "support/BoxPicture.h"
#include "jet/Connection.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct OfficeFile {
  const char* name;
  // Writes the file at the path.
  void (*make)(const fs::path& file, const fs::path& office);
  // Words the start must say about it.
  const char* said;
};
void PrintTo(const OfficeFile& c, std::ostream* os) { *os << c.name; }

void anotherProgramsDatabase(const fs::path& file, const fs::path&) {
  auto db = jet::Connection::createFile(file.string());
  db->execute("PRAGMA journal_mode=DELETE");
  db->execute("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Item TEXT)");
  db->execute("INSERT INTO Orders (Item) VALUES ('tea')");
}
void emptyFile(const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary); }
void textFile(const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary) << std::string(3000, 'L'); }
// The office database cut short in its copying, as a full disk leaves it.
void truncatedOffice(const fs::path& file, const fs::path& office) {
  const std::string whole = bytesOf(office);
  std::ofstream(file, std::ios::binary) << whole.substr(0, whole.size() / 3);
}

class OfficeFileGuard : public ProgramTest, public ::testing::WithParamInterface<OfficeFile> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    layOutFolder();
    file_ = folder_.path() / "Chosen.mdb";
    // The office database was switched to this file in an earlier run.
    ASSERT_NO_FATAL_FAILURE(putSetting("DB Files", "Default", file_.string()));
    {
      // A checkpointed copy, so that a cut of it starts with a real header.
      auto office = openDefaultDatabase();
      office->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    GetParam().make(file_, defaultDatabase());
    before_ = bytesOf(file_);
  }
  void expectUnchanged(const std::string& after) {
    EXPECT_EQ(bytesOf(file_), before_) << "after " << after;
    for (const char* companion : {"-wal", "-shm", "-journal"})
      EXPECT_FALSE(fs::exists(file_.string() + companion)) << companion << " after " << after;
    EXPECT_FALSE(ui::windows().isLoaded(ui::kTestMenuWindow)) << after;
    EXPECT_FALSE(ui::windows().isLoaded(ui::kOfficeManagerWindow)) << after;
  }
  fs::path file_;
  std::string before_;
};

TEST_P(OfficeFileGuard, NeitherTheStartNorAnyMainMenuCommandChangesIt) {
  ASSERT_TRUE(ui::startProgram());
  auto* menu = dynamic_cast<ui::FormMain1*>(ui::windows().find(ui::kMainMenuWindow));
  ASSERT_NE(menu, nullptr);
  menu->Timer1_Timer();
  flushDeletes();
  std::string texts;
  for (const std::string& t : boxes_.texts()) texts += "[" + t + "] ";
  EXPECT_NE(texts.find(GetParam().said), std::string::npos) << texts;
  EXPECT_EQ(texts.find("The database name or path is invalid"), std::string::npos) << texts;
  EXPECT_TRUE(ui::windows().isLoaded(ui::Ujofrmdb::kWindowName)) << "the database manager is not open";
  expectUnchanged("the start");

  // Every command and menu item of the main menu, each window it opens
  // closed again; the exit and the web page are left out.
  ModalCloser closer;
  for (const char* key : {mainmenu_keys::kTest, mainmenu_keys::kOffice, mainmenu_keys::kCommunications,
                          mainmenu_keys::kPrint, mainmenu_keys::kNoahModule, mainmenu_keys::kAbout}) {
    QString command = key;
    mainMenu()->runMainMenuCommand(command);
    flushDeletes();
    expectUnchanged(key);
  }
  // A command that goes to another window closes the main menu: each item
  // is found again on the menu as it then is.
  QStringList items;
  for (QAction* item : mainMenu()->menuBar()->findChildren<QAction*>())
    if (!item->objectName().isEmpty() && !item->menu()) items << item->objectName();
  for (const QString& name : items) {
    if (name == "mainExit" || name == "mainInternet") continue;
    QAction* item = ui::findControl<QAction>(mainMenu(), name.toUtf8().constData());
    ASSERT_NE(item, nullptr) << name.toStdString();
    item->trigger();
    flushDeletes();
    expectUnchanged(name.toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, OfficeFileGuard,
    ::testing::Values(OfficeFile{"AnotherProgramsDatabase", &anotherProgramsDatabase,
                                 "is not an Orvalis office database (it has no Client and Test tables). It was not "
                                 "changed."},
                      OfficeFile{"EmptyFile", &emptyFile, "is not an Orvalis office database"},
                      OfficeFile{"TextFile", &textFile, "It is not a database, or the file is damaged"},
                      OfficeFile{"TruncatedOfficeDatabase", &truncatedOffice, "It is not a database, or the file is damaged"}),
    [](const ::testing::TestParamInfo<OfficeFile>& info) { return std::string(info.param.name); });

// An office file with 64 bytes of junk in a page of a Client index, as a
// torn write or a failing disk leaves one: the start says it is damaged
// and what to do, and answered as the box offers by default, nothing is
// written to it: a client typed and saved in the Office Manager is
// refused, and the file is as it was.
TEST_F(ProgramTest, ADamagedOfficeIsSaidAtTheStartAndNothingIsWrittenToIt) {
  layOutFolder();
  {
    auto office = openDefaultDatabase();
    jet::Transaction t(*office);
    for (int i = 0; i < 4000; ++i)
      office->insert("Client", {{"CliName", "Name " + std::to_string(i)}, {"CliLastName", "Last " + std::to_string(i % 97)}});
    t.commit();
    const std::int64_t page = office->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Client_CliLastName'").asInteger();
    const std::int64_t pageSize = office->scalar("PRAGMA page_size").asInteger();
    office->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    office.reset();
    std::fstream file(defaultDatabase(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize + 16);
    file.write(std::string(64, 'Z').data(), 64);
  }
  const std::string before = bytesOf(defaultDatabase());

  ASSERT_NE(startAtTheMainMenu(), nullptr);
  ASSERT_FALSE(boxes_.asked().empty());
  const auto& said = boxes_.asked().front();
  EXPECT_EQ(said.title, db::kDamagedOfficeTitle);
  EXPECT_EQ(said.text.rfind("The office database '" + defaultDatabase() + "' is damaged: ", 0), 0u) << said.text;
  EXPECT_NE(said.text.find("the last backup"), std::string::npos) << said.text;
  EXPECT_EQ(bytesOf(defaultDatabase()), before) << "the start";
  saveBoxPicture(said, artefactFolder("program") / "damaged-office-at-the-start.png");

  mainMenu()->runMainMenuCommand(mainmenu_keys::kOffice);
  flushDeletes();
  ui::findControl<QPushButton>(ui::windows().find("OfficeMenuFrm"), "BtTest")->click();
  flushDeletes();
  auto* office = dynamic_cast<ui::FrmDataEnter*>(ui::windows().find(ui::kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  ui::findControl<QAction>(office, "mnuNew")->trigger();
  QTest::keyClicks(ui::findControl<QLineEdit>(office, "CName"), "Nora");
  QTest::keyClicks(ui::findControl<QLineEdit>(office, "LastName"), "Vale");
  boxes_.clear();
  ui::findControl<QAction>(office, "mnuSave")->trigger();
  ASSERT_FALSE(boxes_.asked().empty()) << "the save said nothing";
  EXPECT_EQ(boxes_.texts().back().rfind("ClientSave_Error: ", 0), 0u) << boxes_.texts().back();
  saveBoxPicture(boxes_.asked().back(), artefactFolder("program") / "damaged-office-save-refused.png");
  flushDeletes();
  EXPECT_EQ(bytesOf(defaultDatabase()), before) << "the save";
}

}  // namespace
}  // namespace orvalis::testing
