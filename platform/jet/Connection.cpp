#include "jet/Connection.h"
#include "jet/RowsFingerprint.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "jet/ConnectionRegistry.h"
#include "jet/LibrarySetup.h"
#include "textcase/LetterCase.h"
#include "textcase/NameCase.h"

namespace fs = std::filesystem;

namespace orvalis::jet {

const Value& Row::operator[](std::string_view name) const {
  if (const Value* value = find(name)) return *value;
  throw DbError(ErrorKind::NoSuchColumn, "Item not found in this collection: " + std::string(name));
}

const Value* Row::find(std::string_view name) const {
  for (std::size_t i = 0; i < names_->size(); ++i)
    if (names::sameName((*names_)[i], name)) return &values_[i];
  return nullptr;
}

namespace {

// Refuses a path that cannot name a database file, before SQLite sees it.
void checkPathForOpen(const std::string& path) {
  if (path.empty()) throw DbError(ErrorKind::InvalidPath, "'' is not a valid path");
  std::error_code ec;
  fs::path p(path);
  auto status = fs::status(p, ec);
  if (!fs::exists(status)) {
    fs::path parent = p.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
      throw DbError(ErrorKind::InvalidPath, "'" + path + "' is not a valid path: its folder does not exist");
    throw DbError(ErrorKind::FileNotFound, "Could not find file '" + path + "'");
  }
  if (fs::is_directory(status)) throw DbError(ErrorKind::InvalidPath, "'" + path + "' is a folder, not a database file");
  // The log or shared memory of a database this process holds is no
  // database, and SQLite would drop the process's locks on it as it closed
  // the file again.
  if (databaseFileOf(path) != path && heldByThisProcess(path))
    throw DbError(ErrorKind::NotADatabase, "Cannot open database '" + path + "'. It is not a database, or the file is damaged");
}

}  // namespace

struct Connection::CachedStatement {
  sqlite3_stmt* handle = nullptr;
  bool busy = false;
  ~CachedStatement() { sqlite3_finalize(handle); }
};

namespace {

// The operating system's error of the failure SQLite reported last on `db`
// (0 when unknown): it tells a full disk, a write-protected or a failing one.
int lastSystemError(sqlite3* db) {
  if (!db) return 0;
  if (const int error = sqlite3_system_errno(db)) return error;
  // A commit that failed leaves no error with the connection: the file
  // whose write failed keeps it, the write-ahead log first.
  int error = 0;
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods &&
      log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error)
    return error;
  error = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK) return error;
  return 0;
}

[[noreturn]] void throwSqlite(sqlite3* db, int rc, const std::string& path) {
  throw translateSqliteError(SQLite::Exception(db, rc), path, lastSystemError(db));
}

void bindValue(sqlite3_stmt* statement, int index, const Value& v, sqlite3* db, const std::string& path) {
  int rc;
  if (v.isNull())
    rc = sqlite3_bind_null(statement, index);
  else if (v.isInteger())
    rc = sqlite3_bind_int64(statement, index, v.asInteger());
  else if (v.isReal())
    rc = sqlite3_bind_double(statement, index, v.asReal());
  else {
    // A text, bound from where the value holds it.
    const std::string& text = *v.heldText();
    rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throwSqlite(db, rc, path);
}

Value columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(statement, column));
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    }
  }
}

}  // namespace

// A cached statement taken for one run; given back (reset, unbound) after.
// A statement still running (a query run again from inside its own loop)
// gets a private one for the inner run.
class StatementLease {
 public:
  StatementLease(Connection& c, std::string_view sql) : connection_(c) {
    sqlite3* db = c.db_->getHandle();
    std::string key(sql);
    auto found = c.statements_.find(key);
    if (found != c.statements_.end() && !found->second->busy) {
      cached_ = found->second.get();
      cached_->busy = true;
      handle_ = cached_->handle;
      return;
    }
    const bool keep = found == c.statements_.end();
    int rc = sqlite3_prepare_v3(db, key.data(), static_cast<int>(key.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                                &handle_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(handle_);
      throwSqlite(db, rc, c.path_);
    }
    // A text of blanks or comments alone prepares to no statement at all:
    // nothing to run, and nothing a lease could give back.
    if (!handle_) throw DbError(ErrorKind::Other, "There is no statement in the SQL text");
    if (!keep) return;
    if (c.statements_.size() >= 256) {
      // Built texts (criteria, sorts) would make the cache grow without end.
      for (auto it = c.statements_.begin(); it != c.statements_.end();)
        it = it->second->busy ? std::next(it) : c.statements_.erase(it);
    }
    auto entry = std::make_unique<Connection::CachedStatement>();
    entry->handle = handle_;
    entry->busy = true;
    cached_ = entry.get();
    c.statements_.emplace(std::move(key), std::move(entry));
  }
  ~StatementLease() {
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
    if (cached_) cached_->busy = false;
    else sqlite3_finalize(handle_);
  }
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;

  sqlite3_stmt* handle() const { return handle_; }
  void bind(const Params& params) {
    int index = 1;
    for (const auto& v : params) bindValue(handle_, index++, v, connection_.db_->getHandle(), connection_.path_);
  }
  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(handle_);
    connection_.stoppedWaiting();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwSqlite(connection_.db_->getHandle(), rc, connection_.path_);
  }

