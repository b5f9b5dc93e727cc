/*
 * Turns SQLite failures into errors that carry a kind, a number and a description. A caught
 * exception goes through translateSqliteError, which first looks for a full or write-protected
 * disk, then goes by the result code, and reads the message text only when the code settles
 * nothing. The kind chosen there fixes the number when the DbError is built, and
 * refusesEveryLaterWrite sorts the same kinds by whether another write is worth trying. Nothing
 * here keeps state between calls.
 */
#include "jet/DbError.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>

namespace orvalis::jet {

int errorNumberOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::FileNotFound: return 3024;
    case ErrorKind::InvalidPath: return 3044;
    case ErrorKind::NotADatabase: return 3049;
    case ErrorKind::ReadOnly: return 3027;
    case ErrorKind::Locked: return 3218;
    case ErrorKind::DiskFull: return 3026;
    case ErrorKind::DiskError: return 3043;
    case ErrorKind::NoSuchTable: return 3078;
    case ErrorKind::NoSuchColumn: return 3265;
    case ErrorKind::TableExists: return 3010;
    case ErrorKind::ColumnExists: return 3191;
    case ErrorKind::TextTooLong: return 3163;
    case ErrorKind::AlreadyExists: return 3204;
    case ErrorKind::InTransaction: return 3034;
    case ErrorKind::WrongKind: return 3421;
    case ErrorKind::Other: break;
  }
  // Other leaves the switch by its break and gets 3000; without a default label, a compiler that
  // checks enum switches can point out a kind that has no number.
  return 3000;
}

bool refusesEveryLaterWrite(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotADatabase:
    case ErrorKind::ReadOnly:
    case ErrorKind::Locked:
    case ErrorKind::DiskFull:
    case ErrorKind::DiskError:
      return true;
    // A kind newly added to ErrorKind lands here, as a fault of one statement, unless it is listed
    // above.
    default:
      return false;
  }
}

// The base class copies the text before description_ takes it by move, so what() and description()
// give the same words.
DbError::DbError(ErrorKind kind, std::string description)
    : std::runtime_error(description), kind_(kind), number_(errorNumberOf(kind)), description_(std::move(description)) {}

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Whether the disk that holds `path` has no room left: SQLite reports a full
// disk met while it maps or grows its shared-memory file as a plain input and
// output error.
bool diskIsFull(const std::string& path) {
  std::error_code ec;
  // Made absolute first so that a bare file name has a folder too; a failure gives an empty path,
  // which the check below answers with false.
  std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
  struct statvfs st {};
  if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0) return false;
  const unsigned long long room = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  // With 4096-byte blocks, 15 free ones (61440 bytes) count as full and 16 (65536) do not.
  return room < 64ULL * 1024;
}

DbError diskFull(const std::string& path, const std::string& message) {
  // SQLite's own words follow where they add something ("disk I/O error"),
  // not where they only say again that the disk is full.
  const std::string own = contains(message, "disk is full") ? std::string() : " (" + message + ")";
  return DbError(ErrorKind::DiskFull, "Not enough space on disk for '" + path + "': the disk is full" + own);
}

}  // namespace

DbError translateSqliteError(const SQLite::Exception& e, const std::string& path, int systemErrno) {
  const std::string message = e.what();
  const int code = e.getErrorCode();
  const int extended = e.getExtendedErrorCode();
  // This must come before the switch, where a full or read-only disk reported as SQLITE_CANTOPEN
  // would become InvalidPath.
  if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL) {
    if (systemErrno == ENOSPC || systemErrno == EDQUOT || code == SQLITE_FULL || diskIsFull(path))
      return diskFull(path, message);
    if (systemErrno == EROFS)
      return DbError(ErrorKind::ReadOnly,
                     "Cannot update '" + path + "': the database is read-only (its disk is mounted read-only)");
  }
  switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return DbError(ErrorKind::NotADatabase,
                     "Cannot open database '" + path + "'. It is not a database, or the file is damaged");
    case SQLITE_READONLY:
      return DbError(ErrorKind::ReadOnly, "Cannot update '" + path + "': the database is read-only");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      // Busy, not broken: another workstation's save held it past the wait.
      return DbError(ErrorKind::Locked,
                     "Could not use '" + path + "': it is locked by another user or program. Try again in a moment");
    case SQLITE_CANTOPEN:
      return DbError(ErrorKind::InvalidPath, "'" + path + "' is not a valid path, or the file cannot be opened");
    case SQLITE_IOERR:
      // Without the system's own error a failed write is most likely a full disk.
      if (systemErrno == 0 &&
          (extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_FSYNC || extended == SQLITE_IOERR_TRUNCATE))
        return DbError(ErrorKind::DiskFull, "Could not write '" + path + "': " + message);
      // A failed write with errno EIO ends here, as does a failed read with errno 0.
      return DbError(ErrorKind::DiskError, "Disk or network error on '" + path + "': " + message);
    default:
      break;
  }
  // SQLite gives these faults the general code SQLITE_ERROR, so only its wording tells them apart;
  // the match is case-sensitive.
  if (contains(message, "no such table")) return DbError(ErrorKind::NoSuchTable, message);
  if (contains(message, "no such column")) return DbError(ErrorKind::NoSuchColumn, message);
  if (contains(message, "duplicate column name")) return DbError(ErrorKind::ColumnExists, message);
  if (contains(message, "already exists")) return DbError(ErrorKind::TableExists, message);
  if (contains(message, "readonly") || contains(message, "read-only")) return DbError(ErrorKind::ReadOnly, message);
  if (contains(message, "within a transaction")) return DbError(ErrorKind::InTransaction, message);
  return DbError(ErrorKind::Other, message);
}

}  // namespace orvalis::jet
