#include "db/OfficeDatabaseFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "db/ChangeCounters.h"
#include "db/DatabaseState.h"
#include "db/OfficeDamage.h"
#include "db/SchemaDefinition.h"
#include "db/UpgradeSteps.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "jet/FilesInUse.h"
#include "jet/Transaction.h"
#include "shell/ErrorNumberText.h"
#include "shell/IniSettings.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;

namespace orvalis::db {

using jet::Connection;
using jet::DbError;
using jet::ErrorKind;

const std::vector<std::string>& tablesEmptiedByCreateDB() {
  static const std::vector<std::string> tables = {
      "CurveData", "CrvDistData", "CrvInSrcData", "HitCurve",        "RefCurve", "CurveParam", "AudioParam", "AudioTest",
      "HitPm1",    "HitPm2",      "HitPm3",       "HitTest",         "DSLData",  "DSLTestData", "DSLTest",   "DSLTestDefaults",
      "Test",      "AidRepair",   "CliAid",       "HearingAid",      "Client",   "Personel",   "Instrument", "Manufacturer"};
  return tables;
}

std::string notAnOfficeDatabaseText(const std::string& path) {
  return "The file '" + path +
         "' is not an Orvalis office database (it has no Client and Test tables). It was not changed.";
}

namespace {

// What the first bytes of a file say it is.
enum class FileKind { Empty, NotSqlite, RollbackJournal, WriteAheadLog };

// Read with the system's own calls: only through `whileNotHeld`.
FileKind kindOfFile(const std::string& path) {
  char header[20] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  if (got == 0) return FileKind::Empty;
  if (got < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
    return FileKind::NotSqlite;
  // Bytes 18 and 19 are the write and read versions: 2 in write-ahead mode.
  return header[18] == 2 ? FileKind::WriteAheadLog : FileKind::RollbackJournal;
}

}  // namespace

bool holdsOfficeTables(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) Connection::openFile(path, jet::OpenMode::ReadOnly);  // throws its own refusal
  FileKind kind{};
  if (!jet::whileNotHeld(path, [&] { kind = kindOfFile(path); })) {
    // A connection of this program holds the file: it is a database, its
    // -wal and -shm lie beside it already, and its header is read through
    // SQLite, which shares the program's locks on it among its connections.
    // Opened and closed with the system's own calls, the file would lose
    // them all.
    auto probe = Connection::openFile(path, jet::OpenMode::ReadOnly);
    return probe->tableExists("Client") && probe->tableExists("Test");
  }
  switch (kind) {
    case FileKind::Empty: return false;
    case FileKind::NotSqlite:
      throw DbError(ErrorKind::NotADatabase,
                    "Cannot open database '" + path + "'. It is not a database, or the file is damaged");
    case FileKind::RollbackJournal: break;
    case FileKind::WriteAheadLog: {
      // A read-only connection to a database in write-ahead mode makes the
      // -wal and -shm files beside it. With no log beside it there is no
      // work outside the file, which is then read as it lies.
      const fs::path log = path + "-wal";
      if (!fs::is_regular_file(log, ec) || fs::file_size(log, ec) == 0) {
        auto probe = Connection::openUnchanging(path);
        return probe->tableExists("Client") && probe->tableExists("Test");
      }
      break;
    }
  }
  auto probe = Connection::openFile(path, jet::OpenMode::ReadOnly);
  return probe->tableExists("Client") && probe->tableExists("Test");
}

void recogniseOfficeDatabase(const std::string& path) {
  if (!holdsOfficeTables(path)) throw DbError(ErrorKind::NotADatabase, notAnOfficeDatabaseText(path));
}

bool isUsableOfficeDatabase(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
  try {
    recogniseOfficeDatabase(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The program's connections are all to office databases: the registry opens
// none for writing before the file is known to be one.
const bool officeRecognitionInstalled = [] {
  jet::ConnectionRegistry::setRecogniser(recogniseOfficeDatabase);
  return true;
}();

}  // namespace

std::shared_ptr<Connection> currentDatabase() {
  return jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
}

std::string defaultTemplatePath() { return (programFolder() / "Templates" / kTemplateDatabaseName).string(); }
std::string backupDatabasePath() { return (programFolder() / kBackupFolderName / kBackupDatabaseName).string(); }

namespace {

std::string templatePath() {
  const std::string& configured = shellState().templateDatabasePath;
  return configured.empty() ? defaultTemplatePath() : configured;
}

// A new, empty file beside `target` with a name of its own.
std::string makeTemporaryBeside(const fs::path& target) {
  std::string pattern = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw DbError(ErrorKind::InvalidPath,
                  "Cannot write in the folder '" + target.parent_path().string() + "': " + std::strerror(errno));
  ::close(fd);
  return pattern;
}

// Gives the copy the permissions of the database it copies: the temporary
// file was made private, and a backup should be as readable as its source.
void keepModeOf(const std::string& source, const std::string& copy) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) throw DbError(ErrorKind::FileNotFound, "Cannot read '" + source + "'");
  if (::chmod(copy.c_str(), st.st_mode & 07777) != 0)
    throw DbError(ErrorKind::Other, "Cannot set the permissions of '" + copy + "': " + std::strerror(errno));
}

enum class CreateStage { Template, Copy, Empty };

std::string createDBMessage(CreateStage stage, const DbError& e, const std::string& path, const std::string& templ) {
  if (stage == CreateStage::Template &&
      (e.kind() == ErrorKind::FileNotFound || e.kind() == ErrorKind::InvalidPath))
    return "Sorry! Cannot find source file: '" + templ + "'.";
  switch (e.kind()) {
    case ErrorKind::NotADatabase:
      return "Sorry! The source database: '" + templ + "' might be corrupt or invalid!";
    case ErrorKind::NoSuchTable:
      return "Sorry! Not sufficient table files in the source database:'" + templ + "'. It is corrupted or invalid.";
    case ErrorKind::InvalidPath:
      return "Sorry! Path or filename for the new database: '" + path + "' is invalid.";
    case ErrorKind::AlreadyExists:
      return "Sorry! Database name conflict! Database: '" + path + "' already exists.";
    case ErrorKind::FileNotFound:
      return "Sorry! Database file not found!";
    default:
      return "Sorry! An error occured while creating a new Orvalis database file.";
  }
}

}  // namespace

bool CreateDB(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    showDatabaseMessage("There is already a database named: " + path +
                        ". Please change the new database name and try again. ");
    return false;
  }
  const std::string templ = templatePath();
  CreateStage stage = CreateStage::Template;
  try {
    {
      auto source = Connection::openFile(templ, jet::OpenMode::ReadOnly);
      stage = CreateStage::Copy;
      source->compactCopyTo(path);
    }
    stage = CreateStage::Empty;
    auto db = Connection::openFile(path);
    jet::Transaction transaction(*db);
    for (const auto& table : tablesEmptiedByCreateDB()) db->execute("DELETE FROM " + jet::quoteName(table));
    // The emptied tables number their rows from 1 again.
    if (db->tableExists("sqlite_sequence"))
      for (const auto& table : tablesEmptiedByCreateDB())
        db->execute("DELETE FROM sqlite_sequence WHERE name = ? COLLATE NOCASE", {table});
    transaction.commit();
  } catch (const DbError& e) {
    // A file left by a failure after the copy stays on disk, as the operator
    // may want to look at it; the deletes were not committed.
    showDatabaseMessage(createDBMessage(stage, e, path, templ) + "\nCreateDB_Error: " + std::to_string(e.number()) +
                            ": " + e.description(),
                        DatabaseMessage::Icon::Exclamation, "Creating New Database. ");
    return false;
  }
  showDatabaseMessage("The new Orvalis database file: '" + path + "' has been created succesfully. " +
                      "in the format of: '" + templ + "'. ");
  return true;
}

