// The office database file: a new database from the template, the backup
// copy, the current path's fallback, and that every file made here is an
// ordinary SQLite database.
#include <gtest/gtest.h>

#include <regex>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include <sqlite3.h>

#include "OfficeDbFixture.h"
#include "db/OfficeDamage.h"
#include "db/UpgradeSteps.h"
#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "support/BoundByFilePermissions.h"
#include "support/DamagedOffice.h"
#include "shell/IniSettings.h"

namespace fs = std::filesystem;

namespace orvalis::testing {
namespace {

using jet::Connection;

class OfficeFileTest : public OfficeDbFixture {
 protected:
  // Puts one row in every table a new database is emptied of.
  void fillEmptiedTables(Connection& db) {
    jet::Transaction t(db);
    for (const auto& table : db::tablesEmptiedByCreateDB()) db.execute("INSERT INTO " + jet::quoteName(table) + " DEFAULT VALUES");
    db.insert("ServiceTypes", {{"SerTypeCode", 7}, {"SerTypeName", "Own kind"}});
    t.commit();
  }
  std::int64_t count(Connection& db, const std::string& table) {
    return db.scalar("SELECT count(*) FROM " + jet::quoteName(table)).asInteger();
  }
};

TEST_F(OfficeFileTest, CreateDBEmptiesTheDataTablesAndKeepsTheCodeRows) {
  { fillEmptiedTables(*Connection::openFile(shellState().templateDatabasePath)); }
  const std::string path = (folder / "Clinic.mdb").string();
  ASSERT_TRUE(db::CreateDB(path)) << messageTexts();
  auto db = Connection::openFile(path);
  for (const auto& table : db::tablesEmptiedByCreateDB()) EXPECT_EQ(count(*db, table), 0) << table;
  EXPECT_EQ(count(*db, "Test Type"), 19);
  EXPECT_EQ(count(*db, "CurveType"), 128);
  EXPECT_EQ(count(*db, "DSLDataType"), 54);
  EXPECT_EQ(count(*db, "ServiceTypes"), 7);
  // Keys start again from 1 in the emptied tables.
  EXPECT_EQ(db->insert("Client", {{"CliName", "First"}}), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "The new Orvalis database file: '" + path + "' has been created succesfully. in the format of: '" +
                                  shellState().templateDatabasePath + "'. ");
  // The new file is not the current database.
  EXPECT_NE(shellState().currentDatabasePath, path);
}

TEST_F(OfficeFileTest, CreateDBOnAnExistingFileChangesNothing) {
  const std::string path = shellState().currentDatabasePath;
  current()->insert("Client", {{"CliName", "Kept"}});
  const std::string before = schemaAndCounts(*current());
  EXPECT_FALSE(db::CreateDB(path));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "There is already a database named: " + path + ". Please change the new database name and try again. ");
  EXPECT_EQ(schemaAndCounts(*current()), before);
}

TEST_F(OfficeFileTest, CreateDBFailuresSayWhatWentWrong) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::string target;
    std::string message;
    bool fileStays;
  };
  const std::string templ = shellState().templateDatabasePath;
  const std::vector<Case> cases = {
      {"missing template", [&] { fs::rename(templ, templ + ".away"); }, "a.mdb",
       "Sorry! Cannot find source file: '" + templ + "'.", false},
      {"template no database", [&] { writeFile(templ, std::string(3000, 'z')); }, "b.mdb",
       "Sorry! The source database: '" + templ + "' might be corrupt or invalid!", false},
      {"template lacks a table",
       [&] { Connection::openFile(templ)->execute("DROP TABLE HitPm3"); }, "c.mdb",
       "Sorry! Not sufficient table files in the source database:'" + templ + "'. It is corrupted or invalid.", true},
      {"folder missing", [] {}, "nofolder/d.mdb", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(templ);
    std::string error;
    ASSERT_TRUE(db::layOutOfficeDatabase(folder.path(), error)) << error;
    if (fs::exists(templ + ".away")) fs::remove(templ + ".away");
    { fillEmptiedTables(*Connection::openFile(templ)); }
    c.prepare();
    messages.clear();
    const std::string target = (folder / c.target).string();
    EXPECT_FALSE(db::CreateDB(target));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Creating New Database. ");
    EXPECT_EQ(messages[0].icon, db::DatabaseMessage::Icon::Exclamation);
    const std::string expected = c.message.empty() ? "Sorry! Path or filename for the new database: '" + target + "' is invalid." : c.message;
    EXPECT_EQ(messages[0].text.substr(0, messages[0].text.find('\n')), expected);
    EXPECT_NE(messages[0].text.find("\nCreateDB_Error: "), std::string::npos);
    EXPECT_EQ(fs::exists(target), c.fileStays);
    if (c.fileStays) {
      // The deletes were not committed: the copy still holds the template's rows.
      EXPECT_EQ(count(*Connection::openFile(target), "Client"), 1);
    }
  }
}

