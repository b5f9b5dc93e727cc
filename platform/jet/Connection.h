// One connection to one office database file. Every statement goes through
// here with bound values; SQL text never carries a value. Inserts and updates
// made through `insert` and `update` are checked against the declared size of
// each text column, as the original engine refused a text too long for its
// field. Connections are shared per file through the ConnectionRegistry.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "jet/DbError.h"
#include "jet/FilesInUse.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Value.h"
#include "jet/WriteTurns.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

struct sqlite3_stmt;

namespace orvalis::jet {

enum class OpenMode { ReadWrite, ReadOnly };

// One column's value for `insert` and `update`.
struct Field {
  std::string name;
  Value value;
};

// One row of a query result; columns are found by position or by name
// (without regard to case).
class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  std::size_t size() const { return values_.size(); }
  const Value& at(std::size_t index) const { return values_.at(index); }
  // Throws DbError(NoSuchColumn) for a name the row does not hold.
  const Value& operator[](std::string_view name) const;
  // The column's value, or none for a name the row does not hold: a column
  // that files of an older layout lack.
  const Value* find(std::string_view name) const;
  const std::vector<std::string>& names() const { return *names_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Value> values_;
};

using Params = std::vector<Value>;

// The SQL function every connection of the program has, folding the case of
// every letter of a text (textcase/LetterCase.h): "foldcase(CliName) = ?"
// with the value folded in the program matches "Élodie" for "élodie". It is
// used in queries only, never in the file's schema, so the file stays one
// that any SQLite tool reads and writes.
inline constexpr const char* kFoldCaseFunction = "foldcase";

class Connection {
 public:
  // Opens an existing database file. A path that does not exist is refused
  // (kind FileNotFound, or InvalidPath when its folder is missing): opening
  // never creates a file. A file that holds no database is refused at once
  // (NotADatabase). Read-write connections use write-ahead logging and the
  // registry's busy timeout; a write-protected file opens read-only. Every
  // commit waits for the disk (synchronous=FULL), whatever the SQLite
  // library was built to do by default: a save said done survives a power
  // cut.
  static std::shared_ptr<Connection> openFile(const std::string& path, OpenMode mode = OpenMode::ReadWrite);
  // Opens it as openFile does, with every write refused (refuseWrites) and
  // the file as it lies: its journal mode is switched to write-ahead
  // logging only once writes are allowed, so that a file the person chose
  // not to work on (found damaged) keeps its header, and gets no -wal or
  // -shm beside it.
  static std::shared_ptr<Connection> openRefusingWrites(const std::string& path);
  // Opens a database file only to read it, without ever writing beside it:
  // no -wal or -shm file is made, and a file in a folder the user cannot
  // write opens all the same. The file is taken as unchanging while open.
  // When a write-ahead log with content lies beside it (the file was not
  // closed cleanly, or is open elsewhere), its committed work would be
  // missed, so a private copy of the file and its log is read instead,
  // removed again when the connection closes. A file another connection of
  // this process holds is never copied as a file (that would drop the
  // process's locks on it): SQLite reads it in place and writes the private
  // copy, with everything committed in it.
  static std::shared_ptr<Connection> openUnchanging(const std::string& path);
  // Makes a new, empty database file; refuses a path that already exists.
  static std::shared_ptr<Connection> createFile(const std::string& path);
  // A private database in memory, gone when the connection closes.
  static std::shared_ptr<Connection> createInMemory();

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& path() const { return path_; }
  // True when the file can only be read, or writes are refused here.
  bool isReadOnly() const;
  // The file itself cannot be written (write-protected), whether or not
  // writes are refused meanwhile.
  bool fileIsReadOnly() const;
  // Refuses (or allows again) every write through this connection: a
  // statement that would change the file fails as on a write-protected one.
  void refuseWrites(bool refuse);

  // Runs one statement with its values bound in order; returns the rows changed.
  int execute(std::string_view sql, const Params& params = {});
  // Runs a script of statements that take no values (schema definitions).
  void executeScript(std::string_view sql);
  std::vector<Row> query(std::string_view sql, const Params& params = {});
  // Calls `onRow` for each row until it returns false; for results too large to hold.
  void forEach(std::string_view sql, const Params& params, const std::function<bool(const Row&)>& onRow);
  // First column of the first row; null when there is no row.
  Value scalar(std::string_view sql, const Params& params = {});

