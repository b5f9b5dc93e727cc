// The ear list of the hearing-aid windows (the quick entry's and the aid
// window's): the record keeps one letter, L, R or B, so the list one may type
// into takes those letters alone, in either case, each replacing what it
// showed; any other key is refused and said where the list stands. A typed
// "W" was shown and then refused whole by the save, or stored and shown as
// nothing when the aid was opened again.
#pragma once

class QComboBox;

namespace orvalis::ui {

void takeEarsOnly(QComboBox* list);

}  // namespace orvalis::ui
