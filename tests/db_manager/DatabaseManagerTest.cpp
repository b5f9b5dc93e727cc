// The database manager's operations on real office database files in a
// temporary program folder: switching, creating, importing, undoing and
// backing up, with the boxes the operator sees and the settings written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include "ManagerFixture.h"
#include "db/DatabaseState.h"
#include "db/manager/DatabaseManager.h"
#include "support/BoundByFilePermissions.h"

namespace orvalis::testing {
namespace {

using db::DatabaseManager;
using db::ManagerOption;
namespace fs = std::filesystem;

// Runs the manager's operations without its window, against real files in a temporary folder. Most
// tests get a loaded manager from makeManager(), press an option with chooseOption, call run()
// with a folder and a file name, then check the outcome, the recorded boxes, the shell's current
// path and the settings file. The hooks feed answers in through nameAnswer and bring calls out
// through askedPrompt and shownImports. The current path and the import source live in state
// reached through shellState() and db::databaseState(), outside the manager, so a test sets or
// clears them itself where a leftover value could mislead it.
class DatabaseManagerTest : public ManagerFixture {
 protected:
  // A manager whose new-name question answers `nameAnswer` and whose import
  // windows are recorded rather than shown.
  DatabaseManager makeManager() {
    // Both hooks capture the fixture, not the manager, so they stay valid when the manager is
    // returned by value. nameAnswer is read only when the question is asked, which lets a test set
    // it after makeManager().
    db::ManagerWindowHooks hooks;
    hooks.askNewDatabaseName = [this](const std::string& prompt, const std::string& title,
                                      const std::string& defaultName) {
      // The three arguments are joined with "|" so that one comparison checks the prompt, the
      // title and the default name together.
      askedPrompt = prompt + "|" + title + "|" + defaultName;
      return nameAnswer;
    };
    hooks.showImportWindow = [this](const std::string& name) { shownImports.push_back(name); };
    DatabaseManager manager(hooks);
    // The path current at this moment is the one undo() later goes back to, so a test that needs
    // another starting file must set shellState().currentDatabasePath before calling
    // makeManager().
    manager.load();
    return manager;
  }

  // A second office database in the program folder, made as the manager makes one.
  std::string makeDatabase(const std::string& name) {
    const std::string p = path(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. A
    // failed creation is reported here, but the path is still returned.
    EXPECT_TRUE(db::CreateDB(p));
    // Drops whatever boxes the creation showed, so a test's box count starts from zero.
    boxes.clear();
    return p;
  }

  // nullopt stands for a cancelled question and "" for an answer left blank. It starts as nullopt,
  // so a test that sets nothing cancels.
  std::optional<std::string> nameAnswer;
  std::string askedPrompt;
  std::vector<std::string> shownImports;
};

TEST_F(DatabaseManagerTest, CreateThenOpenNewDatabaseUpgradesItAndNamesItInTheSettings) {
  DatabaseManager manager = makeManager();
  manager.chooseOption(ManagerOption::Create);
  nameAnswer = "Clinic";
  // Create takes its name from the question, not from the file list, so the selected file is empty
  // here. The answer "Clinic" gains its extension and becomes Clinic.mdb.
  auto created = manager.run(folderText(), "");
  ASSERT_TRUE(created.databaseCreated);
  EXPECT_EQ(askedPrompt, "Enter a name for the New Database file|DatabaseName|Orvalis0.mdb");
  const std::string clinic = path("Clinic.mdb");
  EXPECT_EQ(created.createdPath, clinic);
  ASSERT_TRUE(fs::exists(clinic));
  // Creating does not switch: the settings still name the database in use.
  EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));

