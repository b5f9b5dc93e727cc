// A line of plain words a window shows only while it has something to say
// about its own state (a run that measured nothing, an analyzer standing
// still): wrapped to the window's width, hidden while empty, and read out by
// a screen reader when its words change.
#pragma once

#include <string>

class QLabel;

namespace orvalis::ui {

enum class SaidLineKind { Plain, Warning };

// A new line named `name`, hidden until it has words.
QLabel* makeSaidLine(const char* name, SaidLineKind kind);
// Shows `words` (hides the line when empty); false when they did not change.
bool showSaidLine(QLabel* line, const std::string& words);

}  // namespace orvalis::ui
