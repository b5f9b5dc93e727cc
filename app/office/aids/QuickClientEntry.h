// The quick entry of a client without its window: checks the names and the
// client number against every live client, writes the Client row, and keeps
// the identity and a copy of the client it wrote, so the next Save updates
// that row and the quick aid entry can be handed that client.
#pragma once

#include <cstdint>
#include <string>

#include "db/RowAsRead.h"
#include "jet/Connection.h"

namespace orvalis::office {

struct QuickClientValues {
  std::string firstName;
  std::string lastName;
  std::string number;
  std::string address;
  std::string city;
  std::string state;
  std::string zip;
  std::string country;
  std::string phone;
  std::string birthDate;  // ISO or empty

  friend bool operator==(const QuickClientValues&, const QuickClientValues&) = default;
  bool anythingEntered() const;
};

inline constexpr const char* kQuickClientNamesText = "First Name and  Last Name must be entered";
inline constexpr const char* kQuickClientGoneText = "Record not found in the database. ";

class QuickClientEntry {
 public:
  explicit QuickClientEntry(jet::Connection& db) : db_(db) {}

  bool saved() const { return saved_; }
  std::int64_t clientCode() const { return clientCode_; }
  const QuickClientValues& copy() const { return copy_; }
  bool needsSaving(const QuickClientValues& now) const;

  // True when it wrote. The duplicate questions go through the message box;
  // any answer but Yes stops the save with nothing written.
  bool save(const QuickClientValues& values);
  void startNew();

 private:
  jet::Connection& db_;
  bool saved_ = false;
  std::int64_t clientCode_ = 0;
  QuickClientValues copy_;
  // The client's row as the last Save left it.
  db::RowAsRead written_;
};

}  // namespace orvalis::office
