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

// The questions and refusals of a save, put to the person before its
// transaction begins, so that no other workstation waits while he reads
// them: what his answers rest on (the clients named as he typed when he
// said Yes, no other model of that name), checked again where the save
// writes; nothing when a refusal or his No stopped the save.
using SaveQuestions = std::function<std::optional<db::StillAsShown>()>;

// Asks, then runs `write` in one short transaction. With a row as read (a
// stored record being changed), the stored row is compared first, inside
// the transaction, so that nothing can come between the check and the
// write; a row changed meanwhile is asked about outside the transaction.
// What the answers to `ask` rest on is checked in the same transaction:
// when another workstation changed it meanwhile (saved a client of the
// same name while the person read the question), the questions are put
// again on the office as it is now. `write` asks nothing and returns false
// to refuse; database errors are thrown, with nothing written.
// `recordName` names the record in the question ("client", "payment").
// `alsoShown` is what else the save takes as given (the client a payment
// is for is still a client), checked in the same transaction; when it no
// longer holds, the save says so and writes nothing.
SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const SaveQuestions& ask, const std::function<bool()>& write,
                             const db::StillAsShown& alsoShown = {});
// The same for a save that asks nothing.
SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const std::function<bool()>& write, const db::StillAsShown& alsoShown = {});

// The texts of the two boxes, for the windows' tests.
std::string otherUserChangedText(const std::string& recordName);
std::string otherUserDeletedText(const std::string& recordName);
// Their titles are db::kOtherUserTitle and db::kDeletedByOtherUserTitle.

}  // namespace orvalis::office
