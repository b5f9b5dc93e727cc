// The first character typed in a box just reached, by Tab or by a click,
// replaces what the box shows, as a field of this program takes typing: a
// date typed after a click never joins the date the box showed. A key that
// moves or deletes first, or a click in the box that has the keyboard
// already, keeps the text, to be mended where the cursor stands.
#pragma once

class QLineEdit;

namespace orvalis::ui {

void firstKeyReplaces(QLineEdit* box);

}  // namespace orvalis::ui
