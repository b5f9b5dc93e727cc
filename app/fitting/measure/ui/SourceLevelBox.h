// The source-level boxes of the RECD and REDD windows wired to the one
// source-level rule (fitting/measure/SourceLevel):
// keys are read by the program's one reader of typed numbers, a refused key
// said at the box (measure::refusedLevelKey), and whatever else puts
// text in the box (a paste by key or menu, a middle click, a drop) puts it
// there only when the whole text is a level (measure::sourceLevelTextTaken): a
// text that is none is refused, the box keeps what it showed, and leaving
// it never turns the refused text into a level the person did not type.
#pragma once

class QLineEdit;

namespace orvalis::ui {

void takeSourceLevelsOnly(QLineEdit* box);

}  // namespace orvalis::ui
