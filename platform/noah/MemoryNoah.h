// The NOAH platform kept in memory: clients with their sessions and actions,
// the current client and session, IMC servers. It is the object model of the
// stand-in host (which keeps it in a file between runs) and of the tests.
// The model's own members are public: the host builds and saves it, the
// module only sees it through the NoahPlatform interfaces.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "noah/NoahPlatform.h"

namespace orvalis::noah {

class MemoryDataType : public DataType {
 public:
  MemoryDataType(std::int16_t code = 0, std::int16_t format = 0) : code_(code), format_(format) {}
  std::int16_t code() const override { return code_; }
  void setCode(std::int16_t code) override { code_ = code; }
  std::int16_t format() const override { return format_; }
  void setFormat(std::int16_t format) override { format_ = format; }

 private:
  std::int16_t code_;
  std::int16_t format_;
};

class MemoryAction : public Action {
 public:
  MemoryAction() : type_(std::make_shared<MemoryDataType>()) {}

  NoahDate createDate() const override { return createDate_; }
  void setCreateDate(const NoahDate& date) override { createDate_ = date; }
  void setTestDate(const NoahDate& date) override { testDate_ = date; }
  std::shared_ptr<DataType> dataType() override { return type_; }
  void setTag(std::int32_t tag) override { tag_ = tag; }
  std::string description() const override { return description_; }
  void setDescription(const std::string& text) override { description_ = text; }
  std::vector<std::uint8_t> data() const override { return data_; }
  void setData(const std::vector<std::uint8_t>& bytes) override { data_ = bytes; }
  // Format 100 to 200 gives a copy holding the kept format-200 payload; any
  // other conversion fails.
  std::shared_ptr<Action> convert(std::int16_t targetFormat) override;
  void setFlag(std::int32_t flag) override { flag_ = flag; }

  // The host's side of the action.
  NoahDate testDate() const { return testDate_; }
  std::int32_t tag() const { return tag_; }
  std::int32_t flag() const { return flag_; }
  std::int16_t code() const { return type_->code(); }
  std::int16_t format() const { return type_->format(); }
  // The same audiogram in format 200, kept with a format-100 action so that
  // the host can convert it.
  std::optional<std::vector<std::uint8_t>> format200Payload;

 private:
  std::shared_ptr<MemoryDataType> type_;
  NoahDate createDate_;
  NoahDate testDate_;
  std::int32_t tag_ = 0;
  std::int32_t flag_ = 0;
  std::string description_;
  std::vector<std::uint8_t> data_;
};

class MemoryDataTypeList : public DataTypeList {
 public:
  void add(const std::shared_ptr<DataType>& type) override;
  std::vector<std::shared_ptr<DataType>> types;
};

class MemorySessionFilter : public SessionFilter {
 public:
  MemorySessionFilter() : list_(std::make_shared<MemoryDataTypeList>()) {}
  std::shared_ptr<DataTypeList> dataTypeList() override { return list_; }
  void clear() override { list_->types.clear(); }
  // True when no type is set or the action's code and format match one of them.
  bool admits(const MemoryAction& action) const;

 private:
  std::shared_ptr<MemoryDataTypeList> list_;
};

class MemorySession : public Session, public std::enable_shared_from_this<MemorySession> {
 public:
  MemorySession(std::int32_t number, NoahDate date) : number_(number), date_(date) {}
  NoahDate date() const override { return date_; }
  std::shared_ptr<Actions> actions() override;
  std::int32_t number() const override { return number_; }

  std::vector<std::shared_ptr<MemoryAction>> actionList;
  // The filter of the client's session collection this session belongs to.
  std::weak_ptr<MemorySessionFilter> filter;

 private:
  std::int32_t number_;
  NoahDate date_;
};

class MemorySessions : public Sessions {
 public:
  MemorySessions() : filter_(std::make_shared<MemorySessionFilter>()) {}
  std::shared_ptr<SessionFilter> filter() override { return filter_; }
  std::shared_ptr<Session> item(std::int32_t position) override;
  std::int32_t count() const override { return static_cast<std::int32_t>(list_.size()); }

  // Adds a session to the collection (the host's side).
  std::shared_ptr<MemorySession> addSession(std::int32_t number, NoahDate date);
  const std::vector<std::shared_ptr<MemorySession>>& list() const { return list_; }