TEST_F(OfficeFileTest, BackupCopiesTheCurrentDatabaseAndReplacesTheLastCopy) {
  fs::remove_all(folder / "BackUps");
  auto db = current();
  db->execute("PRAGMA wal_autocheckpoint=0");  // the rows stay in the write-ahead log
  db->insert("Client", {{"CliName", "One"}});
  ASSERT_TRUE(db::SaveToBackUpDatabase()) << messageTexts();
  const std::string backup = db::backupDatabasePath();
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(count(*Connection::openFile(backup, jet::OpenMode::ReadOnly), "Client"), 1);

  db->insert("Client", {{"CliName", "Two"}});
  ASSERT_TRUE(db::SaveToBackUpDatabase()) << messageTexts();
  EXPECT_EQ(count(*Connection::openFile(backup, jet::OpenMode::ReadOnly), "Client"), 2);
  EXPECT_TRUE(messages.empty()) << messageTexts();
  // Nothing but the copy is left in the folder.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder / "BackUps"))
    if (entry.path().filename().string().find(db::kBackupDatabaseName) == 0 &&
        entry.path().filename() != db::kBackupDatabaseName && entry.path().extension() != ".mdb-wal" &&
        entry.path().extension() != ".mdb-shm")
      ++files;
  EXPECT_EQ(files, 0u);
}

TEST_F(OfficeFileTest, TheBackupKeepsThePermissionsOfTheDatabase) {
  const std::string database = shellState().currentDatabasePath;
  for (const auto mode : {fs::perms(0640), fs::perms(0664)}) {
    fs::permissions(database, mode, fs::perm_options::replace);
    ASSERT_TRUE(db::SaveToBackUpDatabase()) << messageTexts();
    EXPECT_EQ(fs::status(db::backupDatabasePath()).permissions() & fs::perms::mask, mode);
  }
}

TEST_F(OfficeFileTest, AFailedBackupKeepsThePreviousCopy) {
  current()->insert("Client", {{"CliName", "Safe"}});
  ASSERT_TRUE(db::SaveToBackUpDatabase());
  const std::string backup = db::backupDatabasePath();
  const std::string saved = readFile(backup);

  const std::vector<std::string> badSources = {(folder / "gone.mdb").string(), (folder / "garbage.mdb").string()};
  writeFile(badSources[1], std::string(5000, 'g'));
  for (const auto& source : badSources) {
    SCOPED_TRACE(source);
    messages.clear();
    shellState().currentDatabasePath = source;
    EXPECT_FALSE(db::SaveToBackUpDatabase());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("CreateRep_ERROR: ", 0), 0u);
    // The cause, then its number set apart from it.
    EXPECT_TRUE(std::regex_search(messages[0].text, std::regex("[^ 0-9]\\. [0-9]+$"))) << messages[0].text;
    EXPECT_EQ(readFile(backup), saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "BackUps")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{db::kBackupDatabaseName});
  }
}

