// An office file with a damaged page, as a torn write or a failing disk
// leaves one: enough clients for the Client_CliLastName index to have a
// root page of its own, then 64 bytes of junk written into that page.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "jet/Connection.h"

namespace orvalis::testing {

// Where the index's root page lies in the file.
struct IndexPage {
  std::int64_t page = 0;
  std::int64_t pageSize = 0;
};

// Adds 4000 clients to `db` and says where Client_CliLastName's root page is.
// One statement adds them all: a statement's journal is a block of its own,
// and 4000 of them made the sanitizer build's allocator the test's slowest
// part.
inline IndexPage fillClientsOf(jet::Connection& db) {
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
      "INSERT INTO Client (CliName, CliLastName) SELECT 'Name ' || i, 'Last ' || (i % 97) FROM n");
  return {db.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Client_CliLastName'").asInteger(),
          db.scalar("PRAGMA page_size").asInteger()};
}

// Writes the junk into that page of the file at `path`, from byte `from`
// of the page: 16 tears its list of cells, so that only some of the keys
// lead through a torn part; 0 tears its header too, so that every use of
// the index meets the damage.
inline void damagePage(const std::string& path, const IndexPage& at, std::int64_t from = 16) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((at.page - 1) * at.pageSize + from);
  file.write(std::string(64, '\x5A').data(), 64);
}

// The office at `path` kept in rollback-journal mode, as an older copy of
// it is, then damaged as above: no -wal or -shm beside it.
inline void damageAsARollbackJournalOffice(const std::string& path) {
  IndexPage index;
  {
    auto db = jet::Connection::openFile(path);
    db->execute("PRAGMA journal_mode=DELETE");
    index = fillClientsOf(*db);
  }
  damagePage(path, index, 0);
}

}  // namespace orvalis::testing
