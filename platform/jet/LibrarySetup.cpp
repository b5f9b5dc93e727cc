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
// end. A megabyte holds such a unit several times over.
//
// The address-checking allocator of the sanitizer build gives a block past
// 128 KiB its own mapping, and every statement's journal its block: a
// megabyte there costs each write statement a map, its shadow and an unmap,
// which made the system's time most of a test's on a busy machine. There
// the block stays within the allocator's pooled sizes; a longer unit goes
// on to the file, as it does past the megabyte here.
#if defined(__SANITIZE_ADDRESS__)
#define ORVALIS_CHECKING_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALIS_CHECKING_ALLOCATOR 1
#endif
#endif
#ifdef ORVALIS_CHECKING_ALLOCATOR
constexpr int kJournalInMemoryBytes = 120 * 1024;
#else
constexpr int kJournalInMemoryBytes = 1024 * 1024;
#endif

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
