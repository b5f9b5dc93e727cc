/*
 * Runs a record save as a loop: put the questions, then check everything the save relies on and
 * write, in one guarded step. If something has changed, its position in the checked list decides
 * whether to ask again, give up or let the operator choose. The loop ends only with a SaveResult
 * or an exception.
 */
#include "office/GuardedSave.h"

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
                             const std::function<bool()>& write, const db::StillAsShown& alsoShown) {
  return saveOverRowAsRead(db, asRead, recordName, [] { return std::optional<db::StillAsShown>(db::StillAsShown()); },
                           write, alsoShown);
}

SaveResult saveOverRowAsRead(jet::Connection& db, const db::RowAsRead& asRead, const std::string& recordName,
                             const SaveQuestions& ask, const std::function<bool()>& write,
                             const db::StillAsShown& alsoShown) {
  // What the row must hold for the write to go ahead: as read, or as stored
  // when the operator chose to save over another user's change.
  db::RowAsRead expected = asRead;
  std::optional<db::StillAsShown> answered;
  for (;;) {
    // Answers are kept between passes, so choosing to save over another user's change does not
    // repeat questions already answered.
    if (!answered) {
      answered = ask();
      if (!answered) return SaveResult::Refused;
    }
    db::StillAsShown shown = alsoShown;
    // The order of the list carries meaning: alsoShown comes first, then the row, then the
    // answers. With two entries in alsoShown rowAt is 2, so a departure at 1 concerns alsoShown,
    // at 2 the row and at 3 an answer.
    const std::size_t rowAt = shown.size();
    shown.unchanged(recordName, expected);
    shown.then(*answered);
    bool refused = false;
    const db::Acted acted = db::actOnStillAsShown(db, shown, [&] {
      // A refusal by `write` and a failed check both leave `written` false; this flag tells them
      // apart, and it must be tested before the departure is read.
      refused = !write();
      return !refused;
    });
    if (acted.written) return SaveResult::Written;
    if (refused) return SaveResult::Refused;
    const db::Departure& departed = *acted.departure;
    if (departed.index > rowAt) {
      // What the person answered about is no longer so: he is asked again,
      // about the office as it stands now.
      answered.reset();
      continue;
    }
    if (departed.index < rowAt) {
      db::tellDeparture(departed, "the " + recordName + " was not saved", " What was entered is still on the screen.");
      return SaveResult::Departed;
    }
    if (departed.how == db::Departure::How::Removed) {
      messageBox(otherUserDeletedText(recordName), BoxIcon::Exclamation, db::kDeletedByOtherUserTitle);
      return SaveResult::Removed;
    }
    switch (messageBox(otherUserChangedText(recordName), BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Exclamation, 3),
                       db::kOtherUserTitle)) {
      case BoxAnswer::Yes: {
        // The row may have been deleted while the box was open, so reading it again can find
        // nothing.
        auto stored = expected.readAgain(db);
        if (!stored) {
          messageBox(otherUserDeletedText(recordName), BoxIcon::Exclamation, db::kDeletedByOtherUserTitle);
          return SaveResult::Removed;
        }
        // The next pass expects the row as just read, so the same change no longer stops the
        // write.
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
