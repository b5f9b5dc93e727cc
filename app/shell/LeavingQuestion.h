// The question a window that edits a record puts on every way out (Back,
// Exit, New, Open, moving to another record, Escape, the close box) when
// what it shows is not what is stored: a new record typed and never saved,
// or a stored record changed. Every such window asks through here, so that
// every way out asks alike and nothing typed is dropped in silence:
// - Yes saves first, and the window goes on only when the save wrote;
//   otherwise the window, its record and the typing stay;
// - No goes on and drops what was typed;
// - Cancel (where the question offers it) stays, with the typing.
// What counts as a change is the window's own check, which compares every
// field the window lets a person edit with the record as stored.
#pragma once

#include <functional>
#include <string>

#include "shell/MessageBox.h"

namespace orvalis {

// What the window holds that the office does not.
enum class Unsaved {
  Nothing,     // what it shows is what is stored (or nothing was entered)
  NewRecord,   // a new record with something entered, never saved
  Changes,     // a stored record with a field changed
};

// The words and buttons of a window's question.
struct LeavingQuestion {
  std::string newRecord;  // asked of Unsaved::NewRecord
  std::string changes;    // asked of Unsaved::Changes
  BoxStyle style = BoxButtons::YesNoCancel;
  std::string title;      // empty: the program's title
};

// What the answer leads to.
enum class LeavingAnswer {
  GoOn,    // nothing to ask, No, or Yes with a save that wrote
  Stay,    // Cancel, or Yes with a save that did not write
};

// Asks `question` of `unsaved` (nothing when Unsaved::Nothing) and, on Yes,
// runs `save` (true when it wrote).
LeavingAnswer askBeforeLeaving(Unsaved unsaved, const LeavingQuestion& question, const std::function<bool()>& save);

// The same as a yes-or-no for the callers that only go on or stay.
inline bool mayLeave(Unsaved unsaved, const LeavingQuestion& question, const std::function<bool()>& save) {
  return askBeforeLeaving(unsaved, question, save) == LeavingAnswer::GoOn;
}

}  // namespace orvalis