  // An older file lacks a table the upgrade makes: opening it adds the table.
  {
    // The braces drop this handle before the manager opens the same file.
    auto file = jet::Connection::openFile(clinic);
    file->execute("DROP TABLE ServiceTypes");
  }
  boxes.clear();
  manager.chooseOption(ManagerOption::Open);
  auto opened = manager.run(folderText(), "Clinic.mdb");
  EXPECT_TRUE(opened.databaseChanged);
  EXPECT_EQ(shellState().currentDatabasePath, clinic);
  EXPECT_EQ(settingsDefault(), clinic);
  EXPECT_EQ(manager.statusText(), "Current Database: " + clinic);
  ASSERT_EQ(boxes.count(), 1u) << boxes.last().text;
  EXPECT_EQ(boxes.last().text, "The current database has been changed to '" + clinic + "'.");
  EXPECT_EQ(boxes.last().title, "Database Change");
  EXPECT_EQ(boxes.last().style.icon, BoxIcon::Exclamation);
  // Opened read-only so that this check cannot itself add the table. Finding it again after the
  // DROP shows that run() did the upgrade.
  EXPECT_TRUE(jet::Connection::openFile(clinic, jet::OpenMode::ReadOnly)->tableExists("ServiceTypes"));

  // A second Run on the same file upgrades and tells again; going back to
  // the file the window opened with does neither, but still writes the path.
  boxes.clear();
  manager.run(folderText(), "Clinic.mdb");
  EXPECT_EQ(boxes.count(), 1u);
  boxes.clear();
  auto back = manager.run(folderText(), "Orvalis0.mdb");
  // False although the current path does move, from Clinic.mdb back to Orvalis0.mdb: the flag
  // compares with the file in use at opening, not with the previous run. A caller must not read
  // false as "the path is as it was before this call".
  EXPECT_FALSE(back.databaseChanged);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
  EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
}

TEST_F(DatabaseManagerTest, OpenWithNoFileSelectedChangesNothingButWritesThePath) {
  DatabaseManager manager = makeManager();
  // The fixture has already written the current path here. Without a different value in its place,
  // the check below would pass even if run() wrote nothing.
  WriteIniValue(shellState().settingsFilePath, "DB Files", "Default", "stale");
  manager.run(folderText(), "");
  EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
  EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DatabaseManagerTest, FileThatIsNoOfficeDatabaseIsRefusedAndLeftAsItWas) {
  writeFile(folder / "Notes.mdb", "plain text, not a database\n");
  writeFile(folder / "Empty.mdb", "");
  {
    // A sound database, but without the office tables, so it can only be refused for its contents.
    // The braces release it before its bytes are read for the later comparison.
    auto other = jet::Connection::createFile(path("Other.mdb"));
    other->execute("CREATE TABLE Things (Id INTEGER PRIMARY KEY)");
  }
  const std::string otherBytes = readFile(folder / "Other.mdb");
  // Four ways to be no office database: plain text, a database with other tables, a file that does
  // not exist, and a file of no bytes. Each gets a fresh manager and must give the same single
  // box, with the current path and the setting left alone.
  for (const std::string name : {"Notes.mdb", "Other.mdb", "Gone.mdb", "Empty.mdb"}) {
    SCOPED_TRACE(name);
    DatabaseManager manager = makeManager();
    boxes.clear();
    auto outcome = manager.run(folderText(), name);
    EXPECT_FALSE(outcome.databaseChanged);
    EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
    EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(boxes.last().text.find("'" + path(name) + "' is not an Orvalis office database"), std::string::npos)
        << boxes.last().text;
    EXPECT_NE(boxes.last().text.find("The current database is still '" + path("Orvalis0.mdb") + "'."),
              std::string::npos);
  }
  EXPECT_EQ(readFile(folder / "Notes.mdb"), "plain text, not a database\n");
  EXPECT_EQ(readFile(folder / "Other.mdb"), otherBytes);
  // Looking at a missing file must not bring it into being, as an open that creates files would.
  EXPECT_FALSE(fs::exists(folder / "Gone.mdb"));
  // SQLite takes an empty file for a blank database, so opening it for writing could fill it or
  // leave -wal and -shm files beside it. The size of 0 and the absence of both show that the
  // refusal came without such traces.
  EXPECT_EQ(fs::file_size(folder / "Empty.mdb"), 0u);
  EXPECT_FALSE(fs::exists(path("Empty.mdb-wal")));
  EXPECT_FALSE(fs::exists(path("Empty.mdb-shm")));
}

// The file in use is no office database (the start refused it): RUN on it,
// or with no file chosen, says why and what to do, and changes nothing.
TEST_F(DatabaseManagerTest, RunOnARefusedCurrentFileSaysWhyAndWhatToDo) {
  writeFile(folder / "Notes.mdb", "plain text, not a database\n");
  // Set before makeManager(), so the manager already finds the refused file in use when it loads.
  shellState().currentDatabasePath = path("Notes.mdb");
  // With "" the run falls back on the current file, so both choices end at Notes.mdb and must give
  // the same explanation.
  for (const std::string chosen : {"Notes.mdb", ""}) {
    SCOPED_TRACE("chosen: '" + chosen + "'");
    DatabaseManager manager = makeManager();
    boxes.clear();
    EXPECT_FALSE(manager.run(folderText(), chosen).databaseChanged);
    ASSERT_EQ(boxes.count(), 1u);
    const std::string& text = boxes.last().text;
    EXPECT_NE(text.find("The current database file '" + path("Notes.mdb") + "' is not an Orvalis office database"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("'Create Orvalis Database'"), std::string::npos) << text;
    EXPECT_EQ(shellState().currentDatabasePath, path("Notes.mdb"));
  }
  EXPECT_EQ(readFile(folder / "Notes.mdb"), "plain text, not a database\n");
}

TEST_F(DatabaseManagerTest, CreateNamesTheFileAndRefusesTheCurrentOne) {
  struct Case {
    std::optional<std::string> answer;
    std::string expectedFile;  // "" when nothing may be created
    std::string message;       // part of the one box expected, "" for none
  };
  // The order of the rows matters, since files made by one row stay for the next. Row one turns
  // "Clinic" into Clinic.mdb, which is why "Clinic.mdb" in the last row is already taken.
  // "Second.MDB" keeps its own extension, and "orvalis0.MDB" counts as the current Orvalis0.mdb
  // because this check ignores letter case.
  const std::vector<Case> cases = {
      {"Clinic", "Clinic.mdb", "has been created succesfully"},
      {"Second.MDB", "Second.MDB", "has been created succesfully"},
      {"", "", ""},
      {std::nullopt, "", ""},
      {"orvalis0.MDB", "", "Database cannot copy to itself. Please select a different database name to create."},
      {"Clinic.mdb", "", "There is already a database named: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancel)"));
    DatabaseManager manager = makeManager();
    manager.chooseOption(ManagerOption::Create);
    // The pattern matches in any letter case, so Second.MDB is counted too. Comparing the whole
    // lists also catches a stray file under an unexpected name.
    const auto before = db::listFilesMatching(folderText(), "*.mdb");
    boxes.clear();
    nameAnswer = c.answer;
    auto outcome = manager.run(folderText(), "");
    const auto after = db::listFilesMatching(folderText(), "*.mdb");
    if (c.expectedFile.empty()) {
      EXPECT_FALSE(outcome.databaseCreated);
      EXPECT_EQ(after, before);
    } else {
      EXPECT_TRUE(outcome.databaseCreated);
      EXPECT_EQ(after.size(), before.size() + 1);
      EXPECT_TRUE(fs::exists(folder / c.expectedFile));
      // Guards against a doubled extension: "Second.MDB" must not also appear as Second.MDB.mdb.
      EXPECT_FALSE(fs::exists(folder / (c.expectedFile + ".mdb")));
    }
    if (c.message.empty()) {
      EXPECT_EQ(boxes.count(), 0u);
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_NE(boxes.last().text.find(c.message), std::string::npos) << boxes.last().text;
    }
    EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
  }
}

TEST_F(DatabaseManagerTest, CreateWhereNoFileCanBeWrittenMakesNothing) {
  // A "folder" that is a file cannot take a new database, whoever asks; nor
  // can a folder without write access, asked by a user held to it.
  writeFile(folder / "NotAFolder", "x");
  // Mode 0555 allows reading and entering the folder but not adding files to it. Write access is
  // given back at the end of the test, so that the temporary folder can be removed.
  fs::create_directories(folder / "Locked");
  ::chmod((folder / "Locked").c_str(), 0555);
  for (const std::string& target : {(folder / "NotAFolder").string(), (folder / "Locked").string()}) {
    SCOPED_TRACE(target);
    DatabaseManager manager = makeManager();
    manager.chooseOption(ManagerOption::Create);
    nameAnswer = "Clinic";
    boxes.clear();
    db::RunOutcome outcome;
    // Permission bits do not hold back root, so the run goes through this helper to make the
    // locked folder count. The outcome is declared outside because the lambda fills it by
    // reference.
    boundByFilePermissions([&] { outcome = manager.run(target, ""); });
    EXPECT_FALSE(outcome.databaseCreated);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, "Creating New Database. ");
    EXPECT_NE(boxes.last().text.find("CreateDB_Error: "), std::string::npos) << boxes.last().text;
    EXPECT_FALSE(fs::exists(fs::path(target) / "Clinic.mdb"));
    EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
  }
  ::chmod((folder / "Locked").c_str(), 0755);
}