  // Adds one row and returns the key SQLite assigned to it. Column names are
  // checked against the table, texts against their declared sizes.
  std::int64_t insert(std::string_view table, const std::vector<Field>& fields);
  // Changes the rows whose `keyColumn` equals `key`; returns how many changed.
  int update(std::string_view table, const std::vector<Field>& fields, std::string_view keyColumn, const Value& key);
  // Refuses (TextTooLong, NoSuchColumn) what `insert`/`update` would refuse.
  void checkFields(std::string_view table, const std::vector<Field>& fields);

  std::int64_t lastInsertKey() const;
  // Rows the last statement run on this connection added, changed or removed.
  int changes() const;

  // Lets this connection's statements read the file `source` reads, as the
  // schema `alias`, read-only and without writing anything beside the file:
  // a copy between the two files then runs inside SQLite, row by row
  // without a round trip through the program. Not inside a transaction.
  void attachUnchanging(const Connection& source, const std::string& alias);
  void detach(const std::string& alias);

  // Tables and columns with their declared types.
  bool tableExists(std::string_view table);
  std::optional<TableInfo> findTable(std::string_view table);
  TableInfo tableInfo(std::string_view table);  // throws NoSuchTable
  bool columnExists(std::string_view table, std::string_view column);
  // Adds a column given as its declaration ("TEXT(50) COLLATE NOCASE").
  void addColumn(std::string_view table, std::string_view column, std::string_view declaration);
  void dropColumn(std::string_view table, std::string_view column);

  // Writes a compacted copy of the whole database to `target`, which must not
  // exist or must be an empty file. The target path is a bound value.
  void compactCopyTo(const std::string& target);

  bool inTransaction() const { return transactionDepth_ > 0; }

  // Called before each commit on this connection, from inside it (SQLite's
  // commit hook, of which a connection has one): it must run no statement
  // on the connection; non-zero turns the commit into a rollback. None
  // with a null `hook`. The connection's own check comes first: a commit
  // whose file or log was replaced under it is refused before it.
  using BeforeCommit = int (*)(void* context);
  void setBeforeCommit(BeforeCommit hook, void* context);

  // Between the slices of a long run, with no transaction open: lets every
  // connection that waits for the file (another workstation's save) write
  // first, waiting up to a second for them to take the lock. Returns at
  // once when nobody waits.
  void letWaitingWritersGo();
  SQLite::Database& database() { return *db_; }

