#include "db/OfficeDamage.h"

#include <future>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbError.h"
#include "jet/FilesInUse.h"

namespace orvalis::db {

namespace {

// What an SQLite failure met while checking says of the file: only a file
// SQLite finds is no database, or a damaged one, is damaged; a lock is a
// busy office; anything else left it unchecked.
OfficeCheck failedCheck(int code, const std::string& words) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return {OfficeCheck::Finding::Damaged, words};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {OfficeCheck::Finding::Busy, words};
    default:
      return {OfficeCheck::Finding::Unchecked, words};
  }
}

// The quick check on a connection of SQLite's own: the check runs on a
// thread of its own, where the program's connection layer (which tells the
// windows of a wait for a lock) has no place.
OfficeCheck checkOn(SQLite::Database& db) {
  std::string found;
  try {
    // The first thing found wrong is enough to say it.
    SQLite::Statement check(db, "PRAGMA quick_check(1)");
    while (check.executeStep()) {
      std::string line = check.getColumn(0).getString();
      if (line == "ok") continue;
      // The first finding comes after a heading that names the schema.
      if (line.rfind("***", 0) == 0) {
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) line.erase(0, end + 1);
      }
      found += (found.empty() ? "" : "; ") + line;
    }
  } catch (const SQLite::Exception& e) {
    return failedCheck(e.getErrorCode(), e.what());
  }
  if (found.empty()) return {};
  if (found.back() != '.') found += '.';
  return {OfficeCheck::Finding::Damaged, found};
}

OfficeCheck checkFile(const std::string& path) {
  try {
    // A file that cannot be written is read as it lies, as every
    // connection of the program reads it (no lock is ever waited for).
    if (::access(path.c_str(), W_OK) != 0) {
      auto unchanging = jet::Connection::openUnchanging(path);
      return checkOn(unchanging->database());
    }
    // Held from before SQLite opens it: a header read of the file by the
    // program meanwhile would drop the locks this check reads under.
    jet::FileInUse held(path);
    SQLite::Database db(path, SQLite::OPEN_READONLY, jet::ConnectionRegistry::busyTimeoutMs());
    // The check only reads: closing it must not move the log into the file.
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return checkOn(db);
  } catch (const SQLite::Exception& e) {
    return failedCheck(e.getErrorCode(), e.what());
  } catch (const jet::DbError& e) {
    switch (e.kind()) {
      case jet::ErrorKind::NotADatabase:
        return {OfficeCheck::Finding::Damaged, e.description()};
      case jet::ErrorKind::Locked:
        return {OfficeCheck::Finding::Busy, e.description()};
      default:
        return {OfficeCheck::Finding::Unchecked, e.description()};
    }
  }
}

std::mutex checksMutex;
std::map<std::string, std::shared_future<OfficeCheck>>& runningChecks() {
  static std::map<std::string, std::shared_future<OfficeCheck>> checks;
  return checks;
}

}  // namespace

void startDamageCheck(const std::string& path) {
  std::lock_guard lock(checksMutex);
  auto& running = runningChecks()[jet::ConnectionRegistry::canonicalKey(path)];
  if (!running.valid()) running = std::async(std::launch::async, checkFile, path).share();
}

void awaitDamageCheck(const std::string& path) {
  std::shared_future<OfficeCheck> running;
  {
    std::lock_guard lock(checksMutex);
    auto& checks = runningChecks();
    if (const auto found = checks.find(jet::ConnectionRegistry::canonicalKey(path)); found != checks.end())
      running = found->second;
  }
  if (running.valid()) running.wait();
}

OfficeCheck officeCheckOf(const std::string& path) {
  std::shared_future<OfficeCheck> running;
  {
    std::lock_guard lock(checksMutex);
    auto& checks = runningChecks();
    if (const auto found = checks.find(jet::ConnectionRegistry::canonicalKey(path)); found != checks.end()) {
      running = std::move(found->second);
      checks.erase(found);
    }
  }
  return running.valid() ? running.get() : checkFile(path);
}

std::string damagedReadOnlyOfficeText(const std::string& path, const std::string& damage) {
  return "The office database '" + path + "' is damaged: " + damage +
         "\n\nIt can only be read (the file, its folder or its disk is write-protected), so nothing is written to it. "
         "Its records can be looked at, but what they show may be incomplete. What to do: keep a copy of this file "
         "(and of the file ending in '-wal' beside it, if there is one) and go on with the last backup ('" +
         backupDatabasePath() + "'), or have the copy repaired.";
}

std::string busyOfficeText(const std::string& path, const std::string& words, const std::string& consequence) {
  return "The office database '" + path + "' is busy: another workstation holds it while it saves (" + words +
         ").\n\n" + consequence + " Try again in a moment.";
}

std::string busyOfficeCheckText(const std::string& path, const std::string& words) {
  return "The office database '" + path + "' is busy: another workstation holds it while it saves (" + words +
         "), so it could not be checked for damage now. Being busy does not mean it is damaged.\n\nDo you want to try "
         "again? Cancel opens it without the check; it is checked again when it is next opened.";
}

std::string uncheckedOfficeText(const std::string& path, const std::string& words, const std::string& whatHappens) {
  return "The office database '" + path + "' could not be checked for damage: " + words + ".\n\n" + whatHappens +
         "\n\nWhat to do: make sure its disk, or the network drive it is on, can be read, then try again; it is "
         "checked each time it is opened. If this goes on, keep a copy of the file and of the last backup ('" +
         backupDatabasePath() + "') before anything else is done with it.";
}

std::string damagedOfficeText(const std::string& path, const std::string& damage) {
  return "The office database '" + path + "' is damaged: " + damage +
         "\n\nNothing has been written to it. Its records can be looked at, but no change is saved to it unless you "
         "choose to work on it as it is. What to do: keep a copy of this file as it is now, before anything else is "
         "done with it (and of the file ending in '-wal' beside it, if there is one), and go on with the last backup ('" +
         backupDatabasePath() +
         "'), opened in the Database Manager, or have the copy repaired. The backup is not replaced while this "
         "database is in use.\n\nDo you want to work on the damaged database all the same?";
}

namespace {

std::mutex damagedMutex;
std::set<std::string>& damagedOffices() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

void rememberDamagedOffice(const std::string& path, bool damaged) {
  std::lock_guard lock(damagedMutex);
  const std::string key = jet::ConnectionRegistry::canonicalKey(path);
  if (damaged) damagedOffices().insert(key);
  else damagedOffices().erase(key);
}

bool isKnownDamagedOffice(const std::string& path) {
  std::lock_guard lock(damagedMutex);
  return damagedOffices().count(jet::ConnectionRegistry::canonicalKey(path)) > 0;
}

}  // namespace orvalis::db
