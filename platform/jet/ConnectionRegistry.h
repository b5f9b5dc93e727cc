// One shared connection per database file. Windows and procedures that work
// on the current database ask the registry for it; those opened while a file
// is current share its connection, and keep it until they let it go, even
// after the operator has switched to another file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "jet/Connection.h"

namespace orvalis::jet {

class ConnectionRegistry {
 public:
  // The connection to the file at `path` (found by its canonical path), opened
  // when no one holds it yet. Throws DbError as Connection::openFile does.
  static std::shared_ptr<Connection> shared(const std::string& path);

  // What a file must be before the registry opens it for writing: called
  // with the path before a new connection is opened, it looks at the file
  // without writing (a read-only open) and throws DbError to refuse it, so a
  // file of another kind is never changed by being opened. None by default.
  using Recogniser = std::function<void(const std::string& path)>;
  static void setRecogniser(Recogniser recogniser);

  // Writes to the file at `path` refused (or allowed again) through its
  // shared connection, now and whenever it is opened afresh, until the
  // program ends or they are allowed: for a file the operator chose to
  // look at without changing (a damaged office).
  static void refuseWrites(const std::string& path, bool refuse);

  // How long a statement waits for another program's lock before it fails.
  static int busyTimeoutMs();
  static void setBusyTimeoutMs(int ms);

  // Told when a statement begins to wait for another program's lock (true)
  // and when that statement has run or given up (false): the program shows
  // the hourglass meanwhile. Called on the thread that runs the statement.
  using LockWaitObserver = std::function<void(bool waiting)>;
  static void setLockWaitObserver(LockWaitObserver observer);
  static const LockWaitObserver& lockWaitObserver();
  static void lockWaitChanged(bool waiting);

  // The key under which a path is shared: the canonical path of an existing
  // file, else the path made absolute.
  static std::string canonicalKey(const std::string& path);
};

}  // namespace orvalis::jet
