/*
 * Keeps clients, sessions and actions in vectors of shared pointers and answers the platform
 * interfaces from them. A module server works on the one MemoryPlatform it was given, so the
 * client and session the host selects there are what a module reads next. Each session collection
 * hands its one filter to the sessions it adds, and counting a session's actions consults that
 * filter at the moment of the call. Positions given by callers start at 1 and are checked before a
 * vector is indexed.
 */
#include "noah/MemoryNoah.h"

namespace orvalis::noah {

namespace {

// The collection of a session's actions; counts through the client's filter.
class MemoryActions : public Actions {
 public:
  explicit MemoryActions(std::shared_ptr<MemorySession> session) : session_(std::move(session)) {}

  std::int32_t count() const override {
    // The session holds the filter weakly; once nobody else keeps it, lock() gives null and every
    // action is counted.
    auto filter = session_->filter.lock();
    std::int32_t n = 0;
    for (const auto& action : session_->actionList)
      if (!filter || filter->admits(*action)) ++n;
    return n;
  }

  std::shared_ptr<Action> item(std::int32_t position) override {
    // Position 1 is index 0; a 0 let through would wrap to a huge index in the cast below.
    if (position < 1 || position > static_cast<std::int32_t>(session_->actionList.size()))
      throw NoahError(kNoahIndexOutOfRange, "Invalid index.");
    return session_->actionList[static_cast<std::size_t>(position - 1)];
  }

  void add(const std::shared_ptr<Action>& action) override {
    // A null action fails this cast too and gets the same error. The caller's own object is
    // stored, so later changes to it show in the session.
    auto memoryAction = std::dynamic_pointer_cast<MemoryAction>(action);
    if (!memoryAction) throw NoahError(kNoahInvalidArgument, "The action was not made by this platform.");
    session_->actionList.push_back(memoryAction);
  }

 private:
  std::shared_ptr<MemorySession> session_;
};

}  // namespace

std::shared_ptr<Action> MemoryAction::convert(std::int16_t targetFormat) {
  if (targetFormat != 200 || format() != 100 || !format200Payload)
    throw NoahError(kNoahCannotConvert, "The action cannot be converted to format " + std::to_string(targetFormat) + ".");
  // The copy has format 200 and no kept payload of its own, so converting it again throws.
  auto copy = std::make_shared<MemoryAction>();
  copy->dataType()->setCode(code());
  copy->dataType()->setFormat(200);
  copy->setCreateDate(createDate_);
  copy->setTestDate(testDate_);
  copy->setTag(tag_);
  copy->setFlag(flag_);
  copy->setDescription(description_);
  copy->setData(*format200Payload);
  return copy;
}

void MemoryDataTypeList::add(const std::shared_ptr<DataType>& type) {
  if (!type) throw NoahError(kNoahInvalidArgument, "No data type given.");
  // Shared, not copied: a later setCode or setFormat on this object changes what the filter
  // admits.
  types.push_back(type);
}

bool MemorySessionFilter::admits(const MemoryAction& action) const {
  if (list_->types.empty()) return true;
  for (const auto& type : list_->types)
    if (type->code() == action.code() && type->format() == action.format()) return true;
  return false;
}

// shared_from_this needs a session already owned by a shared_ptr, as addSession makes it; the
// returned view then keeps the session alive.
std::shared_ptr<Actions> MemorySession::actions() { return std::make_shared<MemoryActions>(shared_from_this()); }

std::shared_ptr<Session> MemorySessions::item(std::int32_t position) {
  if (position < 1 || position > count()) throw NoahError(kNoahIndexOutOfRange, "Invalid index.");
  return list_[static_cast<std::size_t>(position - 1)];
}

std::shared_ptr<MemorySession> MemorySessions::addSession(std::int32_t number, NoahDate date) {
  auto session = std::make_shared<MemorySession>(number, date);
  session->filter = filter_;
  list_.push_back(session);
  return session;
}

std::shared_ptr<MemoryClient> MemoryPlatform::addClient(ClientData data) {
  auto client = std::make_shared<MemoryClient>(std::move(data));
  clients.push_back(client);
  return client;
}

void MemoryPlatform::selectClient(std::shared_ptr<MemoryClient> client, std::shared_ptr<MemorySession> session) {
  // Compared before currentClient is overwritten. Choosing another session of the same client
  // updates currentSession but calls no listener.
  const bool changed = client != currentClient;
  currentClient = std::move(client);
  currentSession = std::move(session);
  if (!changed) return;
  // A listener may stop listening while it is told; walk a copy.
  const auto listeners = clientListeners_;
  for (const auto& [id, listener] : listeners) listener();
}

int MemoryPlatform::listenForClientChanges(std::function<void()> listener) {
  const int id = nextListener_++;
  clientListeners_.emplace(id, std::move(listener));
  return id;
}

void MemoryPlatform::stopListening(int listener) { clientListeners_.erase(listener); }

OpenResult MemoryModuleServer::open(std::int32_t moduleIdentity) {
  platform_->openedModuleIdentity = moduleIdentity;
  OpenResult result;
  result.keptObject = platform_;
  result.action = std::make_shared<MemoryAction>();
  result.imcConnection = platform_->imcConnectionOnOpen;
  return result;
}

std::vector<std::shared_ptr<ImcServer>> MemoryModuleServer::imcServers() {
  return {platform_->imcServers.begin(), platform_->imcServers.end()};
}

std::shared_ptr<ModuleServer> MemoryFactory::createModuleServer() {
  return std::make_shared<MemoryModuleServer>(platform_);
}

}  // namespace orvalis::noah
