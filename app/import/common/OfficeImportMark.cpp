#include "import/common/OfficeImportMark.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "db/SchemaDefinition.h"
#include "jet/ConnectionRegistry.h"
#include "db/OfficeDamage.h"
#include "jet/DbError.h"
#include "jet/Transaction.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"

namespace orvalis::import {

namespace {

constexpr const char* kMarkTable = "ImportInProgress";

// An office the upgrade has not seen (one the NOAH module opens) gets the
// table as the upgrade makes it.
void makeTable(jet::Connection& office) {
  if (office.tableExists(kMarkTable)) return;
  for (const std::string& statement : db::tableDefinitionStatements(kMarkTable)) office.execute(statement);
}

// The rows of the marks this process holds now, by office: a row of this
// process that none of them is was left by a mark that could not remove it.
std::mutex heldMutex;
std::map<std::string, std::set<long long>>& heldHere() {
  static std::map<std::string, std::set<long long>> rows;
  return rows;
}
bool heldByThisProcess(const std::string& officePath, long long row) {
  std::lock_guard lock(heldMutex);
  const auto found = heldHere().find(jet::ConnectionRegistry::canonicalKey(officePath));
  return found != heldHere().end() && found->second.count(row) > 0;
}

std::string deskName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "this workstation";
  return name;
}

std::string userName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) return entry->pw_name;
  return std::to_string(::geteuid());
}

std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// When the process `pid` started, in the clock ticks since the machine
// started: with the machine's boot, what tells a process from a later one
// given the same number. Empty when it runs no more.
std::string startOfProcess(long pid) {
  const std::string stat = firstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
  // The command name, in parentheses, may hold blanks: the fields count
  // from the last closing parenthesis.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 22) return field;
  return {};
}

// "pid start boot": this process, as a later look finds it again or not.
std::string thisProcess() {
  const long pid = static_cast<long>(::getpid());
  return std::to_string(pid) + " " + startOfProcess(pid) + " " + firstLine("/proc/sys/kernel/random/boot_id");
}

// Whether the process a row names still runs, on this workstation.
bool stillRuns(const std::string& process) {
  std::istringstream fields(process);
  long pid = 0;
  std::string start, boot;
  if (!(fields >> pid >> start >> boot) || pid <= 0) return false;
  if (boot != firstLine("/proc/sys/kernel/random/boot_id")) return false;
  return startOfProcess(pid) == start;
}

std::string storedNow() {
  const LocalDateTime t = programClock().now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// The lock file beside the office; -1 when it cannot be made or opened.
// Read access is all a lock to read needs, so every user of the office
// takes part, whoever made the file.
int openLockFile(const std::string& officePath) {
  const std::string path = officePath + "-import";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) ::fchmod(fd, 0666);  // not narrowed by this user's mask: another user's import opens it too
  return fd;
}

// A lock on the file's first byte, held by its open file (not the process:
// a second import in this process sees the first one's), and let go when
// that is closed or the process ends.
struct flock firstByte(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return lock;
}

