// One record save of an office window, made over the row as the window read
// it. Another workstation may have changed or deleted the row since: the
// save then writes nothing of its own accord, says so, and lets the operator
// choose to save over the other user's change, to see the record as stored
// now, or to go back to his typing. Every office record window saves
// through here, so no edit is ever lost without a word.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "db/RowAsRead.h"
#include "db/StillAsShown.h"
#include "jet/Connection.h"

namespace orvalis::office {

enum class SaveResult {
  Written,   // the record was written
  Refused,   // the window's own checks stopped it; nothing written
  Reload,    // another user changed it; the operator wants it shown as stored now
  Kept,      // another user changed it; the operator went back to his typing
  Removed,   // another user deleted it; nothing written
  Departed,  // another user changed or deleted what the save relies on besides
             // the row (the client a payment is for); told, nothing written
};

// Runs `write` in one transaction. With a row as read (a stored record
// being changed), the stored row is compared first, inside the transaction,
// so that nothing can come between the check and the write; a row changed
// meanwhile is asked about outside the transaction, so that no other
// workstation waits on the question. `write` returns false to refuse (its
// own message shown); database errors are thrown, with nothing written.
// `recordName` names the record in the question ("client", "payment").
// `alsoShown` is what else the save takes as given (the client a payment
// is for is still a client), checked in the same transaction; when it no
// longer holds, the save says so and writes nothing.
SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const std::function<bool()>& write, const db::StillAsShown& alsoShown = {});

// ---- commands that act on what a window shows ------------------------------

using Departure = db::StillAsShown::Departure;

struct Acted {
  bool written = false;                 // `write` ran and was committed
  std::optional<Departure> departure;   // what no longer held; nothing written
};

// Runs `write` in one transaction when everything `shown` takes as given
// still holds, checked inside it; otherwise nothing is written and the
// departure comes back for the command to tell and to show the records as
// stored. `write` returns false to refuse (its own message shown), which
// rolls back. Database errors are thrown, with nothing written.
Acted actOnStillAsShown(jet::Connection& db, const db::StillAsShown& shown, const std::function<bool()>& write);

// "Another user has deleted this <record> since it was shown here, so
// <notDone>." (or "changed"), with `after` behind it; the box titled
// "Deleted by Another User" or "Changed by Another User".
std::string departureText(const Departure& departure, const std::string& notDone, const std::string& after = {});
void tellDeparture(const Departure& departure, const std::string& notDone, const std::string& after = {});

// What the office commands take as given most often: the client a record
// is written under is still a client (stored and not deleted), the
// individual aid one is written under is still stored, and the model a new
// aid is of.
db::StillAsShown& stillAClient(db::StillAsShown& shown, std::int64_t cliCode);
db::StillAsShown& stillAnAid(db::StillAsShown& shown, std::int64_t cliAidCode);
db::StillAsShown& stillAModel(db::StillAsShown& shown, std::int64_t aidCode);

// The texts of the two boxes, for the windows' tests.
std::string otherUserChangedText(const std::string& recordName);
std::string otherUserDeletedText(const std::string& recordName);
inline constexpr const char* kOtherUserTitle = "Changed by Another User";
inline constexpr const char* kDeletedByOtherUserTitle = "Deleted by Another User";

}  // namespace orvalis::office
