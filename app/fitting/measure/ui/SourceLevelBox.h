// The source-level boxes of the RECD and REDD windows wired to the one
// source-level rule (fitting/measure/SourceLevel): a box of typed numbers
// (shell/ui/TypedNumberBox) of the level's field, whose keys go through the
// program's one reader of typed numbers, a refused key said at the box;
// whatever else puts text in the box (a paste, a drop) puts it there only
// when the whole text is digits (measure::sourceLevelTextTaken): a text that
// is none is refused and said, the box keeps what it showed, and leaving it
// never turns the refused text into a level the person did not type.
#pragma once

class QLineEdit;

namespace orvalis::ui {

void takeSourceLevelsOnly(QLineEdit* box);

}  // namespace orvalis::ui