 private:
  Connection& connection_;
  Connection::CachedStatement* cached_ = nullptr;
  sqlite3_stmt* handle_ = nullptr;
};

namespace {

// foldcase(x): a text with every letter folded; any other value as it is.
void foldCaseOfValue(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  const std::string_view given(text ? text : "", static_cast<std::size_t>(bytes));
  const std::string folded = letters::foldCase(given);
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

Connection::Connection(std::unique_ptr<SQLite::Database> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {
  sqlite3* handle = db_->getHandle();
  const char* file = sqlite3_db_filename(handle, "main");
  if (file && *file) turns_ = std::make_unique<WriteTurns>(sqlite3_filename_wal(file));
  sqlite3_busy_handler(handle, &Connection::waitWhileBusy, this);
  sqlite3_commit_hook(handle, &Connection::beforeCommit, this);
  sqlite3_create_function(handle, kFoldCaseFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                          nullptr, &foldCaseOfValue, nullptr, nullptr);
  registerRowsFingerprint(handle);
  // A list of a large office read whole (an order sorted in memory, an
  // index made) reads its pages from memory rather than the file each time.
  sqlite3_exec(handle, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
}

namespace {

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every commit waits until the disk has it. Debian's SQLite does so by
// default in write-ahead mode, other builds do not: the program decides.
void makeCommitsDurable(SQLite::Database& db) { db.exec("PRAGMA synchronous = FULL"); }

}  // namespace

int Connection::waitWhileBusy(void* self, int count) {
  auto& connection = *static_cast<Connection*>(self);
  if (connection.lockWaitsRefused_ > 0) return 0;
  const std::int64_t now = steadyMs();
  if (count == 0 || !connection.waitingForLock_) {
    connection.busySinceMs_ = now;
    if (connection.turns_) connection.turns_->waiting();
    if (!connection.waitingForLock_) {
      connection.waitingForLock_ = true;
      ConnectionRegistry::lockWaitChanged(true);
    }
  }
  const std::int64_t left = ConnectionRegistry::busyTimeoutMs() - (now - connection.busySinceMs_);
  if (left <= 0) return 0;
  // Short steps: a save waiting behind another workstation's goes on within
  // a few milliseconds of that one's commit, and a long run that lets this
  // connection go first waits for it meanwhile.
  const std::int64_t sleep = count < 20 ? 1 : count < 100 ? 2 : 5;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(sleep, left)));
  return 1;
}

void Connection::stoppedWaiting() {
  if (turns_) turns_->done();
  if (!waitingForLock_) return;
  waitingForLock_ = false;
  ConnectionRegistry::lockWaitChanged(false);
}

void Connection::letWaitingWritersGo() {
  if (inTransaction() || !turns_) return;
  constexpr std::int64_t kLongestTurnMs = 1000;
  const std::int64_t start = steadyMs();
  // A waiter takes the lock at its next try, a few milliseconds away; one
  // that waits for anything else is not kept waiting for long.
  while (turns_->othersWaiting() && steadyMs() - start < kLongestTurnMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Connection::~Connection() {
  statements_.clear();  // finalized before the database closes
  sqlite3_finalize(schemaVersion_);
  db_.reset();
  if (!privateCopyFolder_.empty()) {
    std::error_code ec;
    fs::remove_all(privateCopyFolder_, ec);
  }
}

void Connection::rethrow(const std::exception& e) {
  const auto sq = dynamic_cast<const SQLite::Exception*>(&e);
  const auto de = dynamic_cast<const DbError*>(&e);
  if (auto refusal = takeCommitRefusal()) {
    // SQLite has rolled the transaction back: the work around the commit
    // fails as the commit did.
    if (transactionDepth_ > 0 && !transactionEndedBy_) transactionEndedBy_ = *refusal;
    throw *refusal;
  }
  // Refused here, not by the file: the person is told why and what to do,
  // not that the file is write-protected.
  if (writesRefused_ && ((sq && (sq->getErrorCode() & 0xff) == SQLITE_READONLY) ||
                         (de && de->kind() == ErrorKind::ReadOnly)))
    throw DbError(ErrorKind::ReadOnly,
                  "Cannot update '" + path_ +
                      "': the database was found damaged when it was opened, and no change is saved to it. Open it "
                      "again to choose to work on it as it is, or go on with a copy of the last backup");
  DbError error = sq   ? translateSqliteError(*sq, path_, lastSystemError(db_ ? db_->getHandle() : nullptr))
                  : de ? *de
                       : DbError(ErrorKind::Other, e.what());
  if (transactionDepth_ > 0 && db_ && sqlite3_get_autocommit(db_->getHandle()) && !transactionEndedBy_)
    transactionEndedBy_ = error;
  throw error;
}

void Connection::refuseWorkAfterTransactionEnded() {
  if (transactionDepth_ == 0 || !sqlite3_get_autocommit(db_->getHandle())) {
    transactionEndedBy_.reset();
    return;
  }
  // Each statement would be its own transaction now, stored at once, while
  // the work around it is taken back: the rest of the work fails as the
  // write that ended it did.
  if (transactionEndedBy_) throw *transactionEndedBy_;
  throw DbError(ErrorKind::Other, "The transaction on '" + path_ + "' was ended by an earlier failure");
}

namespace {

// Whether a statement may switch the file's journal mode, and with it the
// log the connection writes into.
bool changesJournalMode(std::string_view sql) {
  constexpr std::string_view kWord = "journal_mode";
  // Asked of every statement run: the word is compared only where its
  // first letter stands, found a block at a time.
  const auto nextJ = [&sql](std::size_t from) {
    const char* rest = sql.data() + from;
    const std::size_t left = sql.size() - from;
    const void* lower = std::memchr(rest, 'j', left);
    const void* upper = std::memchr(rest, 'J', lower ? static_cast<std::size_t>(static_cast<const char*>(lower) - rest) : left);
    const void* first = upper ? upper : lower;
    return first ? static_cast<std::size_t>(static_cast<const char*>(first) - sql.data()) : std::string_view::npos;
  };
  for (std::size_t at = 0; at + kWord.size() <= sql.size(); ++at) {
    at = nextJ(at);
    if (at == std::string_view::npos || at + kWord.size() > sql.size()) return false;
    std::size_t i = 0;
    while (i < kWord.size()) {
      char c = sql[at + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kWord[i]) break;
      ++i;
    }
    if (i == kWord.size()) return true;
  }
  return false;
}

bool hasLogContent(const std::string& path) {
  std::error_code ec;
  const fs::path log = path + "-wal";
  return fs::is_regular_file(log, ec) && fs::file_size(log, ec) > 0;
}

// Whether this user may write the file itself (its folder aside). Asked
// without opening it: closing a descriptor of a file would drop every lock
// this process's other connections hold on it, SQLite's own among them.
bool fileIsWritable(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
  return errno != EACCES && errno != EROFS && errno != EPERM;
}

}  // namespace

// Around a statement that may switch the file's journal mode: SQLite's own
// removal of the log as it leaves write-ahead mode is no replacement of it,
// and the log written into afterwards is noted again.
class JournalModeSwitch {
 public:
  JournalModeSwitch(Connection& connection, std::string_view sql)
      : connection_(connection), on_(changesJournalMode(sql)) {
    if (on_) connection_.journalModeChanging_ = true;
  }
  ~JournalModeSwitch() {
    if (!on_) return;
    connection_.journalModeChanging_ = false;
    connection_.noteTheLogItWrites();
  }
  JournalModeSwitch(const JournalModeSwitch&) = delete;
  JournalModeSwitch& operator=(const JournalModeSwitch&) = delete;

 private:
  Connection& connection_;
  bool on_;
};

namespace {

void switchToWriteAheadLog(SQLite::Database& db) {
  SQLite::Statement wal(db, "PRAGMA journal_mode=WAL");
  wal.executeStep();
}

}  // namespace

std::shared_ptr<Connection> Connection::openRefusingWrites(const std::string& path) {
  setUpLibrary();
  checkPathForOpen(path);
  if (!hasLogContent(path) && !fileIsWritable(path) && !heldByThisProcess(path)) return openUnchanging(path);
  FileInUse hold(path);
  std::unique_ptr<SQLite::Database> db;
  try {
    db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE, ConnectionRegistry::busyTimeoutMs());
    // Refused before the first read: nothing, not even the checkpoint of a
    // last close, writes to the file.
    db->exec("PRAGMA query_only = 1");
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    SQLite::Statement probe(*db, "PRAGMA schema_version");
    probe.executeStep();
    probe.reset();
    makeCommitsDurable(*db);
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db), path));
    connection->inUse_ = std::move(hold);
    connection->writesRefused_ = true;
    connection->logModePending_ = true;
    connection->noteTheLogItWrites();
    return connection;
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path, db ? sqlite3_system_errno(db->getHandle()) : 0);
  }
}

