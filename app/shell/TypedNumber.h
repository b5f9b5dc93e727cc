// Numbers a person types into a grid cell or a box, one key at a time. One
// reader serves every grid and box of the program that takes typed numbers,
// so that a key means the same everywhere:
// - a digit is a digit, from the main keyboard or the keypad;
// - the point, and the workstation's decimal mark (the comma in German,
//   French and Turkish), start the decimals where the field takes them, and
//   the text shows a point, as every number the program shows does;
// - any other separator (a comma where it is no decimal mark, a blank, an
//   apostrophe), the decimal mark where the field takes whole numbers only,
//   a letter or any other sign, a minus where the field stays at or above
//   zero and a "*" where it takes none, is refused together with the digits
//   typed after it until the value ends: "40,5" never becomes 405, nor "4x5"
//   45, nor "-5" 5;
// - a minus goes in front where the field's range goes below zero, a "*"
//   (no response) in front of everything where the field takes one;
// - a key that would take the value past the field's range, past its
//   decimals or past its length is refused alone: the text stays as it was
//   before that key ("250" where the field ends at 120 leaves "25"), and the
//   digits after it are refused until the value ends, so that no digit typed
//   after a refused one joins those before it ("1250" is never 120). A value
//   is never held at a limit.
// Every refused key is said where the field stands (`refusalWords`): what
// was refused and what the field takes, so a person who looked away, and a
// screen reader, learn why the text did not change.
// Keys that end a value, delete or move (Backspace, Delete, Tab, Return,
// arrows) are the field's own and never reach the reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis {

// What a field takes.
struct NumberField {
  double lowest = 0;
  double highest = 0;
  int decimals = 0;
  // A leading "*" marks a level the patient did not respond to; such a level
  // goes up to `noResponseHighest`.
  bool noResponseMark = false;
  double noResponseHighest = 0;
  // Characters at most, marks included; 0 for no limit.
  std::size_t maxLength = 0;
};

enum class NumberKeyKind { Digit, DecimalMark, OtherSeparator, Minus, NoResponse, Other };
// How the reader takes a typed character.
NumberKeyKind numberKeyKind(char character);

// Why a key was refused.
enum class NumberRefusal {
  None,
  Separator,        // a separator that is no decimal mark here, or a mark where whole numbers are typed
  OtherKey,         // a letter or another sign
  Minus,            // a minus where the field stays at or above zero, or a second one
  NoResponse,       // a "*" where the field takes none, or a second one
  AfterRefusedKey,  // a digit after a key refused in the same value
  Range,            // past the field's range
  Decimals,         // past the field's decimals
  Length,           // past the field's length
};

// The text after one typed key. `afresh` starts a new value (the cell was just
// reached, or the value there ended): the key replaces the old text.
// `refusingDigits` carries a refused key on to the digits after it; the
// caller keeps it with the value and clears it when the value ends. `text`
// is the field's text after the key: where the key was refused, the text
// it had before (empty when the refused key was the first of a new value).
// `attempt` is the text the key would have made, for the words said.
struct NumberKeyResult {
  std::string text;
  bool refused = false;
  bool refusingDigits = false;
  NumberRefusal refusal = NumberRefusal::None;
  std::string attempt;
};
NumberKeyResult typeNumberKey(std::string_view text, char key, const NumberField& field, bool afresh,
                              bool refusingDigits);

// What a field takes, in words: "whole numbers from -20 to 120; a "*" first
// for no response, up to 90".
std::string numberFieldRule(const NumberField& field);

// The words said where the field stands when a key was refused: what was
// refused ("250 is out of range"), and what the field takes. Empty for a key that was taken.
std::string refusalWords(const NumberKeyResult& result, char key, const NumberField& field);

// The number a whole typed text stands for in the field ("*" and a trailing
// point allowed), or nothing for a text that is none.
std::optional<double> typedNumberValue(std::string_view text, const NumberField& field);

}  // namespace orvalis
