// Another office file chosen as a merge's source, as any program may have
// left it, merged whole into an office as the merge window starts it: opened
// only to read, checked (whole, with every table and column the merge reads),
// then copied row by row. A file that is no office, or a damaged one, must be
// refused with its error before anything is written; one that passes the
// check is copied, whatever its rows hold, into an office that stays whole.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <filesystem>
#include <string>

#include "import/merge/MergeRun.h"
#include "import/merge/MergeState.h"
#include "jet/Connection.h"
#include "shell/ShellState.h"

namespace {

namespace fs = std::filesystem;

// The office each merge goes into: the program folder's template, from
// which the program makes every new office, copied afresh for each merge.
fs::path emptyOffice() {
  orvalis::fuzz::scratchOffice();
  return orvalis::shellState().templateDatabasePath;
}

void removeWithLog(const fs::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
}

}  // namespace

ORVALIS_FUZZ_TARGET(merge_source) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  const fs::path source = scratch.folder() / "Source.mdb";
  const fs::path office = scratch.folder() / "MergeTarget.mdb";
  // A log beside the source would be read as part of it; the bytes are the
  // whole source.
  removeWithLog(source);
  fuzz::writeBytes(source, bytes);
  removeWithLog(office);
  fs::copy_file(emptyOffice(), office);
  fs::remove(scratch.folder() / "ImportOrvalisDB.txt");

  ShellState& shell = shellState();
  const std::string current = shell.currentDatabasePath;
  shell.currentDatabasePath = office.string();
  import::merge::mergeImport().window = nullptr;  // every office data and every test
  import::merge::ImpOrvalis_DB(source.string());
  shell.currentDatabasePath = current;

  // Whatever was merged or refused, the office is whole.
  if (jet::Connection::openFile(office.string())->scalar("PRAGMA quick_check").asText() != "ok") __builtin_trap();
  scratch.forgetBoxes();
}
