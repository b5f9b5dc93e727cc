// Numbers a person types into a grid cell or a box, one key at a time. One
// reader serves every grid and box of the program that takes typed numbers,
// so that a key means the same everywhere:
// - a digit is a digit, from the main keyboard or the keypad;
// - the point, and the workstation's decimal mark (the comma in German,
//   French and Turkish), start the decimals where the field takes them, and
//   the text shows a point, as every number the program shows does;
// - a key that can belong to no number of the field is refused alone and
//   said: any other separator (a comma where it is no decimal mark, a blank,
//   an apostrophe), a second decimal mark or the mark where the field takes
//   whole numbers only, a letter or any other sign, a minus where the field
//   stays at or above zero and a "*" where it takes none. The digits typed
//   after it are refused too until the value ends: "40,5" never becomes
//   405, nor "4x5" 45, nor "-5" 5;
// - a minus goes in front where the field's range goes below zero, a "*"
//   (no response) in front of everything where the field takes one;
// - a whole value outside the field's range (past it, below it) is taken
//   as typed: the field shows "250" where it ends at 120, marks it and says
//   why, and nothing uses or stores it, nor any part of it ("250" is never
//   25). A save or a calculation that needs it names the field and goes no
//   further until it is corrected (TypedValueRefusal.h). A value is never
//   held at a limit;
// - a digit past the field's decimals, and a key past the field's length,
//   are refused alone, and said: what the field shows is what it keeps. A
//   value the program shows there with more decimals (a level an
//   instrument gave in half steps, a stored measurement) is a value of the
//   field all the same.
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
  // Whose limit `noResponseHighest` is, said after it ("the limit of the
  // test's AU49"); empty where it needs no owner.
  std::string noResponseHighestOwner;
  // Characters at most, marks included; 0 for as many as the longest value
  // of the field has, and one digit more, so that a value past the range
  // can be shown as typed (`typedLengthLimit`).
  std::size_t maxLength = 0;
  // What the values are in ("dB HL", "Hz", "%"), said after every bound
  // the field's words name; empty for a plain number.
  std::string unit;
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
  Length,           // past the field's length
  Decimals,  // a digit past the field's decimals
  // Why a whole value taken as typed is none of the field:
  Range,  // outside the field's range
};

// The characters a field's text holds at most.
std::size_t typedLengthLimit(const NumberField& field);

// The text after one typed key. `afresh` starts a new value (the cell was just
// reached, or the value there ended): the key replaces the old text.
// `refusingDigits` carries a refused key on to the digits after it; the
// caller keeps it with the value and clears it when the value ends. `text`
// is the field's text after the key: where the key was refused, the text
// it had before (empty when the refused key was the first of a new value).
// `attempt` is the text the key would have made, for the words said.
// `outside`: the key was taken, and the text it made is a value the field
// does not take and never can by more digits (`refusal` says why): shown as
// typed, marked and said, never used.
struct NumberKeyResult {
  std::string text;
  bool refused = false;
  bool refusingDigits = false;
  NumberRefusal refusal = NumberRefusal::None;
  std::string attempt;
  bool outside = false;
};
NumberKeyResult typeNumberKey(std::string_view text, char key, const NumberField& field, bool afresh,
                              bool refusingDigits);

// What a field takes, in words, its unit after each bound: "whole numbers
// from -20 to 120 dB HL; a "*" first for no response, up to 90 dB HL".
std::string numberFieldRule(const NumberField& field);

// The words said where the field stands when a key was refused, or took the
// value outside the field: what was refused ("\"x\" is not taken here",
// "250 is out of range"), and what the field takes. Empty for a key taken
// into a value that can still stand.
std::string refusalWords(const NumberKeyResult& result, char key, const NumberField& field);

// Why a text holding a number is no value of the field: Range; nothing for a
// value of the field and for a text that holds no number ("", "-", "*"). While the value is still typed (`ended` false), a number that
// more digits can bring into the range stands ("4" where the field takes 45
// to 65); once it ended (the field left, a save), it does not.
std::optional<NumberRefusal> outsideOfField(std::string_view text, const NumberField& field, bool ended);
// The words of such a text, as `refusalWords` says them ("250 is out of
// range: whole numbers from 0 to 20."); empty where the text stands.
std::string outsideWords(std::string_view text, const NumberField& field, bool ended);

// The number a whole typed text stands for in the field ("*" and a trailing
// point allowed), or nothing for a text that is none, and for a value
// outside the field.
std::optional<double> typedNumberValue(std::string_view text, const NumberField& field);

}  // namespace orvalis