std::shared_ptr<Connection> Connection::openFile(const std::string& path, OpenMode mode) {
  setUpLibrary();
  checkPathForOpen(path);
  // A write-protected file is read as it lies: SQLite would open it
  // read-only all the same, but in write-ahead mode it would leave an empty
  // -wal and -shm beside it. Only a log with work in it, which must be read
  // with the file, makes it open the ordinary way, as does another
  // connection of this process holding it (its -wal and -shm lie there).
  if (!hasLogContent(path) && !fileIsWritable(path) && !heldByThisProcess(path)) return openUnchanging(path);
  const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
  FileInUse hold(path);
  std::unique_ptr<SQLite::Database> db;
  try {
    db = std::make_unique<SQLite::Database>(path, flags, ConnectionRegistry::busyTimeoutMs());
    // SQLite reads a file lazily; read its header now so that a file which
    // is not a database is refused here rather than by the first query.
    SQLite::Statement probe(*db, "PRAGMA schema_version");
    probe.executeStep();
    probe.reset();
    if (mode == OpenMode::ReadWrite && !sqlite3_db_readonly(db->getHandle(), "main")) switchToWriteAheadLog(*db);
    makeCommitsDurable(*db);
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db), path));
    connection->inUse_ = std::move(hold);
    connection->noteTheLogItWrites();
    return connection;
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path, db ? sqlite3_system_errno(db->getHandle()) : 0);
  }
}

