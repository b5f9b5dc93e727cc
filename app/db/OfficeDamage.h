// An office file damaged on its disk (a write torn by a power cut, a
// failing disk, a copy cut short) is said when it is opened, before
// anything is written to it: written to, a damaged file loses more, and
// the backup made when the program ends would take the damage over the
// last good copy.
#pragma once

#include <optional>
#include <string>

namespace orvalis::db {

// What the check of an office file found: the file whole; damaged (SQLite's
// quick check found something wrong in it, or it is too damaged to be read
// as a database at all: only that is damage); busy (another workstation's
// save held it past the wait, so it could not be checked now); or
// unchecked for another cause (a disk failing to read it). `words` say
// what was found or why it could not be checked, in SQLite's words ("On
// tree page 191 cell 4: ...", "database is locked").
struct OfficeCheck {
  enum class Finding { Whole, Damaged, Busy, Unchecked };
  Finding finding = Finding::Whole;
  std::string words;
  bool whole() const { return finding == Finding::Whole; }
  bool damaged() const { return finding == Finding::Damaged; }
  bool busy() const { return finding == Finding::Busy; }
};

// SQLite's quick check of the file at `path` (every page read and its
// parts held together), started on a thread and a connection of its own so
// that it reads the file beside other work; and its answer, waited for (a
// check is run there and then when none was started).
void startDamageCheck(const std::string& path);
OfficeCheck officeCheckOf(const std::string& path);
// Waits for the check started for `path`, if one runs, leaving its answer
// to officeCheckOf: the start keeps its splash up meanwhile, so that a large
// office's check never leaves the screen without a window.
void awaitDamageCheck(const std::string& path);

// The words that say the office at `path` is damaged, what was found, and
// what to do, with the question whether to work on it all the same.
std::string damagedOfficeText(const std::string& path, const std::string& damage);
// The same of a damaged office that cannot be written: said, not asked.
std::string damagedReadOnlyOfficeText(const std::string& path, const std::string& damage);
inline constexpr const char* kDamagedOfficeTitle = "Damaged Database";
// The words that say the office at `path` is busy, so that it could not be
// checked now, with the question whether to try again.
std::string busyOfficeCheckText(const std::string& path, const std::string& words);
// The words that say the office at `path` is busy, another workstation
// holding it while it saves, so that nothing is done now: `consequence`
// says what ("The import was not started."), and a moment later it will be.
std::string busyOfficeText(const std::string& path, const std::string& words, const std::string& consequence);
// The words that say the office at `path` could not be checked for damage,
// what happens now (`whatHappens`, the caller's own words) and what to do.
std::string uncheckedOfficeText(const std::string& path, const std::string& words, const std::string& whatHappens);
inline constexpr const char* kBusyOfficeTitle = "Database Busy";

// The offices found damaged since the program started, by path; the backup
// is never made from one of them.
void rememberDamagedOffice(const std::string& path, bool damaged);
bool isKnownDamagedOffice(const std::string& path);

}  // namespace orvalis::db