TEST_F(DatabaseManagerTest, ImportOptionsHandOverTheSourceOrRefuse) {
  makeDatabase("Branch.mdb");
  DatabaseManager manager = makeManager();
  // The import source is shared state that outlives a manager, so it is cleared first; otherwise
  // the check that a refusal leaves it empty could meet an older value.
  db::databaseState().importSourcePath.clear();

  manager.chooseOption(ManagerOption::ImportOrvalis);
  manager.run(folderText(), "");
  EXPECT_EQ(boxes.last().text, "You must select a Orvalis database to import, from the 'Database Files' list.");
  manager.run(folderText(), "Orvalis0.mdb");
  EXPECT_EQ(boxes.last().text, "Database cannot import to itself. Please select a different database to import.");
  // Both refusals must come before the handover: no window is shown and no source is stored for
  // one to pick up.
  EXPECT_TRUE(shownImports.empty());
  EXPECT_EQ(db::databaseState().importSourcePath, "");

  manager.run(folderText(), "Branch.mdb");
  EXPECT_EQ(db::databaseState().importSourcePath, path("Branch.mdb"));
  ASSERT_EQ(shownImports, std::vector<std::string>{"ImpDBFrm2"});

  manager.chooseOption(ManagerOption::ImportOrvados);
  EXPECT_EQ(manager.filePattern(), "*.dbf");
  manager.run(folderText(), "");
  // This import works on a whole folder, so no selected file is needed, and the source is the
  // folder with a "/" at its end instead of a file path.
  EXPECT_EQ(db::databaseState().importSourcePath, folderText() + "/");
  EXPECT_EQ(shownImports.back(), "ImportDBFrm");
  manager.chooseOption(ManagerOption::Open);
  EXPECT_EQ(manager.filePattern(), "*.mdb");
  EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
}

