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

SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const std::function<bool()>& write) {
  // What the row must hold for the write to go ahead: as read, or as stored
  // when the operator chose to save over another user's change.
  db::RowAsRead expected = asRead;
  for (;;) {
    db::RowAsRead::Now now = db::RowAsRead::Now::Unchanged;
    {
      jet::Transaction transaction(db);
      if (!expected.empty()) now = expected.compareWithStored(db);
      if (now == db::RowAsRead::Now::Unchanged) {
        if (!write()) return SaveResult::Refused;
        transaction.commit();
        return SaveResult::Written;
      }
    }
    if (now == db::RowAsRead::Now::Removed) {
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