 private:
  std::shared_ptr<MemorySessionFilter> filter_;
  std::vector<std::shared_ptr<MemorySession>> list_;
};

// What the platform keeps of a client.
struct ClientData {
  std::string number;
  NoahDate registrationDate;
  std::string firstName;
  std::string middleName;
  std::string lastName;
  std::int16_t gender = 0;
  NoahDate birthDate;
  std::string address1;
  std::string address2;
  std::string city;
  std::string state;
  std::string postalCode;
  std::string phone1;
  std::string phone2;
  std::string physician;
  std::string insuranceAgency;
  std::string insurancePhone;
};

class MemoryClient : public Client {
 public:
  explicit MemoryClient(ClientData data = {}) : data(std::move(data)), sessions_(std::make_shared<MemorySessions>()) {}
  std::string number() const override { return data.number; }
  NoahDate registrationDate() const override { return data.registrationDate; }
  std::string firstName() const override { return data.firstName; }
  std::string middleName() const override { return data.middleName; }
  std::string lastName() const override { return data.lastName; }
  std::int16_t gender() const override { return data.gender; }
  NoahDate birthDate() const override { return data.birthDate; }
  std::string address1() const override { return data.address1; }
  std::string address2() const override { return data.address2; }
  std::string city() const override { return data.city; }
  std::string state() const override { return data.state; }
  std::string postalCode() const override { return data.postalCode; }
  std::string phone1() const override { return data.phone1; }
  std::string phone2() const override { return data.phone2; }
  std::string physician() const override { return data.physician; }
  std::string insuranceAgency() const override { return data.insuranceAgency; }
  std::string insurancePhone() const override { return data.insurancePhone; }
  std::shared_ptr<Sessions> sessions() override { return sessions_; }

  ClientData data;
  std::shared_ptr<MemorySessions> memorySessions() { return sessions_; }

 private:
  std::shared_ptr<MemorySessions> sessions_;
};

class MemoryImcServer : public ImcServer {
 public:
  MemoryImcServer(std::string name, std::string identifyingText)
      : name_(std::move(name)), identifyingText_(std::move(identifyingText)) {}
  std::string name() const override { return name_; }
  std::string identifyingText() const override { return identifyingText_; }

 private:
  std::string name_;
  std::string identifyingText_;
};

// The whole platform: its clients and which client and session are current.
struct MemoryPlatform {
  std::vector<std::shared_ptr<MemoryClient>> clients;
  std::shared_ptr<MemoryClient> currentClient;
  std::shared_ptr<MemorySession> currentSession;
  std::vector<std::shared_ptr<MemoryImcServer>> imcServers;
  // Handed to the module when it opens (a module started as an IMC server).
  std::shared_ptr<MemoryImcServer> imcConnectionOnOpen;
  // The identity of the last module that opened the platform.
  std::int32_t openedModuleIdentity = 0;

  std::shared_ptr<MemoryClient> addClient(ClientData data);

  // Makes `client` current, with `session` (one of its sessions) or none,
  // and tells every listening module, as the platform notifies its open
  // modules of a new current client.
  void selectClient(std::shared_ptr<MemoryClient> client, std::shared_ptr<MemorySession> session = nullptr);
  // A module's listener for client changes; the number removes it again.
  int listenForClientChanges(std::function<void()> listener);
  void stopListening(int listener);

 private:
  std::map<int, std::function<void()>> clientListeners_;
  int nextListener_ = 1;
};

class MemoryModuleServer : public ModuleServer {
 public:
  explicit MemoryModuleServer(std::shared_ptr<MemoryPlatform> platform) : platform_(std::move(platform)) {}
  std::shared_ptr<Client> currentClient() override { return platform_->currentClient; }
  std::shared_ptr<Session> currentSession() override { return platform_->currentSession; }
  OpenResult open(std::int32_t moduleIdentity) override;
  std::vector<std::shared_ptr<ImcServer>> imcServers() override;

 private:
  std::shared_ptr<MemoryPlatform> platform_;
};

class MemoryFactory : public NoahFactory {
 public:
  explicit MemoryFactory(std::shared_ptr<MemoryPlatform> platform) : platform_(std::move(platform)) {}
  std::shared_ptr<ModuleServer> createModuleServer() override;
  std::shared_ptr<DataType> createDataType() override { return std::make_shared<MemoryDataType>(); }
  std::shared_ptr<Action> createAction() override { return std::make_shared<MemoryAction>(); }

 private:
  std::shared_ptr<MemoryPlatform> platform_;
};

}  // namespace orvalis::noah
