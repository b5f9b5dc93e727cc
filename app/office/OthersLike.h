// The questions and refusals a save puts when other records are like the
// one being saved: another client of the same full name, number or
// social-security number (a question), another model, maker, instrument
// or person of the same name (a refusal), another aid of the model with the
// same serial number (a question). They are put before the save's
// transaction, so that no other workstation waits while the person reads
// them; what the person was told is kept in the answer (the records found,
// or that there were none) and checked again where the save writes. When
// another workstation stored a namesake meanwhile the save asks again.
#pragma once

#include <cstdint>
#include <string>

#include "db/StillAsShown.h"
#include "jet/Connection.h"

namespace orvalis::office {

// The live records of a table, but the one being saved, that `where`
// (program text with its marks, "CliSocSec = ?") finds.
struct OthersLike {
  std::string record;  // what the answer calls them: "client"
  std::string select;  // the query of their keys
  jet::Params params;
};
// `deleteFlag` empty where the table's rows are removed outright;
// `exclude` below 1 for a record not stored yet.
OthersLike othersLike(const std::string& record, const std::string& table, const std::string& keyColumn,
                      const std::string& deleteFlag, const std::string& where, jet::Params params,
                      std::int64_t exclude);

// When there are such records: `question` with Yes and No, titled
// "Warning!"; false on any answer but Yes. Otherwise, and after Yes, the
// records found are added to `answered`. Throws jet::DbError.
bool askAboutOthers(jet::Connection& db, const OthersLike& others, const std::string& question,
                    db::StillAsShown& answered);

// When there are such records: `refusal`, exclamation icon, titled
// "Warning!", and false. Otherwise that there are none is added to
// `answered`, and true. Throws jet::DbError.
bool refuseForOthers(jet::Connection& db, const OthersLike& others, const std::string& refusal,
                     db::StillAsShown& answered);

}  // namespace orvalis::office
