#include "db/OfficeDamage.h"

#include <future>
#include <map>
#include <mutex>
#include <set>

#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "jet/DbError.h"

namespace orvalis::db {

std::optional<std::string> officeDamage(jet::Connection& db) {
  std::string found;
  try {
    // The first few things wrong are enough to say it.
    for (const jet::Row& row : db.query("PRAGMA quick_check(3)")) {
      const std::string line = row.at(0).asText();
      // "ok", and the heading naming the file's schema, say nothing wrong.
      if (line == "ok" || line.rfind("***", 0) == 0) continue;
      found += (found.empty() ? "" : "; ") + line;
    }
  } catch (const jet::DbError& e) {
    // A file too damaged to be checked at all.
    found = e.description();
  }
  if (!found.empty() && found.back() != '.') found += '.';
  if (found.empty()) return std::nullopt;
  return found;
}

namespace {

std::optional<std::string> checkFile(const std::string& path) {
  try {
    auto own = jet::Connection::openFile(path, jet::OpenMode::ReadOnly);
    return officeDamage(*own);
  } catch (const jet::DbError& e) {
    return e.description();
  }
}

std::mutex checksMutex;
std::map<std::string, std::future<std::optional<std::string>>>& runningChecks() {
  static std::map<std::string, std::future<std::optional<std::string>>> checks;
  return checks;
}

}  // namespace

void startDamageCheck(const std::string& path) {
  std::lock_guard lock(checksMutex);
  auto& running = runningChecks()[jet::ConnectionRegistry::canonicalKey(path)];
  if (!running.valid()) running = std::async(std::launch::async, checkFile, path);
}

std::optional<std::string> damageFound(const std::string& path) {
  std::future<std::optional<std::string>> running;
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

std::string damagedOfficeText(const std::string& path, const std::string& damage) {
  return "The office database '" + path + "' is damaged: " + damage +
         "\n\nNothing has been written to it. Its records can be looked at, but no change is saved to it unless you "
         "choose to work on it as it is. What to do: keep a copy of this file as it is now, before anything else is "
         "done with it, and go on with the last backup ('" +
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
