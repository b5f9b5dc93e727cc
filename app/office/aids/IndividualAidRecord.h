// One individual hearing aid (a CliAid row): reading it, checking its serial
// within its model, and writing it in one transaction. The individual
// hearing-aid window keeps one of these as its shown aid and as the copy it
// compares against to know whether the operator changed anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/RowAsRead.h"
#include "jet/Connection.h"
#include "office/OthersLike.h"
#include "office/aids/AidColor.h"

namespace orvalis::office {

struct IndividualAid {
  std::int64_t cliAidCode = 0;  // 0 until stored
  std::int64_t aidCode = 0;     // the model
  std::optional<std::int64_t> cliCode;  // owner; none when the aid is available
  std::string serial;
  std::string ear;  // "L", "R", "B" or empty
  std::string type;
  std::string batterySize;
  std::string warrantyDate;  // ISO date or empty
  std::string purchaseDate;  // ISO date or empty
  std::string comment;
  std::string shape;
  std::optional<AidRgb> color;
  std::string picture;  // full path or empty

  friend bool operator==(const IndividualAid&, const IndividualAid&) = default;
};

// The ear as the ear box keeps it: the first character in upper case
// ("left" becomes "L"); empty stays empty.
std::string normalizedEar(const std::string& typed);

// The warranty and purchase dates as their pickers hand them over: true when
// each is empty or a date; otherwise says so (the date format the person
// should use) and is false, and the aid is not saved.
bool aidDatesAccepted(const std::string& warrantyDate, const std::string& purchaseDate);

// The stored aid, or nothing when there is no such row. Throws jet::DbError.
std::optional<IndividualAid> loadIndividualAid(jet::Connection& db, std::int64_t cliAidCode);

// The other aids of the model that carry that serial, compared as the
// office compares what people type (db::typedName, letter case aside).
OthersLike aidsWithSerial(std::int64_t aidCode, const std::string& serial, std::int64_t exceptCliAidCode);

// The stored aid's row as read, for its save; nothing when there is none.
// Throws jet::DbError.
std::optional<db::RowAsRead> readIndividualAidRow(jet::Connection& db, std::int64_t cliAidCode);

// Inserts the aid when its code is 0, else updates its row; empty dates are
// stored as NULL, empty texts as the empty text, no owner as NULL. A stored
// aid's fields that are as `shown` (the aid as it was opened) go back as
// `asRead` holds them. Sets the aid's code after an insert. Returns false
// when the row to update is gone. Throws jet::DbError; nothing is written then.
bool saveIndividualAid(jet::Connection& db, IndividualAid& aid, const IndividualAid& shown = {},
                       const db::RowAsRead& asRead = {});

}  // namespace orvalis::office
