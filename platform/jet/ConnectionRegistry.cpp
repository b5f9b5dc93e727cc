#include "jet/ConnectionRegistry.h"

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

std::string ConnectionRegistry::canonicalKey(const std::string& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (!ec) return canonical.string();
  return fs::absolute(path, ec).lexically_normal().string();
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
