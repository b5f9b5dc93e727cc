#include "jet/FastCommits.h"

#include "jet/Connection.h"

namespace orvalis::jet {

namespace {
constexpr long long kNormal = 1;  // SQLite's synchronous=NORMAL
}

FastCommits::FastCommits(Connection& connection) : connection_(connection) {
  try {
    if (connection_.scalar("PRAGMA journal_mode").asText() != "wal") return;
    const long long setting = connection_.scalar("PRAGMA synchronous").asInteger(-1);
    if (setting <= kNormal) return;
    connection_.execute("PRAGMA synchronous = NORMAL");
    before_ = setting;
  } catch (const std::exception&) {
    // Commits keep waiting for the disk: slower, never less safe.
  }
}

FastCommits::~FastCommits() {
  if (before_ < 0) return;
  try {
    connection_.execute("PRAGMA synchronous = " + std::to_string(before_));
  } catch (const std::exception&) {
  }
}

}  // namespace orvalis::jet