// The current database is known by the file itself, however it is reached:
// through a symbolic link, a hard link, a path with "." and "..", or a
// linked folder. A different file is never taken for it, even when the two
// names differ only in letter case.
TEST_F(DatabaseManagerTest, TheCurrentFileIsNeverMergedIntoItselfWhateverThePath) {
  const fs::path current = path("Orvalis0.mdb");
  fs::create_directories(folder / "Links");
  fs::create_symlink(current, folder / "Links" / "Link.mdb");
  fs::create_hard_link(current, folder / "Links" / "Hard.mdb");
  fs::create_directory_symlink(folder.path(), folder / "Mount");
  makeDatabase("ORVALIS0.mdb");  // another file, its name differing only in case
  DatabaseManager manager = makeManager();
  manager.chooseOption(ManagerOption::ImportOrvalis);
  struct Case {
    std::string folder, file;
    bool refused;
  };
  // The first five rows reach the same file by other routes: Links/../Orvalis0.mdb resolves to the
  // program folder's own file, and Mount is a link to that folder. The last two name ORVALIS0.mdb,
  // a separate file, so comparing names without regard to case would wrongly refuse them. The
  // setup therefore needs a file system that tells letter case apart.
  const std::vector<Case> cases = {
      {(folder / "Links").string(), "Link.mdb", true},
      {(folder / "Links").string(), "Hard.mdb", true},
      {(folder / "Links" / "..").string(), "Orvalis0.mdb", true},
      {(folder / "Mount").string(), "Orvalis0.mdb", true},
      {folderText() + "/", "Orvalis0.mdb", true},
      {folderText(), "ORVALIS0.mdb", false},
      {(folder / "Mount").string(), "ORVALIS0.mdb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.file);
    boxes.clear();
    shownImports.clear();
    // One manager serves all the rows, so the shared source and the recorded windows are emptied
    // each time; a row must not pass or fail on what an earlier one left.
    db::databaseState().importSourcePath.clear();
    manager.run(c.folder, c.file);
    if (c.refused) {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, "Database cannot import to itself. Please select a different database to import.");
      EXPECT_TRUE(shownImports.empty());
      EXPECT_EQ(db::databaseState().importSourcePath, "");
    } else {
      EXPECT_EQ(boxes.count(), 0u) << boxes.last().text;
      EXPECT_EQ(shownImports, std::vector<std::string>{"ImpDBFrm2"});
      // Only the file name is compared, because the folder part may be spelled through Mount or
      // directly.
      EXPECT_EQ(fs::path(db::databaseState().importSourcePath).filename(), "ORVALIS0.mdb");
    }
  }
}

