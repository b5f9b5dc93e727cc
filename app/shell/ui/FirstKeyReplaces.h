// The first character typed in a box just reached, by Tab or by a click,
// replaces what the box shows, as a field of this program takes typing: a
// date typed after a click never joins the date the box showed. A key that
// moves or deletes first keeps the text, to be mended where the cursor
// stands, and a part of the text the person selected is replaced alone.
//
// A click in a text box that has the keyboard already places the cursor
// there. A date or time box is read whole, never mended a character at a
// time by a person who clicked into it: there every click puts the next key
// over its text, whether the click brought the keyboard or not (the
// audiogram's Info page gives its Test Date the keyboard as it is shown).
#pragma once

class QLineEdit;

namespace orvalis::ui {

void firstKeyReplaces(QLineEdit* box);

// A date or time box: the first key after any click in it replaces it.
void everyClickReplaces(QLineEdit* box);

// For a box that takes a date or a text by what it is for at the moment (a
// criteria row's field): whether every click in it, or only the one that
// brings the keyboard, puts the next key over its text. The box must have
// been given firstKeyReplaces or everyClickReplaces.
void setEveryClickReplaces(QLineEdit* box, bool every);

}  // namespace orvalis::ui