namespace {

// A path as an SQLite URI: the characters a URI gives a meaning escaped.
std::string uriOf(const std::string& path) {
  std::string uri = "file:";
  const std::string absolute = fs::absolute(path).string();
  for (unsigned char c : absolute) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      static const char digits[] = "0123456789ABCDEF";
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

}  // namespace

std::shared_ptr<Connection> Connection::openUnchanging(const std::string& path) {
  setUpLibrary();
  checkPathForOpen(path);
  if (heldByThisProcess(path)) return openPrivateCopy(path, true);
  if (hasLogContent(path)) return openPrivateCopy(path, false);
  try {
    auto db = std::make_unique<SQLite::Database>(uriOf(path) + "?immutable=1", SQLite::OPEN_READONLY | SQLite::OPEN_URI,
                                                 ConnectionRegistry::busyTimeoutMs());
    SQLite::Statement probe(*db, "PRAGMA schema_version");
    probe.executeStep();
    probe.reset();
    return std::shared_ptr<Connection>(new Connection(std::move(db), path));
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path);
  }
}

std::shared_ptr<Connection> Connection::openInPlaceReadOnly(const std::string& path, FileInUse hold) {
  std::unique_ptr<SQLite::Database> db;
  try {
    db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY, ConnectionRegistry::busyTimeoutMs());
    SQLite::Statement probe(*db, "PRAGMA schema_version");
    probe.executeStep();
    probe.reset();
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db), path));
    connection->inUse_ = std::move(hold);
    return connection;
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path, db ? sqlite3_system_errno(db->getHandle()) : 0);
  }
}

std::shared_ptr<Connection> Connection::openPrivateCopy(const std::string& path, bool heldHere) {
  // Read the file with its log from a private folder, where SQLite may
  // replay the log without touching the source.
  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "orvalis-source-XXXXXX").string();
  if (!::mkdtemp(folder.data())) throw DbError(ErrorKind::Other, "No private copy of '" + path + "' can be made to read it");
  const fs::path copy = fs::path(folder) / "source.db";
  bool copied = false;
  // Copied as files only while no connection of the process holds the
  // source, and none can open it meanwhile.
  if (!heldHere)
    heldHere = !whileNotHeld(path, [&] {
      fs::copy_file(path, copy, ec);
      if (!ec) fs::copy_file(path + "-wal", copy.string() + "-wal", ec);
      copied = !ec;
    });
  try {
    if (heldHere) {
      // Held here, the file's log and shared memory lie beside it and its
      // locks are shared among the process's connections: SQLite reads it
      // where it lies, in one read, and writes all that is committed in it
      // into the copy.
      openInPlaceReadOnly(path, FileInUse(path))->compactCopyTo(copy.string());
      copied = true;
    }
    if (!copied) throw DbError(ErrorKind::Other, "No private copy of '" + path + "' can be made to read it");
    auto connection = openFile(copy.string(), OpenMode::ReadWrite);
    connection->privateCopyFolder_ = folder;
    connection->path_ = path;  // messages name the file the operator chose
    return connection;
  } catch (...) {
    fs::remove_all(folder, ec);
    throw;
  }
}

