// Errors of the office database layer. Every failure reaches callers as one
// DbError with a kind they can act on, an error number in the numbering the
// program's messages have always shown, and a description in plain words.
#pragma once

#include <stdexcept>
#include <string>

namespace SQLite {
class Exception;
}

namespace orvalis::jet {

enum class ErrorKind {
  Other,
  FileNotFound,     // the file does not exist (it is never created by opening)
  InvalidPath,      // the folder does not exist or the name cannot be used
  NotADatabase,     // the file exists but holds no database, or a damaged one
  ReadOnly,         // the file or the connection cannot be written
  Locked,           // another program holds the file longer than the busy timeout
  DiskFull,         // the disk has no room for what is being written
  DiskError,        // the disk or network failed a read or write of the file
  NoSuchTable,
  NoSuchColumn,
  TableExists,
  ColumnExists,
  TextTooLong,      // a text longer than its column's declared size
  AlreadyExists,    // a file that must be new already exists
  InTransaction,    // an operation that cannot run inside a transaction
  WrongKind,        // a value of another kind than its column holds (a word for a number)
};

class DbError : public std::runtime_error {
 public:
  DbError(ErrorKind kind, std::string description);
  ErrorKind kind() const { return kind_; }
  // The error number shown with the description ("... . 3044").
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  ErrorKind kind_;
  int number_;
  std::string description_;
};

// The number belonging to a kind.
int errorNumberOf(ErrorKind kind);

// Whether the file itself refused the work, so that the next write is
// refused too: it is damaged, can only be read, its disk is full or failed,
// or another program holds it past the wait. The rest are faults of one
// statement or one value (a text too long for its column), after which the
// next write may well go through.
bool refusesEveryLaterWrite(ErrorKind kind);

// Turns an SQLite failure into a DbError; `path` names the file in messages.
// `systemErrno` is the error the operating system gave the failing call
// (sqlite3_system_errno), 0 when unknown: it tells a full disk or a
// write-protected file from other input and output failures.
DbError translateSqliteError(const SQLite::Exception& e, const std::string& path, int systemErrno = 0);

}  // namespace orvalis::jet