namespace {

// The companions SQLite may make beside a database file it writes.
constexpr const char* kCompanionSuffixes[] = {"", "-journal", "-wal", "-shm"};

void removeWithCompanions(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : kCompanionSuffixes) fs::remove(path + suffix, ec);
}

// Whether `name` is a temporary a copy to `target` makes: the target's name,
// a dot and six letters or digits, perhaps followed by a companion's suffix.
bool isCopyTemporaryOf(const std::string& name, const std::string& target) {
  const std::string prefix = target + ".";
  if (name.size() < prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 6; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  const std::string rest = name.substr(prefix.size() + 6);
  for (const char* suffix : kCompanionSuffixes)
    if (rest == suffix) return true;
  return false;
}

// Holds the target folder's lock while a copy is made into it, so that
// sweeping the temporaries of killed copies never takes a live copy's file.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder, bool wait) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int rc;
    while ((rc = ::flock(fd_, wait ? LOCK_EX : (LOCK_EX | LOCK_NB))) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// Removes the temporaries of copies to `target` that were killed before they
// finished. The caller holds the folder's lock.
int sweepCopyTemporaries(const fs::path& target) {
  std::error_code ec;
  int removed = 0;
  const std::string name = target.filename().string();
  for (const auto& entry : fs::directory_iterator(target.parent_path(), ec))
    if (isCopyTemporaryOf(entry.path().filename().string(), name) && fs::remove(entry.path(), ec)) ++removed;
  return removed;
}

// The temporary of one copy, removed with its companions on every way out
// unless it became the target.
class CopyTemporary {
 public:
  explicit CopyTemporary(const fs::path& target) : path_(makeTemporaryBeside(target)) {}
  ~CopyTemporary() {
    if (!kept_) removeWithCompanions(path_);
  }
  const std::string& path() const { return path_; }
  void kept() {
    kept_ = true;
    // The copy wrote its journal beside the temporary's name.
    std::error_code ec;
    for (const char* suffix : kCompanionSuffixes)
      if (*suffix) fs::remove(path_ + suffix, ec);
  }
  CopyTemporary(const CopyTemporary&) = delete;
  CopyTemporary& operator=(const CopyTemporary&) = delete;

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace

int removeLeftoverCopyTemporaries(const std::string& target) {
  std::error_code ec;
  const fs::path folder = fs::path(target).parent_path();
  if (folder.empty() || !fs::is_directory(folder, ec)) return 0;
  // A copy running in another instance holds the lock; its files stay.
  FolderLock lock(folder, false);
  if (!lock.held()) return 0;
  return sweepCopyTemporaries(target);
}

bool CreateRep(const std::string& from, const std::string& to) {
  try {
    if (jet::ConnectionRegistry::canonicalKey(from) == jet::ConnectionRegistry::canonicalKey(to))
      throw DbError(ErrorKind::AlreadyExists, "A database cannot be copied onto itself");
    // Put in its place, a file a window still works on would take that
    // window's saves into the replaced file, where nobody reads them.
    if (jet::heldByThisProcess(to))
      throw DbError(ErrorKind::AlreadyExists,
                    "'" + to + "' is open in this program (a window still works on it), so it was not replaced");
    auto source = jet::ConnectionRegistry::shared(from);
    const fs::path folder = fs::path(to).parent_path();
    FolderLock lock(folder.empty() ? fs::path(".") : folder, true);
    if (lock.held()) sweepCopyTemporaries(to);
    CopyTemporary temporary{fs::path(to)};
    // Reading through the connection includes what still stands in the
    // write-ahead log, which a copy of the file would miss.
    source->compactCopyTo(temporary.path());
    keepModeOf(from, temporary.path());
    jet::syncPath(temporary.path(), false);
    std::error_code ec;
    fs::rename(temporary.path(), to, ec);
    if (ec) throw DbError(ErrorKind::Other, "Cannot replace '" + to + "': " + ec.message());
    temporary.kept();
    jet::syncPath(fs::path(to).parent_path(), true);
    return true;
  } catch (const DbError& e) {
    showDatabaseMessage(followedByNumber("CreateRep_ERROR: " + e.description(), e.number()));
    return false;
  } catch (const std::exception& e) {
    showDatabaseMessage(followedByNumber("CreateRep_ERROR: " + std::string(e.what()), jet::errorNumberOf(ErrorKind::Other)));
    return false;
  }
}

bool BackUpDatabase(const std::string& from, const std::string& to) { return CreateRep(from, to); }

bool SaveToBackUpDatabase() {
  // The last backup is what a damaged office is mended from: a copy of the
  // damaged file never takes its place.
  if (isKnownDamagedOffice(shellState().currentDatabasePath)) {
    showDatabaseMessage("SaveToBackUpDatabase_Error: The office database '" + shellState().currentDatabasePath +
                        "' is damaged, so the backup '" + backupDatabasePath() + "' was kept as it is.");
    return false;
  }
  try {
    const fs::path folder = programFolder() / kBackupFolderName;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      fs::create_directory(folder, ec);
      if (ec) throw DbError(ErrorKind::InvalidPath, "Cannot create the folder '" + folder.string() + "': " + ec.message());
    }
    return BackUpDatabase(shellState().currentDatabasePath, (folder / kBackupDatabaseName).string());
  } catch (const DbError& e) {
    showDatabaseMessage("SaveToBackUpDatabase_Error: " + e.description() + ". " + std::to_string(e.number()));
    return false;
  }
}

bool loadCurrentDatabasePath() {
  ShellState& shell = shellState();
  shell.currentDatabasePath = readOfficeDatabasePath(shell.settingsFilePath);
  std::error_code ec;
  const std::string& path = shell.currentDatabasePath;
  if (!path.empty() && fs::is_regular_file(path, ec)) return true;
  const std::string folder = programFolder().string();
  const std::string fallback = folder + "/" + kDefaultDatabaseName;
  if (fs::is_regular_file(fallback, ec)) {
    showDatabaseMessage("Database file: " + path + " can not be found. " +
                        " The database will be changed to Orvalis default database: " + fallback);
    shell.currentDatabasePath = fallback;
    WriteIniValue(shell.settingsFilePath, sections::kDbFiles, "Default", fallback);
    return true;
  }
  showDatabaseMessage("Database file: " + path + ".  can not be found. " + "Default database: " + fallback + " " +
                          "can not be located. " + " Orvalis will not run without a database. " +
                          " Please select a proper Orvalis database  ",
                      DatabaseMessage::Icon::Exclamation, "Warning!");
  return false;
}

void createTemplateDatabase(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) throw DbError(ErrorKind::AlreadyExists, "Database '" + path + "' already exists");
  const std::string building = path + ".building";
  fs::remove(building, ec);
  try {
    {
      auto db = Connection::createFile(building);
      jet::Transaction transaction(*db);
      db->executeScript(baseSchemaSql());
      createPolarTestTables(*db);
      UpdateDatabaseCurveTypes(*db);
      createNewTables(*db);
      addChangeCounters(*db);
      transaction.commit();
      // A template is one self-contained file, without a write-ahead log.
      db->execute("PRAGMA journal_mode=DELETE");
    }
    fs::rename(building, path, ec);
    if (ec) throw DbError(ErrorKind::Other, "Cannot write '" + path + "': " + ec.message());
  } catch (...) {
    fs::remove(building, ec);
    fs::remove(building + "-wal", ec);
    fs::remove(building + "-shm", ec);
    throw;
  }
}

bool layOutOfficeDatabase(const fs::path& folder, std::string& error) {
  try {
    std::error_code ec;
    const fs::path templ = folder / "Templates" / kTemplateDatabaseName;
    fs::create_directories(templ.parent_path(), ec);
    if (!fs::exists(templ, ec)) createTemplateDatabase(templ.string());
    const fs::path database = folder / kDefaultDatabaseName;
    if (!fs::exists(database, ec)) {
      auto source = Connection::openFile(templ.string(), jet::OpenMode::ReadOnly);
      source->compactCopyTo(database.string());
    }
    return true;
  } catch (const DbError& e) {
    error = e.description();
    return false;
  }
}

}  // namespace orvalis::db