TEST_F(OfficeFileTest, FilesAreOrdinarySqliteDatabasesThatPassTheIntegrityCheck) {
  current()->insert("Client", {{"CliName", "Checked"}});
  ASSERT_TRUE(db::SaveToBackUpDatabase());
  ASSERT_TRUE(db::CreateDB((folder / "New.mdb").string()));
  for (const fs::path& file : {folder / "Templates" / db::kTemplateDatabaseName, folder / db::kDefaultDatabaseName,
                              folder / "BackUps" / db::kBackupDatabaseName, folder / "New.mdb"}) {
    const std::string command = "sqlite3 -readonly '" + file.string() + "' 'PRAGMA integrity_check;' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    std::string output;
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << file;
    EXPECT_EQ(output, "ok\n") << file;
  }
}

// An office file with a damaged page (64 bytes of junk in a page of a
// Client index, as a torn write or a failing disk leaves one) is said when
// it opens, with what to do; until the person chooses to work on it as it
// is, nothing is written to it: no upgrade, no save, and no backup over
// the last good one.
TEST_F(OfficeFileTest, ADamagedOfficeIsSaidWhenItOpensAndNothingIsWrittenUntilThePersonChooses) {
  const std::string path = shellState().currentDatabasePath;
  const IndexPage index = fillClientsOf(*current());
  ASSERT_TRUE(db::SaveToBackUpDatabase()) << messageTexts();
  const std::string backup = readFile(db::backupDatabasePath());
  damagePage(path, index);
  const std::string damaged = readFile(path);

  messages.clear();
  const db::UpgradeResult result = db::upgradeDatabaseAt(path);  // answered No, the box's default
  EXPECT_TRUE(result.damaged);
  EXPECT_TRUE(result.readOnly);
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].title, db::kDamagedOfficeTitle);
  EXPECT_EQ(messages[0].text.rfind("The office database '" + path + "' is damaged: ", 0), 0u) << messages[0].text;
  EXPECT_NE(messages[0].text.find(db::backupDatabasePath()), std::string::npos);
  EXPECT_NE(messages[0].text.find("Do you want to work on the damaged database all the same?"), std::string::npos);

  EXPECT_TRUE(current()->isReadOnly());
  try {
    current()->insert("Client", {{"CliName", "New"}, {"CliLastName", "Client"}});
    ADD_FAILURE() << "written to a damaged office";
  } catch (const jet::DbError& e) {
    // The save's box says why, not that the file is write-protected.
    EXPECT_NE(e.description().find("found damaged when it was opened"), std::string::npos) << e.description();
  }
  messages.clear();
  EXPECT_FALSE(db::SaveToBackUpDatabase());
  EXPECT_EQ(messages.at(0).text.rfind("SaveToBackUpDatabase_Error: The office database '" + path + "' is damaged", 0), 0u);
  EXPECT_EQ(readFile(db::backupDatabasePath()), backup);
  EXPECT_EQ(readFile(path), damaged);

  // The person chooses to work on it as it is: then it is written to.
  struct Yes : MessageBoxResponder {
    BoxAnswer respond(const MessageBoxRequest&) override { return BoxAnswer::Yes; }
  } yes;
  {
    MessageBoxResponderOverride answered(&yes);
    EXPECT_FALSE(db::upgradeDatabaseAt(path).readOnly);
  }
  EXPECT_FALSE(current()->isReadOnly());
  EXPECT_NO_THROW(current()->insert("Client", {{"CliName", "New"}, {"CliLastName", "Client"}}));
  EXPECT_FALSE(db::SaveToBackUpDatabase()) << "the backup is never made from a damaged office";
  EXPECT_EQ(readFile(db::backupDatabasePath()), backup);
}

