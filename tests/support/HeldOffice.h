// A small office made at `path` and held open by the connection returned,
// as a window holds the office: a Client table with "Abel", in write-ahead
// mode with its log and shared memory beside it, and this process's locks
// on it (ProcessLocks.h).
#pragma once

#include <memory>
#include <string>

#include "jet/Connection.h"

namespace orvalis::testing {

inline std::shared_ptr<jet::Connection> holdNewOffice(const std::string& path) {
  auto held = jet::Connection::createFile(path);
  held->executeScript("CREATE TABLE Client (CliCode INTEGER PRIMARY KEY, CliName TEXT(50));");
  held->insert("Client", {{"CliName", "Abel"}});
  return held;
}

}  // namespace orvalis::testing
