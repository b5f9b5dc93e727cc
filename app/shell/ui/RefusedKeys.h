// A key a field refuses is said where the field stands, in every window
// alike: a tip at the field (at its cell, in a grid), where the eye already
// is, which a screen reader reads out as it shows; and the field's
// description, which the reader reads with the field for as long as the
// words hold (until the field takes its next key or is left). The text
// itself stays as it was before the refused key. A field holding a whole
// value it does not take keeps a mark of its own until that text goes.
#pragma once

#include <QColor>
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

// A whole value the field does not take, kept as typed (TypedNumber.h): the
// field is marked (tinted, its tip and its description giving `words`) for
// as long as it holds that text, past the next key and past leaving it, so
// that a person coming back, and a screen reader, find what stops a save.
// Empty words take the mark away.
void markOutsideValue(QWidget* field, const std::string& words);

// The tint of a field, or a grid's cell, holding a value it does not take.
QColor outsideValueTint();

// The field a save refused, by its control name: looked for in the window in
// front (a modal entry window first), then in any window shown, as two
// windows may each have a field of one name; a tab page that hides it is
// brought forward, so the keyboard can come back to it. Nothing where no
// enabled field of the name can be shown so.
QWidget* refusedFieldNamed(const QString& name);

// Gives the keyboard back to a typed number a save or a calculation refused
// (TypedValueRefusal.h): a box with its text selected, a grid on the refused
// cell. Installed once, by the first field that takes typed numbers.
void installRefusedNumberFocus();

// Every box of the program that holds a limited number of characters says a
// key it refuses at that limit ("At most 20 characters here."). Installed
// once with the shell's windowing; needs a QApplication.
void sayKeysPastTheLength();

}  // namespace orvalis::ui