// An office left by a crash, its committed work still in its log, with a
// damaged page: answered No, nothing moves the log into the file, not even
// the last connection closing; and one that is also write-protected is
// said all the same, with nothing to ask.
TEST_F(OfficeFileTest, ADamagedOfficeAnsweredNoOrWriteProtectedStaysAsItLies) {
  const std::string path = shellState().currentDatabasePath;
  const std::string crashed = (folder / "Crashed.mdb").string();
  IndexPage index;
  {
    auto db = current();
    index = fillClientsOf(*db);
    db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    db->execute("PRAGMA wal_autocheckpoint = 0");
    db->insert("Manufacturer", {{"ManName", "Committed after the last checkpoint"}});
    fs::copy_file(path, crashed);
    fs::copy_file(path + "-wal", crashed + "-wal");
  }
  damagePage(crashed, index);
  const std::string before = readFile(crashed), logBefore = readFile(crashed + "-wal");

  messages.clear();
  {
    const db::UpgradeResult result = db::upgradeDatabaseAt(crashed);  // answered No, the box's default
    EXPECT_TRUE(result.damaged);
    EXPECT_TRUE(result.readOnly);
    ASSERT_EQ(messages.size(), 1u) << messageTexts();
    EXPECT_NE(messages[0].text.find("'-wal'"), std::string::npos) << messages[0].text;
    auto db = jet::ConnectionRegistry::shared(crashed);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Manufacturer WHERE ManName LIKE 'Committed%'").asInteger(), 1);
  }
  EXPECT_TRUE(readFile(crashed) == before) << "the damaged file was written";
  ASSERT_TRUE(fs::exists(crashed + "-wal"));
  EXPECT_TRUE(readFile(crashed + "-wal") == logBefore);

  // Write-protected: said, never asked, and read as it lies.
  const std::string guarded = (folder / "Guarded.mdb").string();
  fs::copy_file(crashed, guarded);
  fs::remove(crashed + "-wal");
  ::chmod(guarded.c_str(), 0444);
  messages.clear();
  boundByFilePermissions([&] {
    const db::UpgradeResult result = db::upgradeDatabaseAt(guarded);
    EXPECT_TRUE(result.damaged);
    EXPECT_TRUE(result.readOnly);
  });
  ASSERT_EQ(messages.size(), 1u) << messageTexts();
  EXPECT_EQ(messages[0].title, db::kDamagedOfficeTitle);
  EXPECT_EQ(messages[0].text.rfind("The office database '" + guarded + "' is damaged: ", 0), 0u) << messages[0].text;
  EXPECT_NE(messages[0].text.find("write-protected"), std::string::npos) << messages[0].text;
}

