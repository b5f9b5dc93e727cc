#include "jet/FastCommits.h"

#include "jet/Connection.h"

namespace orvalis::jet {

namespace {
constexpr long long kNormal = 1;  // SQLite's synchronous=NORMAL
constexpr long long kRunCheckpointPages = 16384;  // 64 MiB of 4 KiB pages
constexpr long long kTempInMemory = 2;  // SQLite's temp_store=MEMORY
}

FastCommits::FastCommits(Connection& connection) : connection_(connection) {
  try {
    // Each savepoint keeps the pages it changes in a journal of its own;
    // written to a temporary file, that journal costs a system call per
    // page for every small savepoint the run opens.
    const long long temp = connection_.scalar("PRAGMA temp_store").asInteger(-1);
    if (temp >= 0 && temp != kTempInMemory) {
      connection_.execute("PRAGMA temp_store = MEMORY");
      tempBefore_ = temp;
    }
    if (connection_.scalar("PRAGMA journal_mode").asText() != "wal") return;
    const long long setting = connection_.scalar("PRAGMA synchronous").asInteger(-1);
    if (setting <= kNormal) return;
    connection_.execute("PRAGMA synchronous = NORMAL");
    before_ = setting;
    const long long checkpoint = connection_.scalar("PRAGMA wal_autocheckpoint").asInteger(-1);
    if (checkpoint > 0 && checkpoint < kRunCheckpointPages) {
      connection_.execute("PRAGMA wal_autocheckpoint = " + std::to_string(kRunCheckpointPages));
      checkpointBefore_ = checkpoint;
    }
  } catch (const std::exception&) {
    // Commits keep waiting for the disk: slower, never less safe.
  }
}

FastCommits::~FastCommits() {
  try {
    if (tempBefore_ >= 0) connection_.execute("PRAGMA temp_store = " + std::to_string(tempBefore_));
    if (before_ >= 0) connection_.execute("PRAGMA synchronous = " + std::to_string(before_));
    if (checkpointBefore_ > 0) connection_.execute("PRAGMA wal_autocheckpoint = " + std::to_string(checkpointBefore_));
  } catch (const std::exception&) {
  }
}

}  // namespace orvalis::jet