std::shared_ptr<Connection> Connection::createFile(const std::string& path) {
  setUpLibrary();
  if (path.empty()) throw DbError(ErrorKind::InvalidPath, "'' is not a valid path");
  std::error_code ec;
  fs::path p(path);
  if (fs::exists(p, ec)) throw DbError(ErrorKind::AlreadyExists, "Database '" + path + "' already exists");
  if (!p.parent_path().empty() && !fs::is_directory(p.parent_path(), ec))
    throw DbError(ErrorKind::InvalidPath, "'" + path + "' is not a valid path: its folder does not exist");
  FileInUse hold;
  try {
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 ConnectionRegistry::busyTimeoutMs());
    // Made just now and not yet locked: held from here on.
    hold = FileInUse(path);
    SQLite::Statement wal(*db, "PRAGMA journal_mode=WAL");
    wal.executeStep();
    makeCommitsDurable(*db);
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db), path));
    connection->inUse_ = std::move(hold);
    connection->noteTheLogItWrites();
    return connection;
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path);
  }
}

std::shared_ptr<Connection> Connection::createInMemory() {
  setUpLibrary();
  try {
    auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    return std::shared_ptr<Connection>(new Connection(std::move(db), ":memory:"));
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, ":memory:");
  }
}

bool Connection::isReadOnly() const { return writesRefused_ || fileIsReadOnly(); }

bool Connection::fileIsReadOnly() const { return sqlite3_db_readonly(db_->getHandle(), "main") == 1; }

void Connection::refuseWrites(bool refuse) {
  // SQLite's own switch: every statement that would change the file fails.
  execute(refuse ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
  if (!refuse && logModePending_) {
    logModePending_ = false;
    if (!sqlite3_db_readonly(db_->getHandle(), "main")) {
      JournalModeSwitch switching(*this, "journal_mode");
      try {
        switchToWriteAheadLog(*db_);
      } catch (const SQLite::Exception& e) {
        rethrow(e);
      }
    }
  }
  // query_only does not stop the checkpoint SQLite runs when the last
  // connection closes, which would move the log's pages into a file that
  // is to stay as it lies (an office found damaged): no checkpoint then.
  sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, refuse ? 1 : 0, nullptr);
  writesRefused_ = refuse;
}

void Connection::noteTheLogItWrites() {
  log_.reset();
  logPath_.clear();
  logAwaited_ = false;
  sqlite3* handle = db_->getHandle();
  const char* file = sqlite3_db_filename(handle, "main");
  if (!file || !*file || sqlite3_db_readonly(handle, "main") == 1) return;
  sqlite3_stmt* mode = nullptr;
  bool writeAhead = false;
  if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    writeAhead = text && std::string_view(text) == "wal";
  }
  sqlite3_finalize(mode);
  // Not told, nothing is checked: a commit is never refused on a guess.
  if (!writeAhead) return;
  logPath_ = sqlite3_filename_wal(file);
  log_ = identityOf(logPath_);
  // A new file gets its log with its first write.
  logAwaited_ = !log_;
}

std::optional<DbError> Connection::replacedUnderIt() const {
  // SQLite's own look at the file's path: the file there is no longer the
  // one this connection has open.
  int moved = 0;
  if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
    return DbError(ErrorKind::DiskError,
                   "Cannot save to '" + path_ +
                       "': the file was moved, removed or replaced while this workstation had it open, so what is "
                       "saved here would reach nobody else. Nothing was saved. Close the program and start it again "
                       "to open the office afresh");
  // The log a connection writes into stays beside the file for as long as
  // any connection anywhere has the file open: the last one to close
  // removes it. Gone, or another in its place, it was removed while this
  // one still wrote into it.
  if (!log_ || journalModeChanging_) return std::nullopt;
  const auto now = identityOf(logPath_);
  if (now && *now == *log_) return std::nullopt;
  return DbError(ErrorKind::DiskError,
                 "Cannot save to '" + path_ + "': its write-ahead log ('" + logPath_ +
                     "') was removed or replaced while this workstation had the office open, so what is saved here "
                     "would reach nobody else. Nothing was saved. Close the program and start it again to open the "
                     "office afresh");
}

int Connection::beforeCommit(void* self) {
  auto& connection = *static_cast<Connection*>(self);
  if (connection.logAwaited_) {
    // The first commit of a new file: SQLite made its log as the write
    // began, and this process has held the file since.
    connection.log_ = identityOf(connection.logPath_);
    connection.logAwaited_ = !connection.log_;
  }
  if (auto refusal = connection.replacedUnderIt()) {
    connection.commitRefusal_ = std::move(refusal);
    return 1;  // SQLite rolls the commit back
  }
  return connection.beforeCommit_ ? connection.beforeCommit_(connection.beforeCommitContext_) : 0;
}