TEST_F(DatabaseManagerTest, ImportWindowsNotBuiltYetSaySo) {
  makeDatabase("Branch.mdb");
  DatabaseManager manager;  // no window: the imports are not there to show
  // makeManager() would install the hooks, so this test builds the manager bare and has to call
  // load() itself.
  manager.load();
  manager.chooseOption(ManagerOption::ImportOrvalis);
  manager.run(folderText(), "Branch.mdb");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "The Orvalis database import is not part of this installation.");
  manager.chooseOption(ManagerOption::ImportOrvados);
  manager.run(folderText(), "");
  EXPECT_EQ(boxes.last().text, "The Orvados database import is not part of this installation.");
}

TEST_F(DatabaseManagerTest, RunTakesTheHighestPressedOption) {
  DatabaseManager manager = makeManager();
  EXPECT_EQ(manager.operationToRun(), ManagerOption::Open);
  manager.chooseOption(ManagerOption::Create);
  EXPECT_EQ(manager.operationToRun(), ManagerOption::Create);
  // chooseOption works like a radio group: pressing Create releases Open. pressOptionButton, used
  // below, sets one button up or down and so can leave none pressed.
  EXPECT_FALSE(manager.isPressed(ManagerOption::Open));
  EXPECT_EQ(manager.optionColour(ManagerOption::Create), db::kOptionColourSelected);
  EXPECT_EQ(manager.optionColour(ManagerOption::Open), db::kOptionColourNormal);
  // Raising the pressed button leaves none pressed: Run opens.
  manager.pressOptionButton(ManagerOption::Create, false);
  EXPECT_EQ(manager.operationToRun(), ManagerOption::Open);
  // The older-program pattern holds only while its button is down.
  manager.pressOptionButton(ManagerOption::ImportOrvados, true);
  EXPECT_EQ(manager.filePattern(), "*.dbf");
  manager.pressOptionButton(ManagerOption::ImportOrvados, false);
  EXPECT_EQ(manager.filePattern(), "*.mdb");
}

