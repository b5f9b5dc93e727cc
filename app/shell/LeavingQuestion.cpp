/*
 * Turns the operator's answer about unsaved work into going on or staying; the save runs only on
 * Yes, and its result then decides.
 */
#include "shell/LeavingQuestion.h"

namespace orvalis {

LeavingAnswer askBeforeLeaving(Unsaved unsaved, const LeavingQuestion& question, const std::function<bool()>& save) {
  if (unsaved == Unsaved::Nothing) return LeavingAnswer::GoOn;
  const std::string& text = unsaved == Unsaved::NewRecord ? question.newRecord : question.changes;
  switch (messageBox(text, question.style, question.title)) {
    case BoxAnswer::Yes:
      return save() ? LeavingAnswer::GoOn : LeavingAnswer::Stay;
    case BoxAnswer::No:
      return LeavingAnswer::GoOn;
    // Whatever is neither Yes nor No stays.
    default:
      return LeavingAnswer::Stay;
  }
}

}  // namespace orvalis
