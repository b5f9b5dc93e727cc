// An office file damaged on its disk (a write torn by a power cut, a
// failing disk, a copy cut short) is said when it is opened, before
// anything is written to it: written to, a damaged file loses more, and
// the backup made when the program ends would take the damage over the
// last good copy.
#pragma once

#include <optional>
#include <string>

namespace orvalis::db {

// SQLite's quick check of the file at `path` (every page read and its
// parts held together), started on a thread and a connection of its own so
// that it reads the file beside other work; and its answer, waited for (a
// check is run there and then when none was started): what the check
// finds wrong, in SQLite's words ("On tree page 191 cell 4: ..."), or
// nothing when the file is whole.
void startDamageCheck(const std::string& path);
std::optional<std::string> damageFound(const std::string& path);
// Waits for the check started for `path`, if one runs, leaving its answer
// to damageFound: the start keeps its splash up meanwhile, so that a large
// office's check never leaves the screen without a window.
void awaitDamageCheck(const std::string& path);

// The words that say the office at `path` is damaged, what was found, and
// what to do, with the question whether to work on it all the same.
std::string damagedOfficeText(const std::string& path, const std::string& damage);
// The same of a damaged office that cannot be written: said, not asked.
std::string damagedReadOnlyOfficeText(const std::string& path, const std::string& damage);
inline constexpr const char* kDamagedOfficeTitle = "Damaged Database";

// The offices found damaged since the program started, by path; the backup
// is never made from one of them.
void rememberDamagedOffice(const std::string& path, bool damaged);
bool isKnownDamagedOffice(const std::string& path);

}  // namespace orvalis::db