TEST_F(DatabaseManagerTest, UndoRestoresThePathAtOpenAndClosingWritesIt) {
  makeDatabase("Branch.mdb");
  DatabaseManager manager = makeManager();
  manager.run(folderText(), "Branch.mdb");
  // Makes sure the setting has really moved to Branch.mdb, so that its return to Orvalis0.mdb at
  // the end can only come from unload().
  ASSERT_EQ(settingsDefault(), path("Branch.mdb"));

  boxes.clear();
  boxes.thenAnswer(BoxAnswer::No);
  // Answering No must leave the switched path in place; only the Yes below brings back the file
  // from opening.
  EXPECT_FALSE(manager.undo());
  EXPECT_EQ(shellState().currentDatabasePath, path("Branch.mdb"));
  boxes.thenAnswer(BoxAnswer::Yes);
  EXPECT_TRUE(manager.undo());
  EXPECT_EQ(boxes.last().text, "Do you want to undo change of database file");
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(boxes.last().style.buttons, BoxButtons::YesNo);
  EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));
  EXPECT_EQ(settingsDefault(), path("Branch.mdb"));  // written on closing, not by Undo
  manager.unload();
  EXPECT_EQ(settingsDefault(), path("Orvalis0.mdb"));
}

TEST_F(DatabaseManagerTest, BackupCopyOpensAndBackupOnExitIsWrittenAtOnce) {
  {
    auto current = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    // The row marks this database's own data, so finding it in the copy shows that the live
    // contents were copied and not just an empty office database.
    current->execute("INSERT INTO Client (CliName) VALUES (?)", {std::string("Backed Up")});
  }
  // The folder is removed so that backUp() has to make it.
  fs::remove_all(folder / "BackUps");
  DatabaseManager manager = makeManager();
  ASSERT_TRUE(manager.backUp());
  const std::string copy = path("BackUps/Orvalis_BackUp.mdb");
  std::string why;
  ASSERT_TRUE(DatabaseManager::isOfficeDatabaseFile(copy, why)) << why;
  auto backup = jet::Connection::openFile(copy, jet::OpenMode::ReadOnly);
  EXPECT_EQ(backup->scalar("SELECT count(*) FROM Client WHERE CliName = 'Backed Up'").asInteger(), 1);
  EXPECT_EQ(boxes.count(), 0u);

  // A BackUps "folder" that is a file takes no copy: the operator is told,
  // and the database in use is untouched.
  fs::remove_all(folder / "BackUps");
  writeFile(folder / "BackUps", "not a folder");
  EXPECT_FALSE(manager.backUp());
  ASSERT_EQ(boxes.count(), 1u);
  // rfind with position 0 can only match at the start, so this checks that the text begins with
  // the error prefix.
  EXPECT_EQ(boxes.last().text.rfind("SaveToBackUpDatabase_Error: ", 0), 0u) << boxes.last().text;
  EXPECT_EQ(readFile(folder / "BackUps"), "not a folder");
  EXPECT_EQ(shellState().currentDatabasePath, path("Orvalis0.mdb"));

  // The return value is the new state. The setting is read back without unload(), so it must be
  // written by the toggle itself.
  EXPECT_TRUE(manager.toggleBackupOnExit());
  EXPECT_TRUE(shellState().backupOnExit);
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DB Files", "SaveBackUpOnExit"), "True");
  EXPECT_FALSE(manager.toggleBackupOnExit());
  EXPECT_EQ(ReadIniValue(shellState().settingsFilePath, "DB Files", "SaveBackUpOnExit"), "False");
}

TEST(DatabaseFileList, MatchesThePatternWithoutRegardToCase) {
  TempProgramFolder folder;
  // Names are made out of order and in mixed case. "d.mdb.txt" has .mdb in the middle only, so it
  // must not match "*.mdb".
  for (const char* name : {"b.mdb", "A.MDB", "c.dbf", "d.mdb.txt", "e.Mdb"}) writeFile(folder / name, "x");
  // A folder whose name fits the pattern must be left out, since only files are listed.
  std::filesystem::create_directories(folder / "sub.mdb");
  EXPECT_EQ(db::listFilesMatching(folder.path().string(), "*.mdb"),
            (std::vector<std::string>{"A.MDB", "b.mdb", "e.Mdb"}));
  EXPECT_EQ(db::listFilesMatching(folder.path().string(), "*.dbf"), std::vector<std::string>{"c.dbf"});
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(db::listFilesMatching((folder / "missing").string(), "*.mdb").empty());
}

}  // namespace
}  // namespace orvalis::testing
