#include "jet/ConnectionRegistry.h"

#include "jet/FilesInUse.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace orvalis::jet {

namespace {

std::mutex registryMutex;
std::map<std::string, std::weak_ptr<Connection>>& registry() {
  static std::map<std::string, std::weak_ptr<Connection>> map;
  return map;
}
std::atomic<int> busyTimeout{5000};
ConnectionRegistry::LockWaitObserver& observer() {
  static ConnectionRegistry::LockWaitObserver o;
  return o;
}
ConnectionRegistry::Recogniser& recogniser() {
  static ConnectionRegistry::Recogniser r;
  return r;
}
std::set<std::string>& refusedWrites() {
  static std::set<std::string> keys;
  return keys;
}

}  // namespace

void ConnectionRegistry::setRecogniser(Recogniser r) {
  std::lock_guard lock(registryMutex);
  recogniser() = std::move(r);
}

int ConnectionRegistry::busyTimeoutMs() { return busyTimeout.load(); }
void ConnectionRegistry::setBusyTimeoutMs(int ms) { busyTimeout.store(ms); }

void ConnectionRegistry::setLockWaitObserver(LockWaitObserver o) { observer() = std::move(o); }
const ConnectionRegistry::LockWaitObserver& ConnectionRegistry::lockWaitObserver() { return observer(); }
void ConnectionRegistry::lockWaitChanged(bool waiting) {
  if (observer()) observer()(waiting);
}

namespace {

// The canonical name of a path asked for before, kept with the file it named
// then. Every look at the office asks for its key, and resolving a path reads
// each of its folders' links again; one stat(2) says whether the path still
// names the same file, and so the same key.
struct KnownKey {
  std::string key;
  FileIdentity file;
};
std::mutex knownKeysMutex;
std::map<std::string, KnownKey>& knownKeys() {
  static std::map<std::string, KnownKey> keys;
  return keys;
}
constexpr std::size_t kKnownKeysKept = 64;

}  // namespace

std::string ConnectionRegistry::canonicalKey(const std::string& path) {
  const std::optional<FileIdentity> file = identityOf(path);
  if (file) {
    std::lock_guard lock(knownKeysMutex);
    if (const auto known = knownKeys().find(path); known != knownKeys().end() && known->second.file == *file)
      return known->second.key;
  }
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec) return fs::absolute(path, ec).lexically_normal().string();
  if (file) {
    std::lock_guard lock(knownKeysMutex);
    if (knownKeys().size() >= kKnownKeysKept) knownKeys().clear();
    knownKeys()[path] = {canonical.string(), *file};
  }
  return canonical.string();
}

std::shared_ptr<Connection> ConnectionRegistry::shared(const std::string& path) {
  std::lock_guard lock(registryMutex);
  auto& map = registry();
  // Drop entries whose connections have closed, so the map stays small.
  for (auto it = map.begin(); it != map.end();) it = it->second.expired() ? map.erase(it) : std::next(it);
  if (path.empty()) return Connection::openFile(path);
  const std::string key = canonicalKey(path);
  if (auto existing = map[key].lock()) {
    // A file replaced or removed behind the registry's back is opened afresh.
    std::error_code ec;
    if (fs::exists(path, ec)) return existing;
  }
  if (recogniser()) recogniser()(path);
  // A file whose writes are refused is opened as it lies, its journal mode
  // left until they are allowed.
  auto connection = refusedWrites().count(key) ? Connection::openRefusingWrites(path) : Connection::openFile(path);
  map[key] = connection;
  return connection;
}

void ConnectionRegistry::refuseWrites(const std::string& path, bool refuse) {
  std::lock_guard lock(registryMutex);
  const std::string key = canonicalKey(path);
  if (refuse) refusedWrites().insert(key);
  else refusedWrites().erase(key);
  if (auto existing = registry()[key].lock()) existing->refuseWrites(refuse);
}

}  // namespace orvalis::jet
