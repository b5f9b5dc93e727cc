// A file the program is told to use as its office database, as any program
// may have left it: looked at without a write, then opened and upgraded as
// the start and the database manager open the current database. A file that
// is no office database must be refused and left exactly as it was; one
// that is must come out of the upgrade whole.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/UpgradeSteps.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
#include "shell/ShellState.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether SQLite finds the file whole, looked at without a write.
bool whole(const fs::path& file) {
  try {
    return orvalis::jet::Connection::openUnchanging(file.string())->scalar("PRAGMA quick_check").asText() == "ok";
  } catch (const orvalis::jet::DbError&) {
    return false;
  }
}

}  // namespace

ORVALIS_FUZZ_TARGET(office_open) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  const fs::path file = scratch.folder() / "Opened.mdb";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
  fuzz::writeBytes(file, bytes);
  const bool wholeBefore = whole(file);

  ShellState& shell = shellState();
  const std::string current = shell.currentDatabasePath;
  shell.currentDatabasePath = file.string();
  const db::UpgradeResult opened = db::upgradeDatabaseAt(file.string());
  shell.currentDatabasePath = current;

  if (!opened.officeDatabase) {
    // Refused: not a byte of it changed, and nothing made beside it.
    const std::string after = bytesOf(file);
    if (after.size() != bytes.size() || std::memcmp(after.data(), bytes.data(), bytes.size()) != 0) __builtin_trap();
    if (fs::exists(file.string() + "-wal") || fs::exists(file.string() + "-shm")) __builtin_trap();
  } else if (wholeBefore && !whole(file)) {
    __builtin_trap();  // the upgrade damaged a whole file
  }
  scratch.forgetBoxes();
}
