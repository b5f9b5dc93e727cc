#include "office/GuardedSave.h"

#include "jet/Transaction.h"
#include "shell/MessageBox.h"

namespace orvalis::office {

std::string otherUserChangedText(const std::string& recordName) {
  return "Another user has changed this " + recordName +
         " since it was shown here.\n\n"
         "Yes: save what this window shows over it; the other user's changes are lost.\n\n"
         "No: show the " + recordName + " as it is stored now; the changes made here are dropped.\n\n"
         "Cancel: go back to the changes made here without saving.";
}

std::string otherUserDeletedText(const std::string& recordName) {
  return "Another user has deleted this " + recordName +
         " since it was shown here, so the changes made here cannot be saved to it. They are still on the "
         "screen: copy what is needed, then close the window or enter it again as a new " + recordName + ".";
}

std::string departureText(const Departure& departure, const std::string& notDone, const std::string& after) {
  const char* what = departure.how == Departure::How::Removed ? "deleted" : "changed";
  return std::string("Another user has ") + what + " this " + departure.record + " since it was shown here, so " +
         notDone + "." + after;
}

void tellDeparture(const Departure& departure, const std::string& notDone, const std::string& after) {
  messageBox(departureText(departure, notDone, after), BoxIcon::Exclamation,
             departure.how == Departure::How::Removed ? kDeletedByOtherUserTitle : kOtherUserTitle);
}

db::StillAsShown& stillAClient(db::StillAsShown& shown, std::int64_t cliCode) {
  return shown.live("client", "Client", "CliCode", "CliDel", cliCode);
}

db::StillAsShown& stillAnAid(db::StillAsShown& shown, std::int64_t cliAidCode) {
  return shown.live("hearing aid", "CliAid", "CliAidCode", "", cliAidCode);
}

db::StillAsShown& stillAModel(db::StillAsShown& shown, std::int64_t aidCode) {
  return shown.live("hearing aid model", "HearingAid", "AidCode", "AidDel", aidCode);
}

Acted actOnStillAsShown(jet::Connection& db, const db::StillAsShown& shown, const std::function<bool()>& write) {
  Acted acted;
  jet::Transaction transaction(db);
  acted.departure = shown.firstDeparture(db);
  if (acted.departure || !write()) return acted;
  transaction.commit();
  acted.written = true;
  return acted;
}

SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const std::function<bool()>& write, const db::StillAsShown& alsoShown) {
  // What the row must hold for the write to go ahead: as read, or as stored
  // when the operator chose to save over another user's change.
  db::RowAsRead expected = asRead;
  for (;;) {
    db::StillAsShown shown = alsoShown;
    shown.unchanged(recordName, expected);
    bool refused = false;
    const Acted acted = actOnStillAsShown(db, shown, [&] {
      refused = !write();
      return !refused;
    });
    if (acted.written) return SaveResult::Written;
    if (refused) return SaveResult::Refused;
    const Departure& departed = *acted.departure;
    if (departed.index + 1 < shown.size()) {
      tellDeparture(departed, "the " + recordName + " was not saved", " What was entered is still on the screen.");
      return SaveResult::Departed;
    }
    if (departed.how == Departure::How::Removed) {
      messageBox(otherUserDeletedText(recordName), BoxIcon::Exclamation, kDeletedByOtherUserTitle);
      return SaveResult::Removed;
    }
    switch (messageBox(otherUserChangedText(recordName), BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Exclamation, 3),
                       kOtherUserTitle)) {
      case BoxAnswer::Yes: {
        auto stored = expected.readAgain(db);
        if (!stored) {
          messageBox(otherUserDeletedText(recordName), BoxIcon::Exclamation, kDeletedByOtherUserTitle);
          return SaveResult::Removed;
        }
        expected = std::move(*stored);
        break;  // checked again: a third change meanwhile is asked about too
      }
      case BoxAnswer::No:
        return SaveResult::Reload;
      default:
        return SaveResult::Kept;
    }
  }
}

}  // namespace orvalis::office
