#include "jet/LibrarySetup.h"

#include <sqlite3.h>

namespace orvalis::jet {

namespace {

// A journal this long stays in memory; a longer one goes on to a file.
// SQLite keeps the journal of a savepoint in blocks of this size; its own
// 64 KiB sends the journal of a long run's unit (a client with everything
// of it touches a page of each of some forty tables and indexes) to a file,
// and in memory proper it takes the journal in blocks of a kilobyte, a
// memory allocation for each quarter page every unit, freed again at its
// end. A megabyte holds such a unit several times over; a larger block
// costs every statement's journal its allocation, which a checking
// allocator (the sanitizer build's) fills and clears whole.
constexpr int kJournalInMemoryBytes = 1024 * 1024;

bool configured() {
  static const bool done = [] {
    // Nothing here reads the library's count of the memory it holds; kept,
    // it takes a lock at every allocation, and a long run makes millions.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kJournalInMemoryBytes) == SQLITE_OK;
  }();
  return done;
}

}  // namespace

void setUpLibrary() { configured(); }

bool savepointJournalsInOneBlock() { return configured(); }

}  // namespace orvalis::jet
