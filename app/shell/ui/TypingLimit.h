// How long a text a person may type into a box, as a limit on typing only.
// A box's own maximum length cuts whatever it is given, a stored text too:
// a report header line of 72 characters kept in the settings file would
// show as its first 40, and the next save would write those 40 back over
// it. Here the limit bounds what typing and pasting make: a longer text
// the window shows (a setting, a record) is shown whole and kept whole
// while nobody touches it; a person may shorten it, never lengthen it.
#pragma once

class QLineEdit;
class QValidator;

namespace orvalis::ui {

// Typing and pasting into `box` make no text longer than `limit`
// characters, or than the text it shows if that is longer.
void limitTyping(QLineEdit* box, int limit);

// The typing limit set on `box`; 0 where it has none.
int typingLimit(const QLineEdit* box);

// Sets the box's validator (what it takes as typed), keeping a typing
// limit set on it: the limit is checked first, then `validator`.
void takeTypedBy(QLineEdit* box, QValidator* validator);

}  // namespace orvalis::ui
