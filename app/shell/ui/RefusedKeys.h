// A key a field refuses is said where the field stands, in every window
// alike: a tip at the field (at its cell, in a grid), where the eye already
// is, which a screen reader reads out as it shows; and the field's
// description, which the reader reads with the field for as long as the
// words hold (until the field takes its next key or is left). The text
// itself stays as it was before the refused key.
#pragma once

#include <QRect>
#include <QString>
#include <string>

class QWidget;

namespace orvalis::ui {

// How long the tip stays, unless the keyboard moves on first.
inline constexpr int kRefusedKeyTipMs = 8000;

// Says `words` at `field`; `cell` is the part of the field the key went to
// (a grid's current cell), the whole field when empty. Empty words say
// nothing.
void sayRefusedKey(QWidget* field, const std::string& words, const QRect& cell = QRect());
// The same at a grid's current cell.
void sayRefusedKeyAtCurrentCell(QWidget* grid, const std::string& words);

// What the field says of its last refused key; empty when it says nothing.
QString refusedKeyWords(const QWidget* field);

// Every box of the program that holds a limited number of characters says a
// key it refuses at that limit ("At most 20 characters here."). Installed
// once with the shell's windowing; needs a QApplication.
void sayKeysPastTheLength();

}  // namespace orvalis::ui
