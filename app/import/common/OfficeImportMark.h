// One import at a time on an office. Every import that adds clients (the
// merge of another office, the older program's folder, the NOAH XML export
// and the NOAH module's client copy) matches the source's clients against
// the office as it stands when it starts: a second import on the same
// office, started before the first has filled it, would find none of the
// first one's clients and add every one of them again.
//
// So an import marks the office as importing for as long as it runs: a row
// of the office's table ImportInProgress, taken in a write transaction,
// naming the kind of import, the workstation and user, and when it began;
// removed when it ends. Another import finding that row is refused before
// it reads anything, with one box naming who runs what since when.
//
// A run killed (a power cut, kill -9) cannot remove its row. The run holds
// a lock on a file beside the office (the office's name and "-import") for
// as long as its row stands, which the operating system lets go with the
// process: a row whose lock nobody holds is left by a run that ended
// without removing it, and the next import takes its place. Where the lock
// file cannot be made or read, a row of this workstation is stale when its
// process no longer runs.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace orvalis::import {

// Who runs the import that holds the office.
struct ImportHolder {
  std::string kind;   // "the Orvalis database import"
  std::string desk;   // the workstation's name
  std::string user;   // the login name there
  std::string since;  // "YYYY-MM-DD HH:MM:SS", local time
};

// The kinds of import, as another workstation's box names them.
inline constexpr const char* kMergeImportKind = "the Orvalis database import";
inline constexpr const char* kOlderImportKind = "the Orvados database import";
inline constexpr const char* kXmlImportKind = "the NOAH XML import";
inline constexpr const char* kModuleCopyKind = "the NOAH client's copy";

struct ImportMarkTaking;

// The office marked as importing, for as long as this lives.
class OfficeImportMark {
 public:
  ~OfficeImportMark();
  OfficeImportMark(const OfficeImportMark&) = delete;
  OfficeImportMark& operator=(const OfficeImportMark&) = delete;

 private:
  friend struct ImportMarkTaking;
  friend ImportMarkTaking takeImportMark(const std::string& officePath, const std::string& kind);
  OfficeImportMark(std::string officePath, long long row, int lockFd);

  std::string officePath_;
  long long row_;
  int lockFd_;
};

struct ImportMarkTaking {
  // The mark, taken.
  std::unique_ptr<OfficeImportMark> mark;
  // Another import holds the office: who, since when.
  std::optional<ImportHolder> heldBy;
  // Another workstation's save held the office past the wait, so the mark
  // could not be written: the import must not start unmarked, or a second
  // one started meanwhile would run beside it. The office's words.
  std::optional<std::string> busy;
  // None of these: the office took no write (write-protected, found
  // damaged and not to be worked on, missing). The import goes on to its
  // own check of the office, which says why.
};

// Marks the office at `officePath` as importing for an import of `kind`.
ImportMarkTaking takeImportMark(const std::string& officePath, const std::string& kind);

// "Another import into the office database '...' is running: the NOAH XML
// import, at the workstation 'desk' (user 'anna') since 2024/05/02 10:02."
// and what follows from it; `notDone` says what was not done ("The import
// was not started.").
std::string importRunningText(const std::string& officePath, const ImportHolder& holder, const std::string& notDone);

// Takes the mark for an import of `kind` into `officePath`, or says in one
// box who holds the office, or that it is busy (`notDone` after it): false
// then, and the import must not go on. Also true, with no mark, where the
// office took no write for another cause: the import's own check of the
// office says why.
// `busyNotDone` says it where the office was busy, when that is said
// otherwise (the module's "Nothing was written to it from NOAH.").
bool markOfficeImporting(std::unique_ptr<OfficeImportMark>& mark, const std::string& officePath,
                         const std::string& kind, const std::string& notDone, const std::string& busyNotDone = {});

// Before an import reads anything to ask its questions (what it would add
// to clients the office holds): true, said in one box as above, when
// another import runs on the office. The import's own mark, taken when it
// starts, decides; this spares the person questions about an office that
// another import is still filling.
bool anotherImportRuns(const std::string& officePath, const std::string& notDone);

}  // namespace orvalis::import
