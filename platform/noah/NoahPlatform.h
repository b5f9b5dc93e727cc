// The NOAH platform as the module and the main program see it: the module
// server with its client, sessions, actions, data types and IMC servers, and
// a factory for the objects a caller may create itself. Collections count
// from 1. A failing call throws NoahError.
//
// The platform itself is not part of the program: a host implements these
// (the stand-in host keeps them in memory and in its store file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "noah/NoahError.h"

namespace orvalis::noah {

// A date with time of day as the platform hands it over. The zero date,
// 1899-12-30 00:00, stands for "no date".
struct NoahDate {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool isZero() const { return year == 1899 && month == 12 && day == 30 && hour == 0 && minute == 0 && second == 0; }
  bool operator==(const NoahDate&) const = default;
};

// The data type of an action: code 1 is an audiogram, in format 100 or 200.
class DataType {
 public:
  virtual ~DataType() = default;
  virtual std::int16_t code() const = 0;
  virtual void setCode(std::int16_t code) = 0;
  virtual std::int16_t format() const = 0;
  virtual void setFormat(std::int16_t format) = 0;
};

class Action {
 public:
  virtual ~Action() = default;
  virtual NoahDate createDate() const = 0;
  virtual void setCreateDate(const NoahDate& date) = 0;
  virtual void setTestDate(const NoahDate& date) = 0;
  // The action's own data type: changing it changes the action.
  virtual std::shared_ptr<DataType> dataType() = 0;
  virtual void setTag(std::int32_t tag) = 0;
  virtual std::string description() const = 0;
  virtual void setDescription(const std::string& text) = 0;
  virtual std::vector<std::uint8_t> data() const = 0;
  virtual void setData(const std::vector<std::uint8_t>& bytes) = 0;
  // A new action holding this one's content in another format.
  virtual std::shared_ptr<Action> convert(std::int16_t targetFormat) = 0;
  virtual void setFlag(std::int32_t flag) = 0;
};

class Actions {
 public:
  virtual ~Actions() = default;
  // While the client's session filter holds data types, only actions of
  // those types are counted.
  virtual std::int32_t count() const = 0;
  virtual std::shared_ptr<Action> item(std::int32_t position) = 0;  // 1-based
  // Stores the action in the session.
  virtual void add(const std::shared_ptr<Action>& action) = 0;
};

class DataTypeList {
 public:
  virtual ~DataTypeList() = default;
  virtual void add(const std::shared_ptr<DataType>& type) = 0;
};

class SessionFilter {
 public:
  virtual ~SessionFilter() = default;
  virtual std::shared_ptr<DataTypeList> dataTypeList() = 0;
  virtual void clear() = 0;
};

class Session {
 public:
  virtual ~Session() = default;
  virtual NoahDate date() const = 0;
  virtual std::shared_ptr<Actions> actions() = 0;
  virtual std::int32_t number() const = 0;
};

class Sessions {
 public:
  virtual ~Sessions() = default;
  virtual std::shared_ptr<SessionFilter> filter() = 0;
  virtual std::shared_ptr<Session> item(std::int32_t position) = 0;  // 1-based
  virtual std::int32_t count() const = 0;
};

// A NOAH client, with the members the client copy reads.
class Client {
 public:
  virtual ~Client() = default;
  virtual std::string number() const = 0;
  virtual NoahDate registrationDate() const = 0;
  virtual std::string firstName() const = 0;
  virtual std::string middleName() const = 0;
  virtual std::string lastName() const = 0;
  virtual std::int16_t gender() const = 0;
  virtual NoahDate birthDate() const = 0;
  virtual std::string address1() const = 0;
  virtual std::string address2() const = 0;
  virtual std::string city() const = 0;
  virtual std::string state() const = 0;
  virtual std::string postalCode() const = 0;
  virtual std::string phone1() const = 0;
  virtual std::string phone2() const = 0;
  virtual std::string physician() const = 0;
  virtual std::string insuranceAgency() const = 0;
  virtual std::string insurancePhone() const = 0;
  virtual std::shared_ptr<Sessions> sessions() = 0;
};

class ImcServer {
 public:
  virtual ~ImcServer() = default;
  virtual std::string name() const = 0;
  virtual std::string identifyingText() const = 0;
};

// What the module server's open hands back.
struct OpenResult {
  std::shared_ptr<void> keptObject;
  std::shared_ptr<Action> action;
  std::shared_ptr<ImcServer> imcConnection;  // null on a plain start
};

class ModuleServer {
 public:
  virtual ~ModuleServer() = default;
  // Null when no client is current.
  virtual std::shared_ptr<Client> currentClient() = 0;
  virtual std::shared_ptr<Session> currentSession() = 0;
  // Opens the platform for a module: manufacturer id in the upper 16 bits,
  // module id in the lower.
  virtual OpenResult open(std::int32_t moduleIdentity) = 0;
  virtual std::vector<std::shared_ptr<ImcServer>> imcServers() = 0;
};

// Makes the platform's creatable objects.
class NoahFactory {
 public:
  virtual ~NoahFactory() = default;
  virtual std::shared_ptr<ModuleServer> createModuleServer() = 0;
  virtual std::shared_ptr<DataType> createDataType() = 0;
  virtual std::shared_ptr<Action> createAction() = 0;
};

}  // namespace orvalis::noah