std::optional<DbError> Connection::takeCommitRefusal() {
  std::optional<DbError> refusal = std::move(commitRefusal_);
  commitRefusal_.reset();
  return refusal;
}

void Connection::setBeforeCommit(BeforeCommit hook, void* context) {
  beforeCommit_ = hook;
  beforeCommitContext_ = hook ? context : nullptr;
}

void Connection::prepare(SQLite::Statement& statement, const Params& params) {
  int index = 1;
  for (const auto& v : params) v.bindTo(statement, index++);
}

int Connection::execute(std::string_view sql, const Params& params) {
  refuseWorkAfterTransactionEnded();
  JournalModeSwitch switching(*this, sql);
  try {
    StatementLease statement(*this, sql);
    statement.bind(params);
    const auto before = sqlite3_total_changes64(db_->getHandle());
    while (statement.step()) {
    }
    // The rows the statement itself changed: those its table's triggers
    // write besides do not count, and a statement that changed nothing
    // (a query, a definition) gives none.
    if (sqlite3_total_changes64(db_->getHandle()) == before) return 0;
    return static_cast<int>(sqlite3_changes64(db_->getHandle()));
  } catch (const std::exception& e) {
    rethrow(e);
  }
}

void Connection::executeScript(std::string_view sql) {
  JournalModeSwitch switching(*this, sql);
  try {
    db_->exec(std::string(sql));
    stoppedWaiting();
    schemaChanged();
  } catch (const std::exception& e) {
    stoppedWaiting();
    rethrow(e);
  }
}

void Connection::forEach(std::string_view sql, const Params& params, const std::function<bool(const Row&)>& onRow) {
  try {
    StatementLease statement(*this, sql);
    statement.bind(params);
    sqlite3_stmt* handle = statement.handle();
    // The columns are read once the first row is there: a kept statement is
    // prepared again by that step when the table changed since, and a
    // "SELECT *" then has the table's columns of now.
    std::shared_ptr<std::vector<std::string>> names;
    int count = 0;
    while (statement.step()) {
      if (!names) {
        names = std::make_shared<std::vector<std::string>>();
        count = sqlite3_column_count(handle);
        for (int i = 0; i < count; ++i) {
          const char* name = sqlite3_column_name(handle, i);
          names->push_back(name ? name : "");
        }
      }
      std::vector<Value> values;
      values.reserve(count);
      for (int i = 0; i < count; ++i) values.push_back(columnValue(handle, i));
      if (!onRow(Row(names, std::move(values)))) break;
    }
  } catch (const std::exception& e) {
    rethrow(e);
  }
}

std::vector<Row> Connection::query(std::string_view sql, const Params& params) {
  std::vector<Row> rows;
  forEach(sql, params, [&](const Row& row) {
    rows.push_back(row);
    return true;
  });
  return rows;
}

Value Connection::scalar(std::string_view sql, const Params& params) {
  Value out;
  forEach(sql, params, [&](const Row& row) {
    if (row.size() > 0) out = row.at(0);
    return false;
  });
  return out;
}

std::int64_t Connection::lastInsertKey() const { return db_->getLastInsertRowid(); }

