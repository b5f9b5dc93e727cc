// An office file with a damaged page, as a torn write or a failing disk
// leaves one: enough clients for the Client_CliLastName index to have a
// root page of its own, then 64 bytes of junk written into that page.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "jet/Connection.h"
#include "jet/Transaction.h"

namespace orvalis::testing {

// Where the index's root page lies in the file.
struct IndexPage {
  std::int64_t page = 0;
  std::int64_t pageSize = 0;
};

// Adds 4000 clients to `db` and says where Client_CliLastName's root page is.
inline IndexPage fillClientsOf(jet::Connection& db) {
  jet::Transaction t(db);
  for (int i = 0; i < 4000; ++i)
    db.insert("Client", {{"CliName", "Name " + std::to_string(i)}, {"CliLastName", "Last " + std::to_string(i % 97)}});
  t.commit();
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

}  // namespace orvalis::testing
