// One shared connection per database file. Windows and procedures that work
// on the current database ask the registry for it; those opened while a file
// is current share its connection, and keep it until they let it go, even
// after the operator has switched to another file.
#pragma once

#include <memory>
#include <string>

#include "jet/Connection.h"

namespace orvalis::jet {

class ConnectionRegistry {
 public:
  // The connection to the file at `path` (found by its canonical path), opened
  // when no one holds it yet. Throws DbError as Connection::openFile does.
  static std::shared_ptr<Connection> shared(const std::string& path);

  // How long a statement waits for another program's lock before it fails.
  static int busyTimeoutMs();
  static void setBusyTimeoutMs(int ms);

  // The key under which a path is shared: the canonical path of an existing
  // file, else the path made absolute.
  static std::string canonicalKey(const std::string& path);
};

}  // namespace orvalis::jet