std::int64_t Connection::schemaVersion() {
  // Asked before nearly every insert and update: one statement kept for it
  // alone, without the cache's lookup or a row built for the answer.
  sqlite3* db = db_->getHandle();
  if (!schemaVersion_) {
    static constexpr std::string_view kSql = "PRAGMA schema_version";
    const int rc = sqlite3_prepare_v3(db, kSql.data(), static_cast<int>(kSql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &schemaVersion_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(schemaVersion_);
      schemaVersion_ = nullptr;
      throwSqlite(db, rc, path_);
    }
  }
  const int rc = sqlite3_step(schemaVersion_);
  const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(schemaVersion_, 0) : -1;
  sqlite3_reset(schemaVersion_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throwSqlite(db, rc, path_);
  return version;
}

void Connection::followSchemaVersion() {
  // What is known of the tables follows the file's schema version, so that
  // a table or a column made or dropped by another connection or another
  // program is seen.
  const std::int64_t version = schemaVersion();
  if (version == catalogueVersion_) return;
  schemaChanged();
  catalogueVersion_ = version;
}

const TableInfo& Connection::cachedTable(std::string_view table) {
  followSchemaVersion();
  const std::string key = names::lowerName(table);
  auto it = catalogue_.find(key);
  if (it != catalogue_.end()) return it->second;
  auto info = findTable(table);
  if (!info) throw DbError(ErrorKind::NoSuchTable, "Cannot find the input table or query '" + std::string(table) + "'");
  return catalogue_.emplace(key, std::move(*info)).first->second;
}

void Connection::checkFields(std::string_view table, const std::vector<Field>& fields) {
  checkFields(cachedTable(table), fields);
}

void Connection::checkFields(const TableInfo& info, const std::vector<Field>& fields) const {
  for (const auto& f : fields) {
    const ColumnInfo* column = info.find(f.name);
    if (!column)
      throw DbError(ErrorKind::NoSuchColumn,
                    "Item not found in this collection: the table " + info.name + " has no column " + f.name);
    checkTextSize(info, *column, f.value);
  }
}

void Connection::checkTextSize(const TableInfo& info, const ColumnInfo& column, const Value& value) const {
  if (!column.textSize || !value.isText()) return;
  const std::size_t length = characterCount(value.asText());
  if (length > static_cast<std::size_t>(*column.textSize))
    throw DbError(ErrorKind::TextTooLong, "The field " + info.name + "." + column.name +
                                              " is too small to accept the amount of data you attempted to add (" +
                                              std::to_string(length) + " characters, at most " +
                                              std::to_string(*column.textSize) + ")");
}

std::int64_t Connection::insert(std::string_view table, const std::vector<Field>& fields) {
  const TableInfo& info = cachedTable(table);
  checkFields(info, fields);
  // Built in one piece: many rows are added one by one.
  std::string sql;
  sql.reserve(32 + info.name.size() + fields.size() * 24);
  sql += "INSERT INTO ";
  sql += quoteName(info.name);
  Params params;
  if (fields.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    params.reserve(fields.size());
    sql += " (";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += quoteName(fields[i].name);
      params.push_back(fields[i].value);
    }
    sql += ") VALUES (?";
    for (std::size_t i = 1; i < fields.size(); ++i) sql += ", ?";
    sql += ')';
  }
  execute(sql, params);
  return lastInsertKey();
}

int Connection::update(std::string_view table, const std::vector<Field>& fields, std::string_view keyColumn,
                       const Value& key) {
  if (fields.empty()) return 0;
  const TableInfo& info = cachedTable(table);
  checkFields(info, fields);
  checkFields(info, {Field{std::string(keyColumn), Value()}});
  const std::string& name = info.name;
  std::string sql = "UPDATE " + quoteName(name) + " SET ";
  Params params;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) sql += ", ";
    first = false;
    sql += quoteName(f.name) + " = ?";
    params.push_back(f.value);
  }
  sql += " WHERE " + quoteName(keyColumn) + " = ?";
  params.push_back(key);
  return execute(sql, params);
}