bool lockHeldByAnyone(int fd) {
  struct flock probe = firstByte(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

bool takeLock(int fd) {
  struct flock lock = firstByte(F_RDLCK);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

std::shared_ptr<jet::Connection> officeAt(const std::string& path) {
  return jet::ConnectionRegistry::shared(path);
}

// The import whose row stands in the office and runs still, if any: while
// anyone holds the lock file's lock, the latest row's; else a row of this
// workstation whose process runs. `lockFd` is the lock file, or -1.
std::optional<ImportHolder> runningImport(jet::Connection& office, int lockFd) {
  if (!office.tableExists(kMarkTable)) return std::nullopt;
  const auto rows = office.query(
      "SELECT ImpKind, ImpDesk, ImpUser, ImpProcess, ImpStarted, ImpRunCode FROM ImportInProgress "
      "ORDER BY ImpRunCode DESC");
  const bool lockHeld = lockFd >= 0 && lockHeldByAnyone(lockFd);
  const std::string desk = deskName(), self = thisProcess();
  for (const jet::Row& row : rows) {
    const std::string process = row.at(3).asText();
    const bool live = process == self ? heldByThisProcess(office.path(), row.at(5).asInteger())
                                      : lockHeld || (row.at(1).asText() == desk && stillRuns(process));
    if (live) return ImportHolder{row.at(0).asText(), row.at(1).asText(), row.at(2).asText(), row.at(4).asText()};
  }
  return std::nullopt;
}

void sayRunning(const std::string& officePath, const ImportHolder& holder, const std::string& notDone) {
  messageBox(importRunningText(officePath, holder, notDone), BoxStyle(BoxButtons::OK, BoxIcon::Exclamation));
}

}  // namespace

OfficeImportMark::OfficeImportMark(std::string officePath, long long row, int lockFd)
    : officePath_(std::move(officePath)), row_(row), lockFd_(lockFd) {
  std::lock_guard lock(heldMutex);
  heldHere()[jet::ConnectionRegistry::canonicalKey(officePath_)].insert(row_);
}

OfficeImportMark::~OfficeImportMark() {
  {
    std::lock_guard lock(heldMutex);
    heldHere()[jet::ConnectionRegistry::canonicalKey(officePath_)].erase(row_);
  }
  try {
    auto office = officeAt(officePath_);
    jet::Transaction transaction(*office);
    office->execute("DELETE FROM ImportInProgress WHERE ImpRunCode = ?", {jet::Value(row_)});
    transaction.commit();
  } catch (const std::exception&) {
    // An office that takes no write now (a full disk) keeps the row; the
    // lock let go below makes it one the next import takes the place of.
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

ImportMarkTaking takeImportMark(const std::string& officePath, const std::string& kind) {
  ImportMarkTaking taking;
  const int lockFd = openLockFile(officePath);
  try {
    auto office = officeAt(officePath);
    // Inside the write transaction no other workstation looks at the rows
    // or adds its own: of two imports started together, one finds the
    // other's row.
    jet::Transaction transaction(*office);
    makeTable(*office);
    taking.heldBy = runningImport(*office, lockFd);
    if (taking.heldBy) {
      if (lockFd >= 0) ::close(lockFd);
      return taking;
    }
    // Every row there is left by a run that ended without removing it.
    office->execute("DELETE FROM ImportInProgress");
    const bool locked = lockFd >= 0 && takeLock(lockFd);
    const long long row = office->insert(kMarkTable, {{"ImpKind", jet::Value(kind)},
                                                  {"ImpDesk", jet::Value(deskName())},
                                                  {"ImpUser", jet::Value(userName())},
                                                  {"ImpProcess", jet::Value(thisProcess())},
                                                  {"ImpStarted", jet::Value(storedNow())}});
    transaction.commit();
    taking.mark.reset(new OfficeImportMark(officePath, row, locked ? lockFd : -1));
    if (!locked && lockFd >= 0) ::close(lockFd);
  } catch (const jet::DbError& e) {
    if (lockFd >= 0) ::close(lockFd);
    if (e.kind() == jet::ErrorKind::Locked) taking.busy = "database is locked";
  } catch (const std::exception&) {
    if (lockFd >= 0) ::close(lockFd);
  }
  return taking;
}

std::string importRunningText(const std::string& officePath, const ImportHolder& holder, const std::string& notDone) {
  std::string since = holder.since;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(holder.since.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6) {
    const LocalDateTime when{y, mo, d, h, mi, s, 0};
    since = generalDateText(when) + " " + generalTimeText(when);
  }
  return "Another import into the office database '" + officePath + "' is running: " + holder.kind +
         ", at the workstation '" + holder.desk + "' (user '" + holder.user + "') since " + since +
         ". One import at a time goes into an office database, so that no client is stored twice. " + notDone +
         " Please try again when that import has finished.";
}

bool markOfficeImporting(std::unique_ptr<OfficeImportMark>& mark, const std::string& officePath,
                         const std::string& kind, const std::string& notDone, const std::string& busyNotDone) {
  ImportMarkTaking taking = takeImportMark(officePath, kind);
  if (taking.heldBy) {
    sayRunning(officePath, *taking.heldBy, notDone);
    return false;
  }
  if (taking.busy) {
    messageBox(db::busyOfficeText(officePath, *taking.busy, busyNotDone.empty() ? notDone : busyNotDone),
               BoxIcon::Exclamation, db::kBusyOfficeTitle);
    return false;
  }
  mark = std::move(taking.mark);
  return true;
}

bool anotherImportRuns(const std::string& officePath, const std::string& notDone) {
  std::optional<ImportHolder> holder;
  const int lockFd = openLockFile(officePath);
  try {
    holder = runningImport(*officeAt(officePath), lockFd);
  } catch (const std::exception&) {
    // An office that cannot be read now is said by the import itself.
  }
  if (lockFd >= 0) ::close(lockFd);
  if (holder) sayRunning(officePath, *holder, notDone);
  return holder.has_value();
}

}  // namespace orvalis::import