// Only a failed integrity check is damage. An office another workstation
// holds while it saves is busy: its check says so, the opening says it as
// busy with "try again", checks it again when the person tries again, and
// opens it as any other office once the check has answered.
TEST_F(OfficeFileTest, ABusyOfficeIsSaidBusyAndCheckedAgainNeverDamaged) {
  const int wait = jet::ConnectionRegistry::busyTimeoutMs();
  jet::ConnectionRegistry::setBusyTimeoutMs(100);
  const fs::path templ = folder / "Templates" / db::kTemplateDatabaseName;
  const std::string whole = (folder / "Whole.mdb").string(), busy = (folder / "Busy.mdb").string(),
                    damaged = (folder / "Damaged.mdb").string();
  for (const std::string& path : {whole, busy, damaged}) fs::copy_file(templ, path);
  {
    auto db = Connection::openFile(damaged);
    const IndexPage index = fillClientsOf(*db);
    db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    db.reset();
    damagePage(damaged, index);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(busy.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  struct Case {
    std::string path;
    db::OfficeCheck::Finding finding;
    const char* words;
  };
  const Case cases[] = {{whole, db::OfficeCheck::Finding::Whole, ""},
                        {busy, db::OfficeCheck::Finding::Busy, "database is locked"},
                        {damaged, db::OfficeCheck::Finding::Damaged, nullptr}};
  for (const Case& c : cases) {
    const db::OfficeCheck check = db::officeCheckOf(c.path);
    EXPECT_EQ(check.finding, c.finding) << c.path << ": " << check.words;
    if (c.words) EXPECT_EQ(check.words, c.words) << c.path;
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Busy when the opening checks it: said as busy, once; tried again after
  // the other save, it opens as a whole office, written to as any.
  messages.clear();
  ASSERT_TRUE(db::beginOpeningOffice(busy).officeDatabase) << messageTexts();
  db::officeCheckOf(busy);  // the check begun with the opening, answered before the other save began
  ASSERT_EQ(sqlite3_open(busy.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM Client;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  struct RetryOnceFree : MessageBoxResponder {
    explicit RetryOnceFree(sqlite3* holding) : other(holding) {}
    sqlite3* other;
    std::vector<MessageBoxRequest> asked;
    MessageBoxResponderOverride override_{this};
    BoxAnswer respond(const MessageBoxRequest& r) override {
      asked.push_back(r);
      // The other workstation's save ends while the box is up.
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
      return BoxAnswer::Retry;
    }
  } person{other};
  const std::optional<db::UpgradeResult> opened = db::finishOpeningOffice(busy);
  ASSERT_TRUE(opened.has_value());
  EXPECT_FALSE(opened->damaged);
  EXPECT_FALSE(opened->readOnly);
  ASSERT_EQ(person.asked.size(), 1u);
  EXPECT_EQ(person.asked[0].title, db::kBusyOfficeTitle);
  EXPECT_EQ(person.asked[0].style.buttons, BoxButtons::RetryCancel);
  EXPECT_EQ(person.asked[0].text.rfind("The office database '" + busy + "' is busy: ", 0), 0u) << person.asked[0].text;
  EXPECT_NE(person.asked[0].text.find("try again"), std::string::npos);
  EXPECT_FALSE(db::isKnownDamagedOffice(busy));
  EXPECT_NO_THROW(jet::ConnectionRegistry::shared(busy)->insert("Manufacturer", {{"ManName", "After the save"}}));
  jet::ConnectionRegistry::setBusyTimeoutMs(wait);
}

TEST_F(OfficeFileTest, TheCurrentPathFallsBackToTheDefaultDatabase) {
  const std::string ini = shellState().settingsFilePath;
  const std::string fallback = (folder / db::kDefaultDatabaseName).string();
  // A path that exists is taken as it is.
  WriteIniValue(ini, "DB Files", "Default", fallback);
  EXPECT_TRUE(db::loadCurrentDatabasePath());
  EXPECT_TRUE(messages.empty());

  // A missing file falls back to the default database, which is written back.
  const std::string missing = (folder / "Moved.mdb").string();
  WriteIniValue(ini, "DB Files", "Default", missing);
  EXPECT_TRUE(db::loadCurrentDatabasePath());
  EXPECT_EQ(shellState().currentDatabasePath, fallback);
  EXPECT_EQ(ReadIniValue(ini, "DB Files", "Default"), fallback);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Database file: " + missing + " can not be found. " +
                                  " The database will be changed to Orvalis default database: " + fallback);

  // Neither file: one warning, the path stays.
  messages.clear();
  fs::remove(fallback);
  WriteIniValue(ini, "DB Files", "Default", missing);
  EXPECT_FALSE(db::loadCurrentDatabasePath());
  EXPECT_EQ(shellState().currentDatabasePath, missing);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Warning!");
  EXPECT_EQ(messages[0].text.rfind("Database file: " + missing + ".  can not be found. Default database: ", 0), 0u);
  EXPECT_FALSE(fs::exists(fallback));
}

TEST_F(OfficeFileTest, TextTooLongForItsColumnIsRefusedAndNothingIsWritten) {
  auto db = current();
  try {
    db->insert("Client", {{"CliName", std::string(51, 'n')}});
    FAIL() << "a 51-character first name was accepted";
  } catch (const jet::DbError& e) {
    EXPECT_EQ(e.kind(), jet::ErrorKind::TextTooLong);
  }
  EXPECT_EQ(count(*db, "Client"), 0);
  EXPECT_GT(db->insert("Client", {{"CliName", std::string(50, 'n')}}), 0);
}

}  // namespace
}  // namespace orvalis::testing