bool Connection::tableExists(std::string_view table) {
  // Asked before nearly every read of a table an older file may lack: kept
  // for the file's schema version, as the catalogue is.
  followSchemaVersion();
  const std::string key = names::lowerName(table);
  if (const auto known = tablesKnown_.find(key); known != tablesKnown_.end()) return known->second;
  const bool exists = !scalar("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                              {Value(std::string(table))})
                           .isNull();
  return tablesKnown_.emplace(key, exists).first->second;
}

std::optional<TableInfo> Connection::findTable(std::string_view table) {
  Value realName = scalar("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                          {Value(std::string(table))});
  if (realName.isNull()) return std::nullopt;
  TableInfo info;
  info.name = realName.asText();
  for (const auto& row : query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
                               {Value(info.name)})) {
    ColumnInfo c;
    c.name = row.at(0).asText();
    c.declaredType = row.at(1).asText();
    parseDeclaredType(c.declaredType, c.baseType, c.textSize);
    if (!c.isText()) c.textSize.reset();
    c.notNull = row.at(2).asInteger() != 0;
    c.defaultValue = row.at(3).asText();
    c.primaryKey = row.at(4).asInteger() != 0;
    info.columns.push_back(std::move(c));
  }
  return info;
}

TableInfo Connection::tableInfo(std::string_view table) { return cachedTable(table); }

bool Connection::columnExists(std::string_view table, std::string_view column) {
  return cachedTable(table).find(column) != nullptr;
}

void Connection::addColumn(std::string_view table, std::string_view column, std::string_view declaration) {
  // The declaration comes from the program's own schema, never from input;
  // refuse anything that could end the statement.
  if (declaration.find(';') != std::string_view::npos)
    throw DbError(ErrorKind::Other, "Invalid column declaration: " + std::string(declaration));
  const std::string name = cachedTable(table).name;
  execute("ALTER TABLE " + quoteName(name) + " ADD COLUMN " + quoteName(column) + " " + std::string(declaration));
  schemaChanged();
}

void Connection::dropColumn(std::string_view table, std::string_view column) {
  const std::string name = cachedTable(table).name;
  if (!cachedTable(table).find(column))
    throw DbError(ErrorKind::NoSuchColumn, "Item not found in this collection: " + name + "." + std::string(column));
  execute("ALTER TABLE " + quoteName(name) + " DROP COLUMN " + quoteName(column));
  schemaChanged();
}

int Connection::changes() const { return sqlite3_changes(db_->getHandle()); }

void Connection::attachUnchanging(const Connection& source, const std::string& alias) {
  if (inTransaction())
    throw DbError(ErrorKind::InTransaction, "A database cannot be attached while a transaction is open");
  // Without URI names the attached file would be opened for writing, and a
  // name such as file:...?mode=ro taken as a file to make.
  if (!sqlite3_compileoption_used("USE_URI"))
    throw DbError(ErrorKind::Other, "The SQLite library reads no URI file names: '" + source.path_ +
                                        "' cannot be read beside this database");
  const char* file = sqlite3_db_filename(source.db_->getHandle(), "main");
  if (!file || !*file) throw DbError(ErrorKind::Other, "'" + source.path_ + "' has no file to read");
  // A private copy replays its log in its own folder; the chosen file itself
  // is taken as unchanging while it is read, as `openUnchanging` takes it.
  const std::string uri = uriOf(file) + (source.privateCopyFolder_.empty() ? "?immutable=1" : "?mode=ro");
  try {
    execute("ATTACH DATABASE ? AS " + quoteName(alias), {Value(uri)});
  } catch (const DbError& e) {
    throw DbError(e.kind(), "'" + source.path_ + "' cannot be read beside this database: " + e.description());
  }
}

void Connection::detach(const std::string& alias) {
  statements_.clear();  // none of them may still read the attached file
  execute("DETACH DATABASE " + quoteName(alias));
}

void Connection::compactCopyTo(const std::string& target) {
  if (inTransaction())
    throw DbError(ErrorKind::InTransaction, "A compacted copy cannot be made while a transaction is open");
  std::error_code ec;
  if (fs::exists(target, ec) && fs::file_size(target, ec) > 0)
    throw DbError(ErrorKind::AlreadyExists, "Database '" + target + "' already exists");
  fs::path parent = fs::path(target).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw DbError(ErrorKind::InvalidPath, "'" + target + "' is not a valid path: its folder does not exist");
  try {
    SQLite::Statement statement(*db_, "VACUUM INTO ?");
    statement.bind(1, target);
    statement.exec();
    stoppedWaiting();
  } catch (const SQLite::Exception& e) {
    stoppedWaiting();
    const int systemErrno = sqlite3_system_errno(db_->getHandle());
    // A failed copy must leave no half-written file behind.
    fs::remove(target, ec);
    throw translateSqliteError(e, target, systemErrno);
  }
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection) {
  sqlite3* db = connection_.db_->getHandle();
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &handle_,
                                    nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(handle_);
    handle_ = nullptr;
    throwSqlite(db, rc, connection_.path_);
  }
}

Statement::~Statement() { sqlite3_finalize(handle_); }

void Statement::bind(int index, const Value& value) {
  bindValue(handle_, index, value, connection_.db_->getHandle(), connection_.path_);
}

void Statement::bindColumn(int index, const Statement& from, int column) {
  const int rc = sqlite3_bind_value(handle_, index, sqlite3_column_value(from.handle_, column));
  if (rc != SQLITE_OK) throwSqlite(connection_.db_->getHandle(), rc, connection_.path_);
}

void Statement::hold(int column, HeldValue& into) const {
  into.type = sqlite3_column_type(handle_, column);
  switch (into.type) {
    case SQLITE_INTEGER: into.integer = sqlite3_column_int64(handle_, column); break;
    case SQLITE_FLOAT: into.real = sqlite3_column_double(handle_, column); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* bytes = into.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(handle_, column))
                                                   : sqlite3_column_blob(handle_, column);
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(handle_, column));
      into.bytes.assign(bytes ? static_cast<const char*>(bytes) : "", bytes ? size : 0);
      break;
    }
    default: break;
  }
}

bool Statement::step() {
  const int rc = sqlite3_step(handle_);
  connection_.stoppedWaiting();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = connection_.db_->getHandle();
  sqlite3_reset(handle_);
  if (auto refusal = connection_.takeCommitRefusal()) throw *refusal;
  throwSqlite(db, rc, connection_.path_);
}

void Statement::reset() {
  sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
}

int Statement::columnCount() const { return sqlite3_column_count(handle_); }

Value Statement::column(int column) const { return columnValue(handle_, column); }

int Statement::columnType(int column) const { return sqlite3_column_type(handle_, column); }

std::string_view Statement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
  return {text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(handle_, column))};
}

}  // namespace orvalis::jet