  // State another layer keeps for this connection (what it has read and
  // copied), made on first use and gone with the connection.
  template <class T>
  T& attached() {
    std::shared_ptr<void>& slot = attached_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Throws TextTooLong when `value` is a text longer than the declared size
  // of `table`.`column` (the same refusal as `insert`).
  void checkTextSize(const TableInfo& table, const ColumnInfo& column, const Value& value) const;

 private:
  friend class Transaction;
  friend class Statement;
  struct CachedStatement;
  friend class StatementLease;
  friend class WithoutLockWait;
  friend class JournalModeSwitch;
  Connection(std::unique_ptr<SQLite::Database> db, std::string path);
  // Opened read-only where the file lies, changing nothing beside it: for
  // a file this process holds, whose log and shared memory are there.
  static std::shared_ptr<Connection> openInPlaceReadOnly(const std::string& path, FileInUse hold);
  // A private copy of the database at `path` in a folder of its own, read
  // and written there only.
  static std::shared_ptr<Connection> openPrivateCopy(const std::string& path, bool heldHere);
  // Which write-ahead log this connection writes into, read again after
  // its journal mode may have changed.
  void noteTheLogItWrites();
  // The refusal of a commit whose database file, or whose log, is no
  // longer the one at the file's path: another workstation removed the log
  // under it (this process's lock on the file was lost), or the file was
  // replaced. What it committed would reach nobody else.
  std::optional<DbError> replacedUnderIt() const;
  static int beforeCommit(void* connection);
  // The refusal the commit hook made, taken once.
  std::optional<DbError> takeCommitRefusal();
  void prepare(SQLite::Statement& statement, const Params& params);
  const TableInfo& cachedTable(std::string_view table);
  void checkFields(const TableInfo& info, const std::vector<Field>& fields) const;
  std::int64_t schemaVersion();
  void followSchemaVersion();
  void schemaChanged() {
    catalogue_.clear();
    tablesKnown_.clear();
  }
  [[noreturn]] void rethrow(const std::exception& e);
  // Throws when SQLite has ended the transaction this connection still
  // holds open (after a failed write it rolls everything back itself).
  void refuseWorkAfterTransactionEnded();
  // SQLite's busy handler: says the connection waits (to a long run that
  // lets waiting writers go first, and to the registry's observer), then
  // tries again in short steps up to the registry's busy time-out.
  static int waitWhileBusy(void* connection, int count);
  // A statement has ended: the connection no longer waits for the file.
  void stoppedWaiting();

  std::unique_ptr<SQLite::Database> db_;
  std::string path_;
  int transactionDepth_ = 0;
  std::int64_t busySinceMs_ = 0;  // when the statement in hand found the file busy
  std::unique_ptr<WriteTurns> turns_;  // none for a database without a log
  std::int64_t catalogueVersion_ = -1;
  sqlite3_stmt* schemaVersion_ = nullptr;  // prepared on first use
  std::map<std::string, TableInfo> catalogue_;
  // Whether a table exists, by its name folded, for the same schema version.
  std::map<std::string, bool> tablesKnown_;
  // The private copy an unchanging source is read from, removed on close.
  std::string privateCopyFolder_;
  // This process holds the file while the connection may lock it.
  FileInUse inUse_;
  // The write-ahead log as it was when the connection began writing into
  // it, with its path; none when the file is not in write-ahead mode.
  std::string logPath_;
  std::optional<FileIdentity> log_;
  bool logAwaited_ = false;  // in write-ahead mode, its log not yet made
  std::optional<DbError> commitRefusal_;
  bool journalModeChanging_ = false;  // a statement of its own may remove the log
  BeforeCommit beforeCommit_ = nullptr;
  void* beforeCommitContext_ = nullptr;
  // Statements prepared once and reused by their SQL text: the imports run
  // the same few statements hundreds of thousands of times.
  std::unordered_map<std::string, std::unique_ptr<CachedStatement>> statements_;
  std::map<std::type_index, std::shared_ptr<void>> attached_;
  int lockWaitsRefused_ = 0;  // WithoutLockWait scopes open
  bool writesRefused_ = false;
  // Opened refusing writes: write-ahead logging is switched on when they
  // are allowed.
  bool logModePending_ = false;
  // The failure after which SQLite ended the open transaction itself (a
  // disk that failed a write): until the transaction's owners have let it
  // go, nothing more is written, outside the transaction they think open.
  std::optional<DbError> transactionEndedBy_;
  bool waitingForLock_ = false;
  std::int64_t lockWaitBeganMs_ = 0;
};

// While it lives, a statement that finds the file locked by another program
// fails at once (kind Locked) instead of waiting: for work that can be done
// another way or later, such as making an index.
class WithoutLockWait {
 public:
  explicit WithoutLockWait(Connection& connection) : connection_(connection) { ++connection_.lockWaitsRefused_; }
  ~WithoutLockWait() { --connection_.lockWaitsRefused_; }
  WithoutLockWait(const WithoutLockWait&) = delete;
  WithoutLockWait& operator=(const WithoutLockWait&) = delete;

 private:
  Connection& connection_;
};

// One column value of a statement's row kept after the statement moves on,
// with its storage class: a blob stays a blob, a number is not made a text.
struct HeldValue {
  int type = 5;  // SQLite's storage class; 5 is null
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;  // a text's or a blob's bytes
};

// One statement prepared once and run many times with new values, for work
// that copies many rows with the same shape. Rows are read column by column
// without building a Row; a column of another statement's current row can
// be bound as it is.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const Value& value);  // from 1
  void bindColumn(int index, const Statement& from, int column);
  // Keeps a column of the current row in `into` (its storage reused).
  void hold(int column, HeldValue& into) const;
  // Runs to the next row: true while there is one. Throws DbError.
  bool step();
  // Ready to run again, its values unbound.
  void reset();
  int columnCount() const;
  Value column(int column) const;
  // SQLite's storage class of a column of the current row: 1 integer,
  // 2 real, 3 text, 4 blob, 5 null.
  int columnType(int column) const;
  // The text of a column as UTF-8 bytes (valid until the next step).
  std::string_view columnText(int column) const;

 private:
  Connection& connection_;
  sqlite3_stmt* handle_ = nullptr;
};

}  // namespace orvalis::jet
